#pragma once
// The free-form curve tool (tool 6): clicks along a curve in one or more
// photos; the document's Done command puts them into a free-form curve,
// one trace per photo. Its tool bar chooses open or closed, planar or not
// and the plane kind. BuildCurveTrace also serves the sweep tool's curved
// path.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "model/vertex_chain.h"

class vFreeFormCurve;
class vProjectImage;

// The curve tool bar's settings, shared by the whole program.
extern int32_t g_curveClosed;
extern int32_t g_planarCurve;
// 0 skew, 4 XY, 5 YZ, 6 ZX.
extern int32_t g_curvePlaneKind;
// The ids of the points at which the curve being built starts and ends in
// every photo (0 for none): set by its first photo's trace.
extern int32_t g_curveStartPointId;
extern int32_t g_curveEndPointId;

class vCurveTool : public vImageTool {
 public:
  explicit vCurveTool(vToolHost& host);

  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;
  // Hints 905 (whether Done may run) and 904 (put the picks into the
  // document's pending curve).
  void OnToolHint(vImageViewPort& view, int32_t hint, void* object);

 private:
  void RegisterCommands();
};

// Builds a trace of the curve in the photo from the photo's picks of the
// list (more than three are needed). A trace whose ends are not the curve's
// start and end points is refused with a warning. True when built; the
// picks stay in the list either way.
bool BuildCurveTrace(vFreeFormCurve* curve, vProjectImage* photo, vVertexChain& picks);

// Whether the pick stands on a point that already lies on a curve or
// circle; such a pick is refused with a status message and deleted.
bool RefusePickOnCurve(vImageViewPort& view, vChainVertex* pick);

// Hint 905 for a view holding `picks` picks of which `needed` make a curve:
// lowers the document's ready state to 2 when too few, raises an unset one
// to 1 when enough.
void ReportCurveReady(int32_t picks, int32_t needed);
