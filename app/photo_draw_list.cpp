/*
 * Turns the model of one photo into a flat list of drawing items in window pixels. Build stores
 * the geometry, style and context that the private helpers read, empties the list and then adds
 * layer after layer, so list order is painting order and later items cover earlier ones. The
 * helpers skip objects whose marks are not usable in the current display mode, convert picture
 * positions through the geometry and append finished items. The geometry is borrowed, not owned,
 * and must outlive the Build call that uses it.
 */
#include "app/photo_draw_list.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/image_view_geometry.h"
#include "app/merge_separations.h"
#include "app/settings.h"
#include "geometry/curve2d.h"
#include "geometry/segment2d.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"
#include "resources/text_table.h"

namespace {

// Text ids of the axis labels: firm and hinted axes, firm and hinted planes.
constexpr int kAxisTextFirm = 60291;
// These ids are bases to which AxisLabel adds the offset of the kind within its group. The bases
// lie 3 apart, so an offset above 2 would run into the texts of the next group.
constexpr int kAxisTextHinted = 60288;
constexpr int kPlaneTextFirm = 60294;
constexpr int kPlaneTextHinted = 60297;
constexpr int kApproximateTextId = 60326;

// Mark sizes in window pixels.
constexpr int32_t kMarkHalf = 2;
constexpr int32_t kPickHalf = 3;
constexpr int32_t kCrossReach = 4;
constexpr int32_t kFiducialReach = 8;
// The arrow head's length and half width.
constexpr double kArrowLength = 8.0;
constexpr double kArrowHalfWidth = 4.0;

vIntPoint P(int32_t x, int32_t y) { return vIntPoint{x, y}; }

}  // namespace

vPhotoDrawStyle DrawStyleFromSettings(const vSettings& settings) {
  vPhotoDrawStyle style;
  style.selected = settings.selectedColor.ToCOLORREF();
  style.points = settings.pointColor.ToCOLORREF();
  style.lines = settings.lineColor.ToCOLORREF();
  style.faces = settings.faceColor.ToCOLORREF();
  // A zero or negative weight from the settings becomes 1, so lines keep a visible width.
  style.lineWeight = settings.lineWeight > 0 ? settings.lineWeight : 1;
  // The sign is kept, because LabelBoxHeight tells the two kinds of font height apart by it.
  style.fontHeight = settings.viewFont.height;
  return style;
}

// The size of the font height counts, not its sign, with 5 pixels added: 10 and -10 both give 15.
// A height of 0 gives 12.
int32_t LabelBoxHeight(int32_t fontHeight) {
  int32_t h = 12;
  if (fontHeight > 0) h = fontHeight + 5;
  if (fontHeight < 0) h = 5 - fontHeight;
  return h < 6 ? 6 : h;
}

// Picks the text from the line's axis type or its hint, and returns an empty string when neither
// names an axis or a plane. AddSegment takes the empty string to mean that there is no label and
// no arrow.
std::string AxisLabel(const vEdge& line, bool& directed) {
  directed = false;
  int32_t kind = line.GetAxisType();
  const int32_t hint = line.GetAxisHint();
  bool fromHint = false;
  // A hint is used when the line has no axis type, or when the hint's number is the lower one:
  // type 5 with hint 3 is labelled as 3. The star added at the end marks a label that came from
  // the hint.
  if (hint != 0 && (kind == 0 || hint < kind)) {
    kind = hint;
    fromHint = true;
  }
  std::string label;
  const bool firm = line.GetRepresentation() != 0;
  if (IsAxisKind(kind)) {
    label = LoadText((firm ? kAxisTextFirm : kAxisTextHinted) + kind - kKindAxisX);
    // Only an axis can have a direction, and a sense of 0 means that none is set; planes stay
    // undirected.
    directed = line.sense != 0;
  } else if (kind >= kKindPlaneXY && kind <= kKindPlaneZX) {
    label = LoadText((firm ? kPlaneTextFirm : kPlaneTextHinted) + kind - kKindPlaneXY);
  } else {
    return std::string();
  }
  if (fromHint) label += "*";
  return label;
}

std::vector<std::vector<vIntPoint>> EndTickOutlines(const vIntPoint& p, const vIntPoint& q) {
  auto tick = [](const vIntPoint& end, const vIntPoint& from) {
    const int32_t a = end.x;
    const int32_t b = end.y;
    const v2DVector away(end.x - from.x, end.y - from.y);
    vIntPoint c1;
    vIntPoint c2;
    // The outline starts at the end point and its other two corners lie up to 4 pixels off, chosen
    // by sector so that they stay on whole pixels. In sector 0 an end at (10, 10) gets corners
    // (14, 7) and (14, 13). The default branch takes the one direction left over from the seven
    // cases.
    switch (away.CompassSector()) {
      case 0: c1 = P(a + 4, b - 3), c2 = P(a + 4, b + 3); break;
      case 45: c1 = P(a, b - 4), c2 = P(a + 4, b); break;
      case 90: c1 = P(a - 3, b - 4), c2 = P(a + 3, b - 4); break;
      case 135: c1 = P(a - 4, b), c2 = P(a, b - 4); break;
      case 180: c1 = P(a - 4, b + 3), c2 = P(a - 4, b - 3); break;
      case 225: c1 = P(a, b + 4), c2 = P(a - 4, b); break;
      case 270: c1 = P(a + 3, b + 4), c2 = P(a - 3, b + 4); break;
      default: c1 = P(a + 4, b), c2 = P(a, b + 4); break;
    }
    return std::vector<vIntPoint>{end, c1, c2, end};
  };
  // The arguments are swapped for the second tick, so each end measures its direction from the
  // other.
  return {tick(p, q), tick(q, p)};
}

// Returns copies in painting order, so changing them leaves the list itself as it was.
std::vector<vDrawItem> vPhotoDrawList::ItemsOf(vDrawRole role) const {
  std::vector<vDrawItem> out;
  for (const vDrawItem& item : items_) {
    if (item.role == role) out.push_back(item);
  }
  return out;
}

// AddSegment and AddCurve do this conversion themselves, because they also need the position
// before its fraction is dropped.
vIntPoint vPhotoDrawList::Window(const v2DPoint& p) const {
  const v2DPoint w = geometry_->ImageToWindow(p);
  return P(TruncateToInt32(w.x), TruncateToInt32(w.y));
}

// The computed flag matters only in the as-calculated mode; in other modes a mark that is not null
// is enough.
bool vPhotoDrawList::Valid(const vPointMark* mark) const {
  if (!mark) return false;
  return context_.displayMode != kDisplayAsCalculated || mark->computedValid != 0;
}

void vPhotoDrawList::Build(vProjectImage& image, const vImageViewGeometry& geometry,
                           const vPhotoDrawStyle& style, const vPhotoDrawContext& context) {
  // Style and context are copied, but the geometry, and the picks and guide inside the context,
  // remain pointers to the caller's objects.
  geometry_ = &geometry;
  style_ = style;
  context_ = context;
  items_.clear();

  // Faces go in first so that their hatching lies under lines and marks. The merge tool hides
  // faces, segments and fiducials, leaving curves, marks and attached triangles.
  if (g_showFaces && !context.mergeTool) {
    for (const vPhotoFaceTriangle* triangle : image.faceTriangles) {
      if (IsFaceShown(triangle)) AddTriangle(*triangle, false);
    }
  }
  // Attached triangles obey only their own switch; unlike faces, they do not pass through the
  // display filter.
  if (g_showAttachedTriangles) {
    for (const vAttachedTriangle* triangle : image.attachedTriangles) {
      if (triangle) AddTriangle(*triangle, true);
    }
  }
  if (g_showLines && !context.mergeTool) {
    for (const vPhotoEdge* segment : image.segments) {
      if (IsLineShown(segment)) AddSegment(*segment);
    }
  }
  if (g_showCurves) {
    for (vCurveTrace* trace : image.curveTraces) {
      if (IsCurveShown(trace)) AddCurve(*trace);
    }
  }
  if (g_showPoints) {
    for (const vPointMark* mark : image.marks) {
      if (IsMarkShown(mark, context.openViews)) AddMark(*mark);
    }
    if (!context.mergeTool) {
      for (const vFiducialMark* fiducial : image.fiducials) {
        if (fiducial) AddFiducial(*fiducial);
      }
    }
  }
  // Picks and the guide depend on no display switch, and come last so that they lie on top of the
  // model's own drawing.
  if (context.picks) {
    for (const vChainVertex* pick : *context.picks) {
      if (pick) AddPick(*pick);
    }
  }
  if (context.guide) AddGuide(*context.guide);
}

void vPhotoDrawList::AddLine(vDrawRole role, const vIntPoint& a, const vIntPoint& b, COLORREF colour,
                             int32_t width, vPenStyle style) {
  vDrawItem item;
  item.role = role;
  item.shape = vDrawShape::kLine;
  item.points = {a, b};
  item.penColour = colour;
  item.penWidth = width;
  item.penStyle = style;
  items_.push_back(std::move(item));
}

void vPhotoDrawList::AddShape(vDrawRole role, vDrawShape shape, const vIntPoint& centre, int32_t half,
                              COLORREF pen) {
  vDrawItem item;
  item.role = role;
  item.shape = shape;
  // The corners lie equally far from the centre, so the shape is centred on a pixel: half 2 at
  // (10, 10) gives (8, 8) to (12, 12).
  item.points = {P(centre.x - half, centre.y - half), P(centre.x + half, centre.y + half)};
  item.penColour = pen;
  // Marks are filled with the white of the default brush.
  item.brushStyle = vBrushStyle::kSolid;
  item.brushColour = kHaloColour;
  items_.push_back(std::move(item));
}

void vPhotoDrawList::AddTriangle(const vImageTriangle& triangle, bool attached) {
  vDrawItem item;
  item.role = attached ? vDrawRole::kAttachedTriangle : vDrawRole::kFaceTriangle;
  item.shape = vDrawShape::kPolygon;
  // Three or four corners are accepted; any other count is read as three, which keeps the loop off
  // unexpected array positions.
  const int32_t count = triangle.cornerCount >= 3 && triangle.cornerCount <= 4 ? triangle.cornerCount : 3;
  for (int32_t i = 0; i < count; ++i) {
    const vPointMark* corner = triangle.corners[i];
    // One unusable corner drops the whole triangle. Nothing has been added to the list yet, so no
    // partial polygon remains.
    if (!Valid(corner)) return;
    item.points.push_back(Window(corner->GetPosition(context_.displayMode)));
  }
  const bool selected = triangle.IsFaceSelected();
  item.brushStyle = vBrushStyle::kCrossHatched;
  if (attached) {
    item.brushColour = selected ? kSelectedAttachedColour : kAttachedColour;
    item.penColour = style_.points;
  } else {
    item.brushColour = selected ? style_.selected : style_.faces;
    // Faces are hatched without an outline, while attached triangles keep a solid one in the point
    // colour.
    item.penStyle = vPenStyle::kNone;
  }
  items_.push_back(std::move(item));
}

void vPhotoDrawList::AddSegment(const vPhotoEdge& segment) {
  const vEdge* line = segment.Line();
  if (!line || !Valid(segment.markA) || !Valid(segment.markB)) return;
  const bool selected = line->IsSelected();
  // A non-zero value in any of these three fields makes the segment thin and dotted. Selection
  // takes precedence: a selected segment stays solid at full weight.
  const bool hinted = segment.companion != 0 || segment.markA->firstWord != 0 ||
                      segment.markB->firstWord != 0;
  COLORREF colour = selected ? style_.selected : style_.lines;
  int32_t width = style_.lineWeight;
  vPenStyle penStyle = vPenStyle::kSolid;
  if (!selected && hinted) {
    width = 1;
    penStyle = vPenStyle::kDotted;
  }
  // The unrounded ends are kept for the middle and the arrow direction below; only the line itself
  // uses whole pixels.
  const v2DPoint a = geometry_->ImageToWindow(segment.markA->GetPosition(context_.displayMode));
  const v2DPoint b = geometry_->ImageToWindow(segment.markB->GetPosition(context_.displayMode));
  const vIntPoint wa = P(TruncateToInt32(a.x), TruncateToInt32(a.y));
  const vIntPoint wb = P(TruncateToInt32(b.x), TruncateToInt32(b.y));
  AddLine(vDrawRole::kSegment, wa, wb, colour, width, penStyle);

  // The sum of both distances is compared, not the true length: 20 across and 8 down makes 28 and
  // stops here, while 20 and 9 goes on.
  if (std::abs(wb.x - wa.x) + std::abs(wb.y - wa.y) <= kLabelMinLength) return;
  bool directed = false;
  const std::string label = AxisLabel(*line, directed);
  if (label.empty()) return;
  const v2DPoint middle((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  const int32_t h = LabelBoxHeight(style_.fontHeight);
  // The width allows one full box height per byte of the label. With font height -10, h is 15 and
  // a three-letter label gets 45.
  const int32_t w = h * static_cast<int32_t>(label.size());
  const int32_t mx = TruncateToInt32(middle.x);
  const int32_t my = TruncateToInt32(middle.y);
  vDrawItem text;
  text.role = vDrawRole::kAxisLabel;
  text.shape = vDrawShape::kText;
  // The far corner is the near one plus the full size, so odd sizes lose nothing to the halving: a
  // width of 45 runs from mx - 22 to mx + 23.
  text.points = {P(mx - w / 2, my - h / 2), P(mx - w / 2 + w, my - h / 2 + h)};
  text.text = label;
  text.penColour = selected ? style_.selected : 0x000000;
  items_.push_back(std::move(text));
  if (!directed) return;

  v2DPoint sense(b.x - a.x, b.y - a.y);
  // The direction runs from markA to markB, and a negative sense turns it round.
  if (line->sense < 0) sense = v2DPoint(-sense.x, -sense.y);
  const double length = std::hypot(sense.x, sense.y);
  if (length <= 0.0) return;
  const v2DPoint unit(sense.x / length, sense.y / length);
  // For a line from (100, 50) to (200, 50) with positive sense, the middle is (150, 50) and the
  // tip lands at (170, 50).
  const v2DPoint tip(middle.x + kSegmentArrowReach * unit.x, middle.y + kSegmentArrowReach * unit.y);
  AddArrowHead(tip, unit, colour, width);
}

void vPhotoDrawList::AddArrowHead(const v2DPoint& tip, const v2DPoint& direction, COLORREF colour,
                                  int32_t width) {
  const double length = std::hypot(direction.x, direction.y);
  // The direction may have any length but zero, since it is normalised here. Written as a
  // negation, the test also rejects a NaN length.
  if (!(length > 0.0)) return;
  const v2DPoint d(direction.x / length, direction.y / length);
  const v2DPoint base(tip.x - kArrowLength * d.x, tip.y - kArrowLength * d.y);
  // This is the direction turned by a right angle and scaled to the half width. With the tip at
  // (170, 50) pointing right, the base is (162, 50) and the outer points are (162, 46) and (162,
  // 54).
  const v2DPoint n(kArrowHalfWidth * d.y, -kArrowHalfWidth * d.x);
  vDrawItem item;
  item.role = vDrawRole::kArrow;
  item.shape = vDrawShape::kPolyline;
  item.points = {P(TruncateToInt32(base.x + n.x), TruncateToInt32(base.y + n.y)),
                 P(TruncateToInt32(tip.x), TruncateToInt32(tip.y)),
                 P(TruncateToInt32(base.x - n.x), TruncateToInt32(base.y - n.y))};
  item.penColour = colour;
  item.penWidth = width;
  items_.push_back(std::move(item));
}

void vPhotoDrawList::AddEndTicks(const vIntPoint& p, const vIntPoint& q, COLORREF colour) {
  for (std::vector<vIntPoint>& outline : EndTickOutlines(p, q)) {
    vDrawItem item;
    item.role = vDrawRole::kEndTicks;
    item.shape = vDrawShape::kPolyline;
    item.points = std::move(outline);
    item.penColour = colour;
    items_.push_back(std::move(item));
  }
}

void vPhotoDrawList::AddCurve(vCurveTrace& trace) {
  const int32_t mode = context_.displayMode;
  const bool selected = trace.IsSelected() != 0;
  const COLORREF colour = selected ? style_.selected : style_.lines;
  // The parameter range is asked for in the current display mode, and the unique_ptr owns the
  // stepper. A null stepper means that this curve draws nothing.
  std::unique_ptr<vCurveIterator> stepper =
      trace.NewStepper(mode, kCurveStep, trace.StartParameter(mode), trace.EndParameter(mode));
  if (!stepper) return;
  vDrawItem item;
  item.role = vDrawRole::kCurve;
  item.shape = vDrawShape::kPolyline;
  item.penColour = colour;
  item.penWidth = style_.lineWeight;
  const bool arrows = selected || context_.mergeTool;
  // Arrow heads wait here until the curve has been added, so that they are painted over it.
  std::vector<std::pair<v2DPoint, v2DPoint>> heads;
  v2DPoint sample;
  double t = 0.0;
  bool first = true;
  v2DPoint previous;
  double run = 0.0;
  while (stepper->Next(kCurveStep, sample, t)) {
    const v2DPoint w = geometry_->ImageToWindow(sample);
    item.points.push_back(P(TruncateToInt32(w.x), TruncateToInt32(w.y)));
    if (!first && arrows) {
      const v2DPoint step(w.x - previous.x, w.y - previous.y);
      run += std::hypot(step.x, step.y);
      // Distance is summed in window pixels, so a magnified curve gets more arrows. The sum
      // restarts at 0 and drops any excess: with steps of 15, arrows fall on the third step (45),
      // then on the sixth. Each head points along the step that reached the limit.
      if (run > kCurveArrowSpacing) {
        heads.emplace_back(w, step);
        run = 0.0;
      }
    }
    previous = w;
    first = false;
  }
  // A single sample makes no line, and it cannot have produced an arrow head either.
  if (item.points.size() < 2) return;
  items_.push_back(std::move(item));
  for (const auto& [tip, direction] : heads) AddArrowHead(tip, direction, colour, style_.lineWeight);
}

void vPhotoDrawList::AddMark(const vPointMark& mark) {
  const int16_t kind = mark.Kind();
  if (kind == kMarkKindEndHandle || kind == kMarkKindMirror) return;
  if (!Valid(&mark)) return;
  const vIntPoint at = Window(mark.GetPosition(context_.displayMode));
  const COLORREF pen = mark.selection != kMarkNotSelected ? style_.selected : style_.points;
  const vPoint* point = mark.Point();

  // A point with attached items is shown as a cross, and returns before the merge sizing and the
  // approximate text. Midpoints are kept out of this branch so that they still get their end
  // ticks.
  if (kind != kMarkKindMidpoint && point && !point->attachedItems.IsEmpty()) {
    AddHaloCross(vDrawRole::kMark, at, kCrossReach, pen);
    return;
  }

  int32_t half = kMarkHalf;
  if (context_.mergeFirstPicked && point) {
    // Once the merge tool has its first point, size shows nearness: half sizes 1, 2 and 3 from far
    // to near. Below kSharedPhotoSeparation the mark is left out altogether.
    const double separation = point->mergeSeparation;
    if (separation < kSharedPhotoSeparation) return;
    half = separation > kCandidateSeparation ? 1 : separation > kNearSeparation ? 2 : 3;
  }
  const bool round = (mark.snapTrace && mark.ownsTrace == 0) || mark.status == kMarkProjected ||
                     mark.firstWord != 0 || kind == kMarkKindMidpoint;
  const vDrawShape shape = round ? vDrawShape::kEllipse : vDrawShape::kRectangle;
  // The halo is one pixel larger on each side and added first, so a white rim remains around the
  // mark.
  AddShape(vDrawRole::kMarkHalo, shape, at, half + 1, kHaloColour);
  // The text box covers the mark's position and has an opaque background, so it must be added
  // before the mark or it would hide it.
  if (mark.status == kMarkApproximate) {
    vDrawItem text;
    text.role = vDrawRole::kApproximateText;
    text.shape = vDrawShape::kText;
    text.points = {P(at.x - 10, at.y - 12), P(at.x + 10, at.y + 8)};
    text.text = LoadText(kApproximateTextId);
    items_.push_back(std::move(text));
  }
  AddShape(vDrawRole::kMark, shape, at, half, pen);

  if (kind == kMarkKindMidpoint) {
    // The cast relies on the kind alone, so only a vMidpointMark may report kMarkKindMidpoint.
    const auto& midpoint = static_cast<const vMidpointMark&>(mark);
    if (midpoint.endA && midpoint.endB) {
      AddEndTicks(Window(midpoint.endA->GetPosition(context_.displayMode)),
                  Window(midpoint.endB->GetPosition(context_.displayMode)), pen);
    }
  }
}

void vPhotoDrawList::AddFiducial(const vFiducialMark& fiducial) {
  const COLORREF pen = fiducial.state == 2 ? style_.selected : style_.points;
  AddHaloCross(vDrawRole::kFiducial, Window(fiducial), kFiducialReach, pen);
}

void vPhotoDrawList::AddHaloCross(vDrawRole role, const vIntPoint& at, int32_t reach, COLORREF pen) {
  const int32_t x = at.x;
  const int32_t y = at.y;
  const int32_t r = reach;
  // White rows and columns either side, so the cross shows on any picture.
  AddLine(vDrawRole::kMarkHalo, P(x - r, y - 1), P(x + r, y - 1), kHaloColour);
  AddLine(vDrawRole::kMarkHalo, P(x - r, y + 1), P(x + r, y + 1), kHaloColour);
  AddLine(vDrawRole::kMarkHalo, P(x - 1, y - r), P(x - 1, y + r), kHaloColour);
  AddLine(vDrawRole::kMarkHalo, P(x + 1, y - r), P(x + 1, y + r), kHaloColour);
  // The pen lines must follow the halo, whose lines cut across them. For a centre at (10, 10), the
  // white row at y = 9 covers pixel (10, 9), and the vertical pen line paints it again.
  AddLine(role, P(x - r, y), P(x + r, y), pen);
  AddLine(role, P(x, y - r), P(x, y + r), pen);
}

void vPhotoDrawList::AddPick(const vChainVertex& pick) {
  const vIntPoint at = Window(pick);
  // An edge vertex stands for two positions, its own and secondEnd, so it is shown by ticks at
  // both ends instead of a square.
  if (pick.kind == vChainVertex::kEdgeVertex) {
    AddEndTicks(at, Window(pick.secondEnd), style_.selected);
    return;
  }
  AddShape(vDrawRole::kPick, vDrawShape::kRectangle, at, kPickHalf, style_.selected);
  // The smaller white square covers the inside of the first one and leaves a one-pixel frame: for
  // a pick at (10, 10), the frame runs from 7 to 13 and the white from 8 to 12.
  AddShape(vDrawRole::kMarkHalo, vDrawShape::kRectangle, at, kPickHalf - 1, kHaloColour);
}

// The guide's ends are picture positions and go through Window like the others; width 1 and dots
// set it apart from a solid segment of the same colour.
void vPhotoDrawList::AddGuide(const v2DSegment& guide) {
  AddLine(vDrawRole::kGuide, Window(guide.StartPoint()), Window(guide.EndPoint()), style_.lines, 1,
          vPenStyle::kDotted);
}
