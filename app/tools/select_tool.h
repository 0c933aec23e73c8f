#pragma once
// The select tool (tool 0): a click or a rubber band selects marks, lines,
// curves, faces and fiducials (Shift adds to the selection, Ctrl takes
// away); a drag that starts on a selected mark moves that mark. Its
// commands give the selection an axis or plane kind, make its axis a hint,
// flip the sense of its lines and curves and make its marks approximate.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "app/tools/mark_handle.h"
#include "geometry/point2d.h"

class vPointMark;

// g_selectState values.
enum vSelectState : int32_t { kSelectIdle = 0, kSelectPressed = 1, kSelectDragging = 2 };

extern int32_t g_selectState;
// The axis or plane kind the selection shows: 0-6, 7 for none or mixed.
extern int32_t g_selectAxisKind;
// The selected lines' axis is a hint.
extern int32_t g_selectHintOnly;
// The select tool's approximate switch.
extern int32_t g_selectApproximate;

class vSelectTool : public vImageTool {
 public:
  explicit vSelectTool(vToolHost& host);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  // Idle again: no band, no mark to drag; the selection's kind is read anew.
  void Reset();
  // The selection's common axis kind and hint flag into the module words.
  static void UpdateSelectionProperties();

  vPointMark* DragMark() const { return dragMark_.Get(); }
  bool IsBandActive() const { return bandActive_ != 0; }

 private:
  void RegisterCommands();
  void ApplyAxisKind();
  void ToggleBand(vImageViewPort& view);
  void SelectAtRelease(vImageViewPort& view, uint32_t keys, const v2DPoint& at);

  vIntPoint downPoint_{};
  v2DPoint downImagePoint_;
  // Held by its point, so that a mark deleted in the middle of a drag is
  // not moved.
  vMarkHandle dragMark_;
  vIntRect bandRect_{};
  int32_t bandActive_ = 0;
};
