#pragma once
// Per-axis access for the solver steps that copy one axis of a coordinate to
// another. Axes are numbered 1 to 3 (x, y, z) as the rule base numbers them;
// a step given any other number does nothing.

#include <cstdint>

#include "model/axis_state_coord.h"
#include "model/point_position.h"

inline bool IsStepAxis(int32_t axis) { return axis >= 1 && axis <= 3; }

inline double& AxisValue(vAxisStateCoord& c, int32_t axis) {
  return axis == 1 ? c.x : axis == 2 ? c.y : c.z;
}

inline int32_t& AxisStateRef(vAxisStateCoord& c, int32_t axis) {
  return axis == 1 ? c.stateX : axis == 2 ? c.stateY : c.stateZ;
}

// The adjustment keeps a coordinate's gradient in its second value triple.
inline double& AxisGradient(vAxisStateCoord& c, int32_t axis) {
  return axis == 1 ? c.auxX : axis == 2 ? c.auxY : c.auxZ;
}

// The state a value copied from a position's axis takes: an axis the user
// entered counts as entered whatever its state.
inline int32_t DerivedAxisState(const vPointPosition& p, int32_t axis) {
  return AxisStateFromKind(p.coordinate.State(axis - 1), p.Entered(axis - 1));
}

// The same from a coordinate that has nothing entered (a frame origin, a
// plane point, an anchor).
inline int32_t DerivedAxisState(const vAxisStateCoord& c, int32_t axis) {
  return AxisStateFromKind(c.State(axis - 1), 0);
}
