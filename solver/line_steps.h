#pragma once
// The solver steps of lines: an axis of one end point copied from the other
// end or offset from it by the line's length, the length and the direction
// derived from the end points, an end placed along the line, the same on the
// end points' coordinates in the line's owner object, and the coordinate a
// point shares with a colinear constraint's anchor. Each step finds its items
// once, when made; a step whose items are missing does nothing.

#include <cstdint>

#include "geometry/vector3d.h"
#include "solver/solver_step.h"

class vAxisStateCoord;
class vConstraint;
class vEdge;
class vEdgePosition;
class vObject;
class vObjectPointCoord;
class vPointPosition;

// A step on one line for one position key: the line's record for the key
// and the existing positions of its first (start) and second (end) point
// for that key. Steps with an axis take 1, 2 or 3; 0 for the others.
class vLineStep : public vSolverStep {
 protected:
  // The line is the last one with the id; its record and end positions are
  // the last ones with the key, and a missing one is not made.
  vLineStep(int32_t lineId, int32_t key, int16_t axis);

  bool HasAxis() const;
  // -1.0 when the line's sense is negative, else +1.0.
  double SenseSign() const;

  double saved_ = 0.0;
  vEdgePosition* record_ = nullptr;
  vPointPosition* start_ = nullptr;
  vPointPosition* end_ = nullptr;
  int16_t axis_ = 0;
  vEdge* line_ = nullptr;
};

// One end's axis := the other end's, plus a multiple (-1, 0 or +1) of the
// signed length. The sign is the line's sense, fixed when the step is made.
class vLineOffsetStep : public vLineStep {
 public:
  // Sets the target axis through the position's setter, so an entered axis
  // or one of a better state keeps its value.
  void Apply() override;
  // Passes the target's gradient on even when the setter kept the old value.
  void Backward() override;
  // Sets the target back to the value it had when the step was made, with
  // state 2.
  void Undo() override;

 protected:
  vLineOffsetStep(int32_t lineId, int32_t key, int16_t axis, bool toEnd, int lengthMultiple);

 private:
  vPointPosition* Target() const { return toEnd_ ? end_ : start_; }
  vPointPosition* Source() const { return toEnd_ ? start_ : end_; }
  bool Ready() const;

  bool toEnd_;
  double lengthFactor_;  // the multiple times the sign
};

class vCopyAxisToEndStep : public vLineOffsetStep {
 public:
  vCopyAxisToEndStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, true, 0) {}
};

class vCopyAxisToStartStep : public vLineOffsetStep {
 public:
  vCopyAxisToStartStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, false, 0) {}
};

class vEndPlusLengthStep : public vLineOffsetStep {
 public:
  vEndPlusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, true, 1) {}
};

class vEndMinusLengthStep : public vLineOffsetStep {
 public:
  vEndMinusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, true, -1) {}
};

class vStartPlusLengthStep : public vLineOffsetStep {
 public:
  vStartPlusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, false, 1) {}
};

class vStartMinusLengthStep : public vLineOffsetStep {
 public:
  vStartMinusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vLineOffsetStep(lineId, key, axis, false, -1) {}
};

// The length := the distance of the ends along the axis, with the sign that
// made it positive when the step was made. A later swap of the ends on that
// axis therefore gives a negative length, as the rule base expects.
class vLengthFromAxisStep : public vLineStep {
 public:
  vLengthFromAxisStep(int32_t lineId, int32_t key, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  bool Ready() const;
  double sign_ = 1.0;
};

// The length := the distance of the ends; its state becomes 2 however well
// the ends were located.
class vLengthFromEndsStep : public vLineStep {
 public:
  vLengthFromEndsStep(int32_t lineId, int32_t key);
  void Apply() override;
  // Differentiates at the ends as Apply read them, should a later step have
  // moved one since.
  void Backward() override;
  void Undo() override;

 private:
  bool Ready() const;
  v3DVector applied_;  // end - start at the last Apply
  double appliedLength_ = 0.0;
};

// The direction := (end - start) / length, not normalised: it has unit
// length only while the length agrees with the ends. A zero length gives no
// direction and leaves the old one.
class vDirectionFromEndsStep : public vLineStep {
 public:
  vDirectionFromEndsStep(int32_t lineId, int32_t key);
  void Apply() override;
  // Differentiates at the ends and length as Apply read them.
  void Backward() override;
  void Undo() override;

 private:
  bool Ready() const;
  v3DVector savedDirection_;
  v3DVector applied_;  // end - start at the last Apply
  double appliedLength_ = 0.0;
};

// One end := the other end plus (or minus) the direction factor times the
// length times the direction, every axis through the position's setter.
class vPlaceAlongLineStep : public vLineStep {
 public:
  void Apply() override;
  // Differentiates at the length and direction as Apply read them.
  void Backward() override;
  // Writes the three values the target had when the step was made back,
  // leaving the states.
  void Undo() override;

 protected:
  vPlaceAlongLineStep(int32_t lineId, int32_t key, bool toEnd);

 private:
  vPointPosition* Target() const { return toEnd_ ? end_ : start_; }
  vPointPosition* Source() const { return toEnd_ ? start_ : end_; }
  bool Ready() const;

  bool toEnd_;
  v3DPoint savedPoint_;
  double appliedLength_ = 0.0;
  v3DVector appliedDirection_;
};

class vPlaceEndAlongLineStep : public vPlaceAlongLineStep {
 public:
  vPlaceEndAlongLineStep(int32_t lineId, int32_t key) : vPlaceAlongLineStep(lineId, key, true) {}
};

class vPlaceStartAlongLineStep : public vPlaceAlongLineStep {
 public:
  vPlaceStartAlongLineStep(int32_t lineId, int32_t key)
      : vPlaceAlongLineStep(lineId, key, false) {}
};

// A step on the coordinates that the line's owner object gives its two end
// points (the last match each; none when the point has no coordinate there).
class vLineAxisStep : public vLineStep {
 protected:
  vLineAxisStep(int32_t lineId, int32_t key, int16_t axis);
  // -1.0 when the line's object sense is negative, else +1.0.
  double ObjectSenseSign() const;

  vObject* owner_ = nullptr;
  vObjectPointCoord* startCoord_ = nullptr;
  vObjectPointCoord* endCoord_ = nullptr;
};

// The object-coordinate form of vLineOffsetStep: the target goes through
// the coordinate's setter (a fixed axis keeps its value) and the sign is the
// line's object sense.
class vObjectOffsetStep : public vLineAxisStep {
 public:
  void Apply() override;
  void Backward() override;
  void Undo() override;

 protected:
  vObjectOffsetStep(int32_t lineId, int32_t key, int16_t axis, bool toEnd, int lengthMultiple);

 private:
  vObjectPointCoord* Target() const { return toEnd_ ? endCoord_ : startCoord_; }
  vObjectPointCoord* Source() const { return toEnd_ ? startCoord_ : endCoord_; }
  bool Ready() const;

  bool toEnd_;
  double lengthFactor_;
};

class vObjectCopyAxisToEndStep : public vObjectOffsetStep {
 public:
  vObjectCopyAxisToEndStep(int32_t lineId, int32_t key, int16_t axis)
      : vObjectOffsetStep(lineId, key, axis, true, 0) {}
};

class vObjectCopyAxisToStartStep : public vObjectOffsetStep {
 public:
  vObjectCopyAxisToStartStep(int32_t lineId, int32_t key, int16_t axis)
      : vObjectOffsetStep(lineId, key, axis, false, 0) {}
};

class vObjectEndMinusLengthStep : public vObjectOffsetStep {
 public:
  vObjectEndMinusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vObjectOffsetStep(lineId, key, axis, true, -1) {}
};

class vObjectStartPlusLengthStep : public vObjectOffsetStep {
 public:
  vObjectStartPlusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vObjectOffsetStep(lineId, key, axis, false, 1) {}
};

class vObjectStartMinusLengthStep : public vObjectOffsetStep {
 public:
  vObjectStartMinusLengthStep(int32_t lineId, int32_t key, int16_t axis)
      : vObjectOffsetStep(lineId, key, axis, false, -1) {}
};

// A point's position and a colinear constraint's anchor sharing one axis.
class vColinearAnchorStep : public vSolverStep {
 protected:
  // The constraint is the last one with the id, the position the key's
  // position of the last point with the id (made when missing).
  vColinearAnchorStep(int32_t constraintId, int32_t key, int32_t pointId, int16_t axis);

  bool Ready() const;
  // Writes the saved value back with state 2.
  void WriteBack(vAxisStateCoord& target);

  double saved_ = 0.0;
  int16_t axis_;
  vConstraint* constraint_ = nullptr;
  vAxisStateCoord* anchor_ = nullptr;
  vPointPosition* position_ = nullptr;
};

// The anchor's axis := the point's, written directly.
class vColinearAnchorFromPointStep : public vColinearAnchorStep {
 public:
  vColinearAnchorFromPointStep(int32_t constraintId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;
};

// The point's axis := the anchor's, written directly, except that an axis
// the user entered is never overwritten: the step then does nothing.
class vPointFromColinearAnchorStep : public vColinearAnchorStep {
 public:
  vPointFromColinearAnchorStep(int32_t constraintId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  bool Writes() const;
};
