/*
 * Judges how well each axis value of a coordinate is known, carries that standing through copies
 * and two-source calculations, and stores it beside the values. The free functions work on bare
 * integer codes and need no coordinate object; the class asks them about its own axes. One method
 * both writes and reads the record, so its two halves must keep the same field order.
 */
#include "model/axis_state_coord.h"

#include <cmath>
#include <string>

#include "platform/archive.h"

bool IsAxisStateKnown(int32_t state, int16_t entered) {
  return entered != 0 || state == kAxisComputed || state == kAxisDerivedComputed ||
         state == kAxisDerivedEntered;
}

bool IsAxisStateDerived(int32_t state) {
  return state == kAxisDerivedApprox || state == kAxisDerivedComputed ||
         state == kAxisDerivedEntered;
}

int32_t AxisStateFromKind(int32_t sourceState, int16_t sourceEntered) {
  // The entered flag wins over the source's own state, so even state 0 with the flag set yields 5.
  if (sourceEntered != 0) return kAxisDerivedEntered;
  switch (sourceState) {
    case kAxisApproximate:
    case kAxisDerivedApprox:
      return kAxisDerivedApprox;
    case kAxisComputed:
    case kAxisDerivedComputed:
      return kAxisDerivedComputed;
    case kAxisDerivedEntered:
      return kAxisDerivedEntered;
    default:
      return kAxisNotSet;
  }
}

int32_t CombineAxisStates(int32_t a, int32_t b) {
  if (a == kAxisNotSet || b == kAxisNotSet) return kAxisNotSet;
  auto either = [a, b](int32_t s, int32_t t) { return a == s || a == t || b == s || b == t; };
  // The tests run from weakest to strongest and the first match decides: 2 with 3 stops here and
  // gives 3, while 2 with 5 passes on and gives 4.
  if (either(kAxisApproximate, kAxisDerivedApprox)) return kAxisDerivedApprox;
  if (either(kAxisComputed, kAxisDerivedComputed)) return kAxisDerivedComputed;
  if (a == kAxisDerivedEntered && b == kAxisDerivedEntered) return kAxisDerivedEntered;
  return kAxisNotSet;
}

bool vAxisStateCoord::IsKnown() const {
  return IsAxisStateKnown(stateX, 0) && IsAxisStateKnown(stateY, 0) &&
         IsAxisStateKnown(stateZ, 0);
}

void vAxisStateCoord::ClearStates() { stateX = stateY = stateZ = kAxisNotSet; }

void vAxisStateCoord::Serialize(vArchive& ar) { SerializeCoordinate(ar); }

bool vAxisStateCoord::IsFinite() const {
  return !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
}

namespace {

int32_t ReadAxisState(vArchive& ar) {
  // Read as unsigned, so one upper bound is enough: a stored -1 arrives as 65535 and is refused.
  const uint16_t state = ar.ReadU16();
  // Only the six codes exist; anything else is a damaged record.
  if (state > kAxisDerivedEntered) {
    throw vArchiveError("coordinate record: unknown axis state " + std::to_string(state));
  }
  return state;
}

}  // namespace

void vAxisStateCoord::SerializeCoordinate(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    ar.WriteDouble(x);
    ar.WriteDouble(y);
    ar.WriteDouble(z);
    ar.WriteU16(static_cast<uint16_t>(stateX));
    ar.WriteU16(static_cast<uint16_t>(stateY));
    ar.WriteU16(static_cast<uint16_t>(stateZ));
    return;
  }
  ar.ReadU16();  // version, always 0
  x = ar.ReadDouble();
  y = ar.ReadDouble();
  z = ar.ReadDouble();
  stateX = ReadAxisState(ar);
  stateY = ReadAxisState(ar);
  stateZ = ReadAxisState(ar);
}
