/*
 * Holds one instance of each image tool and finds the one that belongs to a tool id. The tools
 * live as long as the set and share its host. Some of their state is kept in module words outside
 * the instances, which is why there are two resets: one for the current tool and one for the
 * shared words.
 */
#include "app/tools/tool_set.h"

#include "app/image_view_port.h"
#include "model/edge.h"

vToolSet::vToolSet(vToolHost& host)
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
      zoom_(host) {}

// The pointer belongs to the set and must not be deleted. An id without a tool here gives null, so
// callers have to check.
vImageTool* vToolSet::ToolFor(int32_t id) {
  switch (id) {
    case kToolSelect: return &select_;
    case kToolPoint:
    case kToolGridPoint: return &point_;
    case kToolMerge: return &merge_;
    case kToolLine: return &line_;
    case kToolFace: return &face_;
    case kToolPan: return &pan_;
    case kToolZoom: return &zoom_;
    case kToolTextureMap: return &textureMap_;
    case kToolPickColor: return &pickColor_;
    case kToolFiducial: return &fiducial_;
    default: return nullptr;
  }
}

// Acts on the host's current tool only, so it must run before the host changes its tool id if the
// old tool is to be reset.
void vToolSet::ResetTools(vImageViewPort* view) {
  switch (host_.ToolId()) {
    case kToolLine: line_.Reset(view); break;
    case kToolMerge: vMergeTool::Reset(); break;
    case kToolSelect: select_.Reset(); break;
    default: break;
  }
}

vPointMark* vToolSet::LastPlacedMark() const { return g_lastPlacedMark.Get(); }

void vToolSet::ForgetLastPlacedMark() { g_lastPlacedMark.Clear(); }

vProjectImage* vToolSet::MergeFirstMarkPhoto() const { return vMergeTool::FirstMarkPhoto(); }

// Reaches only module words and static functions; a band or drag held inside a tool instance is
// not touched.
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
}
