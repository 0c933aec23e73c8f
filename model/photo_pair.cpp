#include "model/photo_pair.h"

#include <algorithm>

#include "geometry/numerical_routines.h"
#include "geometry/point_list.h"
#include "model/photo.h"
#include "model/photo_checks.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/solver_constants.h"
#include "model/station.h"

namespace {

// A rotation needs at least two ray pairs.
constexpr int32_t kFewestPairs = 2;

// The area class of the marks two photos share, against the pair-area
// thresholds: 2 above the second, 1 above the first, else 0.
int32_t ClassifyPairArea(double area) {
  if (area > g_solverConstants.pairAreaLimit2) return 2;
  if (area > g_solverConstants.pairAreaLimit1) return 1;
  return 0;
}

}  // namespace

vPhotoPair::vPhotoPair(vStation* s, vPhoto* a, vPhoto* b) : photoA(a), photoB(b), station(s) {
  JoinLists();
}

vPhotoPair::vPhotoPair(vPhoto* a, vPhoto* b, const vOrientationFit& fit)
    : photoA(a), photoB(b), station(a ? a->GetStation() : nullptr) {
  JoinLists();
  valid = SolveFrom(fit);
}

vPhotoPair::~vPhotoPair() {
  if (station) station->pairs.Remove(this);
  if (photoA) photoA->photoPairs.Remove(this);
  if (photoB) photoB->photoPairs.Remove(this);
}

void vPhotoPair::JoinLists() {
  if (photoA) photoA->photoPairs.AddTail(this);
  if (photoB) photoB->photoPairs.AddTail(this);
  if (station) station->pairs.AddTail(this);
}

int16_t vPhotoPair::SolveFrom(const vOrientationFit& fit) {
  if (fit.Count() < kFewestPairs) return 0;
  try {
    return fit.Solve(*this);
  } catch (const vNumericalError&) {
    // Rays that are not numbers (a photo with a broken film frame) give no
    // rotation; the pair simply stays invalid.
    return 0;
  }
}

int16_t vPhotoPair::Estimate() {
  valid = 0;
  if (!photoA || !photoB || photoA->focalState == 0 || photoB->focalState == 0) return 0;
  vOrientationFit fit;
  for (const vPointMark* m : photoA->marks) {
    if (!m->position) continue;
    const vPointMark* n = m->position->FindMark(photoB);
    if (!n) continue;
    fit.AddPair(photoA->MarkCameraRay(*m), photoB->MarkCameraRay(*n), 1.0);
  }
  valid = SolveFrom(fit);
  return valid;
}

void vPhoto::PairWithPhoto(vPhoto* other, int32_t& areaClassOut, int32_t& spreadClassOut) {
  areaClassOut = 0;
  spreadClassOut = 0;
  if (!other) return;
  const bool usable = station && station == other->station && HasUsableCamera() &&
                      other->HasUsableCamera();

  v2DPolygon here;
  v2DPolygon there;
  int32_t shared = 0;
  vOrientationFit fit;
  for (const vPointMark* m : marks) {
    if (!m->position) continue;
    const vPointMark* n = m->position->FindMark(other);
    if (!n) continue;
    here.Add(new v2DPoint(m->measuredX, m->measuredY));
    there.Add(new v2DPoint(n->measuredX, n->measuredY));
    ++shared;
    if (usable) fit.AddPair(MarkCameraRay(*m), other->MarkCameraRay(*n), 1.0);
  }

  if (shared > 2) areaClassOut = ClassifyPairArea(std::min(here.AbsArea(), there.AbsArea()));
  if (shared > 1) {
    spreadClassOut = ClassifyByThresholds(std::min(here.Perimeter(), there.Perimeter()));
    // The pair joins the station's list at once; only a solved one stays.
    auto* pair = new vPhotoPair(this, other, fit);
    if (!pair->valid) delete pair;
  }
}
