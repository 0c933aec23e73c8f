#pragma once
// What a photo view paints over its picture, as a list of simple drawing
// primitives in window pixels: the hatched face triangles, the line segments
// with their axis labels and arrows, the curve traces with their direction
// arrows, the marks of every kind, the fiducial marks, the picks of the tool
// at work and the guide segment. The list is built from the model through
// the display filter, so tests read exactly what a paint would draw; the
// widget only plays it back in order.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/color.h"
#include "geometry/int_rect.h"
#include "geometry/point2d.h"
#include "platform/linked_list.h"

class vChainVertex;
class vCurveTrace;
class vEdge;
class vFiducialMark;
class vImageTriangle;
class vImageViewGeometry;
class vPhotoEdge;
class vPointMark;
class vProjectImage;
class v2DSegment;
struct vSettings;

// What a primitive stands for, so that tests and overlays can find it.
enum class vDrawRole {
  kFaceTriangle,
  kAttachedTriangle,
  kSegment,
  kAxisLabel,
  kArrow,
  kCurve,
  kMarkHalo,       // the white shape under a mark, fiducial or pick
  kMark,
  kApproximateText,
  kEndTicks,
  kFiducial,
  kPick,
  kGuide,
};

enum class vDrawShape {
  kLine,       // points[0] to points[1], both ends drawn
  kPolyline,   // through every point, open
  kPolygon,    // closed, filled with the brush, outlined with the pen
  kRectangle,  // points[0] top left and points[1] bottom right, both on the outline
  kEllipse,    // inside the same corners
  kText,       // text centred on one line in the box points[0]-points[1]
};

enum class vPenStyle { kNone, kSolid, kDotted };
enum class vBrushStyle { kNone, kSolid, kCrossHatched };

struct vDrawItem {
  vDrawRole role = vDrawRole::kMark;
  vDrawShape shape = vDrawShape::kLine;
  std::vector<vIntPoint> points;
  vPenStyle penStyle = vPenStyle::kSolid;
  COLORREF penColour = 0;
  int32_t penWidth = 1;
  vBrushStyle brushStyle = vBrushStyle::kNone;
  COLORREF brushColour = 0;
  std::string text;
  // Text on an opaque white background, as labels are drawn over busy
  // pictures.
  bool opaqueText = true;
};

// The colours and sizes of one paint, from the settings.
struct vPhotoDrawStyle {
  COLORREF selected = 0x0000FF;  // red
  COLORREF points = 0x00FF00;
  COLORREF lines = 0xFF0000;
  COLORREF faces = 0x00FFFF;
  int32_t lineWeight = 1;
  // The view font's height as the settings keep it (negative: character
  // height without leading); labels are boxed by it.
  int32_t fontHeight = -10;
};

// The colours, line weight and font height of the settings.
vPhotoDrawStyle DrawStyleFromSettings(const vSettings& settings);

// What the paint needs to know beyond the photo.
struct vPhotoDrawContext {
  int32_t displayMode = 1;
  int32_t openViews = 1;
  // The current tool is the merge tool, and whether it has picked its
  // first point (marks then show how near their points are).
  bool mergeTool = false;
  bool mergeFirstPicked = false;
  // The vertices of the shape a tool is drawing; may be null.
  const vLinkedList<vChainVertex>* picks = nullptr;
  // The guide segment of the point just placed (picture positions); may be
  // null.
  const v2DSegment* guide = nullptr;
};

// White of the halos and of the marks' insides.
inline constexpr COLORREF kHaloColour = 0xFFFFFF;
// The attached triangles' own colours (blue-green, and red when selected).
inline constexpr COLORREF kAttachedColour = 0xC8C800;
inline constexpr COLORREF kSelectedAttachedColour = 0x0000FA;
// A segment gets its label and arrow only when longer than this (|dx| + |dy|).
inline constexpr int32_t kLabelMinLength = 28;
// The arrow of a directed segment points this far from the middle.
inline constexpr int32_t kSegmentArrowReach = 20;
// Curves show an arrow every time this much window length has passed.
inline constexpr double kCurveArrowSpacing = 40.0;
// Curves are drawn through samples this far apart in curve parameter.
inline constexpr double kCurveStep = 0.05;

// The end ticks of a segment from p to q: at each end a small triangle
// outline (closed: first point repeated) pointing away from the other end.
std::vector<std::vector<vIntPoint>> EndTickOutlines(const vIntPoint& p, const vIntPoint& q);

// The label of a line ("x", "xy?", "z*"...), and whether it has a direction.
std::string AxisLabel(const vEdge& line, bool& directed);
// The height of a label box for a font height as the settings keep it.
int32_t LabelBoxHeight(int32_t fontHeight);

class vPhotoDrawList {
 public:
  // Everything drawn over the photo, in painting order; the display
  // switches and the filter decide what is drawn.
  void Build(vProjectImage& image, const vImageViewGeometry& geometry, const vPhotoDrawStyle& style,
             const vPhotoDrawContext& context);

  const std::vector<vDrawItem>& Items() const { return items_; }
  std::vector<vDrawItem> ItemsOf(vDrawRole role) const;

  // The small shapes that other drawings share; `colour` is the pen's.
  void AddArrowHead(const v2DPoint& tip, const v2DPoint& direction, COLORREF colour, int32_t width);
  void AddEndTicks(const vIntPoint& p, const vIntPoint& q, COLORREF colour);

 private:
  void AddTriangle(const vImageTriangle& triangle, bool attached);
  void AddSegment(const vPhotoEdge& segment);
  void AddCurve(vCurveTrace& trace);
  void AddMark(const vPointMark& mark);
  void AddFiducial(const vFiducialMark& fiducial);
  // A cross of the pen reaching `reach` pixels each way, over a white halo.
  void AddHaloCross(vDrawRole role, const vIntPoint& at, int32_t reach, COLORREF pen);
  void AddPick(const vChainVertex& pick);
  void AddGuide(const v2DSegment& guide);
  void AddShape(vDrawRole role, vDrawShape shape, const vIntPoint& centre, int32_t half,
                COLORREF pen);
  void AddLine(vDrawRole role, const vIntPoint& a, const vIntPoint& b, COLORREF colour,
               int32_t width = 1, vPenStyle style = vPenStyle::kSolid);
  vIntPoint Window(const v2DPoint& p) const;
  bool Valid(const vPointMark* mark) const;

  const vImageViewGeometry* geometry_ = nullptr;
  vPhotoDrawStyle style_;
  vPhotoDrawContext context_;
  std::vector<vDrawItem> items_;
};
