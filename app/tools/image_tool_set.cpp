/*
 * Owns one of each image tool and passes the window's requests to the right one by tool number.
 * The tools are members, so the pointers handed out are valid only as long as the set. Part of the
 * tool state is static or global and therefore shared by every set, which is why some calls here
 * go to a class or a global and not to a member.
 */
#include "app/tools/image_tool_set.h"

#include "app/image_view_port.h"
#include "model/edge.h"

// The extrude and revolve tools are given other members of the set. The order of declaration in
// the class, not of this list, decides construction, so line_ and select_ must stay declared
// before them.
vImageToolSet::vImageToolSet(vToolHost& host)
    : host_(host),
      face_(host),
      fiducial_(host),
      line_(host),
      pickColor_(host),
      merge_(host),
      point_(host),
      select_(host),
      textureMap_(host),
      pan_(host),
      zoom_(host),
      curve_(host),
      circle_(host),
      sweep_(host),
      extrude_(host, line_, select_),
      revolve_(host, select_),
      lensWizard_(host, kModeLensWizard),
      areaWizard_(host, kModeAreaWizard) {}

vImageTool* vImageToolSet::ToolFor(int32_t id) {
  switch (id) {
    case kModeSelect: return &select_;
    case kModePoint:
    case kModeGridPoint: return &point_;
    case kModeMerge: return &merge_;
    case kModeLine: return &line_;
    case kModeFace: return &face_;
    case kModePan: return &pan_;
    case kModeZoom: return &zoom_;
    case kModeTextureMap: return &textureMap_;
    case kModePickColor: return &pickColor_;
    case kModeFiducial: return &fiducial_;
    case kModeCurve: return &curve_;
    case kModeCircle: return &circle_;
    case kModeSweep: return &sweep_;
    case kModeExtrude: return &extrude_;
    case kModeRevolve: return &revolve_;
    case kModeLensWizard: return &lensWizard_;
    case kModeAreaWizard: return &areaWizard_;
    default: return nullptr;
  }
}

// Modes without a case have no reset of their own here; only the extrude tool's applies to them.
void vImageToolSet::ResetTools(int mode, vImageViewPort* view) {
  extrude_.Reset();
  switch (mode) {
    case kModeLine: line_.Reset(view); break;
    case kModeMerge: vMergeTool::Reset(); break;
    case kModeSelect: select_.Reset(); break;
    case kModeRevolve: revolve_.Reset(); break;
    default: break;
  }
}

void vImageToolSet::ForwardHint(int mode, vImageViewPort& view, int hint, void* object) {
  switch (mode) {
    case kModeCurve: curve_.OnToolHint(view, hint, object); break;
    case kModeSweep: sweep_.OnToolHint(view, hint, object); break;
    default: break;
  }
}

// A view mode other than pan or zoom changes nothing, and each of the two remembers its own
// previous mode.
void vImageToolSet::RememberModeForViewTool(int viewMode, int previousMode) {
  if (viewMode == kModePan) vPanTool::RememberPrevious(previousMode);
  if (viewMode == kModeZoom) vZoomTool::RememberPrevious(previousMode);
}

vPointMark* vImageToolSet::LastPlacedMark() const { return g_lastPlacedMark.Get(); }

void vImageToolSet::ForgetLastPlacedMark() { g_lastPlacedMark.Clear(); }

vProjectImage* vImageToolSet::MergeFirstMarkPhoto() const { return vMergeTool::FirstMarkPhoto(); }

// Not every word starts at zero: planar curves, closed circles and constant sweep size start
// switched on. Values kept inside a tool object, such as the fiducial tool's index, are not
// touched. A new module-wide word has to be added here, or its value carries over from one test to
// the next.
void ResetImageToolState() {
  g_pointMode = kPointSingle;
  g_pointMark.Clear();
  g_lastPlacedMark.Clear();
  g_approximatePoints = 0;
  g_lineKind = kKindNone;
  g_axisHintOnly = 0;
  g_polyline = 0;
  vLineTool::ForgetLastLine();
  g_faceMode = kFaceThreePoint;
  g_facePlaneKind = 0;
  g_selectState = kSelectIdle;
  g_selectAxisKind = kKindNone;
  g_selectHintOnly = 0;
  g_selectApproximate = 0;
  vMergeTool::Reset();
  g_fiducialKind = 0;
  g_zoomPreviousTool = 0;
  g_panPreviousTool = 0;
  g_curveClosed = 0;
  g_planarCurve = 1;
  g_curvePlaneKind = 0;
  g_curveStartPointId = 0;
  g_curveEndPointId = 0;
  g_circleClosed = 1;
  g_circlePlaneKind = 0;
  g_sweepCurvedPath = 0;
  g_sweepConstantSize = 1;
  g_extrudeAxis = 0;
  g_revolveAxis = 0;
}
