#pragma once
// The solver steps that make a point of a face, the face's frame origin and
// the point of a coplanar constraint's plane share coordinates, one axis at
// a time or all three. Frames, planes and points carry the same axis-state
// codes, so a copied value takes the state its source deserves. Each step
// finds its items once, when made; a step whose items are missing does
// nothing.

#include <cstdint>

#include "geometry/vector3d.h"
#include "solver/solver_step.h"

class vAxisStateCoord;
class vFaceFrame;
class vPointPosition;
struct vSolverPlane;

// A step on the frame of a face for a position key. The face is the last
// one with the id in the face list, else the last entry of the plane-object
// list with the id; that list's entries carry no frames, so a step that only
// finds one there does nothing. A face without a frame for the key gets one.
class vFaceFrameStep : public vSolverStep {
 protected:
  vFaceFrameStep(int32_t faceId, int32_t key);

  double saved_ = 0.0;
  vFaceFrame* frame_ = nullptr;
};

// A face's frame and the key's position of a point (made when missing).
class vFacePointStep : public vFaceFrameStep {
 protected:
  vFacePointStep(int32_t faceId, int32_t key, int32_t pointId);

  vPointPosition* position_ = nullptr;
};

// A face's frame and the plane of the last coplanar constraint with the
// plane id.
class vFramePlaneStep : public vFaceFrameStep {
 protected:
  vFramePlaneStep(int32_t planeId, int32_t key, int32_t faceId);

  vSolverPlane* plane_ = nullptr;
};

// The frame origin's axis := the point's, written directly (the frame's
// own state does not protect it).
class vFrameAxisFromPointStep : public vFacePointStep {
 public:
  vFrameAxisFromPointStep(int32_t faceId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  // Writes the value saved when the step was made back, with state 2.
  void Undo() override;

 private:
  bool Ready() const;
  int16_t axis_;
};

// The point's axis := the frame origin's, through the position's setter: an
// entered axis or one of a better state keeps its value.
class vPointAxisFromFrameStep : public vFacePointStep {
 public:
  vPointAxisFromFrameStep(int32_t faceId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  // Sets the saved value back through the setter, with state 2.
  void Undo() override;

 private:
  bool Ready() const;
  int16_t axis_;
};

// The plane point's axis := the frame origin's, written directly.
class vPlaneAxisFromFrameStep : public vFramePlaneStep {
 public:
  vPlaneAxisFromFrameStep(int32_t planeId, int32_t key, int32_t faceId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  bool Ready() const;
  int16_t axis_;
};

// The frame origin's axis := the plane point's, written directly.
class vFrameAxisFromPlaneStep : public vFramePlaneStep {
 public:
  vFrameAxisFromPlaneStep(int32_t planeId, int32_t key, int32_t faceId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  bool Ready() const;
  int16_t axis_;
};

// A coplanar constraint's plane and a point's position sharing one axis.
class vPlanePointAxisStep : public vSolverStep {
 protected:
  // The plane of the last coplanar constraint with the plane id; the key's
  // position of the last point with the id (made when missing).
  vPlanePointAxisStep(int32_t planeId, int32_t key, int32_t pointId, int16_t axis);
  bool Ready() const;

  double saved_ = 0.0;
  int16_t axis_;
  vSolverPlane* plane_ = nullptr;
  vPointPosition* position_ = nullptr;
};

// The plane point's axis := the point's, written directly.
class vPlaneAxisFromPointStep : public vPlanePointAxisStep {
 public:
  vPlaneAxisFromPointStep(int32_t planeId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;
};

// The point's axis := the plane point's, written directly whatever state the
// axis had, except that an axis the user entered is never overwritten: the
// step then does nothing.
class vPointAxisFromPlaneStep : public vPlanePointAxisStep {
 public:
  vPointAxisFromPlaneStep(int32_t planeId, int32_t key, int32_t pointId, int16_t axis);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  bool Writes() const;
};

// The frame origin := the point, all three axes written directly.
class vFrameFromPointStep : public vFacePointStep {
 public:
  vFrameFromPointStep(int32_t faceId, int32_t key, int32_t pointId);
  void Apply() override;
  void Backward() override;
  // Writes the three saved values back and leaves the states.
  void Undo() override;

 private:
  v3DPoint savedPoint_;
};

// The plane point := the frame origin, all three axes.
class vPlaneFromFrameStep : public vFramePlaneStep {
 public:
  vPlaneFromFrameStep(int32_t planeId, int32_t key, int32_t faceId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  v3DPoint savedPoint_;
};

// The frame origin := the plane point, all three axes.
class vFrameFromPlaneStep : public vFramePlaneStep {
 public:
  vFrameFromPlaneStep(int32_t planeId, int32_t key, int32_t faceId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  v3DPoint savedPoint_;
};

// Keeps the plane's rotation as it was when the step was made, for Undo;
// it moves nothing forwards or backwards.
class vPlaneRotationStep : public vSolverStep {
 public:
  // The second argument comes from the rule and is not used.
  vPlaneRotationStep(int32_t planeId, int32_t unused);
  void Apply() override {}
  void Backward() override {}
  void Undo() override;

 private:
  vSolverPlane* plane_ = nullptr;
  double saved_[4] = {1.0, 0.0, 0.0, 0.0};
};
