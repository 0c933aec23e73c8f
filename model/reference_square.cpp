#include "model/reference_square.h"

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_position.h"

namespace {

// A remembered line the user has deleted since is no longer the square's.
void ForgetIfGone(vEdge*& line) {
  if (line && !(g_lines && g_lines->Contains(line))) line = nullptr;
}

// Makes the line from a to b along the axis when the square lacks it and
// both points are given; true when it was made.
bool MakeSide(vEdge*& line, vPoint* a, vPoint* b, int32_t axisKind, int32_t representation,
              vObject* object, int32_t selector) {
  if (line || !a || !b) return false;
  line = new vEdge(axisKind, kKindNone, a, b, object, representation, 0);
  // Drawn from its first point to its second, the line runs the positive
  // way of its axis.
  line->sense = 1;
  line->ShowInAllPhotos(selector);
  return true;
}

void EnterKnownLength(vEdge* line, double length) {
  vEdgePosition* record = line->FindPosition(0);
  if (!record) return;
  record->enteredLength = length;
  record->lengthKnown = 1;
}

}  // namespace

void vReferenceSquare::Clear() {
  firstSide = secondSide = thirdSide = fourthSide = arm = nullptr;
}

void vReferenceSquare::Build(const std::array<vPoint*, 6>& points, double length,
                             double secondLength, int32_t selector) {
  (void)secondLength;
  vPoint* const corner1 = points[kCorner1];
  vPoint* const corner2 = points[kCorner2];
  vPoint* const corner3 = points[kCorner3];
  vPoint* const corner4 = points[kCorner4];
  vPoint* const armPoint = points[kArmPoint];

  if (corner1) {
    vPointPosition* origin = corner1->GetPosition(0);
    origin->entered = v3DPoint(0.0, 0.0, 0.0);
    origin->enteredX = origin->enteredY = origin->enteredZ = 1;
  }

  vObject* object = g_objects ? g_objects->First() : nullptr;
  for (vEdge** line : {&firstSide, &secondSide, &thirdSide, &fourthSide, &arm}) ForgetIfGone(*line);

  const int32_t firstRepresentation = mode == 1 ? 0 : 2;
  const bool firstMade =
      MakeSide(firstSide, corner1, corner2, kKindAxisX, firstRepresentation, object, selector);
  MakeSide(secondSide, corner2, corner3, kKindAxisY, 0, object, selector);
  MakeSide(thirdSide, corner4, corner3, kKindAxisX, 0, object, selector);
  MakeSide(fourthSide, corner1, corner4, kKindAxisY, 0, object, selector);
  const bool armMade = MakeSide(arm, corner1, armPoint, kKindAxisX, 2, object, selector);

  if (firstMade && mode != 1) EnterKnownLength(firstSide, length);
  if (armMade && mode == 1) EnterKnownLength(arm, length);
}
