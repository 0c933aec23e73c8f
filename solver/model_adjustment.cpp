#include "solver/model_adjustment.h"

#include <ostream>

#include "model/axis_state_coord.h"
#include "model/calibration_grid.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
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
