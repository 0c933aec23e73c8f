/*
 * Carries out a project window's commands and tracks its current photo, leaving widgets, tools and
 * cursor to the host, port and tools it is given. The constructor registers a run handler, and
 * mostly an update handler, for each command; these read the edit mode and display mode from
 * globals at the time of the call. A photo change goes through SelectStation, which passes the
 * photo to the overview and the port and holds the wait cursor until SetViewPainted(true) arrives.
 * OnClose has to run before destruction, since the destructor does not release the photo.
 */
#include "app/project_window.h"

#include "app/command_ids.h"
#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_dialogs.h"
#include "app/document_host.h"
#include "app/edit_mode.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"

namespace {

// The photo views' zoom steps.
constexpr double kZoomInFactor = 0.5;
// The factors are reciprocal: 0.5 times 2.0 is 1, so a step in followed by a step out cancels
// unless the port limits one of them.
constexpr double kZoomOutFactor = 2.0;

// Kept apart from Usable because the Select command needs this test without needing a photo.
bool WizardOrCalculation(int mode) {
  return mode == kModeLensWizard || mode == kModeAreaWizard || mode == kModeCalculating;
}

// Walks the whole point list of the open project, so the Merge rule asks for it only after its
// cheaper conditions hold. Without an open project the count is 0, which leaves Merge disabled.
int CountNonStationPoints() {
  int count = 0;
  if (!g_project) return 0;
  for (vPoint* point : g_project->points) {
    if (!point->IsStation()) ++count;
  }
  return count;
}

}  // namespace

// A path that ends in a separator gives an empty name; one without a separator comes back whole.
std::string PictureFileName(const std::string& path) {
  const auto cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The handlers hold `this` and references into DocumentHost().Settings(), so the host must be in
// place before a window is built and its settings must outlive the window.
vProjectWindow::vProjectWindow(vDoc& doc, vProjectTools& tools, vProjectWindowHost& host)
    : doc_(doc), tools_(tools), host_(host) {
  RegisterCommands();
}

// A window destroyed before its photo was drawn still owes the host one EndWaitCursor.
vProjectWindow::~vProjectWindow() {
  if (waiting_) host_.EndWaitCursor();
}

// The slot is tested first, so the tools are never asked about a mode that has none. Command
// routing then ends without a tool.
vCommandTarget* vProjectWindow::CurrentTool() {
  if (ToolSlotOfMode(g_toolId) == vToolSlot::kNone) return nullptr;
  return tools_.ToolOfMode(g_toolId);
}

bool vProjectWindow::Usable() const { return photo_ && !WizardOrCalculation(g_toolId); }

// Any value but zero turns off the line, polygon, texture map, merge and pick color commands. The
// point command does not ask.
bool vProjectWindow::Unlocked() const { return doc_.reservedWord == 0; }

bool vProjectWindow::IsMergeTool() const { return g_toolId == kModeMerge; }

void vProjectWindow::RegisterCommands() {
  RegisterModeCommands();
  RegisterViewCommands();
  RegisterTipCommands();
}

void vProjectWindow::RegisterModeCommands() {
  // These three build update handlers. The mode is captured by value because the handlers outlive
  // this function, while g_toolId is read anew on each update.
  const auto radio = [](int mode) { return [mode](vCommandUI& ui) { ui.SetRadio(g_toolId == mode); }; };
  const auto drawing = [this](int mode) {
    return [this, mode](vCommandUI& ui) {
      ui.SetRadio(g_toolId == mode);
      ui.Enable(Usable() && g_displayMode == kDisplayAsInput && Unlocked());
    };
  };
  const auto disabled = [](int mode) {
    return [mode](vCommandUI& ui) {
      ui.SetRadio(g_toolId == mode);
      ui.Enable(false);
    };
  };

  // The leading :: is needed: inside the class the plain name would find the member SetEditMode.
  // Unlike Point, Merge and Line, this command leaves the selection alone.
  OnCommand(kCmdSelect, [this] {
    ::SetEditMode(kModeSelect);
    doc_.RefreshSelectionStatus();
  });
  OnUpdate(kCmdSelect, [](vCommandUI& ui) {
    ui.SetRadio(g_toolId == kModeSelect);
    ui.Enable(!WizardOrCalculation(g_toolId));
  });

  OnCommand(kCmdPoint, [this] {
    ::SetEditMode(kModePoint);
    DeselectAll(doc_);
    // The Approximate Point button shows the point tool's kind: up.
    DocumentHost().ShowApproximateButton(0);
    // Comes after DeselectAll, so the status describes the emptied selection.
    doc_.RefreshSelectionStatus();
  });
  OnUpdate(kCmdPoint, [this](vCommandUI& ui) {
    ui.SetRadio(g_toolId == kModePoint);
    ui.Enable(Usable() && g_displayMode == kDisplayAsInput);
  });

  OnCommand(kCmdMerge, [this] {
    ::SetEditMode(kModeMerge);
    // Picks left from an earlier merge must not pair with the first pick of this one.
    tools_.ResetMergeTool();
    g_showMarkedEverywhere = 0;
    DeselectAll(doc_);
  });
  OnUpdate(kCmdMerge, [this](vCommandUI& ui) {
    ui.SetRadio(g_toolId == kModeMerge);
    // A merge takes a pair: with one view, or with one point besides the station points, there is
    // nothing to join.
    ui.Enable(Usable() && doc_.ViewCount() >= 2 && CountNonStationPoints() >= 2 && Unlocked());
  });

  OnCommand(kCmdLine, [this] {
    ::SetEditMode(kModeLine);
    DeselectAll(doc_);
  });
  OnUpdate(kCmdLine, drawing(kModeLine));
  OnCommand(kCmdPolygon, [] { ::SetEditMode(kModeFace); });
  OnUpdate(kCmdPolygon, drawing(kModeFace));
  OnCommand(kCmdTextureMap, [] { ::SetEditMode(kModeTextureMap); });
  OnUpdate(kCmdTextureMap, drawing(kModeTextureMap));

  OnCommand(kCmdPickColor, [] { ::SetEditMode(kModePickColor); });
  OnUpdate(kCmdPickColor, [this](vCommandUI& ui) {
    ui.SetRadio(g_toolId == kModePickColor);
    // A color needs somewhere to go: a current material or at least one selected face. The display
    // mode does not matter here, unlike for the drawing tools.
    ui.Enable(Usable() && (g_currentMaterial || g_selectedFaces > 0) && Unlocked());
  });

  // The curve, circle, extrusion, revolution, sweep and fiducial tools are
  // not offered: their commands stay disabled.
  vSettings& settings = DocumentHost().Settings();
  OnCommand(kCmdCircleArc, [this, &settings] {
    StartTip(settings.tipCircle, kCircleTip);
    ::SetEditMode(kModeCircle);
    DeselectAll(doc_);
  });
  OnUpdate(kCmdCircleArc, disabled(kModeCircle));
  OnCommand(kCmdFreeFormCurve, [this, &settings] {
    StartTip(settings.tipCurve, kCurveTip);
    ::SetEditMode(kModeCurve);
    DeselectAll(doc_);
  });
  OnUpdate(kCmdFreeFormCurve, disabled(kModeCurve));
  // Extrude and Revolve start only their tip and leave the edit mode as it is. Like the other
  // disabled commands here, they still run when RunCommand is called directly.
  OnCommand(kCmdExtrude, [this, &settings] { StartTip(settings.tipExtrusion, kExtrusionTip); });
  OnUpdate(kCmdExtrude, disabled(kModeExtrude));
  OnCommand(kCmdRevolve, [this, &settings] { StartTip(settings.tipLathe, kRevolveTip); });
  OnUpdate(kCmdRevolve, disabled(kModeRevolve));
  OnCommand(kCmdSweep, [this] {
    ::SetEditMode(kModeSweep);
    DeselectAll(doc_);
  });
  OnUpdate(kCmdSweep, disabled(kModeSweep));
  OnCommand(kCmdFiducialMark, [] { ::SetEditMode(kModeFiducial); });
  OnUpdate(kCmdFiducialMark, disabled(kModeFiducial));

  OnCommand(kCmdPan, [this] { StartViewTool(kModePan); });
  // Asks only for a photo and not for Usable(), so panning stays enabled while a wizard or a
  // calculation is the current mode. Zoom follows the same rule.
  OnUpdate(kCmdPan, [this, radio](vCommandUI& ui) {
    radio(kModePan)(ui);
    ui.Enable(photo_ != nullptr);
  });
  OnCommand(kCmdZoom, [this] { StartViewTool(kModeZoom); });
  OnUpdate(kCmdZoom, [this, radio](vCommandUI& ui) {
    radio(kModeZoom)(ui);
    ui.Enable(photo_ != nullptr);
  });
}

void vProjectWindow::RegisterViewCommands() {
  OnCommand(kCmdZoomIn, [this] {
    if (port_) port_->ZoomByFactor(kZoomInFactor);
  });
  // The port is tested as well because it is null until the lower pane exists. Only zooming in has
  // a limit to ask about.
  OnUpdate(kCmdZoomIn, [this](vCommandUI& ui) { ui.Enable(photo_ && port_ && port_->CanZoomIn()); });
  OnCommand(kCmdZoomOut, [this] {
    if (port_) port_->ZoomByFactor(kZoomOutFactor);
  });
  OnUpdate(kCmdZoomOut, [this](vCommandUI& ui) { ui.Enable(photo_ != nullptr); });
  OnCommand(kCmdZoomAll, [this] {
    if (port_) port_->ZoomAll();
  });

  OnCommand(kCmdSelectImage, [this] { OnSelectImage(); });
  OnUpdate(kCmdSelectImage, [this](vCommandUI& ui) { ui.Enable(!doc_.images.IsEmpty()); });

  OnCommand(kCmdImageProperties, [this] {
    if (photo_) photo_->ShowProperties();
  });
  OnUpdate(kCmdImageProperties,
           [this](vCommandUI& ui) { ui.Enable(photo_ && g_toolId != kModeCalculating); });

  OnCommand(kCmdDelete, [this] { OnDelete(); });
  // Depends on the mode alone; whether anything is selected is not tested.
  OnUpdate(kCmdDelete, [](vCommandUI& ui) { ui.Enable(g_toolId == kModeSelect); });
}

void vProjectWindow::RegisterTipCommands() {
  vSettings& settings = DocumentHost().Settings();
  const struct {
    int id;
    int32_t vSettings::*flag;
  } tips[] = {{kCmdTipsCurves, &vSettings::tipCurve},
              {kCmdTipsExtrusion, &vSettings::tipExtrusion},
              {kCmdTipsRevolve, &vSettings::tipLathe},
              {kCmdTipsCircles, &vSettings::tipCircle}};
  for (const auto& tip : tips) {
    // Refers to the field inside the host's settings and not to the table, so the handlers stay
    // valid after the table and the loop are gone.
    int32_t& flag = settings.*(tip.flag);
    OnCommand(tip.id, [&flag] { flag = flag ? 0 : 1; });
    OnUpdate(tip.id, [&flag](vCommandUI& ui) {
      ui.Enable(false);
      ui.SetCheck(flag ? 1 : 0);
    });
  }
}

// With the flag off nothing is sent, so the views never get the "before" hint without the timer
// that leads to the "after" one in OnTimer.
void vProjectWindow::StartTip(int32_t& flag, int tipId) {
  if (!flag) return;
  doc_.UpdateAllViews(nullptr, kHintBeforeFileDialog);
  host_.StartTipTimer(tipId);
}

void vProjectWindow::OnTimer(int id) {
  // The timer's id doubles as the dialog's id, so no table is needed to find the tip.
  host_.RunTipsDialog(id);
  doc_.UpdateAllViews(nullptr, kHintAfterFileDialog);
}

// The previous mode is handed over before g_toolId is overwritten; the other way round the tool
// would return to itself. Going from Line to Pan passes kModePan and kModeLine. The mode is
// written directly because SetEditMode may reset the display mode, which panning and zooming must
// keep.
void vProjectWindow::StartViewTool(int mode) {
  tools_.RememberModeForViewTool(mode, g_toolId);
  g_toolId = mode;
}

void vProjectWindow::OnSelectImage() {
  vProjectImage* chosen = DocumentDialogs().ChooseImage(1);
  auto* photo = dynamic_cast<vPhoto*>(chosen);
  // A null choice and an image that is not a vPhoto both end here, before the wait cursor is
  // shown.
  if (!photo) return;
  // These calls can nest with SelectStation's own: after the end below, one begin may stay open
  // until the photo is drawn. The host therefore has to count them.
  host_.BeginWaitCursor();
  if (CheckPictureStatus(*photo)) SelectStation(photo);
  host_.EndWaitCursor();
}

void vProjectWindow::OnDelete() {
  host_.BeginWaitCursor();
  doc_.DeleteSelected(g_displayMode);
  doc_.SetModifiedFlag();
  // Sent last, so the views redraw from a model that no longer holds the deleted entities.
  doc_.UpdateAllViews(nullptr, kHintSelectionDropped);
  host_.EndWaitCursor();
}

// Call it only after the port has been given its next photo, as both callers do, so that this
// window's own view no longer counts. A photo another view shows keeps its buffer.
void vProjectWindow::ReleasePhoto(vPhoto* photo) {
  if (photo && photo->CountViews() < 1) photo->FreeBuffer();
}

void vProjectWindow::SelectStation(vPhoto* photo) {
  // Choosing the shown photo again must not clear the painted flags, since no new photo would
  // arrive to set them.
  if (photo == photo_) return;
  vPhoto* previous = photo_;
  photo_ = photo;
  viewPainted_ = false;
  overviewPainted_ = false;
  // The wait cursor stays until the photo view has drawn the new photo.
  if (photo && port_ && !waiting_) {
    // Set before the port gets the photo, so a paint reported from within SetPhoto still ends the
    // cursor. A second photo chosen before the first is drawn finds it set and begins no second
    // cursor.
    waiting_ = true;
    host_.BeginWaitCursor();
  }
  host_.ShowOverviewPhoto(photo);
  if (port_) port_->SetPhoto(photo);
  ReleasePhoto(previous);
  host_.SetTitle(Title());
}

std::string vProjectWindow::Title() const {
  return photo_ ? PictureFileName(photo_->Path()) : doc_.Title();
}

void vProjectWindow::OnClose() {
  vPhoto* photo = photo_;
  // Cleared before the port is told, with the photo kept in a local for the release. A second call
  // finds null and releases nothing.
  photo_ = nullptr;
  if (port_) port_->SetPhoto(nullptr);
  ReleasePhoto(photo);
}

void vProjectWindow::SelectFirstStation() {
  vPhoto* saved = nullptr;
  vPhoto* loaded = nullptr;
  vPhoto* last = nullptr;
  for (vPhoto* photo : doc_.photos) {
    // Passes over photos that another view already shows and those whose picture cannot be read.
    if (photo->CountViews() >= 1 || !photo->IsReadable()) continue;
    if (photo->shown) saved = photo;
    // A picture decoded in the background counts from when it was asked
    // for: the window shows the photo whose decode has begun.
    if (photo->FullBufferComing()) loaded = photo;
    last = photo;
  }
  // The saved photo wins, then one being loaded, then the last candidate; within each kind the
  // later photo in the list replaces the earlier. With no candidate the current photo stays.
  vPhoto* chosen = saved ? saved : loaded ? loaded : last;
  if (chosen) SelectStation(chosen);
}

void vProjectWindow::ShowObject(void* stepList) {
  // The cast is unchecked: callers must pass a vPhotoStepList or null. Nothing changes when the
  // current photo is already in the list; otherwise the first readable photo in it without a view
  // is shown.
  const auto* list = static_cast<const vPhotoStepList*>(stepList);
  if (!list || (photo_ && list->Contains(photo_))) return;
  for (vPhoto* photo : doc_.photos) {
    if (photo->CountViews() < 1 && photo->IsReadable() && list->Contains(photo)) {
      SelectStation(photo);
      return;
    }
  }
}

void vProjectWindow::ResetTools() { tools_.ResetTools(g_toolId); }

void vProjectWindow::SetEditMode(int32_t mode) { ::SetEditMode(mode); }

void vProjectWindow::ForwardToolHint(vProjectImage* photo, int32_t hint, void* object) {
  if (g_toolId == kModeCurve || g_toolId == kModeSweep) tools_.ForwardHint(g_toolId, photo, hint, object);
}

void vProjectWindow::SetViewPainted(bool painted) {
  viewPainted_ = painted;
  if (painted && waiting_) {
    // Cleared along with the end call, so later repaints do not end a cursor that was not begun. A
    // false value leaves the wait running.
    waiting_ = false;
    host_.EndWaitCursor();
  }
}

// Never returns more than the current row, so a hidden row stays hidden when the window grows. A
// row of 100 in a height of 200 needs 400, so it shrinks to 50.
int vProjectWindow::OverviewRowHeight(int currentRow, int height) {
  if (currentRow * 4 <= height) return currentRow;
  const int quarter = height / 4;
  return quarter < kSmallestOverview ? 0 : quarter;
}
