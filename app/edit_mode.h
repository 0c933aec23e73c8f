#pragma once
// The program's one edit mode: the tool number 0 to 20 that says which tool
// gets the photo views' mouse input and the commands nothing else handles.
// SetEditMode is the one place that switches it with all its side effects;
// only the pan and zoom tools (15, 16), the Calculate 3D dialog (20 and the
// restore after it) and the closing area wizard (0) write g_toolId directly.

#include <string>

enum vEditMode : int {
  kModeSelect = 0,
  kModePoint = 1,
  kModeMerge = 2,
  kModeGridPoint = 3,
  kModeLine = 4,
  kModeCircle = 5,
  kModeCurve = 6,
  kModeFace = 7,
  kModeExtrude = 8,
  kModeRevolve = 9,
  kModePrimitive = 10,  // no tool: the primitive palette
  kModeSweep = 11,
  kModeUnused = 12,
  kModeLensWizard = 13,
  kModeAreaWizard = 14,
  kModePan = 15,
  kModeZoom = 16,
  kModeTextureMap = 17,
  kModePickColor = 18,
  kModeFiducial = 19,
  kModeCalculating = 20,  // no tool: a calculation is running
};

extern int g_toolId;

// The tool a mode hands the photo views' input and the unhandled commands.
enum class vToolSlot {
  kNone,
  kSelect,
  kPoint,
  kMerge,
  kLine,
  kCircle,
  kCurve,
  kFace,
  kExtrude,
  kRevolve,
  kSweep,
  kLensWizard,
  kAreaWizard,
  kPan,
  kZoom,
  kTextureMap,
  kPickColor,
  kFiducial,
};
vToolSlot ToolSlotOfMode(int mode);

// What the switch reaches besides the document: the two palette windows,
// the point tool's guide mark, the main frame's tool bars and status line.
// The window layer installs one; without it those steps do nothing.
class vEditModeHost {
 public:
  virtual ~vEditModeHost() = default;
  virtual bool IsPrimitivePaletteOpen() const { return false; }
  virtual void OpenPrimitivePalette() {}
  virtual void ClosePrimitivePalette() {}
  virtual bool IsPickColorWindowOpen() const { return false; }
  virtual void OpenPickColorWindow() {}
  virtual void ClosePickColorWindow() {}
  virtual void ForgetLastPlacedMark() {}
  virtual void ShowToolbarsForMode(int mode) { (void)mode; }
  virtual void SetStatusText(int pane, const std::string& text) {
    (void)pane;
    (void)text;
  }
};

// Installs the host (null: none); the caller keeps ownership.
void InstallEditModeHost(vEditModeHost* host);

// Switches the edit mode: the guide segment is forgotten, the selection
// dropped where the new tool starts afresh, the palettes follow the mode,
// leaving Merge shows the marks everywhere again, the views drop their
// picks, the tool bars follow, and every mode but Select and Pan shows the
// entered coordinates ("Display reset to AS INPUT"). The hints go to the
// open document's views; without a document only the mode and the tool
// bars change.
void SetEditMode(int mode);

inline constexpr char kDisplayResetText[] = "Display reset to AS INPUT";
