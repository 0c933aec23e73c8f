#include "model/photo_pair.h"

#include <algorithm>
#include <unordered_map>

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

// The marks of one photo by the position each measures. Asking every
// position for its mark in the other photo walks all of the position's
// marks, once per mark and per pair of photos: with many photos that grows
// with the cube of their number and ruled the time of the rule phase. A
// position that the photo marks more than once is still asked, so that the
// first of its marks is the one found, as before.
class MarksByPosition {
 public:
  explicit MarksByPosition(const vPhoto& photo) : photo_(photo) {
    index_.reserve(static_cast<std::size_t>(photo.marks.Count()));
    for (const vPointMark* mark : photo.marks) {
      if (!mark->position) continue;
      const auto [entry, added] = index_.try_emplace(mark->position, mark);
      if (!added) entry->second = nullptr;
    }
  }

  // The position's mark in the photo, or null when it has none.
  const vPointMark* Find(const vPointPosition& position) const {
    const auto entry = index_.find(&position);
    if (entry == index_.end()) return nullptr;
    return entry->second ? entry->second : position.FindMark(&photo_);
  }

 private:
  const vPhoto& photo_;
  std::unordered_map<const vPointPosition*, const vPointMark*> index_;
};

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
  const MarksByPosition marksOfB(*photoB);
  for (const vPointMark* m : photoA->marks) {
    if (!m->position) continue;
    const vPointMark* n = marksOfB.Find(*m->position);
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
  const MarksByPosition marksOfOther(*other);
  for (const vPointMark* m : marks) {
    if (!m->position) continue;
    const vPointMark* n = marksOfOther.Find(*m->position);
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
