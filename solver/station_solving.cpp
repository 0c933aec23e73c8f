/*
 * Gathers pairs of matching directions, camera frame against model, into a vOrientationFit and
 * turns the photo by the result. The public routines differ in where their pairs come from, and
 * all of them end in SolveInto, which marks the orientation known. Three of them first require at
 * least two pairs, while the two-axis ones leave that decision to the fit.
 */
#include "solver/station_solving.h"

#include "geometry/quaternion.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"

namespace {

// Turns the photo by the fit when it holds enough pairs; true when it did.
bool SolveInto(const vOrientationFit& fit, vPhoto& photo) {
  // A failed solve returns before the flag is touched, so a photo marked as oriented earlier stays
  // marked.
  if (!fit.Solve(photo)) return false;
  photo.orientationKnown = 1;
  return true;
}

bool StationLocated(const vPhoto& photo) {
  const vStation* station = photo.GetStation();
  return station && station->IsCoordinateKnown();
}

void OrientFromTwoAxes(vPhoto& photo, int32_t first, int32_t second) {
  if (!photo.GetLens() || !photo.GetStation()) return;
  vOrientationFit fit;
  photo.UpdateFilmSize();
  int32_t count = 0;
  photo.UpdateAxisStatus();
  vAxisVanishingPoint* firstAxis = photo.AxisSet(first);
  vAxisVanishingPoint* secondAxis = photo.AxisSet(second);
  firstAxis->AddToOrientation(fit, count);
  secondAxis->Combine(*firstAxis);
  // The completed axis is as good as the one it came from: it weighs as a
  // firmly drawn axis while it adds its pair.
  const int32_t savedStatus = secondAxis->status;
  secondAxis->status = 2;
  secondAxis->AddToOrientation(fit, count);
  // The raised status serves this one fit only; left in place, it would make a derived axis pass
  // for a firmly drawn one later.
  secondAxis->status = savedStatus;
  SolveInto(fit, photo);
}

}  // namespace

int16_t OrientFromSharedRays(vPhoto& photo, vPhoto* unused) {
  (void)unused;
  vOrientationFit fit;
  photo.UpdateFilmSize();
  int32_t count = 0;
  photo.AddSharedRays(fit, count);
  // One pair leaves the turn about its own direction free, so two are the least that can fix an
  // orientation.
  if (count > 1 && SolveInto(fit, photo)) return 1;
  return 0;
}

int32_t OrientFromKnownPoints(vPhoto& photo) {
  vOrientationFit fit;
  photo.UpdateFilmSize();
  int32_t count = 0;
  if (StationLocated(photo)) {
    for (const vPointMark* mark : photo.marks) {
      const vPointPosition* position = mark->position;
      if (!position || !position->IsCoordinateKnown()) continue;
      fit.AddPair(photo.MarkCameraRay(*mark), photo.StationToPointDirection(position->coordinate), 1.0);
      ++count;
    }
  }
  // All sources add to the same count, so a single located point can still serve together with an
  // axis direction or a shared ray.
  photo.AddAxesToOrientation(fit, count);
  photo.AddSharedRays(fit, count);
  if (count > 1 && SolveInto(fit, photo)) return 2;
  return 0;
}

void OrientFromAxisDirections(vPhoto& photo) {
  vOrientationFit fit;
  photo.UpdateFilmSize();
  int32_t count = 0;
  photo.AddAxesToOrientation(fit, count);
  if (count >= 2) SolveInto(fit, photo);
}

// The order of the axes matters: XY completes y from x, while YX completes x from y.
void OrientFromAxesXY(vPhoto& photo) { OrientFromTwoAxes(photo, 1, 2); }
void OrientFromAxesXZ(vPhoto& photo) { OrientFromTwoAxes(photo, 1, 3); }
void OrientFromAxesYZ(vPhoto& photo) { OrientFromTwoAxes(photo, 2, 3); }
void OrientFromAxesYX(vPhoto& photo) { OrientFromTwoAxes(photo, 2, 1); }
void OrientFromAxesZX(vPhoto& photo) { OrientFromTwoAxes(photo, 3, 1); }
void OrientFromAxesZY(vPhoto& photo) { OrientFromTwoAxes(photo, 3, 2); }
