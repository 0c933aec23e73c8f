/*
 * Merges two points, or two curves, that were marked separately in different photos. The first
 * release picks a point or, failing that, a curve; the next one picks its counterpart in another
 * photo, merges it into the first and deletes it. The picks sit in globals that the mouse
 * handlers, the cursor and the flip and merge commands share, and a merge clears them. When the
 * ends of two curves do not match, both stay picked, so the commands can still work on them.
 */
#include "app/tools/merge_tool.h"

#include "app/command_ids.h"
#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/image_view_port.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "objects/circle.h"

int32_t g_mergeState = kMergeIdle;
vMarkHandle g_mergeMark;
vCurveTrace* g_mergeTrace = nullptr;
vCurveObject* g_mergeCurve = nullptr;
vCurveTrace* g_mergeTrace2 = nullptr;
vCurveObject* g_mergeCurve2 = nullptr;

namespace {

constexpr int kSameImageText = 60140;
constexpr int kDifferentMeasurementsText = 60141;
constexpr int kNothingFoundText = 60194;
constexpr int kSelectSamePointText = 60195;
constexpr int kPointNotFoundText = 60196;
constexpr int kPointsMergedText = 60197;
constexpr int kSelectSameCurveText = 60395;
constexpr int kCurveNotFoundText = 60396;
constexpr int kCannotMixCurvesText = 60397;
constexpr int kCircleType = 41;
constexpr int kRefusedCursor = 213;
constexpr int kPickCursor = 210;

vPoint* SnappedPoint(const vPointMark* mark) { return mark ? mark->Point() : nullptr; }

}  // namespace

vMergeTool::vMergeTool(vToolHost& host) : vImageTool(host) {
  Reset();
  RegisterCommands();
}

void vMergeTool::Reset() {
  g_mergeState = kMergeIdle;
  g_mergeMark.Clear();
  g_mergeTrace = nullptr;
  g_mergeCurve = nullptr;
  g_mergeTrace2 = nullptr;
  g_mergeCurve2 = nullptr;
}

vProjectImage* vMergeTool::FirstMarkPhoto() {
  return g_mergeState == kMergePointPicked && g_mergeMark.Get() ? g_mergeMark.Photo() : nullptr;
}

void vMergeTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!view.Photo()) return;
  const v2DPoint at = view.WindowToImage(point);
  // A first point deleted since it was picked leaves nothing to merge with.
  if (g_mergeState == kMergePointPicked && !g_mergeMark.Get()) Reset();
  // After that reset the state is idle, so the same click already picks a new first point.
  switch (g_mergeState) {
    case kMergeIdle: PickFirst(view, at); break;
    case kMergePointPicked: PickSecondPoint(view, at); break;
    case kMergeCurvePicked: PickSecondCurve(view, at); break;
    default: break;
  }
}

void vMergeTool::PickFirst(vImageViewPort& view, const v2DPoint& at) {
  vProjectImage& photo = *view.Photo();
  const int32_t m = g_displayMode;
  double best = Tolerance(view);
  // Points come before curves: a point within the tolerance wins even where a curve runs nearer to
  // the click.
  if (vPointMark* mark = HitTestPoint(photo, best, at, m)) {
    vPoint* point = mark->Point();
    point->SelectMark(m, mark);
    g_mergeMark.Set(mark);
    point->ComputeMergeDistances();
    g_mergeState = kMergePointPicked;
    view.ShowStatusMessage(kSelectSamePointText);
    UpdateAllViews(kHintMergeZoom);
    return;
  }
  best = Tolerance(view);
  if (vCurveTrace* trace = HitTestCurve(photo, best, at, m)) {
    trace->Select(m);
    g_mergeTrace = trace;
    g_mergeCurve = trace->GetOwner();
    g_mergeState = kMergeCurvePicked;
    view.ShowStatusMessage(kSelectSameCurveText);
    return;
  }
  view.ShowStatusMessage(kNothingFoundText);
}

void vMergeTool::PickSecondPoint(vImageViewPort& view, const v2DPoint& at) {
  vProjectImage& photo = *view.Photo();
  const int32_t m = g_displayMode;
  // Not null here: OnLButtonUp has just gone back to idle if the mark was gone.
  vPoint* first = g_mergeMark.Get()->Point();
  if (first->FindMarkInPhoto(&photo)) {
    ShowMessageId(kSameImageText);
    return;
  }
  double best = Tolerance(view);
  vPointMark* mark = HitTestPoint(photo, best, at, m);
  if (!mark) {
    view.ShowStatusMessage(kPointNotFoundText);
    return;
  }
  vPoint* second = mark->Point();
  // Zero lets the merge go on; a positive result is refused with the same-image message and a
  // negative one with the message about measurements. Either way the first point stays picked for
  // another try.
  const int32_t common = first->FindCommonImage(*second);
  if (common > 0) {
    ShowMessageId(kSameImageText);
    return;
  }
  if (common != 0) {
    ShowMessageId(kDifferentMeasurementsText);
    return;
  }
  second->SelectMark(m, mark);
  first->Merge(second, m);
  MarkModified();
  first->DeselectMarks(m);
  // The second point cannot be the first one: it has a mark in this photo, and the check at the
  // top returned if the first had one too. So only the point merged away is deleted.
  delete second;
  g_mergeMark.Clear();
  view.ShowStatusMessage(kPointsMergedText);
  g_mergeState = kMergeIdle;
  UpdateAllViews(kHintModelEdited);
}

void vMergeTool::PickSecondCurve(vImageViewPort& view, const v2DPoint& at) {
  vProjectImage& photo = *view.Photo();
  const int32_t m = g_displayMode;
  if (!g_mergeTrace || !g_mergeCurve || g_mergeCurve->FindTrace(dynamic_cast<const vPhoto*>(&photo))) return;
  double best = Tolerance(view);
  vCurveTrace* trace = HitTestCurve(photo, best, at, m);
  if (!trace) {
    view.ShowStatusMessage(kCurveNotFoundText);
    return;
  }
  g_mergeTrace2 = trace;
  g_mergeCurve2 = trace->GetOwner();
  if (!g_mergeCurve2 || !g_mergeCurve->SameType(*g_mergeCurve2)) {
    ShowMessageId(kCannotMixCurvesText);
    // Cleared so that the merge command stays disabled for curves of different types; after the
    // dialogs below they stay set, and the command is enabled.
    g_mergeTrace2 = nullptr;
    g_mergeCurve2 = nullptr;
    return;
  }
  vPoint* a1 = SnappedPoint(g_mergeTrace->FirstSnappedMark());
  vPoint* b1 = SnappedPoint(g_mergeTrace->LastSnappedMark());
  vPoint* a2 = SnappedPoint(g_mergeTrace2->FirstSnappedMark());
  vPoint* b2 = SnappedPoint(g_mergeTrace2->LastSnappedMark());
  if (g_mergeTrace->IsClosed()) {
    // A closed curve has only its first snapped point compared. A circle passes even when those
    // differ; MergeCurves also joins the centres.
    if (a1 != a2 && g_mergeCurve->TypeCode() != kCircleType) {
      DocumentDialogs().RunCannotMergeDialog();
      return;
    }
  } else {
    // With the first curve from P to Q and the second from Q to P, a1 equals b2 and a2 equals b1;
    // after the turn a2 is P and b2 is Q, and the test below passes.
    if (a1 == b2 && a2 == b1) {
      // Drawn the other way round: turn the second curve first.
      g_mergeTrace2->Reverse();
      a2 = SnappedPoint(g_mergeTrace2->FirstSnappedMark());
      b2 = SnappedPoint(g_mergeTrace2->LastSnappedMark());
    }
    if (!(a1 == a2 && b1 == b2)) {
      DocumentDialogs().RunCannotMergeDialog();
      return;
    }
  }
  g_mergeTrace2->Select(m);
  MergeCurves();
  g_mergeState = kMergeIdle;
  UpdateAllViews(kHintModelEdited);
}

void vMergeTool::MergeCurves() {
  vCurveObject* first = g_mergeCurve;
  vCurveObject* second = g_mergeCurve2;
  // The picks are copied and cleared first, so that no global still points to the second curve
  // once it is deleted below.
  Reset();
  if (!first || !second || first == second) return;
  const int32_t m = g_displayMode;
  auto* circle1 = dynamic_cast<vCircle*>(first);
  auto* circle2 = dynamic_cast<vCircle*>(second);
  // Separate centre points become one: the second goes into the first and is deleted. With a
  // shared centre this must be skipped, as the delete would take the first circle's own centre
  // away.
  if (circle1 && circle2 && circle1->centre && circle2->centre && circle1->centre != circle2->centre) {
    vPoint* gone = circle2->centre;
    circle1->centre->Merge(gone, m);
    delete gone;
  }
  first->Merge(second, m);
  first->Select(m);
  delete second;
  MarkModified();
  first->Deselect(m);
}

int vMergeTool::OnSetCursor(vImageViewPort& view) {
  const vProjectImage* photo = view.Photo();
  switch (g_mergeState) {
    case kMergePointPicked: {
      const vPointMark* mark = g_mergeMark.Get();
      return mark && photo && mark->Point()->FindMarkInPhoto(photo) ? kRefusedCursor : kPickCursor;
    }
    case kMergeCurvePicked:
      return g_mergeCurve && g_mergeCurve->FindTrace(dynamic_cast<const vPhoto*>(photo)) ? kRefusedCursor
                                                                                         : kPickCursor;
    default:
      return kCursorArrow;
  }
}

void vMergeTool::RegisterCommands() {
  OnCommand(kCmdFlipFirstCurve, [] {
    if (!g_mergeTrace) return;
    g_mergeTrace->Reverse();
    g_mergeTrace->RedrawInPhoto(g_displayMode);
  });
  OnUpdate(kCmdFlipFirstCurve, [](vCommandUI& ui) { ui.Enable(g_mergeTrace != nullptr); });
  OnCommand(kCmdMergeCurves, [] {
    // Read before MergeCurves, which clears both globals and so would hide that there was a merge.
    const bool both = g_mergeCurve && g_mergeCurve2;
    MergeCurves();
    if (both) UpdateAllViews(kHintModelEdited);
  });
  OnUpdate(kCmdMergeCurves, [](vCommandUI& ui) { ui.Enable(g_mergeCurve && g_mergeCurve2); });
}
