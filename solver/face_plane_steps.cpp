/*
 * Copies coordinates between point positions, face frames and the points of constraint planes, and
 * keeps a plane's rotation for undo. A constructor looks its items up by id and saves the target's
 * value; Apply then copies source to target and zeroes the target's gradient, Backward adds the
 * target's gradient to the source's, and Undo puts the saved value back. The items are shared
 * between steps, so the target of one can be the source of the next. A chain therefore has to run
 * Apply from head to tail and Backward from tail to head, after the whole forward pass.
 */
#include "solver/face_plane_steps.h"

#include "model/axis_state_coord.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/step_axes.h"

namespace {

// Asking for the frame can create it, so merely making a step may add a frame to the face. A
// missing list or an unknown id gives null, which the steps test before they touch the frame.
vFaceFrame* FaceFrameFor(int32_t faceId, int32_t key) {
  if (vFace* face = g_faces ? g_faces->FindById(faceId) : nullptr) {
    return face->GetFrameForPhoto(key);
  }
  // The plane-object list is searched next, but its entries keep no face
  // frames, so the step is left without one.
  return nullptr;
}

// The step keeps this raw pointer and does not look it up again, so the plane must stay alive and
// in place until the step's last Undo.
vSolverPlane* PlaneWithId(int32_t planeId) {
  vPlaneObject* plane = g_coplanarConstraints ? g_coplanarConstraints->FindById(planeId) : nullptr;
  return plane ? plane->SolverPlane() : nullptr;
}

// Like the frame lookup, this can add to the model: a point without a position for the key gets
// one.
vPointPosition* PositionOf(int32_t pointId, int32_t key) {
  vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
  return point ? point->GetPosition(key) : nullptr;
}

// Goes through the position's setters, which may refuse the value, unlike WriteAxis. Any axis
// other than 1 or 2 lands on Z, so callers check IsStepAxis first.
void SetPositionAxis(vPointPosition& p, int32_t axis, double value, int32_t state) {
  switch (axis) {
    case 1: p.SetX(value, state); break;
    case 2: p.SetY(value, state); break;
    default: p.SetZ(value, state); break;
  }
}

// target[axis] := value with the state, and the target's gradient starts
// the pass from zero.
void WriteAxis(vAxisStateCoord& target, int32_t axis, double value, int32_t state) {
  // The axis counts from 1 (x) to 3 (z) and is not checked here. The helpers return references, so
  // these assignments change the target itself.
  AxisValue(target, axis) = value;
  AxisStateRef(target, axis) = state;
  AxisGradient(target, axis) = 0.0;
}

// Undo of a single-axis write: the saved value with state 2.
void WriteBackAxis(vAxisStateCoord& target, int32_t axis, double saved) {
  // Only the value was saved, so the axis ends as computed whatever its state was before Apply.
  // The gradient is left as it is.
  AxisValue(target, axis) = saved;
  AxisStateRef(target, axis) = kAxisComputed;
}

// The whole-coordinate copy: every axis with the state its source gives it.
template <class StateOf>
void WriteAll(vAxisStateCoord& target, vAxisStateCoord& source, StateOf stateOf) {
  // The state is asked for axis by axis, so a source with a known x and an unset z hands on
  // exactly that mix.
  for (int32_t axis = 1; axis <= 3; ++axis) {
    WriteAxis(target, axis, AxisValue(source, axis), stateOf(axis));
  }
}

void PassAllBack(vAxisStateCoord& target, vAxisStateCoord& source) {
  for (int32_t axis = 1; axis <= 3; ++axis) {
    // Added, not assigned, because one source may feed several targets: slopes of 0.25 and 0.5
    // from two of them must sum to 0.75. The target keeps its own gradient, so a second Backward
    // without an Apply between would count it twice.
    AxisGradient(source, axis) += AxisGradient(target, axis);
  }
}

// States and gradients stay as the last Apply left them; this differs from WriteBackAxis, which
// also sets the state.
void WriteBackAll(vAxisStateCoord& target, const v3DPoint& saved) {
  target.x = saved.x;
  target.y = saved.y;
  target.z = saved.z;
}

}  // namespace

// --- the items -----------------------------------------------------------------------

vFaceFrameStep::vFaceFrameStep(int32_t faceId, int32_t key) : frame_(FaceFrameFor(faceId, key)) {}

vFacePointStep::vFacePointStep(int32_t faceId, int32_t key, int32_t pointId)
    : vFaceFrameStep(faceId, key), position_(PositionOf(pointId, key)) {}

vFramePlaneStep::vFramePlaneStep(int32_t planeId, int32_t key, int32_t faceId)
    : vFaceFrameStep(faceId, key), plane_(PlaneWithId(planeId)) {}

// Leaves saved_ at zero, because which side is the target, and so has to be saved, is known only
// to the derived step.
vPlanePointAxisStep::vPlanePointAxisStep(int32_t planeId, int32_t key, int32_t pointId,
                                         int16_t axis)
    : axis_(axis), plane_(PlaneWithId(planeId)), position_(PositionOf(pointId, key)) {}

bool vPlanePointAxisStep::Ready() const { return IsStepAxis(axis_) && plane_ && position_; }

// --- frame and point, one axis ----------------------------------------------------------

vFrameAxisFromPointStep::vFrameAxisFromPointStep(int32_t faceId, int32_t key, int32_t pointId,
                                                 int16_t axis)
    : vFacePointStep(faceId, key, pointId), axis_(axis) {
  // Read here and not in Apply, so repeated passes do not disturb it: with 1.0 now and 4.0 and
  // then 6.0 copied in later, Undo still returns to 1.0.
  if (IsStepAxis(axis_) && frame_) saved_ = AxisValue(*frame_, axis_);
}

bool vFrameAxisFromPointStep::Ready() const { return IsStepAxis(axis_) && frame_ && position_; }

void vFrameAxisFromPointStep::Apply() {
  if (!Ready()) return;
  // The state is derived from the whole position, not from its coordinate alone, while the value
  // comes from the coordinate.
  WriteAxis(*frame_, axis_, AxisValue(position_->coordinate, axis_),
            DerivedAxisState(*position_, axis_));
}

void vFrameAxisFromPointStep::Backward() {
  if (!Ready()) return;
  // A frame slope of 0.25 on a point that already has 1.0 gives 1.25, so what other steps have
  // passed to the point is kept.
  AxisGradient(position_->coordinate, axis_) += AxisGradient(*frame_, axis_);
}

void vFrameAxisFromPointStep::Undo() {
  if (IsStepAxis(axis_) && frame_) WriteBackAxis(*frame_, axis_, saved_);
}

vPointAxisFromFrameStep::vPointAxisFromFrameStep(int32_t faceId, int32_t key, int32_t pointId,
                                                 int16_t axis)
    : vFacePointStep(faceId, key, pointId), axis_(axis) {
  // The point is the target here, so it is the point's value that is saved, the opposite of the
  // step above.
  if (IsStepAxis(axis_) && position_) saved_ = AxisValue(position_->coordinate, axis_);
}

bool vPointAxisFromFrameStep::Ready() const { return IsStepAxis(axis_) && frame_ && position_; }

void vPointAxisFromFrameStep::Apply() {
  if (!Ready()) return;
  SetPositionAxis(*position_, axis_, AxisValue(*frame_, axis_), DerivedAxisState(*frame_, axis_));
  // The setter takes only a value and a state, so the gradient is cleared separately; WriteAxis
  // does this itself for the steps that write directly.
  AxisGradient(position_->coordinate, axis_) = 0.0;
}

void vPointAxisFromFrameStep::Backward() {
  if (!Ready()) return;
  AxisGradient(*frame_, axis_) += AxisGradient(position_->coordinate, axis_);
}

void vPointAxisFromFrameStep::Undo() {
  if (IsStepAxis(axis_) && position_) SetPositionAxis(*position_, axis_, saved_, kAxisComputed);
}

// --- frame and plane, one axis -------------------------------------------------------------

vPlaneAxisFromFrameStep::vPlaneAxisFromFrameStep(int32_t planeId, int32_t key, int32_t faceId,
                                                 int16_t axis)
    : vFramePlaneStep(planeId, key, faceId), axis_(axis) {
  if (IsStepAxis(axis_) && plane_) saved_ = AxisValue(plane_->point, axis_);
}

bool vPlaneAxisFromFrameStep::Ready() const { return IsStepAxis(axis_) && frame_ && plane_; }

void vPlaneAxisFromFrameStep::Apply() {
  if (!Ready()) return;
  // A frame is itself a coordinate with axis states, so it supplies both the value and the state.
  WriteAxis(plane_->point, axis_, AxisValue(*frame_, axis_), DerivedAxisState(*frame_, axis_));
}

void vPlaneAxisFromFrameStep::Backward() {
  if (!Ready()) return;
  AxisGradient(*frame_, axis_) += AxisGradient(plane_->point, axis_);
}

void vPlaneAxisFromFrameStep::Undo() {
  if (IsStepAxis(axis_) && plane_) WriteBackAxis(plane_->point, axis_, saved_);
}

vFrameAxisFromPlaneStep::vFrameAxisFromPlaneStep(int32_t planeId, int32_t key, int32_t faceId,
                                                 int16_t axis)
    : vFramePlaneStep(planeId, key, faceId), axis_(axis) {
  // saved_ belongs to the target, here the frame. The opposite step above saves the plane point's
  // axis in the same field.
  if (IsStepAxis(axis_) && frame_) saved_ = AxisValue(*frame_, axis_);
}

bool vFrameAxisFromPlaneStep::Ready() const { return IsStepAxis(axis_) && frame_ && plane_; }

void vFrameAxisFromPlaneStep::Apply() {
  if (!Ready()) return;
  WriteAxis(*frame_, axis_, AxisValue(plane_->point, axis_),
            DerivedAxisState(plane_->point, axis_));
}

void vFrameAxisFromPlaneStep::Backward() {
  if (!Ready()) return;
  // The plane point may have been written by another step. That step's Backward has to run after
  // this one, or the slope added here would not reach its source.
  AxisGradient(plane_->point, axis_) += AxisGradient(*frame_, axis_);
}

void vFrameAxisFromPlaneStep::Undo() {
  if (IsStepAxis(axis_) && frame_) WriteBackAxis(*frame_, axis_, saved_);
}

// --- plane and point, one axis --------------------------------------------------------------

vPlaneAxisFromPointStep::vPlaneAxisFromPointStep(int32_t planeId, int32_t key, int32_t pointId,
                                                 int16_t axis)
    : vPlanePointAxisStep(planeId, key, pointId, axis) {
  // Ready() would also ask for the point, but the saved value depends on the plane alone.
  if (IsStepAxis(axis_) && plane_) saved_ = AxisValue(plane_->point, axis_);
}

void vPlaneAxisFromPointStep::Apply() {
  if (!Ready()) return;
  WriteAxis(plane_->point, axis_, AxisValue(position_->coordinate, axis_),
            DerivedAxisState(*position_, axis_));
}

void vPlaneAxisFromPointStep::Backward() {
  if (!Ready()) return;
  // The reverse of the copy in Apply: the slope gathered on the plane point's axis goes to the
  // same axis of the point, and the other two axes are untouched.
  AxisGradient(position_->coordinate, axis_) += AxisGradient(plane_->point, axis_);
}

void vPlaneAxisFromPointStep::Undo() {
  if (IsStepAxis(axis_) && plane_) WriteBackAxis(plane_->point, axis_, saved_);
}

vPointAxisFromPlaneStep::vPointAxisFromPlaneStep(int32_t planeId, int32_t key, int32_t pointId,
                                                 int16_t axis)
    : vPlanePointAxisStep(planeId, key, pointId, axis) {
  if (IsStepAxis(axis_) && position_) saved_ = AxisValue(position_->coordinate, axis_);
}

// A direct write would replace what the user entered; such an axis stays as
// entered, and its gradient stays with it.
bool vPointAxisFromPlaneStep::Writes() const { return Ready() && !position_->Entered(axis_ - 1); }

void vPointAxisFromPlaneStep::Apply() {
  // Writes() tests Ready() first, so Entered() is not called on a null position or with an axis
  // out of range. It is asked again on each call and not remembered from construction.
  if (!Writes()) return;
  WriteAxis(position_->coordinate, axis_, AxisValue(plane_->point, axis_),
            DerivedAxisState(plane_->point, axis_));
}

void vPointAxisFromPlaneStep::Backward() {
  // Uses the same test as Apply: an entered axis did not take its value from the plane, so its
  // slope must not reach the plane either.
  if (!Writes()) return;
  AxisGradient(plane_->point, axis_) += AxisGradient(position_->coordinate, axis_);
}

void vPointAxisFromPlaneStep::Undo() {
  // Entered() counts axes from 0 while axis_ counts from 1, so axis 3 (z) asks for Entered(2). The
  // null test must stay in front of that call.
  if (IsStepAxis(axis_) && position_ && !position_->Entered(axis_ - 1)) {
    WriteBackAxis(position_->coordinate, axis_, saved_);
  }
}

// --- whole coordinates ------------------------------------------------------------------------

vFrameFromPointStep::vFrameFromPointStep(int32_t faceId, int32_t key, int32_t pointId)
    : vFacePointStep(faceId, key, pointId) {
  if (frame_) savedPoint_ = v3DPoint(frame_->x, frame_->y, frame_->z);
}

void vFrameFromPointStep::Apply() {
  if (!frame_ || !position_) return;
  const vPointPosition& p = *position_;
  // The lambda holds only a reference to the position, which is enough because WriteAll calls it
  // before returning and does not store it.
  WriteAll(*frame_, position_->coordinate, [&p](int32_t axis) { return DerivedAxisState(p, axis); });
}

void vFrameFromPointStep::Backward() {
  if (frame_ && position_) PassAllBack(*frame_, position_->coordinate);
}

void vFrameFromPointStep::Undo() {
  if (frame_) WriteBackAll(*frame_, savedPoint_);
}

vPlaneFromFrameStep::vPlaneFromFrameStep(int32_t planeId, int32_t key, int32_t faceId)
    : vFramePlaneStep(planeId, key, faceId) {
  // The copy is taken by value, so later writes to the plane point do not change it.
  if (plane_) savedPoint_ = v3DPoint(plane_->point.x, plane_->point.y, plane_->point.z);
}

void vPlaneFromFrameStep::Apply() {
  if (!frame_ || !plane_) return;
  const vAxisStateCoord& f = *frame_;
  // Values and states both come from the frame, one axis at a time, and each gradient of the plane
  // point is zeroed along the way.
  WriteAll(plane_->point, *frame_, [&f](int32_t axis) { return DerivedAxisState(f, axis); });
}

void vPlaneFromFrameStep::Backward() {
  if (frame_ && plane_) PassAllBack(plane_->point, *frame_);
}

void vPlaneFromFrameStep::Undo() {
  if (plane_) WriteBackAll(plane_->point, savedPoint_);
}

vFrameFromPlaneStep::vFrameFromPlaneStep(int32_t planeId, int32_t key, int32_t faceId)
    : vFramePlaneStep(planeId, key, faceId) {
  if (frame_) savedPoint_ = v3DPoint(frame_->x, frame_->y, frame_->z);
}

void vFrameFromPlaneStep::Apply() {
  if (!frame_ || !plane_) return;
  const vAxisStateCoord& q = plane_->point;
  WriteAll(*frame_, plane_->point, [&q](int32_t axis) { return DerivedAxisState(q, axis); });
}

void vFrameFromPlaneStep::Backward() {
  // All three slopes are added to the plane point, ready for the step that wrote the plane to pass
  // them further back.
  if (frame_ && plane_) PassAllBack(*frame_, plane_->point);
}

void vFrameFromPlaneStep::Undo() {
  if (frame_) WriteBackAll(*frame_, savedPoint_);
}

// --- the plane's rotation ---------------------------------------------------------------------

vPlaneRotationStep::vPlaneRotationStep(int32_t planeId, int32_t unused)
    : plane_(PlaneWithId(planeId)) {
  (void)unused;
  // Fills the four numbers of saved_ in place. The step must be made before anything turns the
  // plane, since the rotation is read just this once.
  if (plane_) plane_->rotation.GetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
}

void vPlaneRotationStep::Undo() {
  // Takes the four numbers in the order they were read. They describe one rotation and have to be
  // restored together.
  if (plane_) plane_->rotation.SetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
}
