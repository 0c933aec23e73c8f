#pragma once
// The reference square of the wizards: four marked corners (and an arm
// point) turned into a known reference, the first corner at the origin, the
// sides along the X and Y axes and a known length on one of them, so that a
// calculation has an origin, axis directions and a scale.

#include <array>
#include <cstdint>

class vEdge;
class vPoint;

class vReferenceSquare {
 public:
  // Slots of the point table that Build reads; slot 0 is not used.
  enum Slot : int { kCorner1 = 1, kCorner2 = 2, kCorner3 = 3, kCorner4 = 4, kArmPoint = 5 };

  vReferenceSquare() = default;
  vReferenceSquare(const vReferenceSquare&) = delete;
  vReferenceSquare& operator=(const vReferenceSquare&) = delete;
  virtual ~vReferenceSquare() = default;

  // Forgets the lines it made; they stay in the model.
  void Clear();
  // Enters the first corner as the origin and makes each side (and the arm)
  // that it does not have yet and whose two points are given; the known
  // length goes to the arm in mode 1, else to the first side. The second
  // length is taken by no line.
  void Build(const std::array<vPoint*, 6>& points, double length, double secondLength,
             int32_t selector);

  // 1: the known length belongs to the arm; any other value: to the first
  // side.
  int32_t mode = 0;
  // The lines are the model's; the square only remembers which it made.
  vEdge* firstSide = nullptr;   // corner 1 to corner 2, along X
  vEdge* secondSide = nullptr;  // corner 2 to corner 3, along Y
  vEdge* thirdSide = nullptr;   // corner 4 to corner 3, along X
  vEdge* fourthSide = nullptr;  // corner 1 to corner 4, along Y
  vEdge* arm = nullptr;         // corner 1 to the arm point, along X
};
