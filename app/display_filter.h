#pragma once
// What a photo shows and what lies under the mouse: the display filter's
// tests per kind of drawn item (driven by the display switches and the Filter
// dialog's words of app/display_state.h), nearest-item picking at a picture
// position, and selecting or deselecting every shown item inside a
// rectangle. The photo view draws only what these tests let through; the
// tools and the view's click handling pick and select through them.
//
// Positions and distances are in picture units (fractions of the picture);
// a caller that wants five window pixels passes 5 x the view's scale. The
// display mode says whether marks give their measured (1) or computed (2)
// position.

#include <cstdint>

class vCurveTrace;
class vDoc;
class vFiducialMark;
class vPhotoEdge;
class vPhotoFaceTriangle;
class vPointMark;
class vProject;
class vProjectImage;
class v2DPoint;
class v2DRect;

// ---- Filter tests: true when the item is to be shown; never for null ----

// The mark's point position passes the filter, with `openViews` photo views
// open (a point marked in that many open photos counts as marked everywhere).
bool IsMarkShown(const vPointMark* mark, int32_t openViews);
// A line segment: the axis filter against its line's axis hint, the
// unlocated, locked and problem words. The Lines switch is the drawer's.
bool IsLineShown(const vPhotoEdge* segment);
// A curve trace: the axis filter against its curve's plane kind, and the
// problem words. The Curves switch is the drawer's and the picker's.
bool IsCurveShown(const vCurveTrace* trace);
// A face triangle: the axis filter against its face's plane kind, unlocated
// faces, and the problem words.
bool IsFaceShown(const vPhotoFaceTriangle* triangle);

// The number of photo views open over the whole project, which decides
// "marked everywhere"; 0 without a project.
int32_t CountOpenImageViews();

// ---- Picking ----
// Each looks at the image's items in list order, lowers `best` (the caller
// sets the largest distance it accepts) when it finds a strictly closer
// shown item, and returns the closest one found, or null. Of items at equal
// distances the first in list order wins.

vPointMark* HitTestPoint(const vProjectImage& image, double& best, const v2DPoint& at,
                         int32_t displayMode);
vPhotoEdge* HitTestEdge(const vProjectImage& image, double& best, const v2DPoint& at,
                        int32_t displayMode);
// Nothing while curves are switched off.
vCurveTrace* HitTestCurve(const vProjectImage& image, double& best, const v2DPoint& at,
                          int32_t displayMode);
// The shown face triangle that contains the position, walking from the last
// triangle to the first: the one drawn last, on top, wins.
vPhotoFaceTriangle* HitTestFace(const vProjectImage& image, const v2DPoint& at, int32_t displayMode);

// ---- Rectangle selection ----
// Each acts on the shown items strictly inside the rectangle (an item on its
// border is outside): select when `select` is true, else deselect. Each
// returns the number of items it acted on and sets the last one.

struct vMarkRectResult {
  int32_t marks = 0;
  int32_t fiducials = 0;
  vPointMark* lastMark = nullptr;
  vFiducialMark* lastFiducial = nullptr;
};
// Marks, then the image's fiducial marks; returns both counts together.
int32_t SelectMarksInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vMarkRectResult& result);
// Segments with both end marks inside select or deselect their line.
int32_t SelectLinesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vPhotoEdge*& last);
// Traces whose curve passes through the rectangle; nothing while curves are
// switched off.
int32_t SelectCurvesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                           int32_t displayMode, vCurveTrace*& last);
// Triangles whose face has every boundary corner's mark inside. Selecting
// passes over faces that are already selected.
int32_t SelectFacesInRect(vProjectImage& image, const v2DRect& rect, bool select,
                          int32_t displayMode, vPhotoFaceTriangle*& last);

// Every image of the project drops the selection of its marks, segments,
// triangles and fiducials.
void DeselectAllImages(vProject& project, int32_t displayMode);
// The same over the document in the current display mode, then the tool
// bars' selection read-outs follow.
void DeselectAll(vDoc& document);
