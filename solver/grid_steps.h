#pragma once
// The solver steps of grids: the lattice origin (the grid's frame for a
// position key) from a located grid point, a grid point from the origin, a
// spacing from two grid points or from the other spacing, and the placing of
// the calibration grid's targets. Each step finds its items once, when made;
// a step whose items are missing does nothing.
//
// The rule base names the lattice lines the other way round from the grid:
// its rows follow one another along the grid's first axis (vGrid::ColumnAxis,
// counted by a grid point's first index and spaced by the first spacing,
// the grid's columnSpacing) and its columns along the second axis
// (vGrid::RowAxis, the second index, rowSpacing). The grid facts report them
// so, and the steps read them so: a "row" step here works on the grid's
// first index and spacing, a "column" step on its second ones. Either way a
// grid point (i, j) lies at origin + i x first spacing along the first axis
// + j x second spacing along the second axis.

#include <cstdint>

#include "solver/solver_step.h"

class vCalibrationGrid;
class vGrid;
class vGridPoint;
class vObjectFrame;
class vPointPosition;

// A step on a grid and its frame for the key (the last frame with the key;
// none is made here).
class vGridStep : public vSolverStep {
 protected:
  // The grid is the last entry with the id in the grid list.
  vGridStep(int32_t gridId, int32_t key);

  double saved_ = 0.0;
  vGrid* grid_ = nullptr;
  vObjectFrame* frame_ = nullptr;
};

// A grid, its frame and a point: the point's position for the key (made
// when missing) and its lattice record in the grid (none when the point has
// no grid point or target there).
class vGridPointStep : public vGridStep {
 protected:
  vGridPointStep(int32_t gridId, int32_t key, int32_t pointId);

  vPointPosition* position_ = nullptr;
  vGridPoint* lattice_ = nullptr;
};

// The origin's axis := the point's, less the point's lattice offset along
// that axis. The origin's state is the point's, weakened by the spacing's
// when an offset is used. A grid of no plane only takes the state.
class vGridOriginStep : public vGridPointStep {
 public:
  void Apply() override;
  void Backward() override;
  // Writes the origin's value back as it was when the step was made,
  // leaving its state.
  void Undo() override;

 protected:
  vGridOriginStep(int32_t gridId, int32_t key, int32_t pointId, int16_t axis);

 private:
  bool Ready() const;
  int16_t axis_;
};

class vGridOriginXStep : public vGridOriginStep {
 public:
  vGridOriginXStep(int32_t gridId, int32_t key, int32_t pointId)
      : vGridOriginStep(gridId, key, pointId, 1) {}
};

class vGridOriginYStep : public vGridOriginStep {
 public:
  vGridOriginYStep(int32_t gridId, int32_t key, int32_t pointId)
      : vGridOriginStep(gridId, key, pointId, 2) {}
};

class vGridOriginZStep : public vGridOriginStep {
 public:
  vGridOriginZStep(int32_t gridId, int32_t key, int32_t pointId)
      : vGridOriginStep(gridId, key, pointId, 3) {}
};

// The point's axis := the origin's plus the point's lattice offset along it,
// through the position's setter (an entered axis or one of a better state
// keeps its value). Keeps nothing to undo.
class vGridPointFromOriginStep : public vGridPointStep {
 public:
  vGridPointFromOriginStep(int32_t gridId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override {}

 private:
  bool Ready() const;
  int16_t axis_;
};

// A spacing from two grid points: their distance along the spacing's axis
// over the number of lattice steps between them, signed so that it comes out
// positive for the points as they lay when the step was made. Two points
// with the same index give no spacing: such a step does nothing.
class vGridTwoPointStep : public vGridStep {
 public:
  void Apply() override;
  void Backward() override;
  // Writes the spacing back as it was when the step was made.
  void Undo() override;

 protected:
  // With alongSecond the second index, axis and spacing; else the first.
  vGridTwoPointStep(int32_t gridId, int32_t key, int32_t pointAId, int32_t pointBId,
                    bool alongSecond);

 private:
  bool Ready() const;
  int32_t Axis() const;

  bool alongSecond_;
  vPointPosition* positionA_ = nullptr;
  vPointPosition* positionB_ = nullptr;
  vGridPoint* latticeA_ = nullptr;
  vGridPoint* latticeB_ = nullptr;
  int32_t steps_ = 0;
  double sign_ = 1.0;
};

// The rule base's row spacing: the grid's first spacing, from the first
// indices and the first axis.
class vGridRowSpacingStep : public vGridTwoPointStep {
 public:
  vGridRowSpacingStep(int32_t gridId, int32_t key, int32_t pointAId, int32_t pointBId)
      : vGridTwoPointStep(gridId, key, pointAId, pointBId, false) {}
};

// The rule base's column spacing: the grid's second spacing, from the second
// indices and the second axis.
class vGridColumnSpacingStep : public vGridTwoPointStep {
 public:
  vGridColumnSpacingStep(int32_t gridId, int32_t key, int32_t pointAId, int32_t pointBId)
      : vGridTwoPointStep(gridId, key, pointAId, pointBId, true) {}
};

// One spacing := the other, with its state (square cells).
class vGridSpacingCopyStep : public vGridStep {
 public:
  void Apply() override;
  void Backward() override;
  void Undo() override;

 protected:
  // With toFirst the first spacing takes the second; else the other way.
  vGridSpacingCopyStep(int32_t gridId, int32_t key, bool toFirst);

 private:
  bool toFirst_;
};

// The rule base's row spacing := its column spacing: the grid's first
// spacing takes the second.
class vGridRowFromColumnSpacingStep : public vGridSpacingCopyStep {
 public:
  vGridRowFromColumnSpacingStep(int32_t gridId, int32_t key)
      : vGridSpacingCopyStep(gridId, key, true) {}
};

// The rule base's column spacing := its row spacing: the grid's second
// spacing takes the first.
class vGridColumnFromRowSpacingStep : public vGridSpacingCopyStep {
 public:
  vGridColumnFromRowSpacingStep(int32_t gridId, int32_t key)
      : vGridSpacingCopyStep(gridId, key, false) {}
};

// Places the calibration grid's target points from the spacings and the
// targets' origins and turns, and passes their gradients back to those.
class vCalibrationGridStep : public vSolverStep {
 public:
  // The last entry with the id in the grid list, when it is a calibration
  // grid.
  explicit vCalibrationGridStep(int32_t gridId);
  void Apply() override;
  void Backward() override;
  void Undo() override {}

 private:
  vCalibrationGrid* grid_ = nullptr;
};
