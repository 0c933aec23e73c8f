/*
 * Decides which marks, lines, curves and faces of a photo pass the display switches, and uses that
 * to pick the item under a position or select those inside a rectangle. The tests read the filter
 * globals at each call and keep nothing, so a changed switch counts from the next call on. The
 * pickers that take `best` lower it as they go, so one variable handed through several of them
 * ends at the smallest distance found. The rectangle functions leave the change of selection to
 * the items and report a count and the last item.
 */
#include "app/display_filter.h"

#include "app/display_state.h"
#include "app/document.h"
#include "geometry/rect2d.h"
#include "geometry/segment2d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/project_image.h"

namespace {

// A filter of 0 is off. With any other value the kinds must be equal, so an item of kind 0 is
// hidden by every axis filter.
bool AxisFilterHides(int32_t kind) { return g_filterAxis != 0 && g_filterAxis != kind; }

}  // namespace

bool IsMarkShown(const vPointMark* mark, int32_t openViews) {
  return mark && IsPositionShown(mark->position, openViews);
}

// Each filter word can only hide, so the words add up: with the locked and problem words both on,
// a segment needs a known length and nonzero flags. A segment without a line is hidden even with
// all words off.
bool IsLineShown(const vPhotoEdge* segment) {
  const vEdge* line = segment ? segment->Line() : nullptr;
  if (!line) return false;
  if (AxisFilterHides(line->GetAxisHint())) return false;
  if (g_filterUnlocated && line->GetRepresentation() != 0) return false;
  // A line's record is locked when its length is known.
  if (g_filterLocked && !segment->record->lengthKnown) return false;
  if (g_filterProblems && segment->flags == 0) return false;
  return true;
}

bool IsCurveShown(const vCurveTrace* trace) {
  if (!trace) return false;
  const vCurveObject* curve = trace->GetOwner();
  // A trace without a curve counts as kind 0: it passes while the axis filter is off, and the
  // problem word hides it.
  const int32_t planeKind = curve ? curve->GetPlaneKind() : 0;
  if (AxisFilterHides(planeKind)) return false;
  if (g_filterProblems && (!curve || curve->problemFlags == 0)) return false;
  return true;
}

bool IsFaceShown(const vPhotoFaceTriangle* triangle) {
  if (!triangle) return false;
  const vFace* face = triangle->face;
  // A triangle without a face passes when no axis or problem word is on, so callers that use the
  // face must check it themselves.
  if (AxisFilterHides(face ? face->globalPlaneKind : 0)) return false;
  // Located in the default position, as the 3D preview shows faces.
  if (g_filterUnlocated && face && face->IsLocated(0)) return false;
  if (g_filterProblems && (!face || face->problemFlags == 0)) return false;
  return true;
}

int32_t CountOpenImageViews() { return g_project ? g_project->CountOpenImageViews() : 0; }

vPointMark* HitTestPoint(const vProjectImage& image, double& best, const v2DPoint& at,
                         int32_t displayMode) {
  // Counted once before the loop, as the number is the same for every mark.
  const int32_t openViews = CountOpenImageViews();
  vPointMark* found = nullptr;
  for (vPointMark* mark : image.marks) {
    if (!IsMarkShown(mark, openViews)) continue;
    const double d = at.DistanceTo(mark->GetPosition(displayMode));
    // Strictly less keeps the earlier of equal items: from a `best` of 0.2, distances 0.15, 0.1
    // and 0.1 lower it to 0.15, then 0.1, and the second mark is returned.
    if (d < best) {
      best = d;
      found = mark;
    }
  }
  return found;
}

vPhotoEdge* HitTestEdge(const vProjectImage& image, double& best, const v2DPoint& at,
                        int32_t displayMode) {
  vPhotoEdge* found = nullptr;
  for (vPhotoEdge* segment : image.segments) {
    if (!IsLineShown(segment) || !segment->markA || !segment->markB) continue;
    const double d = segment->GetSegment(displayMode, true).DistanceTo(at);
    if (d < best) {
      best = d;
      found = segment;
    }
  }
  return found;
}

vCurveTrace* HitTestCurve(const vProjectImage& image, double& best, const v2DPoint& at,
                          int32_t displayMode) {
  // Leaves before `best` is touched, so a distance found by an earlier picker still stands.
  if (!g_showCurves) return nullptr;
  vCurveTrace* found = nullptr;
  for (vCurveTrace* trace : image.curveTraces) {
    if (!trace) continue;
    const double d = trace->DistanceTo(at, displayMode);
    if (d < best) {
      best = d;
      found = trace;
    }
  }
  return found;
}

vPhotoFaceTriangle* HitTestFace(const vProjectImage& image, const v2DPoint& at, int32_t displayMode) {
  for (auto node = image.faceTriangles.Tail(); node; node = node->previous) {
    vPhotoFaceTriangle* triangle = node->item;
    // The filter test comes first because it also turns away a null triangle before HitTest is
    // called on it.
    if (IsFaceShown(triangle) && triangle->HitTest(at, displayMode)) return triangle;
  }
  return nullptr;
}

int32_t SelectMarksInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vMarkRectResult& result) {
  // Cleared first, so a caller can reuse one result without the counts of an earlier call adding
  // up.
  result = vMarkRectResult{};
  const int32_t openViews = CountOpenImageViews();
  for (vPointMark* mark : image.marks) {
    if (!IsMarkShown(mark, openViews) || !rect.Contains(mark->GetPosition(displayMode))) continue;
    if (select) {
      if (vPoint* point = mark->Point()) point->SelectMark(displayMode, mark);
    } else {
      mark->Deselect(displayMode);
    }
    ++result.marks;
    result.lastMark = mark;
  }
  for (vFiducialMark* fiducial : image.fiducials) {
    // Fiducials are compared by their own position; neither the filter nor the display mode has a
    // part in it.
    if (!fiducial || !rect.Contains(*fiducial)) continue;
    if (select) {
      fiducial->Select();
    } else {
      fiducial->Deselect();
    }
    ++result.fiducials;
    result.lastFiducial = fiducial;
  }
  return result.marks + result.fiducials;
}

int32_t SelectLinesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vPhotoEdge*& last) {
  int32_t count = 0;
  last = nullptr;
  for (vPhotoEdge* segment : image.segments) {
    if (!IsLineShown(segment) || !segment->markA || !segment->markB) continue;
    if (!segment->IsInRect(rect, displayMode)) continue;
    if (select) {
      segment->SelectLine(displayMode);
    } else {
      segment->DeselectLine(displayMode);
    }
    ++count;
    last = segment;
  }
  return count;
}

int32_t SelectCurvesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                           int32_t displayMode, vCurveTrace*& last) {
  int32_t count = 0;
  // Set before the switch is looked at, so the caller gets null along with the 0 when curves are
  // off.
  last = nullptr;
  if (!g_showCurves) return 0;
  for (vCurveTrace* trace : image.curveTraces) {
    if (!trace || !trace->HitTest(rect, displayMode)) continue;
    if (select) {
      trace->Select(displayMode);
    } else {
      trace->Deselect(displayMode);
    }
    ++count;
    last = trace;
  }
  return count;
}

int32_t SelectFacesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vPhotoFaceTriangle*& last) {
  int32_t count = 0;
  last = nullptr;
  for (vPhotoFaceTriangle* triangle : image.faceTriangles) {
    if (!IsFaceShown(triangle) || !triangle->face) continue;
    vFace* face = triangle->face;
    if (!face->IsInRect(&image, rect, displayMode)) continue;
    if (select) {
      // A face comes up once for each of its triangles. Passing over a selected one counts a newly
      // selected face once, at its first triangle; the deselecting branch counts triangles.
      if (face->IsSelected()) continue;
      face->Select(displayMode);
    } else {
      triangle->DeselectFace(displayMode);
    }
    ++count;
    last = triangle;
  }
  return count;
}

void DeselectAllImages(vProject& project, int32_t displayMode) {
  for (vProjectImage* image : project.images) {
    if (image) image->DeselectAll(displayMode);
  }
}

void DeselectAll(vDoc& document) {
  DeselectAllImages(document, g_displayMode);
  // Comes after all images are done, so the read-outs follow the final selection.
  document.RefreshSelectionStatus();
}
