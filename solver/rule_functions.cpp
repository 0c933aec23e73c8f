#include "solver/rule_functions.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>
#include <utility>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"
#include "platform/log_stream.h"
#include "solver/constraint_steps.h"
#include "solver/face_plane_steps.h"
#include "solver/fact_writers.h"
#include "solver/grid_steps.h"
#include "solver/line_steps.h"
#include "solver/model_adjustment.h"
#include "solver/relation_terms.h"
#include "solver/resection.h"
#include "solver/rule_engine.h"
#include "solver/solver_state.h"
#include "solver/station_solving.h"

namespace {

vRuleProgressStep g_progressStep = nullptr;

// The progress kinds of the function families.
constexpr int32_t kProgressOrigin = 8;
constexpr int32_t kProgressLine = 7;
constexpr int32_t kProgressPoint = 6;
constexpr int32_t kProgressFocal = 5;
constexpr int32_t kProgressCamera = 4;

void Progress(int32_t kind) {
  if (g_progressStep) g_progressStep(kind);
}

// Where a rule function reads its arguments: the engine's current call, or a
// list handed over directly.
class vRuleArguments {
 public:
  virtual ~vRuleArguments() = default;
  virtual double Real(int position) const = 0;
  virtual std::int64_t Whole(int position) const = 0;
  virtual int Count() const = 0;
  int32_t Id(int position) const { return static_cast<int32_t>(Whole(position)); }
  int16_t Axis(int position) const { return static_cast<int16_t>(Whole(position)); }
};

class vEngineArguments final : public vRuleArguments {
 public:
  double Real(int position) const override { return RuleArgumentDouble(position); }
  std::int64_t Whole(int position) const override { return RuleArgumentInteger(position); }
  int Count() const override { return RuleArgumentCount(); }
};

class vListArguments final : public vRuleArguments {
 public:
  explicit vListArguments(const std::vector<double>& values) : values_(values) {}
  double Real(int position) const override {
    return position >= 1 && position <= static_cast<int>(values_.size()) ? values_[position - 1]
                                                                          : 0.0;
  }
  std::int64_t Whole(int position) const override {
    const double value = Real(position);
    // Out-of-range or NaN values would be undefined to convert: they name
    // nothing, like 0.
    if (!(std::fabs(value) < 9.0e18)) return 0;
    return static_cast<std::int64_t>(value);
  }
  int Count() const override { return static_cast<int>(values_.size()); }

 private:
  const std::vector<double>& values_;
};

// Several entries may carry one id (a damaged file); the last one wins.
template <class T>
T* FindLast(vLinkedList<T>* list, int32_t id) {
  T* found = nullptr;
  if (!list) return nullptr;
  for (T* item : *list) {
    if (item && item->Id() == id) found = item;
  }
  return found;
}

vPhoto* FindPhoto(int32_t id) { return FindLast(g_photos, id); }

void AddStep(std::unique_ptr<vSolverStep> step) {
  if (vModelAdjustment* adjustment = CurrentAdjustment()) adjustment->AddStep(std::move(step));
}

void AddTerm(std::unique_ptr<vAdjustTerm> term) {
  if (vModelAdjustment* adjustment = CurrentAdjustment()) adjustment->AddTerm(std::move(term));
}

// Steps are only made while an adjustment runs: their constructors save the
// values they will overwrite, which is pointless with nobody to apply them.
template <class Step, class... Args>
void Make(Args&&... args) {
  if (CurrentAdjustment()) AddStep(std::make_unique<Step>(std::forward<Args>(args)...));
}

void Refresh() { NotifyAllStations(); }

// ---------------------------------------------------------------------------
// Datum and line ends: written directly, never replayed.

void SetAxisDirect(vAxisStateCoord& coord, int axis, double value, int32_t state) {
  switch (axis) {
    case 1: coord.x = value; coord.stateX = state; break;
    case 2: coord.y = value; coord.stateY = state; break;
    case 3: coord.z = value; coord.stateZ = state; break;
    default: break;
  }
}

int32_t OriginPoint(const vRuleArguments& a) {
  const int32_t pointId = a.Id(1);
  const int32_t key = a.Id(2);
  Progress(kProgressOrigin);
  if (vPoint* point = FindLast(g_points, pointId)) {
    if (vPointPosition* position = point->GetPosition(key)) {
      for (int axis = 1; axis <= 3; ++axis) {
        SetAxisDirect(position->coordinate, axis, 0.0, kAxisDerivedEntered);
      }
    }
  }
  Refresh();
  return 0;
}

int32_t OriginAxis(const vRuleArguments& a) {
  const int32_t pointId = a.Id(1);
  const int32_t key = a.Id(2);
  const int16_t axis = a.Axis(3);
  Progress(kProgressOrigin);
  if (axis >= 1 && axis <= 3) {
    if (vPoint* point = FindLast(g_points, pointId)) {
      if (vPointPosition* position = point->GetPosition(key)) {
        SetAxisDirect(position->coordinate, axis, 0.0, kAxisDerivedEntered);
      }
    }
  }
  Refresh();
  return 0;
}

void CopyLineEnd(const vRuleArguments& a, bool toSecond) {
  const int32_t lineId = a.Id(1);
  const int32_t key = a.Id(2);
  const int16_t axis = a.Axis(3);
  Progress(kProgressLine);
  vEdge* line = FindLast(g_lines, lineId);
  if (line && line->pointA && line->pointB && axis >= 1 && axis <= 3) {
    vPointPosition* first = line->pointA->GetPosition(key);
    vPointPosition* second = line->pointB->GetPosition(key);
    if (first && second) {
      vPointPosition* from = toSecond ? first : second;
      vPointPosition* to = toSecond ? second : first;
      SetAxisDirect(to->coordinate, axis, from->coordinate.Value(axis - 1), kAxisComputed);
    }
  }
  Refresh();
}

int32_t CopyFirstEndToSecond(const vRuleArguments& a) {
  CopyLineEnd(a, true);
  return 0;
}
int32_t CopySecondEndToFirst(const vRuleArguments& a) {
  CopyLineEnd(a, false);
  return 0;
}

// ---------------------------------------------------------------------------
// Line steps.

// A step on (line, key, axis) with the line family's progress kind.
template <class Step, bool kRefresh>
int32_t LineAxisStep(const vRuleArguments& a) {
  const int32_t lineId = a.Id(1);
  const int32_t key = a.Id(2);
  const int16_t axis = a.Axis(3);
  Progress(kProgressLine);
  Make<Step>(lineId, key, axis);
  if (kRefresh) Refresh();
  return 0;
}

// A step on (line, key).
template <class Step, bool kRefresh>
int32_t LineKeyStep(const vRuleArguments& a) {
  const int32_t lineId = a.Id(1);
  const int32_t key = a.Id(2);
  Progress(kProgressLine);
  Make<Step>(lineId, key);
  if (kRefresh) Refresh();
  return 0;
}

int32_t UpdateAxisSense(const vRuleArguments& a) {
  const int32_t lineId = a.Id(1);
  const int32_t axis = a.Id(2);
  if (vEdge* line = FindLast(g_lines, lineId)) line->UpdateAxisSense(axis);
  Refresh();
  return 0;
}

int32_t SetRecordAxisDirection(const vRuleArguments& a) {
  const int32_t lineId = a.Id(1);
  const int32_t key = a.Id(2);
  const int32_t axis = a.Id(3);
  if (vEdge* line = FindLast(g_lines, lineId)) {
    if (vEdgePosition* record = line->FindPosition(key)) record->SetAxisDirection(axis);
  }
  Refresh();
  return 0;
}

// ---------------------------------------------------------------------------
// Constraint steps.

template <class Step>
int32_t ConstraintLineStep(const vRuleArguments& a) {
  Make<Step>(a.Id(1), a.Id(2), a.Id(3));
  return 0;
}

int32_t ProportionalLength(const vRuleArguments& a) {
  Make<vProportionalLengthStep>(a.Real(1), a.Id(2), a.Id(3), a.Id(4));
  return 0;
}

// (constraint or plane or face, key, point, axis) steps.
template <class Step, bool kRefresh>
int32_t FourArgumentStep(const vRuleArguments& a) {
  Make<Step>(a.Id(1), a.Id(2), a.Id(3), a.Axis(4));
  if (kRefresh) Refresh();
  return 0;
}

// (plane or face or grid, key, other id) steps.
template <class Step>
int32_t ThreeIdStep(const vRuleArguments& a) {
  Make<Step>(a.Id(1), a.Id(2), a.Id(3));
  return 0;
}

int32_t PlaneRotation(const vRuleArguments& a) {
  Make<vPlaneRotationStep>(a.Id(1), a.Id(2));
  return 0;
}

// ---------------------------------------------------------------------------
// Grid steps.

template <class Step>
int32_t GridTwoPointStep(const vRuleArguments& a) {
  Make<Step>(a.Id(1), a.Id(2), a.Id(3), a.Id(4));
  return 0;
}

template <class Step>
int32_t GridKeyStep(const vRuleArguments& a) {
  Make<Step>(a.Id(1), a.Id(2));
  return 0;
}

int32_t CalibrationTargets(const vRuleArguments& a) {
  Make<vCalibrationGridStep>(a.Id(1));
  Refresh();
  return 0;
}

// ---------------------------------------------------------------------------
// Cameras and stations.

void UpdateStationMarks(vPhoto& photo) {
  if (photo.station) photo.station->UpdateComputedMarks();
}

int32_t FocalFromVanishingPoints(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressFocal);
  if (!photo) return 0;
  // Vanishing points further out than this (film millimetres) give no
  // usable focal length.
  const double focal = photo->FocalLengthFromVanishingPoints(99999.0);
  std::ostream& log = GetLogStream();
  if (!(focal > 0.0)) {
    log << "***failure" << std::endl;
    return 0;
  }
  photo->focalLength = focal;
  photo->focalState = 2;
  log << focal << std::endl;
  return 1;
}

int32_t OrientFromPartner(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  vPhoto* partner = FindPhoto(a.Id(2));
  Progress(kProgressCamera);
  if (!photo) return 0;
  if (!OrientFromSharedRays(*photo, partner)) return 0;
  photo->UpdateComputedMarks(1);
  Refresh();
  return 1;
}

int32_t OrientFromPoints(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (!photo) return 0;
  if (OrientFromKnownPoints(*photo) != 2) return 0;
  photo->UpdateComputedMarks(1);
  Refresh();
  return 2;
}

int32_t OrientFromAxes(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (!photo) return 0;
  OrientFromAxisDirections(*photo);
  photo->UpdateComputedMarks(1);
  Refresh();
  return 0;
}

template <void (*Orient)(vPhoto&)>
int32_t OrientFromAxisPair(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (photo) Orient(*photo);
  Refresh();
  return 0;
}

int32_t CopyFocalLength(const vRuleArguments& a) {
  vPhoto* source = FindPhoto(a.Id(1));
  vPhoto* target = FindPhoto(a.Id(2));
  if (source && target) {
    target->focalLength = source->focalLength;
    target->focalState = vPhoto::kFocalCopied;
  }
  return 0;
}

int32_t PlaceStation(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (!photo) return 0;
  if (!photo->LocateStationFromRays()) return 0;
  UpdateStationMarks(*photo);
  return 1;
}

int32_t SolveStation(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (!photo) return 0;
  photo->LocateStationFromRays();
  if (!photo->IsSolved()) return 0;
  UpdateStationMarks(*photo);
  Refresh();
  return 1;
}

int32_t StationOnPlane(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  Progress(kProgressCamera);
  if (!photo) return 0;
  photo->LocateStationOnPlane();
  UpdateStationMarks(*photo);
  return 0;
}

int32_t Resection(const vRuleArguments& a) {
  vPhoto* photo = FindPhoto(a.Id(1));
  if (!photo) return 0;
  const int16_t result = LocateAndOrientStation(*photo, g_modelScale);
  if (result == 1) {
    UpdateStationMarks(*photo);
    Refresh();
  }
  return result;
}

// ---------------------------------------------------------------------------
// Points.

bool LensUnderCalibration() { return g_calibratedLens != nullptr; }

int32_t TriangulatePosition(const vRuleArguments& a) {
  if (LensUnderCalibration()) return 0;
  const int32_t pointId = a.Id(1);
  const int32_t key = a.Id(2);
  Progress(kProgressPoint);
  vPoint* point = FindLast(g_points, pointId);
  if (!point) return 0;
  vPointPosition* position = point->GetPosition(key);
  if (!position) return 0;
  position->Triangulate(kRaysFromPlainMarks, 1, nullptr);
  if (position->IsCoordinateKnown()) Refresh();
  return 0;
}

int32_t StepPhoto(const vRuleArguments& a) {
  // Nothing is located while a lens is being calibrated: the photos' marks
  // only serve the lens.
  if (LensUnderCalibration()) return 4;
  const int32_t photoId = a.Id(1);
  const std::int64_t mode = a.Whole(2);
  Progress(kProgressPoint);
  vPhoto* photo = FindPhoto(photoId);
  // An id that names no photo has nothing to step: finished.
  if (!photo) return 4;
  if (mode < 0 || mode > 3) return 4;
  const int32_t exhausted = photo->StepPendingItems(mode > 1 ? 1 : 0) != 0 ? 1 : 0;
  if (exhausted) Refresh();
  int32_t result = 4;
  switch (mode) {
    case 0: result = exhausted + 1; break;
    case 1: result = 2 * exhausted; break;
    case 2: result = exhausted + 3; break;
    case 3: result = 2 * exhausted + 2; break;
    default: break;
  }
  if (mode <= 1 && result > 1) photo->ResetCursors();
  return result;
}

int32_t RequestTriangulation(const vRuleArguments& a) {
  vPoint* point = FindLast(g_points, a.Id(1));
  vEdge* first = FindLast(g_lines, a.Id(2));
  vEdge* second = FindLast(g_lines, a.Id(3));
  const int32_t unused = a.Id(4);
  Progress(kProgressPoint);
  if (!point || !first || !second) return 0;
  if (AssertTriangulateFact(point, unused, first, second) != 0) return 1;
  GetLogStream() << " setup triangulate failed" << std::endl;
  return 0;
}

int32_t LocateFromLengths(const vRuleArguments& a) {
  vPoint* point = FindLast(g_points, a.Id(1));
  vEdge* first = FindLast(g_lines, a.Id(2));
  vEdge* second = FindLast(g_lines, a.Id(3));
  const int32_t key = a.Id(4);
  // The image the request names: the point chooses among its photos itself.
  (void)a.Id(5);
  Progress(kProgressPoint);
  if (!point || !first || !second) return 0;
  const int32_t result = point->LocateFromTwoLineLengths(key, first, second);
  if (result != 0) Refresh();
  return result;
}

int32_t NotifyStations(const vRuleArguments&) { return NotifyAllStations(); }

// ---------------------------------------------------------------------------
// Terms, reports and the functions that do nothing.

int32_t EdgeLength(const vRuleArguments& a) {
  if (CurrentAdjustment()) AddTerm(std::make_unique<vEdgeLengthTerm>(a.Id(1), a.Id(2)));
  return 0;
}

int32_t PointOnPlane(const vRuleArguments& a) {
  if (CurrentAdjustment()) AddTerm(std::make_unique<vPointOnPlaneTerm>(a.Id(1), a.Id(2), a.Id(3)));
  return 0;
}

int32_t Perpendicular(const vRuleArguments& a) {
  if (CurrentAdjustment()) {
    AddTerm(std::make_unique<vPerpendicularTerm>(a.Id(1), a.Id(2), a.Id(3)));
  }
  return 0;
}

// The bit that marks a face or a line as the subject of a problem.
constexpr int32_t kProblemFlag = 16;

int32_t RaiseFaceProblem(const vRuleArguments& a) {
  vFace* face = FindLast(g_faces, a.Id(1));
  vEdge* line = FindLast(g_lines, a.Id(2));
  int32_t kind = a.Id(3);
  if (line) line->OrSegmentFlags(kProblemFlag);
  if (face) face->problemFlags |= kProblemFlag;
  // The rule base numbers the axis conflicts 4 to 6; as problems they are
  // the kinds 19 to 21.
  if (kind >= 4 && kind <= 6) kind += 15;
  auto* problem = new vProblem(kind, face, line);
  // A photo the rules could not place is named by a fourth argument: no face
  // or line need show in it. Three arguments keep the older rule files'
  // calls working.
  if (a.Count() >= 4) {
    if (vPhoto* photo = FindPhoto(a.Id(4))) problem->photo = photo;
  }
  g_ruleProblems.AddTail(problem);
  return 0;
}

int32_t SetFaceKind(const vRuleArguments& a) {
  vFace* face = FindLast(g_faces, a.Id(1));
  if (face && face->globalPlaneKind == 0) face->globalPlaneKind = a.Id(2);
  return 0;
}

int32_t FindObjectFrame(const vRuleArguments& a) {
  // The object and its frame are looked up and nothing is done with them.
  (void)FindLast(g_objects, a.Id(1));
  return 0;
}

int32_t Nothing(const vRuleArguments&) { return 0; }

// ---------------------------------------------------------------------------
// The registration table, in registration order.

struct vRuleFunction {
  const char* name;
  bool returnsInteger;
  int32_t (*call)(const vRuleArguments&);
};

constexpr vRuleFunction kRuleFunctions[] = {
    {"v150", false, OriginPoint},
    {"v144", false, CopyFirstEndToSecond},
    {"v145", false, CopySecondEndToFirst},
    {"v151", false, OriginAxis},
    {"v152", false, LineAxisStep<vCopyAxisToEndStep, true>},
    {"v153", false, LineAxisStep<vCopyAxisToStartStep, true>},
    {"v154", false, LineAxisStep<vEndPlusLengthStep, true>},
    {"v155", false, LineAxisStep<vEndMinusLengthStep, true>},
    {"v156", false, LineAxisStep<vStartPlusLengthStep, true>},
    {"v157", false, LineAxisStep<vStartMinusLengthStep, true>},
    {"v158", false, LineAxisStep<vLengthFromAxisStep, false>},
    {"v159", false, LineKeyStep<vLengthFromEndsStep, false>},
    {"v160", false, LineKeyStep<vDirectionFromEndsStep, false>},
    {"v161", false, LineAxisStep<vObjectCopyAxisToEndStep, false>},
    {"v162", false, LineAxisStep<vObjectCopyAxisToStartStep, false>},
    {"v163", false, LineAxisStep<vEndPlusLengthStep, false>},
    {"v164", false, LineAxisStep<vObjectEndMinusLengthStep, false>},
    {"v165", false, LineAxisStep<vObjectStartPlusLengthStep, false>},
    {"v166", false, LineAxisStep<vObjectStartMinusLengthStep, false>},
    {"v168", false, LineKeyStep<vPlaceEndAlongLineStep, true>},
    {"v169", false, LineKeyStep<vPlaceStartAlongLineStep, true>},
    {"v171", false, UpdateAxisSense},
    {"v172", false, ConstraintLineStep<vLengthToConstraintStep>},
    {"v173", false, ConstraintLineStep<vConstraintToLengthStep>},
    {"v174", false, ConstraintLineStep<vDirectionToConstraintStep>},
    {"v175", false, ConstraintLineStep<vConstraintToDirectionStep>},
    {"v176", false, ProportionalLength},
    {"v178", false, SetRecordAxisDirection},
    {"v181", false, FourArgumentStep<vFrameAxisFromPointStep, false>},
    {"v182", false, FourArgumentStep<vPointAxisFromFrameStep, false>},
    {"v183", false, ThreeIdStep<vFrameFromPointStep>},
    {"v184", false, Nothing},
    {"v188", false, RaiseFaceProblem},
    {"v189", false, PlaneRotation},
    {"v190", false, SetFaceKind},
    {"v191", false, Nothing},
    {"v192", false, Nothing},
    {"v193", false, ThreeIdStep<vPlaneFromFrameStep>},
    {"v194", false, ThreeIdStep<vFrameFromPlaneStep>},
    {"v195", false, FourArgumentStep<vPlaneAxisFromFrameStep, false>},
    {"v196", false, FourArgumentStep<vFrameAxisFromPlaneStep, false>},
    {"v197", false, FourArgumentStep<vPlaneAxisFromPointStep, false>},
    {"v198", false, FourArgumentStep<vPointAxisFromPlaneStep, true>},
    {"v199", false, FourArgumentStep<vColinearAnchorFromPointStep, false>},
    {"v200", false, FourArgumentStep<vPointFromColinearAnchorStep, true>},
    {"v201", true, FocalFromVanishingPoints},
    {"v202", true, OrientFromPartner},
    {"v203", true, OrientFromPoints},
    {"v204", false, OrientFromAxes},
    {"v205", false, OrientFromAxisPair<OrientFromAxesXY>},
    {"v206", false, OrientFromAxisPair<OrientFromAxesXZ>},
    {"v207", false, OrientFromAxisPair<OrientFromAxesYZ>},
    {"v208", false, OrientFromAxisPair<OrientFromAxesYX>},
    {"v209", false, OrientFromAxisPair<OrientFromAxesZX>},
    {"v210", false, OrientFromAxisPair<OrientFromAxesZY>},
    {"v212", false, CopyFocalLength},
    {"v221", true, PlaceStation},
    {"v222", true, SolveStation},
    {"v224", false, StationOnPlane},
    {"v225", true, Resection},
    {"v231", false, FindObjectFrame},
    {"v241", true, StepPhoto},
    {"v242", true, RequestTriangulation},
    {"v243", true, LocateFromLengths},
    {"v244", false, NotifyStations},
    {"v245", false, TriangulatePosition},
    {"v251", false, EdgeLength},
    {"v252", false, PointOnPlane},
    {"v253", false, Perpendicular},
    {"v254", false, Nothing},
    {"v258", false, ThreeIdStep<vGridOriginXStep>},
    {"v259", false, ThreeIdStep<vGridOriginYStep>},
    {"v260", false, ThreeIdStep<vGridOriginZStep>},
    {"v261", false, FourArgumentStep<vGridPointFromOriginStep, true>},
    {"v262", false, GridTwoPointStep<vGridRowSpacingStep>},
    {"v263", false, GridTwoPointStep<vGridColumnSpacingStep>},
    {"v264", false, GridKeyStep<vGridRowFromColumnSpacingStep>},
    {"v265", false, GridKeyStep<vGridColumnFromRowSpacingStep>},
    {"v266", false, CalibrationTargets},
};
constexpr std::size_t kRuleFunctionCount = sizeof(kRuleFunctions) / sizeof(kRuleFunctions[0]);
static_assert(kRuleFunctionCount == 79);

// The engine calls plain functions without context: one pair per entry.
template <std::size_t I>
void EngineAction() {
  kRuleFunctions[I].call(vEngineArguments{});
}

template <std::size_t I>
int32_t EngineQuery() {
  return kRuleFunctions[I].call(vEngineArguments{});
}

template <std::size_t... I>
bool RegisterAll(std::index_sequence<I...>) {
  bool ok = true;
  // Stops at the first refusal, as the engine's hook must.
  ((ok = ok && (kRuleFunctions[I].returnsInteger
                    ? DefineRuleFunction(kRuleFunctions[I].name, &EngineQuery<I>)
                    : DefineRuleFunction(kRuleFunctions[I].name, &EngineAction<I>))),
   ...);
  return ok;
}

}  // namespace

void InstallRuleProgressStep(vRuleProgressStep step) { g_progressStep = step; }

int RegisterRuleFunctions() {
  return RegisterAll(std::make_index_sequence<kRuleFunctionCount>{}) ? 1 : 0;
}

void InstallRuleFunctions() { SetRuleFunctionsHook(&RegisterRuleFunctions); }

int32_t NotifyAllStations() {
  if (!g_photos) return 0;
  for (vPhoto* photo : *g_photos) {
    if (photo) RefreshCoverageStatus(*photo);
  }
  return 0;
}

int32_t CallRuleFunction(const std::string& name, const std::vector<double>& arguments) {
  for (const vRuleFunction& function : kRuleFunctions) {
    if (name == function.name) return function.call(vListArguments(arguments));
  }
  return -1;
}

std::vector<vRuleFunctionInfo> RuleFunctionNames() {
  std::vector<vRuleFunctionInfo> names;
  names.reserve(kRuleFunctionCount);
  for (const vRuleFunction& function : kRuleFunctions) {
    names.push_back({function.name, function.returnsInteger});
  }
  return names;
}
