#pragma once
// The merge tool (tool 2): joins a point marked in one photo with the same
// point marked separately in another, or a curve traced in one photo with
// the same curve traced in another. A first click picks the point or curve,
// a second one in another photo names its twin.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "app/tools/mark_handle.h"
#include "geometry/point2d.h"

class vCurveObject;
class vCurveTrace;
class vProjectImage;

// g_mergeState values.
enum vMergeState : int32_t { kMergeIdle = 0, kMergePointPicked = 1, kMergeCurvePicked = 2 };

extern int32_t g_mergeState;
// The first point's mark.
extern vMarkHandle g_mergeMark;
// The first curve trace with its curve object, and the second ones.
extern vCurveTrace* g_mergeTrace;
extern vCurveObject* g_mergeCurve;
extern vCurveTrace* g_mergeTrace2;
extern vCurveObject* g_mergeCurve2;

class vMergeTool : public vImageTool {
 public:
  explicit vMergeTool(vToolHost& host);

  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  // Forgets every pick.
  static void Reset();
  // The second curve object joins the first; the picks are forgotten
  // either way.
  static void MergeCurves();
  // The photo of the first point's mark while one is picked (the photo
  // views zoom to the candidates around it).
  static vProjectImage* FirstMarkPhoto();

 private:
  void RegisterCommands();
  void PickFirst(vImageViewPort& view, const v2DPoint& at);
  void PickSecondPoint(vImageViewPort& view, const v2DPoint& at);
  void PickSecondCurve(vImageViewPort& view, const v2DPoint& at);
};
