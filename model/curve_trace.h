#pragma once
// The trace of a curve object in one photo (an axis curve, circle or
// free-form trace). The curve classes derive from this base; the project
// model holds traces in the photos' trace lists, snaps marks onto them and
// stores them through their records.

#include <cstdint>

#include "geometry/point2d.h"

class vArchive;
class vCurve2d;
class vCurveObject;
class vPhotoMark33;
class vPointMark;
class vProjectImage;

class vCurveTrace {
 public:
  // Record tags of the trace kinds.
  static constexpr int16_t kTagPhotoCurve = 40;
  static constexpr int16_t kTagCircleTrace = 42;
  static constexpr int16_t kTagFreeFormTrace = 44;

  vCurveTrace(const vCurveTrace&) = delete;
  vCurveTrace& operator=(const vCurveTrace&) = delete;
  // A trace leaves its photo's list and lets go of the marks that refer to it.
  virtual ~vCurveTrace() = default;

  // When storing, the tag word and then the body; when loading, the body.
  virtual void Serialize(vArchive& ar, vProjectImage* photo) = 0;

  virtual int16_t IsSelected() const = 0;
  virtual void Select(int32_t selector) = 0;
  virtual void Deselect(int32_t selector) = 0;
  virtual void Reverse() = 0;
  // Recomputes the trace's image curves from its marks.
  virtual void Refit(int32_t mode) = 0;
  // Repaints the trace's bounds, grown a little, in its photo.
  virtual void RedrawInPhoto(int32_t selector) = 0;
  // Re-projects every mark of the trace that is not snapped.
  virtual void UpdateMarks() = 0;

  // The curve object the trace belongs to.
  virtual vCurveObject* Curve() const = 0;
  // Projects an image position onto the trace within the tolerance; true and
  // the projected position with the two trace parameters when it lands.
  virtual bool ProjectPosition(const v2DPoint& at, double tolerance, v2DPoint& projected,
                               int32_t& parameter1, int32_t& parameter2) = 0;
  // The marks snapped to the trace.
  virtual void AddMark(vPointMark* mark) = 0;
  virtual void RemoveMark(vPointMark* mark) = 0;
  // The mirror marks kept across the trace.
  virtual void AddDependentMark(vPhotoMark33* mark) = 0;
  virtual void RemoveDependentMark(vPhotoMark33* mark) = 0;
  // The image segment across which mirror marks reflect, for the selector;
  // false when the trace cannot give one.
  virtual bool GetMirrorSegment(int32_t selector, v2DPoint& start, v2DPoint& end) const = 0;
  // A circle trace's centre mark is being destroyed.
  virtual void ForgetCentreMark() {}
  // The fitted image curve for the selector (1 measured), or null before the
  // trace has one.
  virtual const vCurve2d* ImageCurve(int32_t selector) const {
    (void)selector;
    return nullptr;
  }
  // 1 for a closed curve (a full circle, a closed free-form curve).
  virtual int16_t IsClosed() const { return 0; }

  // The photo whose trace list holds the trace; cleared by a photo that is
  // being destroyed before it deletes the trace.
  vProjectImage* photo = nullptr;

 protected:
  vCurveTrace() = default;
};
