/*
 * Switches the program between tools and brings views, palettes, selection and display into line
 * with the new mode. SetEditMode drives it all: hints go to the current document's views, window
 * work goes to the installed host, and the mode itself ends up in g_toolId. Some hints go out
 * before g_toolId changes and some after, so the order of the steps matters.
 */
#include "app/edit_mode.h"

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/update_hints.h"

int g_toolId = kModeSelect;

namespace {

vEditModeHost* g_editModeHost = nullptr;

vEditModeHost& Host() {
  static vEditModeHost none;
  // With no host installed, the base class stands in: its queries answer false and its actions do
  // nothing, so callers need no null test.
  return g_editModeHost ? *g_editModeHost : none;
}

void SendHint(int hint) {
  if (vDoc* doc = vDoc::Current()) doc->UpdateAllViews(nullptr, hint);
}

void DropSelection() {
  if (vDoc* doc = vDoc::Current()) DeselectAll(*doc);
}

// Tools that start a new shape drop what was selected before.
bool StartsWithoutSelection(int mode) {
  return mode == kModePoint || mode == kModeLine || mode == kModeFace || mode == kModeFiducial;
}

}  // namespace

// Only the pointer is kept, so the host must outlive its use here or be replaced by null first.
void InstallEditModeHost(vEditModeHost* host) { g_editModeHost = host; }

vToolSlot ToolSlotOfMode(int mode) {
  switch (mode) {
    case kModeSelect: return vToolSlot::kSelect;
    case kModePoint:
    case kModeGridPoint: return vToolSlot::kPoint;
    case kModeMerge: return vToolSlot::kMerge;
    case kModeLine: return vToolSlot::kLine;
    case kModeCircle: return vToolSlot::kCircle;
    case kModeCurve: return vToolSlot::kCurve;
    case kModeFace: return vToolSlot::kFace;
    case kModeExtrude: return vToolSlot::kExtrude;
    case kModeRevolve: return vToolSlot::kRevolve;
    case kModeSweep: return vToolSlot::kSweep;
    case kModeLensWizard: return vToolSlot::kLensWizard;
    case kModeAreaWizard: return vToolSlot::kAreaWizard;
    case kModePan: return vToolSlot::kPan;
    case kModeZoom: return vToolSlot::kZoom;
    case kModeTextureMap: return vToolSlot::kTextureMap;
    case kModePickColor: return vToolSlot::kPickColor;
    case kModeFiducial: return vToolSlot::kFiducial;
    default: return vToolSlot::kNone;  // 10, 12, 20 and anything else
  }
}

void SetEditMode(int mode) {
  vEditModeHost& host = Host();
  SendHint(kHintGuideForget);
  if (StartsWithoutSelection(mode)) DropSelection();

  if (mode != kModePrimitive && host.IsPrimitivePaletteOpen()) host.ClosePrimitivePalette();
  if (mode == kModePrimitive) {
    if (!host.IsPrimitivePaletteOpen()) host.OpenPrimitivePalette();
    DropSelection();
  }
  if (mode != kModePickColor && host.IsPickColorWindowOpen()) host.ClosePickColorWindow();
  if (mode == kModePickColor && !host.IsPickColorWindowOpen()) host.OpenPickColorWindow();

  // g_toolId still holds the old mode here. It is set before the hint so that a view reading it
  // during the update finds the new one.
  if (g_toolId == kModeMerge) {
    if (mode != kModeMerge) g_showMarkedEverywhere = 1;
    g_toolId = mode;
    SendHint(kHintModelEdited);
  }

  host.ForgetLastPlacedMark();
  g_toolId = mode;
  SendHint(kHintDropPicks);
  host.ShowToolbarsForMode(mode);

  // Going from Select to Line (4) while another display is on switches to the entered coordinates;
  // Select and Pan leave the display alone.
  if (mode != kModeSelect && mode != kModePan && g_displayMode != kDisplayAsInput) {
    g_displayMode = kDisplayAsInput;
    SendHint(kHintModelEdited);
    host.SetStatusText(0, kDisplayResetText);
  }
}
