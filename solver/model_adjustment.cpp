#include "solver/model_adjustment.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/calibration_grid.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "platform/log_stream.h"
#include "solver/camera_variables.h"
#include "solver/circle_adjustment.h"
#include "solver/error_sums.h"
#include "solver/grid_variables.h"
#include "solver/lens_focal_step.h"
#include "solver/point_variables.h"
#include "solver/prior_term.h"
#include "solver/solver_state.h"

namespace {

// Makes the blocks a point position asks for, numbered from the adjustment's
// counter.
class BlockMaker : public vPositionBlockSink {
 public:
  explicit BlockMaker(vAdjustObjective& adjustment) : adjustment_(adjustment) {}

  void AddPointBlock(vPointPosition& position) override {
    adjustment_.MakeVariable<vPointVariable>(&position);
  }
  void AddAxisBlock(vPointPosition& position, int axis) override {
    if (axis == 0) adjustment_.MakeVariable<vPointAxisXVariable>(&position);
    if (axis == 1) adjustment_.MakeVariable<vPointAxisYVariable>(&position);
    if (axis == 2) adjustment_.MakeVariable<vPointAxisZVariable>(&position);
  }

 private:
  vAdjustObjective& adjustment_;
};

// A spacing the solver may fit: not known, not derived by a rule step, and
// both spacings set going (a state of 0 leaves the grid to the rules).
bool SpacingIsFree(const vGrid& grid, int16_t known, int32_t state) {
  return !known && !IsAxisStateDerived(state) && grid.rowSpacingState != 0 &&
         grid.columnSpacingState != 0;
}

// A station's block is scaled down to no less than this: a photo whose
// points all lie at one depth, or on its axis, cannot tell a move of its
// station from a turn, and a parameter of no size would step without bound.
constexpr double kLeastStationScale = 0.05;

// Where a photo's adjusted points lie in its camera's frame, from the
// marks of the chosen positions: depth z along the axis and the slope r / z
// of their direction from it.
class CameraDepths {
 public:
  explicit CameraDepths(vPhoto& photo) {
    double m[9];
    photo.GetMatrix(m);
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) frame_[k][j] = m[3 * k + j];
    }
    const vAxisStateCoord& s = photo.station->coordinate;
    for (const vPointMark* mark : photo.marks) {
      if (!mark->position || !mark->position->chosen || !mark->position->IsCoordinateKnown()) continue;
      const vAxisStateCoord& c = mark->position->coordinate;
      const double d[3] = {c.x - s.x, c.y - s.y, c.z - s.z};
      const double ex = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
      const double ey = m[3] * d[0] + m[4] * d[1] + m[5] * d[2];
      const double z = m[6] * d[0] + m[7] * d[1] + m[8] * d[2];
      if (!(z > 0.0) || !std::isfinite(z)) continue;
      depths_.push_back(z);
      slopes_.push_back(std::hypot(ex, ey) / z);
    }
    double inverse = 0.0;
    for (double z : depths_) inverse += 1.0 / z;
    if (!depths_.empty()) balance_ = static_cast<double>(depths_.size()) / inverse;
  }

  bool Empty() const { return depths_.empty(); }
  // The camera's axes in model directions: across the picture, down it,
  // along the axis.
  const double (&Frame() const)[3][3] { return frame_; }
  // Moving the station across the axis by t turns the direction of a point
  // at depth z by t / z; turning the camera with it about the depth D
  // leaves t (1 / D - 1 / z), least over the points at D = 1 / mean(1 / z).
  double Balance() const { return balance_; }
  // What is left of a unit move across the axis at the points: the RMS of
  // z / D - 1, in model units of ray movement there.
  double Spread() const {
    double sum = 0.0;
    for (double z : depths_) sum += (z / balance_ - 1.0) * (z / balance_ - 1.0);
    return std::sqrt(sum / static_cast<double>(depths_.size()));
  }
  // What a unit move along the axis does at the points: it turns a point's
  // direction by its slope over its depth, which its depth carries out to
  // a movement of the slope.
  double Slope() const {
    double sum = 0.0;
    for (double r : slopes_) sum += r * r;
    return std::sqrt(sum / static_cast<double>(slopes_.size()));
  }

 private:
  double frame_[3][3];
  std::vector<double> depths_, slopes_;
  double balance_ = 0.0;
};

}  // namespace

vModelAdjustment::vModelAdjustment(double modelScale) {
  g_modelScale = modelScale;
  SetCurrentAdjustment(this);
  g_lensMode = 0;
  g_lensCalibration = 0;
  g_calibratedLens = nullptr;
}

vModelAdjustment::~vModelAdjustment() {
  if (CurrentAdjustment() == this) SetCurrentAdjustment(nullptr);
}

void vModelAdjustment::BuildAfterRules() {
  BuildVariables();
  AddTerm(std::make_unique<vPriorTerm>());
}

void vModelAdjustment::BuildVariables() {
  ParameterCounter() = 0;
  if (!g_stationsFixed) BuildOrientationVariables();
  BuildGridVariables();
  ChooseReferencedPositions();
  // Each photo adds points well spread over its picture: at most one per
  // cell of its grid first, then any suitable ones until eight marks count.
  if (g_photos) {
    for (vPhoto* photo : *g_photos) photo->SelectSpreadPoints(1, 8);
  }
  if (!g_firstPass) {
    if (vCircleAdjustment* circles = GetCircleAdjustment()) circles->BuildVariables(*this);
  }
  BuildPointVariables();
  CoupleTurnsToStations();
}

void vModelAdjustment::CoupleTurnsToStations() {
  for (const auto& block : Variables()) {
    auto* turn = dynamic_cast<vPhotoOrientationVariable*>(block.get());
    if (!turn) continue;
    auto* photo = dynamic_cast<vPhoto*>(static_cast<vOrientation*>(turn->Rotation()));
    vPointVariable* station = photo ? StationBlock(*photo) : nullptr;
    if (!station) continue;
    const CameraDepths depths(*photo);
    if (depths.Empty()) continue;
    // A station shared by several photos moves in the frame of the first.
    if (!station->HasFrame()) {
      const double lateral = std::clamp(depths.Spread(), kLeastStationScale, 1.0);
      const double scales[3] = {lateral, lateral, std::clamp(depths.Slope(), kLeastStationScale, 1.0)};
      station->UseFrame(depths.Frame(), scales);
    }
    turn->FollowStation(station, depths.Balance());
  }
}

vPointVariable* vModelAdjustment::StationBlock(const vPhoto& photo) const {
  if (!photo.station) return nullptr;
  for (const auto& block : Variables()) {
    auto* point = dynamic_cast<vPointVariable*>(block.get());
    if (point && point->Position() == photo.station) return point;
  }
  return nullptr;
}

void vModelAdjustment::BuildOrientationVariables() {
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) {
    if (photo->IsSolved()) MakeVariable<vPhotoOrientationVariable>(static_cast<vOrientation*>(photo));
  }
}

void vModelAdjustment::BuildGridVariables() {
  if (!g_grids) return;
  for (vGrid* grid : *g_grids) {
    if (auto* calibration = dynamic_cast<vCalibrationGrid*>(grid)) {
      MakeVariable<vCalibrationGridVariable>(calibration);
      continue;
    }
    if (grid->planeKind == 0) continue;
    if (SpacingIsFree(*grid, grid->rowSpacingKnown, grid->rowSpacingState)) {
      MakeVariable<vGridSpacing2Variable>(grid);
    }
    if (SpacingIsFree(*grid, grid->columnSpacingKnown, grid->columnSpacingState)) {
      MakeVariable<vGridSpacing1Variable>(grid);
    }
  }
}

void vModelAdjustment::ChooseReferencedPositions() {
  if (!g_points) return;
  for (vPoint* point : *g_points) {
    vPointPosition* position = point->FindPosition(0);
    if (!position || !point->IsReferenced() || !position->coordinate.IsKnown()) continue;
    // A first pass leaves the points on curves to the curves, unless the
    // point is marked on its own curve.
    if (g_firstPass && point->curve && !point->HasMarkOnOwnCurve()) continue;
    position->ChooseForSpread();
  }
}

void vModelAdjustment::BuildPointVariables() {
  if (!g_points) return;
  BlockMaker maker(*this);
  for (vPoint* point : *g_points) {
    vPointPosition* position = point->FindPosition(0);
    if (!position) continue;
    if (auto* station = dynamic_cast<vStation*>(position)) {
      station->CreateAxisTerms(maker, g_stationsFixed);
    } else {
      position->CreateAxisTerms(maker);
    }
  }
}

void vModelAdjustment::BuildPhotoLensVariables() {
  // This pass carries the stations as model coordinates again: the film
  // scale trades against a station's distance along its axis, and the
  // floor of that valley lies far from the truth (the pass's own minimum
  // overfits the interior values to the few adjusted points). A station
  // scaled for its small effect along the axis lets the minimiser run down
  // that valley, taking the stations tens of units off.
  for (const auto& block : Variables()) {
    if (auto* turn = dynamic_cast<vPhotoOrientationVariable*>(block.get())) turn->LeaveStation();
    if (auto* point = dynamic_cast<vPointVariable*>(block.get())) point->DropFrame();
  }
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      if (photo->useInCalculation && photo->IsSolved()) MakeVariable<vPhotoLensVariable>(photo);
    }
  }
  g_lensMode = 1;
}

void vModelAdjustment::BuildLensPhotoVariables(vLens* lens) {
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) {
    if (photo->useInCalculation && photo->IsSolved() && photo->lens == lens) {
      InsertStepFirst(std::make_unique<vLensFocalStep>(lens, photo));
    }
  }
}

void vModelAdjustment::BuildLensVariables(vLens* lens) {
  g_calibratedLens = lens;
  g_lensCalibration = 1;
  if (lens) MakeVariable<vLensVariable>(lens, static_cast<int16_t>(1));
}

void vModelAdjustment::ResetSolution() {
  vAdjustObjective::ResetSolution();
  if (g_stations) {
    for (vStation* station : *g_stations) station->RebuildPhotoPairs();
  }
}

void vModelAdjustment::DumpErrorTerms(const double* x) {
  vAdjustObjective::DumpTotal(x);
  double marks = 0.0;
  if (g_points) {
    for (vPoint* point : *g_points) {
      vPointPosition* position = point->FindPosition(0);
      if (position && position->chosen) marks += SumMarkErrors(*position, g_solverWeights.mark, 0, 0, 0);
    }
  }
  double lines = 0.0;
  if (!g_lensMode && g_photos) {
    for (vPhoto* photo : *g_photos) {
      lines += SumLineErrors(*photo, g_solverWeights.axisLine1, g_solverWeights.axisLine2, 0);
    }
  }
  std::ostream& log = GetLogStream();
  log << "calc function error terms: " << " colinear " << marks << " axis " << lines << '\n';
  log.flush();
}
