#include "solver/calculate.h"

#include <ctime>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/numerical_routines.h"
#include "geometry/objective.h"
#include "geometry/quaternion.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/circle_adjustment.h"
#include "solver/fact_writers.h"
#include "solver/model_adjustment.h"
#include "solver/rule_engine.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"

int16_t g_twoPassOption = 1;
int16_t g_resetBeforeOption = 1;

namespace {

constexpr int32_t kParameterCapacity = 2000;
constexpr int32_t kSecondPassCapacity = 1000;

vPassEndObserver g_passEndObserver = nullptr;

// The shipped rule base fires 752 rules on the largest project the
// benchmark builds (50 photos, 2008 points, 97170 marks): about 15 a photo,
// whatever the number of points. A project at the photo limit would need
// some 8000; a rule base that fires this many asserts and retracts without
// end. A rule that only counts gets here in a fraction of a second, its
// facts taking tens of megabytes.
constexpr std::int64_t kMostRuleFirings = 200000;

// The rules were stopped before their agenda was empty: the calculation is
// abandoned as on a numerical failure, with the reason worded as "its ...".
class vRulesStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole-model adjustment as the calculation runs it: after every
// minimiser iteration the progress step runs, and Stop ends the pass.
class vCalculationAdjustment : public vModelAdjustment {
 public:
  using vModelAdjustment::vModelAdjustment;
  int16_t ReportProgress() override {
    OptimiserProgress(LastValue());
    return static_cast<int16_t>(CalcAbortFlag() & 0xffff);
  }
};

// What a calculation writes into the model, so that a numerical failure can
// put the model back as it was before Calculate 3D.
class vModelSnapshot {
 public:
  vModelSnapshot() {
    if (g_points) {
      for (vPoint* point : *g_points) {
        for (vPointPosition* position : point->positions) {
          positions_.push_back(
              {position, static_cast<const vAxisStateCoord&>(position->coordinate), position->chosen});
        }
      }
    }
    if (g_photos) {
      for (vPhoto* photo : *g_photos) {
        photos_.push_back({photo, static_cast<const vOrientation&>(*photo), photo->m00, photo->m01,
                           photo->m10, photo->m11, photo->principal, photo->focalLength,
                           photo->focalState});
      }
    }
    if (g_lines) {
      for (vEdge* line : *g_lines) {
        for (vEdgePosition* record : line->records) {
          lines_.push_back({record, record->length, record->direction, record->lengthState});
        }
      }
    }
    // The rules give a kindless face the plane of its axis lines.
    if (g_faces) {
      for (vFace* face : *g_faces) faces_.push_back({face, face->globalPlaneKind});
    }
  }

  void Restore() const {
    for (const auto& p : positions_) {
      static_cast<vAxisStateCoord&>(p.position->coordinate) = p.coordinate;
      p.position->chosen = p.chosen;
    }
    for (const auto& p : photos_) {
      static_cast<vOrientation&>(*p.photo) = p.orientation;
      p.photo->m00 = p.m00;
      p.photo->m01 = p.m01;
      p.photo->m10 = p.m10;
      p.photo->m11 = p.m11;
      p.photo->principal = p.principal;
      p.photo->focalLength = p.focalLength;
      p.photo->focalState = p.focalState;
    }
    for (const auto& l : lines_) {
      l.record->length = l.length;
      l.record->direction = l.direction;
      l.record->lengthState = l.lengthState;
    }
    for (const auto& f : faces_) f.face->globalPlaneKind = f.globalPlaneKind;
  }

 private:
  struct SavedPosition {
    vPointPosition* position;
    vAxisStateCoord coordinate;
    int16_t chosen;
  };
  struct SavedPhoto {
    vPhoto* photo;
    vOrientation orientation;
    double m00, m01, m10, m11;
    v2DPoint principal;
    double focalLength;
    int32_t focalState;
  };
  struct SavedLine {
    vEdgePosition* record;
    double length;
    v3DUnitVector direction;
    int32_t lengthState;
  };
  struct SavedFace {
    vFace* face;
    int32_t globalPlaneKind;
  };
  std::vector<SavedPosition> positions_;
  std::vector<SavedPhoto> photos_;
  std::vector<SavedLine> lines_;
  std::vector<SavedFace> faces_;
};

// The size of model the circle weight's factor was set for: the size a
// model with nothing entered is taken to have.
constexpr double kCircleWeightScale = 10.0;

void SetWeights(double scale, int32_t type) {
  const vSolverConstants& c = g_solverConstants;
  g_solverWeights.mark = scale * c.markWeightFactor + c.markWeightAddend;
  // A mark's error is an angle, a circle's a squared distance in model
  // units: against the marks the circles would weigh with the square of
  // the model's size, and in a model measured in millimetres their curvature
  // puts the step a line search needs below its floor. Divided by that
  // square, the circles keep the share of the objective they have in a
  // model of the factor's size, whatever the units.
  const double relative = kCircleWeightScale / scale;
  g_solverWeights.circle = c.circleWeightFactor * g_solverWeights.mark * relative * relative;
  g_solverWeights.axisLine1 = c.axisLineWeight1;
  g_solverWeights.axisLine2 = c.axisLineWeight2;
  g_solverWeights.edgeLength = c.edgeLengthFactor / (scale * scale);
  g_solverWeights.pointOnPlane = c.planeWeightFactor / (scale * scale) + c.planeWeightAddend;
  g_rotationScale = scale * c.rotationScaleFactor + c.rotationScaleAddend;
  if (type != 0) g_rotationScale *= 100.0;
}

void SetProgressLimits(int32_t type) {
  if (type != 0) {
    g_ruleStepLimit = 20;
    g_iterationLimit = 200;
    return;
  }
  if (g_lastRuleSteps > 0) g_ruleStepLimit = g_lastRuleSteps;
  if (g_lastIterations > 0) g_iterationLimit = g_lastIterations;
}

// Fires the rules one at a time until none is left or Stop was pressed. A
// rule that calls no program function takes no progress step, so one is
// taken for it: otherwise a rule base that asserts and retracts for ever
// would leave the window frozen and Stop unseen.
void FireRules() {
  std::int64_t fired = 0;
  while (CalcAbortFlag() == 0) {
    const int32_t steps = CountedRuleSteps();
    const bool firedOne = RunRules(1) > 0;
    if (const std::string reason = RuleRunStopReason(); !reason.empty()) throw vRulesStopped(reason);
    if (!firedOne) break;
    if (++fired > kMostRuleFirings) {
      throw vRulesStopped("its rules fired more than " + std::to_string(kMostRuleFirings) +
                          " times, far more than any project needs: a rule may be asserting and "
                          "retracting facts without end");
    }
    if (CountedRuleSteps() == steps) RuleFiringStep();
  }
}

// Asserts the model and fires the rules, then builds the blocks and the
// prior term.
void RunRulesAndBuild(vModelAdjustment& adjustment) {
  g_calibratedLens = nullptr;
  // The rule functions take their own steps too, so the window stays alive
  // and Stop is seen between firings, not only while facts are written.
  InstallFactProgressStep(&CalcProgressStep);
  InstallRuleProgressStep(&CalcProgressStep);
  // Within a single firing or assert too: a rule that works long inside one
  // call would otherwise leave the window unpainted and Stop unseen.
  struct EngineStepScope {
    EngineStepScope() { InstallRuleEngineStep(&RuleFiringStep); }
    ~EngineStepScope() { InstallRuleEngineStep(nullptr); }
  } engineStep;
  AssertAllFacts();
  FireRules();
  adjustment.BuildAfterRules();
}

void Minimise(vModelAdjustment& adjustment, int32_t pass, int32_t n, double* x,
              const vMinimizerOptions& options) {
  vMinimizer minimizer(adjustment, n, x, options);
  minimizer.CopyResult(x);
  // The blocks hold whatever the minimiser tried last, which need not be
  // the best it found: the model takes the result.
  adjustment.Evaluate(x);
  if (g_passEndObserver) {
    g_passEndObserver(adjustment, pass, n, x);
    adjustment.Evaluate(x);
  }
}

void RunPasses(vModelAdjustment& adjustment, int32_t n, double* x, int32_t type, vLens* lens,
               int16_t trace) {
  adjustment.SetTrace(trace, 0);
  vMinimizerOptions options(500, g_solverConstants.minimiserTolerance);
  if (type != 0) options = vMinimizerOptions(2000, 0.00001);

  Minimise(adjustment, 1, n, x, options);

  adjustment.BuildPhotoLensVariables();
  if (type == 1 || type == 2) adjustment.BuildLensPhotoVariables(lens);
  if (type == 2) adjustment.BuildLensVariables(lens);
  const int32_t m = adjustment.PackStart(x, kSecondPassCapacity);
  if (m > 0) Minimise(adjustment, 2, m, x, options);
  if (lens) lens->AverageFocalLength();

  g_lastRuleSteps = CountedRuleSteps();
  g_lastIterations = CountedIterations();

  if (g_twoPassOption) {
    RetriangulateUnadjusted();
    g_stationsFixed = 1;
    g_firstPass = 0;
    adjustment.DeleteVariables();
    adjustment.BuildVariables();
    const int32_t m3 = adjustment.PackStart(x, kParameterCapacity);
    if (m3 > 0) Minimise(adjustment, 3, m3, x, options);
  }
  RetriangulateUnadjusted();
  RecomputeAllMarks();
}

// Everything of one calculation between creating the adjustment and
// clearing the rule base.
void Calculate(double scale, int32_t type, vLens* lens, int16_t trace, int16_t optimise) {
  std::vector<double> x(kParameterCapacity, 0.0);
  vCalculationAdjustment adjustment(scale);
  g_stationsFixed = 0;
  // Set on every run, not only when the option is on: a run that ended
  // early must not leave the next one building a first pass.
  g_firstPass = g_twoPassOption ? 1 : 0;
  if (g_resetBeforeOption) adjustment.ResetSolution();
  RunRulesAndBuild(adjustment);
  const int32_t n = adjustment.PackStart(x.data(), kParameterCapacity);
  PhotoErrorSummary(g_startAverageError, g_startMaximumError);
  ReportStartErrors(g_startAverageError, g_startMaximumError);
  if (n <= 0) return;
  SetProgressBaseline(adjustment.Evaluate(x.data()));
  if (!optimise) return;
  RunPasses(adjustment, n, x.data(), type, lens, trace);
}

}  // namespace

void SetPassEndObserver(vPassEndObserver observer) { g_passEndObserver = observer; }

bool LoadRuleBase(const std::string& path, std::string* error) {
  std::string reason;
  const bool loaded = LoadRuleFile(path, &reason);
  if (!loaded) {
    GetLogStream() << "Calculate 3D cannot run without its rule base: " << reason << '\n';
    if (error) *error = reason;
  }
  return loaded;
}

bool SolveModel(int32_t type, vLens* lens, int16_t /*third*/, int16_t trace, int16_t optimise,
                std::string* error) {
  // Without rules nothing would be placed, and the run would look like a
  // finished one that located nothing.
  if (RuleEngineState() != kRuleEngineLoaded) {
    GetLogStream() << "Calculate 3D cannot run without its rule base.\n";
    return false;
  }
  // The problems the rules raise describe this calculation only; earlier
  // records could also name faces and lines deleted since.
  DeleteProblems(g_ruleProblems);
  const std::time_t start = std::time(nullptr);
  const double scale = ModelScale();
  SetWeights(scale, type);
  SetProgressLimits(type);
  const vModelSnapshot before;
  bool finished = true;
  try {
    Calculate(scale, type, lens, trace, optimise);
  } catch (const vNumericalError& failure) {
    GetLogStream() << "Calculate 3D abandoned: " << failure.what() << '\n';
    before.Restore();
    RecomputeAllMarks();
    finished = false;
  } catch (const vRulesStopped& stopped) {
    GetLogStream() << "Calculate 3D abandoned: the rules were stopped: " << stopped.what() << ".\n";
    if (error) *error = stopped.what();
    before.Restore();
    RecomputeAllMarks();
    finished = false;
  }
  ClearRuleEngine();
  g_calcTime = static_cast<double>(std::time(nullptr) - start);
  return finished;
}

double ModelScale() {
  double lo[3] = {10000000.0, 10000000.0, 10000000.0};
  double hi[3] = {-10000000.0, -10000000.0, -10000000.0};
  if (g_points) {
    for (vPoint* point : *g_points) {
      const vPointPosition* position = point->GetPosition(0);
      for (int axis = 0; axis < 3; ++axis) {
        if (!position->Entered(axis)) continue;
        const double v = axis == 0 ? position->entered.x : axis == 1 ? position->entered.y
                                                                       : position->entered.z;
        if (v < lo[axis]) lo[axis] = v;
        if (v > hi[axis]) hi[axis] = v;
      }
    }
  }
  double s = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    if (hi[axis] > lo[axis]) s += hi[axis] - lo[axis];
  }
  if (g_lines) {
    for (vEdge* line : *g_lines) {
      const vEdgePosition* record = line->FindPosition(0);
      if (record && record->lengthKnown && record->enteredLength > s) s = record->enteredLength;
    }
  }
  if (s < 0.0000001) s = 10.0;
  return s;
}

void PhotoErrorSummary(double& average, double& maximum) {
  average = maximum = 0.0;
  double total = 0.0;
  int32_t count = 0;
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      photo->UpdateComputedMarks(1);
      photo->SumResiduals(total, maximum, count);
    }
  }
  if (count > 0) average = total / count;
}

void RecomputeAllMarks() {
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) photo->UpdateComputedMarks(1);
}

void RetriangulateUnadjusted() {
  if (!g_points) return;
  for (vPoint* point : *g_points) {
    if (point->positions.IsEmpty()) continue;
    vPointPosition* position = point->positions.First();
    if (!position->IsCoordinateKnown() || position->chosen) continue;
    position->Reset();
    position->Triangulate(1, 1, nullptr);
  }
  if (vCircleAdjustment* curves = GetCircleAdjustment()) curves->RefitUnadjusted();
}
