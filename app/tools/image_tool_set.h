#pragma once
// The image tools of one project window, one of each, and what the window
// asks of them as a whole: the tool of a tool number (for the photo view's
// mouse input and for the commands that nothing else handles), the reset
// of the current tool's pending state on hint 914, the tool the pan and
// zoom tools hand back to, and the marks the photo views draw guides and
// candidates for.

#include <cstdint>

#include "app/project_window.h"
#include "app/tools/circle_tool.h"
#include "app/tools/curve_tool.h"
#include "app/tools/extrude_tool.h"
#include "app/tools/face_tool.h"
#include "app/tools/fiducial_tool.h"
#include "app/tools/image_tool.h"
#include "app/tools/line_tool.h"
#include "app/tools/merge_tool.h"
#include "app/tools/pan_tool.h"
#include "app/tools/pick_color_tool.h"
#include "app/tools/point_tool.h"
#include "app/tools/revolve_tool.h"
#include "app/tools/select_tool.h"
#include "app/tools/sweep_tool.h"
#include "app/tools/texture_map_tool.h"
#include "app/tools/wizard_tool.h"
#include "app/tools/zoom_tool.h"

class vImageViewPort;
class vPointMark;
class vProjectImage;

class vImageToolSet final : public vProjectTools {
 public:
  explicit vImageToolSet(vToolHost& host = ProgramToolHost());
  vImageToolSet(const vImageToolSet&) = delete;
  vImageToolSet& operator=(const vImageToolSet&) = delete;

  // The tool of a tool number, or null for the numbers that no tool of the
  // project window serves (the palette, tool 12, a calculation). The
  // wizards' numbers have a tool that hands the clicks to their controller.
  vImageTool* ToolFor(int32_t id);
  // The same as the command target the project window routes to.
  vCommandTarget* ToolOfMode(int mode) override { return ToolFor(mode); }
  vImageTool* ImageToolOfMode(int mode) override { return ToolFor(mode); }
  // The tool of the current tool number.
  vImageTool* Current() { return ToolFor(host_.ToolId()); }
  vToolHost& Host() const { return host_; }

  // Hint 914: the tool of the mode drops what it has pending, and the
  // extrude tool starts over whatever the mode; with a view, the line tool
  // says there how to start a line.
  void ResetTools(int mode) override { ResetTools(mode, nullptr); }
  void ResetTools(int mode, vImageViewPort* view);
  // A hint the photo view leaves to the tool of the mode: the curve and
  // sweep tools take 904 and 905 with the view's picks; others ignore it.
  void ForwardHint(int mode, vImageViewPort& view, int hint, void* object);
  // The Merge command starts the merge tool afresh.
  void ResetMergeTool() override { vMergeTool::Reset(); }
  // The Pan and Zoom commands: the tool (15 or 16) hands the mouse back to
  // the previous mode when its drag is done.
  void RememberModeForViewTool(int viewMode, int previousMode) override;

  // The point tool's last placed mark (its guide segment) and its forgetting.
  vPointMark* LastPlacedMark() const override;
  void ForgetLastPlacedMark() override;
  // While the merge tool is current and has picked its first point, that
  // mark's photo.
  bool IsMergeTool() const { return host_.ToolId() == kModeMerge; }
  vProjectImage* MergeFirstMarkPhoto() const override;

  vSelectTool& Select() { return select_; }
  vPointTool& Point() { return point_; }
  vMergeTool& Merge() { return merge_; }
  vLineTool& Line() { return line_; }
  vFaceTool& Face() { return face_; }
  vPanTool& Pan() { return pan_; }
  vZoomTool& Zoom() { return zoom_; }
  vTextureMapTool& TextureMap() { return textureMap_; }
  vPickColorTool& PickColor() { return pickColor_; }
  vFiducialTool& Fiducial() { return fiducial_; }
  vCurveTool& Curve() { return curve_; }
  vCircleTool& Circle() { return circle_; }
  vSweepTool& Sweep() { return sweep_; }
  vExtrudeTool& Extrude() { return extrude_; }
  vRevolveTool& Revolve() { return revolve_; }
  vWizardTool& LensWizard() { return lensWizard_; }
  vWizardTool& AreaWizard() { return areaWizard_; }

 private:
  vToolHost& host_;
  vFaceTool face_;
  vFiducialTool fiducial_;
  vLineTool line_;
  vPickColorTool pickColor_;
  vMergeTool merge_;
  vPointTool point_;
  vSelectTool select_;
  vTextureMapTool textureMap_;
  vPanTool pan_;
  vZoomTool zoom_;
  vCurveTool curve_;
  vCircleTool circle_;
  vSweepTool sweep_;
  vExtrudeTool extrude_;
  vRevolveTool revolve_;
  vWizardTool lensWizard_;
  vWizardTool areaWizard_;
};

// Every module-wide word of the tools at its starting value (a test's
// fresh start; the program starts there).
void ResetImageToolState();
