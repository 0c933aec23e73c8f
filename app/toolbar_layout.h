#pragma once
// The main frame's thirteen tool bars without their windows: the buttons of
// each (command, tool tip, check-box or not, separators and the places of
// the combo boxes and the line-kind label), which bars, combo boxes and the
// grid-point bar each edit mode shows, where a mode bar docks the first
// time, the tool-bar placement kept in the profile, and the layout numbers
// kept as text.

#include <optional>
#include <string>
#include <vector>

// In the order the main frame creates them.
enum class vToolbarId {
  kMain,
  kDraw,
  kDisplay,
  kCombo,
  kCurve,
  kCircle,
  kExtrude,
  kFace,
  kLine,
  kPoint,
  kRevolve,
  kMakeAxis,
  kSweep,
};
inline constexpr int kToolbarCount = 13;

// Control ids of what sits in a tool bar besides buttons.
inline constexpr int kObjectComboId = 1253;
inline constexpr int kMaterialComboId = 1194;
inline constexpr int kLineKindLabelId = 1619;

struct vToolbarItem {
  enum Kind { kButton, kCheck, kSeparator, kControl };
  Kind kind = kSeparator;
  int id = 0;               // the command, or the control's id
  const char* tip = "";     // the button's tool tip
  int widthTextId = 0;      // a control's width, as a layout text
};

struct vToolbarSpec {
  vToolbarId id;
  const char* title;
  std::vector<vToolbarItem> items;
};

// Every bar with its items, in creation order.
const std::vector<vToolbarSpec>& ToolbarSpecs();
const vToolbarSpec& ToolbarSpec(vToolbarId id);

// What an edit mode shows. The combo boxes and the Approximate Point button
// are enabled or disabled only where the mode says; elsewhere they keep
// their state.
struct vModeToolbars {
  bool visible[kToolbarCount] = {};
  bool gridBar = false;
  // 0: the material list has no blank entry (a material must be chosen).
  int materialBlank = 1;
  std::optional<bool> objectCombo;
  std::optional<bool> materialCombo;
  std::optional<bool> approximateButton;

  bool Shows(vToolbarId bar) const { return visible[static_cast<int>(bar)]; }
};
vModeToolbars ToolbarsForMode(int mode);

// Whether a bar belongs to edit modes (shown only in its modes, docked the
// first time it is shown), and the bar it then docks to the right of.
bool IsModeToolbar(vToolbarId bar);
vToolbarId FirstDockNeighbour(vToolbarId bar);

// The placement kept in the profile when the main frame goes: 2 when the
// draw bar floats, 1 when it starts at screen x 300 or further, else 0.
int ToolbarPlacement(bool drawBarFloats, int drawBarScreenX);

// A layout number kept as text (status pane width, combo widths...): the
// text of the id read as a number, else the fallback, and the log says which
// id could not be decoded.
int LayoutValue(int textId, int fallback);

// The layout texts and their fallbacks.
inline constexpr int kStatusPaneWidthText = 61004;
inline constexpr int kComboDropHeightText = 61005;
inline constexpr int kObjectComboWidthText = 61007;
inline constexpr int kMaterialComboWidthText = 61008;
inline constexpr int kLineKindWidthText = 61012;
int LayoutFallback(int textId);
