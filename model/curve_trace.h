#pragma once
// The trace of a curve object in one photo (an axis curve, circle or
// free-form trace): its image curve, the marks snapped onto it in curve
// order, and the arc-length table that matches points between photos by how
// far along the curve they lie. The curve classes derive from this base; the
// project model holds traces in the photos' trace lists, snaps marks onto
// them and stores them through their records.

#include <cstdint>
#include <memory>

#include "geometry/curve2d.h"
#include "geometry/point2d.h"
#include "geometry/rect2d.h"
#include "model/trace_arc_table.h"
#include "platform/linked_list.h"

class vArchive;
class vCurveObject;
class vCurveObjectItem;
class vPhotoMark33;
class vPointMark;
class vProjectImage;

class vCurveTrace {
 public:
  // Record tags of the trace kinds: the owner's type code plus one.
  static constexpr int16_t kTagPhotoCurve = 40;
  static constexpr int16_t kTagCircleTrace = 42;
  static constexpr int16_t kTagFreeFormTrace = 44;

  // Selectors of the image curve: the measured one and the computed one
  // (a kind that keeps only one answers both with it).
  static constexpr int32_t kMeasured = 1;
  static constexpr int32_t kComputed = 2;

  // Joins the photo's trace list (the photo may be null).
  explicit vCurveTrace(vProjectImage* photo);
  vCurveTrace(const vCurveTrace&) = delete;
  vCurveTrace& operator=(const vCurveTrace&) = delete;
  // Leaves its item (deleting the owner when the owner is then empty),
  // unsnaps every mark still on it and leaves its photo's trace list.
  virtual ~vCurveTrace();

  // ---- The virtual operations every trace kind answers ----

  // Appends the mark to the marks; the new count.
  virtual int32_t AddMark(vPointMark* mark);
  // The image curve for the selector, or null before the trace has one.
  virtual vCurve2d* GetCurve(int32_t selector) = 0;
  // The operations below work on GetCurve (selector); with no curve they
  // give an empty rectangle, a far distance, (0, 0) and parameter 0.
  virtual v2DRect GetBounds(int32_t selector);
  virtual double DistanceTo(const v2DPoint& at, int32_t selector);
  // Opens the owner's properties dialog; nothing here.
  virtual void ShowProperties() {}
  virtual v2DPoint PointAt(int32_t selector, double t);
  // The curve parameter nearest to the position (sampled tolerance apart)
  // with its foot point on the curve.
  virtual double ProjectPoint(const v2DPoint& at, v2DPoint& foot, double tolerance,
                              int32_t selector);
  // Reverses the measured image curve and the marks' order.
  virtual void Reverse();
  // Rebuilds the image curve for the selector from the anchor marks.
  virtual void Refit(int32_t selector) = 0;
  virtual std::unique_ptr<vCurveIterator> NewStepper(int32_t selector, double step, double from,
                                                     double to);
  virtual double StartParameter(int32_t selector);
  virtual double EndParameter(int32_t selector);
  // The curve object of the trace's item, or null.
  virtual vCurveObject* GetOwner() const;
  // Whether the curve passes through the rectangle.
  virtual int16_t HitTest(const v2DRect& rect, int32_t selector);
  // The owner's selection.
  virtual int16_t IsSelected() const;
  // Unlinks the mark from the marks (the mark itself stays).
  virtual void RemoveMark(vPointMark* mark);
  // When storing, the tag word and then the body; when loading, the body.
  virtual void Serialize(vArchive& ar, vProjectImage* photo) = 0;
  virtual void Select(int32_t how);
  virtual void Deselect(int32_t how);

  // ---- What the project model asks beyond those ----

  // The mirror marks kept across the trace (an axis curve's trace keeps them).
  virtual void AddDependentMark(vPhotoMark33* mark) { (void)mark; }
  virtual void RemoveDependentMark(vPhotoMark33* mark) { (void)mark; }
  // The image segment across which mirror marks reflect, for the selector;
  // false when the trace cannot give one.
  virtual bool GetMirrorSegment(int32_t selector, v2DPoint& start, v2DPoint& end) const {
    (void)selector;
    (void)start;
    (void)end;
    return false;
  }
  // A circle trace's centre mark is being destroyed.
  virtual void ForgetCentreMark() {}

  // Set from the first moment of the trace's destruction: whatever else
  // owns the trace (its item, its photo, an anchor mark, a centre mark)
  // then leaves it to that destructor, so that it is freed once.
  bool IsBeingDestroyed() const { return beingDestroyed_; }

  // ---- Shared behaviour ----

  int16_t IsClosed() const { return closed; }
  // Moves every mark that only lies on the curve (anchor flag 0) back onto
  // the changed curve.
  void UpdateMarks(int32_t how);
  // Repaints the curve's bounds, grown by 0.02, in every view of the photo.
  void RedrawInPhoto(int32_t how);
  // The first (last) mark from the head (tail) whose anchor flag is set.
  vPointMark* FirstSnappedMark() const;
  vPointMark* LastSnappedMark() const;
  // The mark whose measured position is nearest to the point, strictly
  // closer than the limit; the first of equal distances. Null when none.
  vPointMark* NearestMark(const v2DPoint& at, double limit) const;
  // Puts the marks in the opposite order (their snaps stay).
  void ReverseMarks();
  // Called on the other trace: the parameter window on this trace in which
  // the mark's point may lie, from the marks of the mark's own trace that
  // are matched on this one. The whole curve when the mark is not snapped.
  void ParameterWindow(const vPointMark& mark, double& lo, double& hi);
  // Called on the mark's trace: the first other mark of the mark's position
  // snapped to a trace in a located photo of another station; its trace,
  // with the mark and its parameter. Null (and match null) when none.
  vCurveTrace* FindMatchedMark(const vPointMark& mark, vPointMark*& match, double& matchParam) const;
  // The parameter at a fraction of the measured curve's length, and the
  // fraction of the length up to a parameter; the table is sampled at the
  // first use.
  double ParamAtFraction(double f);
  double LengthFraction(double t);
  void BuildArcTable();
  // The tail of every trace record: version 0, the mark count, then per
  // mark its point id, parameter and anchor flag. Reading snaps each
  // point's mark in this photo onto the trace (the parameter kept within
  // the curve's range); a point without a mark here is passed over.
  void SerializeMarks(vArchive& ar);

  // The item the trace belongs to, or null (while loading, or when its item
  // is deleting it).
  vCurveObjectItem* item = nullptr;
  // The photo whose trace list holds the trace; cleared by a photo that is
  // being destroyed before it deletes the trace.
  vProjectImage* photo = nullptr;
  // The closed flag of the image curve, kept here by the kinds that have one.
  int16_t closed = 0;
  // The marks snapped to the trace, in curve order (not owned).
  vLinkedList<vPointMark> marks;
  vTraceArcTable arcTable;

 protected:
  // Each kind's destructor calls this before it lets anything go.
  void BeginDestruction() { beingDestroyed_ = true; }

 private:
  bool beingDestroyed_ = false;
};
