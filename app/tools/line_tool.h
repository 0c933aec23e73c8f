#pragma once
// The line tool (tool 4): a drag from one place to another draws a line
// between the points there, marking new points where there are none, with
// the line or plane kind chosen on its tool bar; in polyline mode each line
// starts where the last one ended. The extrude tool drives it too.

#include <cstdint>
#include <string>

#include "app/tools/image_tool.h"
#include "geometry/point2d.h"

class vEdge;
class vPoint;

// The kind of the next line: 0 skew, 1-3 the X, Y, Z axis, 4-6 the XY, YZ,
// ZX plane.
extern int32_t g_lineKind;
// The axis of a new X, Y or Z line is only a hint.
extern int32_t g_axisHintOnly;
// Each new line starts at the end of the previous one.
extern int32_t g_polyline;

class vLineTool : public vImageTool {
 public:
  explicit vLineTool(vToolHost& host);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort&) override { return 209; }

  // Forgets the polyline under way; in polyline mode an axis kind falls
  // back to skew. With a view, the view shows how to draw a line.
  void Reset(vImageViewPort* view);
  // The main frame's caption of the kind the next line gets.
  static void ShowPrompt();
  // The line made by the last drag, while it exists (the extrude tool
  // reads it); null when that drag made none.
  static vEdge* LastLine();
  // Forgets the last line (a new project).
  static void ForgetLastLine();

  bool IsLineStarted() const { return lineStarted_ != 0; }
  // Where the next line starts, in picture units.
  const v2DPoint& StartImagePoint() const { return startImagePoint_; }

 private:
  void RegisterCommands();
  void SetKind(int32_t kind, bool clearHint);
  // An axis drag gives the line it made or found its axis and the drag's
  // direction, unless the line has another kind, which it keeps. The prompt
  // to show next: how to draw a line, or which kind the line kept.
  std::string TakeDrawnAxis(vEdge& line, const vPoint* dragStart, bool made);
  // Toggles the rubber line from the start to endPoint_.
  void DrawRubberLine(vImageViewPort& view);

  int32_t lineStarted_ = 0;
  // The start is kept in picture units: a zoom or pan between the lines of
  // a polyline must not move it.
  v2DPoint startImagePoint_;
  vIntPoint endPoint_{};
  // The rubber line as drawn, so that it is erased exactly.
  bool rubberShown_ = false;
  vIntPoint rubberStart_{};
  vIntPoint rubberEnd_{};
};
