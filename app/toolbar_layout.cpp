/*
 * Holds the fixed table of tool bars and works out, from an edit mode, which bars are visible and
 * how the combo boxes and the Approximate Point button are set. The table is built once and is
 * indexed by vToolbarId, so its order and the enum must agree. ToolbarsForMode fills a new record
 * on each call and touches no window; applying the record is left to the caller. The remaining
 * functions answer docking and placement questions and read layout numbers from text, with a log
 * entry when a text cannot be read.
 */
#include "app/toolbar_layout.h"

#include <cstdio>

#include "app/command_ids.h"
#include "app/edit_mode.h"
#include "platform/log_stream.h"
#include "resources/text_table.h"

namespace {

using Item = vToolbarItem;

// The item stores the tip pointer itself and not a copy, so the text must live as long as the
// table. String literals do.
Item B(int id, const char* tip) { return {Item::kButton, id, tip, 0}; }
Item C(int id, const char* tip) { return {Item::kCheck, id, tip, 0}; }
// Depends on the default member values of vToolbarItem, where kind is kSeparator. Another default
// there would change each separator in the table.
Item Sep() { return {}; }
// widthText is the id of a layout text, to be resolved with LayoutValue, and not a width in
// itself.
Item Control(int id, int widthText) { return {Item::kControl, id, "", widthText}; }

std::vector<vToolbarSpec> MakeSpecs() {
  // Entries stand in the order of vToolbarId because ToolbarSpec looks them up by position. A new
  // bar needs its enumerator, its entry here and a larger kToolbarCount together. A command may
  // stand in several bars: the Curve and Circle bars share the skew and plane commands, and
  // vCircleTool registers its own handlers for them.
  return {
      {vToolbarId::kMain, "Main",
       {B(kCmdInsertPhoto, "Add image to project"), B(kCmdFileSave, "Save project"), Sep(),
        B(kCmdPan, "Pan image"), B(kCmdZoom, "Zoom"), B(kCmdZoomIn, "Zoom in"), B(kCmdZoomOut, "Zoom out"),
        B(kCmdFilter, "View filter"), Sep(), B(kCmdWindowNew, "New window"), B(kCmdSelectImage, "Select image"),
        B(kCmd3DPreview, "3D preview window"), B(kCmdProjectTree, "Project window"), Sep(),
        B(kCmdCalculate3D, "Calculate 3D"), Sep(), B(kCmdContextHelp, "Help")}},
      {vToolbarId::kDraw, "Draw",
       {B(kCmdSelect, "Selector"), B(kCmdPoint, "Draw point"), B(kCmdLine, "Draw line"),
        B(kCmdPolygon, "Draw polygon"), B(kCmdMerge, "Merge existing points or curves"),
        B(kCmdPickColor, "Pick material color"), B(kCmdTextureMap, "Draw texture pattern")}},
      {vToolbarId::kDisplay, "Display",
       {C(kCmdDisplayPoints, "Display points"), C(kCmdDisplayLines, "Display lines"),
        C(kCmdDisplayCurves, "Display curves"), C(kCmdDisplayFaces, "Display faces")}},
      {vToolbarId::kCombo, "Object and material",
       {C(kCmdApproximatePoint, "Approximate image point"), Sep(),
        Control(kObjectComboId, kObjectComboWidthText), Sep(),
        Control(kMaterialComboId, kMaterialComboWidthText)}},
      {vToolbarId::kCurve, "Curve",
       {B(kCmdOpenCurve, "Free-form open curve"), B(kCmdClosedCurve, "Free-form closed curve"), Sep(),
        B(kCmdPlanarCurve, "Planar curve"), Sep(), B(kCmdCurveSkew, "Skew"), B(kCmdCurveXYPlane, "XY plane"),
        B(kCmdCurveYZPlane, "YZ plane"), B(kCmdCurveZXPlane, "ZX plane"), Sep(),
        B(kCmdSaveGeneratedCurve, "Done")}},
      {vToolbarId::kCircle, "Circle",
       {B(kCmdCircularArc, "Circular arc"), B(kCmdFullCircle, "Full circle"), Sep(), B(kCmdCurveSkew, "Skew"),
        B(kCmdCurveXYPlane, "XY plane"), B(kCmdCurveYZPlane, "YZ plane"), B(kCmdCurveZXPlane, "ZX plane")}},
      {vToolbarId::kExtrude, "Extrude",
       {B(kCmdSelectExtrudeBase, "Select base"), B(kCmdDrawExtrudePath, "Draw path"),
        B(kCmdExtrudeMovePoints, "Move points"), Sep(), B(kCmdExtrudeSkewPath, "Skew path"),
        B(kCmdExtrudeXAxis, "Extrude along x axis"), B(kCmdExtrudeYAxis, "Extrude along y axis"),
        B(kCmdExtrudeZAxis, "Extrude along z axis"), Sep(), B(kCmdFlipExtrudeAxis, "Flip axis sense"), Sep(),
        B(kCmdNewExtrusion, "New extrusion")}},
      {vToolbarId::kFace, "Face",
       {B(kCmdThreePointFace, "3 point face"), B(kCmdFourPointFace, "4 point face"),
        B(kCmdRectangularFace, "Rectangular face"), B(kCmdManyPointFace, "Many point flat face"), Sep(),
        B(kCmdFaceSkew, "Skew"), B(kCmdFaceXYPlane, "XY plane"), B(kCmdFaceYZPlane, "YZ plane"),
        B(kCmdFaceZXPlane, "ZX plane")}},
      {vToolbarId::kLine, "Line",
       {B(kCmdSingleLine, "Single line"), B(kCmdPolyline, "Polyline"), Sep(), B(kCmdSkewLine, "Skew line"),
        B(kCmdXAxisLine, "X axis line"), B(kCmdYAxisLine, "Y axis line"), B(kCmdZAxisLine, "Z axis line"),
        B(kCmdXYPlaneLine, "XY plane line"), B(kCmdYZPlaneLine, "YZ plane line"),
        B(kCmdZXPlaneLine, "ZX plane line"), Sep(), C(kCmdAxisHint, "Axis hint"), Sep(),
        Control(kLineKindLabelId, kLineKindWidthText)}},
      {vToolbarId::kPoint, "Point",
       {B(kCmdSinglePoint, "Single point"), B(kCmdSamePoint, "Same point"), B(kCmdPointPair, "Point pair"),
        B(kCmdGridPoint, "Grid point")}},
      {vToolbarId::kRevolve, "Revolve",
       {B(kCmdSelectGeneratingCurve, "Select generating curve"),
        B(kCmdDrawRevolveAxis, "Draw axis of revolution"), B(kCmdRevolveMovePoints, "Move points"), Sep(),
        B(kCmdRevolveSkewAxis, "Skew axis"), B(kCmdRevolveXAxis, "X axis"), B(kCmdRevolveYAxis, "Y axis"),
        B(kCmdRevolveZAxis, "Z axis"), Sep(), B(kCmdRevolveDone, "Done")}},
      {vToolbarId::kMakeAxis, "Make and axis",
       {B(kCmdMakeParallel, "Make parallel"), B(kCmdMakePerpendicular, "Make perpendicular"),
        B(kCmdMakeCoplanar, "Make coplanar"), B(kCmdMakeColinear, "Make colinear"),
        B(kCmdMakeEqualLength, "Make equal length"), B(kCmdPutBehind, "Put behind"), Sep(),
        B(kCmdSelectionSkew, "Skew"), B(kCmdSelectionXAxis, "X axis"), B(kCmdSelectionYAxis, "Y axis"),
        B(kCmdSelectionZAxis, "Z axis"), B(kCmdSelectionXYPlane, "XY plane"),
        B(kCmdSelectionYZPlane, "YZ plane"), B(kCmdSelectionZXPlane, "ZX plane"), Sep(),
        C(kCmdSelectionHintOnly, "Axis hint only"), Sep(), B(kCmdFlipSense, "Flip line/curve sense")}},
      {vToolbarId::kSweep, "Sweep",
       {B(kCmdSweepStraightPath, "Straight path"), B(kCmdSweepCurvedPath, "Curved path"), Sep(),
        B(kCmdSweepConstantSize, "Constant size"), B(kCmdSweepVariableSize, "Variable size"), Sep(),
        B(kCmdGenerateSweptSurface, "Done")}},
  };
}

void Show(vModeToolbars& bars, vToolbarId bar) { bars.visible[static_cast<int>(bar)] = true; }

// Assigning gives both optionals a value, so false here means "disable". A mode that must leave
// the boxes as they are must not call this.
void SetCombos(vModeToolbars& bars, bool object, bool material) {
  bars.objectCombo = object;
  bars.materialCombo = material;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep
// references into it.
const std::vector<vToolbarSpec>& ToolbarSpecs() {
  static const std::vector<vToolbarSpec> specs = MakeSpecs();
  return specs;
}

// The index is not range-checked, so id must be one of the enumerators. For example, kFace has the
// value 7 and gives the eighth entry.
const vToolbarSpec& ToolbarSpec(vToolbarId id) { return ToolbarSpecs()[static_cast<std::size_t>(id)]; }

// Works in two passes, first the bars and then the controls. For kModeGridPoint the result is the
// four common bars plus kPoint, gridBar on, both combo boxes disabled, the Approximate Point
// button enabled and a blank material entry.
vModeToolbars ToolbarsForMode(int mode) {
  vModeToolbars bars;
  // Set before the mode is looked at, so these four bars are shown even for a mode that no case
  // below names.
  for (vToolbarId always : {vToolbarId::kMain, vToolbarId::kDraw, vToolbarId::kDisplay, vToolbarId::kCombo}) {
    Show(bars, always);
  }
  bars.materialBlank = (mode == kModeTextureMap || mode == kModePickColor) ? 0 : 1;
  switch (mode) {
    case kModeSelect: Show(bars, vToolbarId::kMakeAxis); break;
    case kModePoint:
    case kModeGridPoint: Show(bars, vToolbarId::kPoint); break;
    case kModeLine: Show(bars, vToolbarId::kLine); break;
    case kModeCircle: Show(bars, vToolbarId::kCircle); break;
    case kModeCurve: Show(bars, vToolbarId::kCurve); break;
    case kModeFace: Show(bars, vToolbarId::kFace); break;
    case kModeExtrude: Show(bars, vToolbarId::kExtrude); break;
    case kModeRevolve: Show(bars, vToolbarId::kRevolve); break;
    case kModeSweep: Show(bars, vToolbarId::kSweep); break;
    // Modes without a bar of their own, such as kModeMerge or kModePrimitive, show just the four
    // common bars.
    default: break;
  }
  bars.gridBar = mode == kModeGridPoint;

  // A separate switch, because the modes group differently here: kModePrimitive and kModeMerge
  // have no bar but do set the combo boxes.
  switch (mode) {
    case kModeSelect:
      SetCombos(bars, true, true);
      // The button is only ever given the value true, in the select and the two point modes; in
      // other modes the optional stays empty.
      bars.approximateButton = true;
      break;
    case kModePoint:
    case kModeGridPoint:
      SetCombos(bars, false, false);
      bars.approximateButton = true;
      break;
    case kModeMerge:
    case kModeFiducial: SetCombos(bars, false, false); break;
    case kModeLine:
    case kModeCircle:
    case kModeCurve: SetCombos(bars, true, false); break;
    case kModeFace:
    case kModeExtrude:
    case kModeRevolve:
    case kModePrimitive:
    case kModeSweep: SetCombos(bars, true, true); break;
    case kModeTextureMap:
    case kModePickColor: SetCombos(bars, false, true); break;
    // For a mode such as kModePan all three optionals stay empty, which tells the caller to leave
    // those controls alone.
    default: break;
  }
  return bars;
}

// kMakeAxis does not count as a mode bar, although ToolbarsForMode shows it only for kModeSelect.
// It is the bar beside which three of the mode bars dock.
bool IsModeToolbar(vToolbarId bar) {
  switch (bar) {
    case vToolbarId::kFace:
    case vToolbarId::kLine:
    case vToolbarId::kPoint:
    case vToolbarId::kCurve:
    case vToolbarId::kCircle:
    case vToolbarId::kExtrude:
    case vToolbarId::kRevolve:
    case vToolbarId::kSweep: return true;
    default: return false;
  }
}

// Meant for bars that IsModeToolbar accepts. The default also catches the others, and kCombo would
// be given itself as its neighbour.
vToolbarId FirstDockNeighbour(vToolbarId bar) {
  switch (bar) {
    case vToolbarId::kFace:
    case vToolbarId::kLine:
    case vToolbarId::kPoint: return vToolbarId::kMakeAxis;
    default: return vToolbarId::kCombo;
  }
}

int ToolbarPlacement(bool drawBarFloats, int drawBarScreenX) {
  // Floating is tested first, so the screen position has no influence on a floating bar.
  if (drawBarFloats) return 2;
  // The limit belongs to the right-hand side: 300 gives 1, while 299 and negative positions give
  // 0.
  return drawBarScreenX >= 300 ? 1 : 0;
}

// LayoutValue does not call this by itself; a caller that wants the standard number passes it in
// as the fallback. An id not listed gives 0.
int LayoutFallback(int textId) {
  switch (textId) {
    case kStatusPaneWidthText: return 70;
    case kComboDropHeightText: return 200;
    case kObjectComboWidthText: return 105;
    case kMaterialComboWidthText: return 95;
    case kLineKindWidthText: return 60;
    default: return 0;
  }
}

int LayoutValue(int textId, int fallback) {
  const std::string text = LoadText(textId);
  int value = 0;
  // "%d" skips leading blanks and stops at the first character that is not part of the number, so
  // "70 px" reads as 70. Zero and negative numbers are returned as they stand. An empty text, or
  // one that does not begin with a number, goes on to the log entry and the fallback.
  if (!text.empty() && std::sscanf(text.c_str(), "%d", &value) == 1) return value;
  GetLogStream() << "error decoding position string " << textId << std::endl;
  return fallback;
}
