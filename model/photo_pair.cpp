#include "model/photo_pair.h"

#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"

vPhotoPair::vPhotoPair(vStation* s, vPhoto* a, vPhoto* b) : photoA(a), photoB(b), station(s) {
  if (photoA) photoA->photoPairs.AddTail(this);
  if (photoB) photoB->photoPairs.AddTail(this);
  if (station) station->pairs.AddTail(this);
}

vPhotoPair::~vPhotoPair() {
  if (station) station->pairs.Remove(this);
  if (photoA) photoA->photoPairs.Remove(this);
  if (photoB) photoB->photoPairs.Remove(this);
}

int16_t vPhotoPair::Estimate() {
  valid = 0;
  if (!photoA || !photoB || photoA->focalState == 0 || photoB->focalState == 0) return 0;
  vOrientationFit fit;
  for (vPointMark* m : photoA->marks) {
    if (!m->position) continue;
    vPointMark* n = m->position->FindMark(photoB);
    if (!n) continue;
    fit.AddPair(photoA->MarkCameraRay(*m), photoB->MarkCameraRay(*n), 1.0);
  }
  if (fit.Count() > 1) valid = fit.Solve(*this);
  return valid;
}
