#pragma once
// A point mark: the measurement of a point position in one photo - where it
// was placed, where the solution projects it, how far it is trusted, its
// selection, and its snap onto a curve traced in that photo. Special kinds
// share the class: end handles and midpoint marks for points placed in the
// middle of a segment, mirror marks, and circle-centre marks. A mark is owned
// by its position and also sits in its photo's mark list.

#include <cstdint>
#include <memory>

#include "geometry/point2d.h"

class vArchive;
class vCurveTrace;
class vLine3d;
class vPoint;
class vPointPosition;
class vProjectImage;

// Mark statuses.
enum vMarkStatus : int32_t {
  kMarkApproximate = 1,  // placed by the user, not trusted: the solver ignores it
  kMarkExact = 2,
  kMarkProjected = 3,    // placed from a located point when a line is shown
  kMarkExtruded = 7,     // exact, placed by the extrusion tool
};

// Selection states.
enum vMarkSelection : int32_t { kMarkNotSelected = 0, kMarkHighlighted = 1, kMarkSelected = 2 };

// Mark kinds; each is also the tag of the mark's record in its photo.
enum vMarkKind : int16_t {
  kMarkKindPlain = 30,
  kMarkKindEndHandle = 31,
  kMarkKindMidpoint = 32,
  kMarkKindMirror = 33,
  kMarkKindCircleCentre = 34,
};

// Only exact marks count as measurements (residuals, rays).
inline bool IsMeasuredStatus(int32_t status) { return status == kMarkExact || status == kMarkExtruded; }

class vPhotoMark33;

class vPointMark {
 public:
  // A mark of the position in the photo; joins the position's and the
  // photo's mark lists and notes the photo in the point's photo set.
  vPointMark(vProjectImage* photo, vPointPosition* position, int32_t status, double x, double y);
  // The loading form: joins only the photo's list until its record is read.
  explicit vPointMark(vProjectImage* photo);
  vPointMark(const vPointMark&) = delete;
  vPointMark& operator=(const vPointMark&) = delete;
  virtual ~vPointMark();

  // Repaints the mark's hit box in every view of its photo.
  virtual void Invalidate(int32_t selector);
  virtual int16_t Kind() const { return kMarkKindPlain; }
  // The tag word and the mark's record (the photo reads the tag itself).
  virtual void Serialize(vArchive& ar);
  // Moves the measured position (onto the snap trace when snapped); keep
  // stops an owned trace from re-projecting its other marks.
  virtual void Move(double x, double y, int32_t selector, int16_t keep);
  // The mark this one hangs on: deleting that mark deletes this one.
  virtual vPointMark* Anchor() const { return nullptr; }
  // Lets go of the marks it is tied to (mirror, anchor, end handles, owner),
  // and they of it, for a position that deletes all its marks itself: a
  // relative of another position (a damaged file may tie marks of two
  // points) then keeps no pointer to a mark that is gone.
  virtual void DetachRelatives();

  vPoint* Point() const;
  void SetMeasured(int32_t newStatus, double x, double y);
  // The measured position for selector 1, the computed one otherwise.
  v2DPoint GetPosition(int32_t selector) const;
  void CopyPosition(int32_t selector, v2DPoint& out) const;
  // Squared distance between the measured and computed positions, for an
  // exact mark with a valid computed position; else 0.
  double Residual2() const;

  void SetSelection(int32_t state, int32_t selector);
  void Deselect(int32_t selector);

  // The trace the mark is snapped to (null when none), with the curve
  // parameter on the trace's image curve and the anchor flag.
  vCurveTrace* GetSnap(double& parameter, int16_t& anchor) const;
  // Leaves the old trace's marks and joins the new one's when the trace
  // changes, stores the snap, and moves the point onto the trace's curve
  // object; unsnapped, off its curve unless another of its marks is still
  // snapped to a trace of that curve.
  void SetSnap(vCurveTrace* trace, double parameter, int16_t anchor);
  // Projects the measured position onto the trace and snaps the mark there
  // with its current anchor flag.
  void SnapTo(vCurveTrace* trace);
  vCurveTrace* SnapTrace() const { return snapTrace; }

  // The point's lines drop their segments that end at this mark; lines left
  // without any segment are deleted.
  void ForgetLines();

  // The 3D ray of the mark from its photo's camera, starting at the mark's
  // position when that is known, else at the station; null when neither is
  // known or the photo has no camera model.
  std::unique_ptr<vLine3d> RayOf() const;

  vProjectImage* photo = nullptr;
  vPointPosition* position = nullptr;
  vPhotoMark33* dependent = nullptr;  // the mirror mark that follows this one; owned
  int32_t status = kMarkExact;
  int16_t firstWord = 0;   // carried through the record unchanged
  int16_t computedValid = 0;
  int16_t secondWord = 0;  // carried through the record unchanged
  double measuredX = 0.0;
  double measuredY = 0.0;
  double computedX = 0.0;
  double computedY = 0.0;
  vCurveTrace* snapTrace = nullptr;
  double snapParameter = 0.0;  // where on the trace's image curve the mark lies
  // The anchor flag: the trace's image curve is fitted through its anchor
  // marks, so moving one refits the trace (and deleting one deletes it);
  // other snapped marks are kept on the curve.
  int16_t ownsTrace = 0;
  int32_t selection = kMarkNotSelected;
  int16_t hidden = 0;  // 1 hidden by the Hide command

 protected:
  // The record shared by every kind: version 4, point id, key, status,
  // positions, words; a hidden mark is written as version 5 with the hidden
  // word after them. Every version is read; reading binds the mark to its
  // point position.
  void SerializeBody(vArchive& ar);
  // Repaints the point's lines in this photo after the mark moved.
  void NotifyLines(int32_t selector);
  // Sets the measured position, projected onto the snap trace when snapped
  // to a trace it does not own.
  void PlaceMeasured(double x, double y);

 private:
  void BindToPosition(vPointPosition* target);

  // Set while the snap moves the point between curves, which unsnaps the
  // point's marks again when it leaves its curve.
  bool settingSnap_ = false;
};

class vMidpointMark;

// An end handle of a midpoint mark; moving it recomputes its midpoint.
class vPhotoMark31 : public vPointMark {
 public:
  vPhotoMark31(vProjectImage* photo, vPointPosition* position, double x, double y);
  explicit vPhotoMark31(vProjectImage* photo) : vPointMark(photo) {}
  ~vPhotoMark31() override;

  int16_t Kind() const override { return kMarkKindEndHandle; }
  // An end handle is written with its midpoint mark: only its tag here.
  void Serialize(vArchive& ar) override;
  void Move(double x, double y, int32_t selector, int16_t keep) override;
  vPointMark* Anchor() const override;
  void DetachRelatives() override;

  vMidpointMark* ownerAsEndA = nullptr;
  vMidpointMark* ownerAsEndB = nullptr;

 private:
  friend class vMidpointMark;
  void SerializeHandleBody(vArchive& ar) { SerializeBody(ar); }
};

// A mark kept at the middle of its two end handles.
class vMidpointMark : public vPointMark {
 public:
  // An exact mark at (A + B) / 2 with exact end handles at A and B.
  vMidpointMark(vProjectImage* photo, vPointPosition* position, const v2DPoint& a,
                const v2DPoint& b);
  explicit vMidpointMark(vProjectImage* photo) : vPointMark(photo) {}
  ~vMidpointMark() override;

  int16_t Kind() const override { return kMarkKindMidpoint; }
  void Serialize(vArchive& ar) override;
  // Moves both ends rigidly with the midpoint.
  void Move(double x, double y, int32_t selector, int16_t keep) override;
  void DetachRelatives() override;

  // Takes the average of its ends after one of them moved.
  void FollowEnds(int32_t selector);
  // An end handle that is being deleted lets go of its owner.
  void ReleaseEnd(const vPhotoMark31* end);

  vPhotoMark31* endA = nullptr;  // owned
  vPhotoMark31* endB = nullptr;  // owned

 private:
  void MoveOnly(double x, double y, int32_t selector);
};

// The mirror image of its anchor mark across the line that a curve trace
// gives, made by the sweep tool.
class vPhotoMark33 : public vPointMark {
 public:
  vPhotoMark33(vPointMark* anchor, vCurveTrace* trace);
  explicit vPhotoMark33(vProjectImage* photo) : vPointMark(photo) {}
  ~vPhotoMark33() override;

  int16_t Kind() const override { return kMarkKindMirror; }
  void Serialize(vArchive& ar) override;
  vPointMark* Anchor() const override { return anchor; }
  void DetachRelatives() override;

  // Recomputes the measured (selector 1) or computed (2) position from the
  // anchor's; nothing for a mark read from a file, whose trace is not stored.
  void UpdateEnds(int32_t selector);
  // The trace is going away.
  void ForgetTrace() { trace = nullptr; }

  vPointMark* anchor = nullptr;
  vCurveTrace* trace = nullptr;
};

// The centre mark of a circle trace; it owns the trace, which points back.
class vPhotoMark34 : public vPointMark {
 public:
  vPhotoMark34(vCurveTrace* trace, vProjectImage* photo, vPointPosition* position, int32_t status,
               double x, double y);
  explicit vPhotoMark34(vProjectImage* photo) : vPointMark(photo) {}
  ~vPhotoMark34() override;

  int16_t Kind() const override { return kMarkKindCircleCentre; }
  void Serialize(vArchive& ar) override;
  // The trace is going away.
  void ForgetTrace() { circleTrace = nullptr; }

  vCurveTrace* circleTrace = nullptr;  // owned
};

// Whether a mark of the point is being destroyed right now; whether the
// point survives is then that mark's to decide, not its curve's.
bool IsLosingMark(const vPoint* point);

// Over every photo shown in a view, the common status of the selected marks:
// 6 when none is selected, 5 when their statuses differ.
int32_t CommonMarkStatus();
