#pragma once
// A model coordinate whose three axes each carry a state code saying how the
// value became known, with the algebra the rule steps and the solver use to
// combine those codes.

#include <cstdint>

#include "geometry/vector3d.h"

class vArchive;

// Axis state codes.
enum vAxisState : int32_t {
  kAxisNotSet = 0,
  kAxisApproximate = 1,
  kAxisComputed = 2,         // triangulated, located, fitted, or entered after a reset
  kAxisDerivedApprox = 3,    // derived by a rule step from approximate values
  kAxisDerivedComputed = 4,  // derived by a rule step from computed values
  kAxisDerivedEntered = 5,   // derived by a rule step from entered values
};

// Known: computed or derived from known values, or entered by the user.
bool IsAxisStateKnown(int32_t state, int16_t entered);
bool IsAxisStateDerived(int32_t state);
// The state a value takes when a rule copies it from one source axis.
int32_t AxisStateFromKind(int32_t sourceState, int16_t sourceEntered);
// The state of a value computed from two sources: the weaker one wins.
int32_t CombineAxisStates(int32_t a, int32_t b);

class vAxisStateCoord : public v3DPoint {
 public:
  vAxisStateCoord() = default;
  vAxisStateCoord(const vAxisStateCoord&) = default;
  vAxisStateCoord& operator=(const vAxisStateCoord&) = default;
  ~vAxisStateCoord() override = default;

  // All three states known, counting no axis as entered.
  virtual bool IsKnown() const;
  virtual void ClearStates();
  // Version word 0, x, y, z, then the three states as 16-bit words.
  virtual void Serialize(vArchive& ar);
  // None of x, y, z is NaN.
  virtual bool IsFinite() const;

  // The adjustment's per-axis scratch values (its gradient accumulators).
  void ClearAuxValues() { auxX = auxY = auxZ = 0.0; }

  int32_t State(int axis) const { return axis == 0 ? stateX : axis == 1 ? stateY : stateZ; }
  double Value(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

  int32_t stateX = kAxisNotSet;
  int32_t stateY = kAxisNotSet;
  int32_t stateZ = kAxisNotSet;
  double auxX = 0.0;
  double auxY = 0.0;
  double auxZ = 0.0;

 protected:
  // The coordinate record itself, for subclasses whose Serialize slot writes
  // a larger record around it.
  void SerializeCoordinate(vArchive& ar);
};
