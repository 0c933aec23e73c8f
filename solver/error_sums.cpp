#include "solver/error_sums.h"

#include <typeinfo>

#include "model/edge.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "solver/axis_line_error.h"
#include "solver/point_residual.h"

namespace {

// An extruded mark was placed by a tool from the others: trusted less.
constexpr double kExtrudedShare = 0.1;

double WeightOf(int32_t representation, double firstWeight, double secondWeight) {
  if (representation == 0) return secondWeight;
  if (representation == 1) return 0.5 * (firstWeight + secondWeight);
  return firstWeight;
}

// The photo a mark was made in, or null for another kind of image. The
// cast across the photo's two bases is a noticeable share of an evaluation,
// and nearly every mark is on a plain photo: its exact type is asked first,
// the cast answers only for anything else.
vPhoto* PhotoOf(const vPointMark& mark) {
  vProjectImage* image = mark.photo;
  if (!image) return nullptr;
  if (typeid(*image) == typeid(vPhoto)) return static_cast<vPhoto*>(image);
  return dynamic_cast<vPhoto*>(image);
}

// Both ends known and carried by the adjustment.
bool EndsHeld(vEdge& line, int32_t key) {
  if (!line.pointA || !line.pointB) return false;
  vPointPosition* a = line.pointA->GetPosition(key);
  vPointPosition* b = line.pointB->GetPosition(key);
  return a->IsCoordinateKnown() && a->chosen && b->IsCoordinateKnown() && b->chosen;
}

}  // namespace

double SumLineErrors(vPhoto& photo, double firstWeight, double secondWeight, int16_t gradient) {
  if (!photo.HasUsableCamera()) return 0.0;
  double sum = 0.0;
  for (vPhotoEdge* segment : photo.segments) {
    vEdge* line = segment->Line();
    if (!line || !segment->record || !segment->markA || !segment->markB) continue;
    if (EndsHeld(*line, segment->record->key)) continue;
    const double w = WeightOf(line->GetRepresentation(), firstWeight, secondWeight);
    switch (line->GetAxisType()) {
      case kKindAxisX:
        sum += LineErrorAxisX(photo, *segment, w, gradient);
        break;
      case kKindAxisY:
        sum += LineErrorAxisY(photo, *segment, w, gradient);
        break;
      case kKindAxisZ:
        sum += LineErrorAxisZ(photo, *segment, w, gradient);
        break;
      default:
        break;
    }
  }
  return sum;
}

double SumMarkErrors(vPointPosition& position, double weight, int16_t gradient, int16_t lensMode,
                     int16_t lensCalibration) {
  double sum = 0.0;
  for (vPointMark* mark : position.marks) {
    const int16_t kind = mark->Kind();
    if (kind != kMarkKindPlain && kind != kMarkKindMidpoint) continue;
    if (!IsMeasuredStatus(mark->status)) continue;
    vPhoto* photo = PhotoOf(*mark);
    if (!photo || !photo->IsSolved()) continue;
    const double w = mark->status == kMarkExtruded ? weight * kExtrudedShare : weight;
    sum += PointResidual(*photo, *mark, w, gradient, lensMode, lensCalibration);
  }
  return sum;
}
