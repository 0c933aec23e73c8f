#pragma once
// The point tool (tools 1 and 3): a click places a mark of a new point, of
// the same point as an existing one, of a point pair across two photos, or
// of a grid's lattice point. Its modes and the mark it works with are
// module-wide, so a pair may be finished in another project window.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "app/tools/mark_handle.h"

class vPointMark;

// g_pointMode values.
enum vPointMode : int32_t {
  kPointSingle = 0,
  kPointSamePick = 1,   // same point: waiting for the existing point
  kPointSamePlace = 2,  // same point: waiting for the other photo
  kPointPairFirst = 3,
  kPointPairSecond = 4,
  kPointKeepMarking = 5,  // the wizards: mark the given point in further photos
  kPointGrid = 6,
};

extern int32_t g_pointMode;
// The mark the tool works with.
extern vMarkHandle g_pointMark;
// The mark whose point is to be located in another photo: the photo views
// draw its guide segment.
extern vMarkHandle g_lastPlacedMark;
// New marks are approximate.
extern int32_t g_approximatePoints;

class vPointTool : public vImageTool {
 public:
  explicit vPointTool(vToolHost& host);

  // Deselects everything; the release places the mark at this press.
  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  // The wizards' way in: mark the given point in further photos (mode 5),
  // or start again.
  static void SetMode(int32_t mode, vPointMark* mark);

 private:
  void RegisterCommands();
  void SetPointMode(int32_t mode, int32_t editMode);

  vIntPoint downPoint_{};
};
