/*
 * Holds the menu bars and key tables as static data, with small helpers that cut item and prompt
 * texts apart. I, Sep, Recent and Sub make the items, the two Make functions assemble the bars,
 * and the public accessors build each table on its first call and return the same one from then
 * on. The shortcut after a tab in an item text is only a label; the key itself is bound in the
 * accelerator tables, so a changed shortcut has to be changed in both places.
 */
#include "app/main_menus.h"

#include "app/command_ids.h"
#include "resources/text_table.h"

namespace {

vMenuItem I(int id, const char* text) { return {id, text, {}, false}; }
// A default item has id 0 and no items, which is what marks a separator.
vMenuItem Sep() { return {}; }
// One item stands for the whole recent-file list; the flag, not the text, marks the place.
vMenuItem Recent() { return {kCmdRecentFile1, "Recent File", {}, true}; }
// The id is 0 as in a separator, so the items must not be empty or the two could not be told
// apart.
vMenuItem Sub(const char* text, std::vector<vMenuItem> items) { return {0, text, std::move(items), false}; }

std::vector<vMenu> MakeNoProjectMenus() {
  return {
      {"&File",
       {I(kCmdNewProject, "&New Project...\tCtrl+N"), I(kCmdFileOpen, "&Open Project...\tCtrl+O"), Sep(),
        I(kCmdFilePrintSetup, "P&rint Setup..."), Sep(), Recent(), Sep(), I(kCmdAppExit, "E&xit")}},
      {"&View", {I(kCmdViewToolbar, "&Toolbar"), I(kCmdViewStatusBar, "&Status Bar")}},
      {"&Help",
       {I(kCmdHelpIndex, "&Index"), I(kCmdHelpUsing, "&Using Help"), Sep(),
        I(kCmdAppAbout, "&About TSY...")}},
  };
}

// Two items show Ins as their shortcut, under two command names; the accelerator table gives the
// key to kCmdInsertPhoto.
std::vector<vMenu> MakeProjectMenus() {
  return {
      {"&File",
       {I(kCmdNewProject, "&New Project...\tCtrl+N"), I(kCmdFileOpen, "&Open Project...\tCtrl+O"),
        I(kCmdFileClose, "&Close Project"), Sep(), I(kCmdFileSave, "&Save Project\tCtrl+S"),
        I(kCmdFileSaveAs, "Save  Project &As..."), Sep(), I(kCmdAddImage, "Add Image to Project...\tIns"),
        I(kCmdCalculate3D, "Calculate &3D\tF3"), I(kCmdExport, "Export..."), Sep(), Recent(), Sep(),
        I(kCmdAppExit, "E&xit")}},
      {"&Edit",
       {I(kCmdDelete, "&Delete\tDel"), Sep(), I(kCmdProperties, "Properties..."),
        I(kCmdMaterialProperties, "Material Properties..."), I(kCmdObjectProperties, "Object Properties..."),
        Sep(), I(kCmdSelect, "Select"), I(kCmdSelectAll, "Select All")}},
      {"&Draw",
       {I(kCmdPoint, "&Point\tP"), I(kCmdLine, "&Line\tL"), I(kCmdFreeFormCurve, "Free-Form Curve\tB"),
        I(kCmdCircleArc, "&Circle/Arc\tC"), I(kCmdPolygon, "Polygon\tF"), I(kCmdExtrude, "&Extrude\tE"), Sep(),
        I(kCmdMerge, "&Merge\tM"), Sep(), I(kCmdPickColor, "Pick Color"), I(kCmdTextureMap, "Texture Map")}},
      {"&Make",
       {I(kCmdMakeColinear, "Colinear"), I(kCmdMakeCoplanar, "Coplanar"), I(kCmdMakeEqualLength, "Equal Length"),
        I(kCmdMakeParallel, "Parallel"), I(kCmdMakePerpendicular, "Perpendicular"), Sep(),
        I(kCmdPutBehind, "Behind")}},
      {"&View",
       {I(kCmdViewToolbar, "&Toolbar"), I(kCmdViewStatusBar, "&Status Bar"), Sep(),
        I(kCmdAsInput, "As &Input\tI"), I(kCmdAsCalculated, "As Calc&ulated\tU"), Sep(),
        I(kCmdSelectImage, "Select Image...\tF2"), I(kCmdNextImage, "Next Image\tPgUp"),
        I(kCmdPriorImage, "Prior Image\tPgDn"), Sep(), I(kCmdPan, "Pa&n\tN"), I(kCmdZoom, "&Zoom\tZ"),
        I(kCmdZoomIn, "Zoom In\t+"), I(kCmdZoomOut, "Zoom Out\t-"), I(kCmdZoomAll, "&All\tA"), Sep(),
        I(kCmdImageProperties, "Properties...\tD"), I(kCmdFilter, "Filter..."), Sep(),
        I(kCmd3DBackgroundColor, "3D Background Color..."), I(kCmd3DSolid, "3D Solid"),
        I(kCmd3DWireframe, "3D Wireframe")}},
      {"&Insert",
       {I(kCmdInsertPhoto, "Photo...\tIns"), I(kCmdInsertObject, "Object..."), I(kCmdInsertGrid, "Grid..."),
        I(kCmdInsertMaterial, "Material..."), I(kCmdInsertStation, "Station..."),
        I(kCmdCameraLens, "Camera Lens...")}},
      {"&Tools",
       {I(kCmdVerifyPoints, "Verify Points..."), I(kCmdSettings, "Settings..."), Sep(),
        I(kCmdCalibrateLens, "Calibrate Camera Lens...")}},
      {"&Window",
       {I(kCmdWindowNew, "&New Window"), I(kCmdWindowCascade, "&Cascade"), I(kCmdWindowTile, "&Tile"),
        I(kCmdWindowArrange, "&Arrange Icons"), I(kCmdWindowSplit, "S&plit"), Sep(),
        I(kCmdProjectTree, "Project"), I(kCmd3DPreview, "3D Preview\tF4")}},
      {"&Help",
       {I(kCmdHelpIndex, "&Index"), I(kCmdHelpUsing, "&Using Help"), Sep(),
        Sub("Tutorials",
            {I(kCmdTutorial1, "Starting with one photo"), I(kCmdTutorial2, "Adding texture mapping"),
             I(kCmdTutorial3, "Adding a second photo"), I(kCmdTutorial4, "Working with multiple photos"),
             I(kCmdTutorial5, "Curves, circles and extrusion")}),
        Sub("Show Tips for",
            {I(kCmdTipsCircles, "Circles"), I(kCmdTipsCurves, "Curves"), I(kCmdTipsExtrusion, "Extrusion")}),
        Sep(), I(kCmdAppAbout, "&About Tessary...")}},
  };
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the reference
// or to items inside it.
const std::vector<vMenu>& NoProjectMenus() {
  static const std::vector<vMenu> menus = MakeNoProjectMenus();
  return menus;
}

const std::vector<vMenu>& ProjectMenus() {
  static const std::vector<vMenu> menus = MakeProjectMenus();
  return menus;
}

// Cut, copy, paste and undo keep their keys in the tables, as the program
// always had them, though nothing handles those commands.
const std::vector<vAccelerator>& NoProjectAccelerators() {
  // Undo, cut, copy and paste have two keys each. Ctrl+S is bound although the short menu has no
  // save item, so kCmdFileSave can arrive while no project is open.
  static const std::vector<vAccelerator> keys = {
      {"Ctrl+N", kCmdFileNew},         {"Ctrl+O", kCmdFileOpen},      {"Ctrl+S", kCmdFileSave},
      {"Ctrl+P", kCmdFilePrint},       {"Ctrl+Z", kCmdEditUndo},      {"Ctrl+X", kCmdEditCut},
      {"Ctrl+C", kCmdEditCopy},        {"Ctrl+V", kCmdEditPaste},     {"Alt+Backspace", kCmdEditUndo},
      {"Shift+Del", kCmdEditCut},      {"Ctrl+Ins", kCmdEditCopy},    {"Shift+Ins", kCmdEditPaste},
      {"F6", kCmdNextPane},            {"Shift+F6", kCmdPrevPane},    {"Shift+F1", kCmdContextHelp},
      {"F1", kCmdHelp},                {"Esc", kCmdCancelEditing},
  };
  return keys;
}

const std::vector<vAccelerator>& ProjectAccelerators() {
  // The drawing tools' keys are bare letters, such as L for kCmdLine. The names follow Qt's
  // spelling, so PgDown here is the key that the menu label shows as PgDn.
  static const std::vector<vAccelerator> keys = {
      {"+", kCmdZoomIn},        {"-", kCmdZoomOut},          {"A", kCmdZoomAll},        {"B", kCmdFreeFormCurve},
      {"C", kCmdCircleArc},     {"D", kCmdImageProperties},  {"E", kCmdExtrude},        {"F", kCmdPolygon},
      {"I", kCmdAsInput},       {"L", kCmdLine},             {"M", kCmdMerge},          {"N", kCmdPan},
      {"Ctrl+N", kCmdFileNew},  {"Ctrl+O", kCmdFileOpen},    {"P", kCmdPoint},          {"Ctrl+P", kCmdFilePrint},
      {"Ctrl+S", kCmdFileSave}, {"U", kCmdAsCalculated},     {"Del", kCmdDelete},       {"Esc", kCmdCancelEditing},
      {"F1", kCmdHelp},         {"Shift+F1", kCmdContextHelp}, {"F2", kCmdSelectImage}, {"F3", kCmdCalculate3D},
      {"F4", kCmd3DPreview},    {"F6", kCmdNextPane},        {"Shift+F6", kCmdPrevPane}, {"Ins", kCmdInsertPhoto},
      {"PgDown", kCmdPriorImage}, {"PgUp", kCmdNextImage},   {"Z", kCmdZoom},
  };
  return keys;
}

// Without a tab, find returns npos and substr keeps the whole text. The "&" stays in: "&Point\tP"
// gives "&Point".
std::string MenuItemLabel(const std::string& text) { return text.substr(0, text.find('\t')); }

std::string MenuItemShortcut(const std::string& text) {
  const auto tab = text.find('\t');
  // The test for npos is needed: npos + 1 wraps to 0, which would return the whole text as the
  // shortcut.
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Maps a recent file's id to the first one before the lookup, so only kCmdRecentFile1 needs an
// entry. The upper bound is exclusive: kCmdRecentFile1 + kRecentFileCount is looked up as itself.
std::string CommandPrompt(int id) {
  // The recent files share one prompt.
  if (id > kCmdRecentFile1 && id < kCmdRecentFile1 + kRecentFileCount) id = kCmdRecentFile1;
  const std::string text = LoadText(id);
  // An entry of a single line has no line break to find and is returned whole.
  return text.substr(0, text.find('\n'));
}
