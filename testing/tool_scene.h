#pragma once
// What the image tools' tests stand on: an open document with two photos of
// painted pictures (600 x 400, four coloured quadrants), a photo view's port
// on the first photo in a 600 x 400 window, the project window's tool set
// and its host, and a person and dialogs that record what they were shown.
// Clicks are given at picture positions and turned into window points
// through the view, as the widget would.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "app/display_state.h"
#include "app/document.h"
#include "app/image_view_port.h"
#include "app/tools/image_tool_set.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace tsy::testing {

// The colours of the painted pictures' quadrants, left to right, top to
// bottom.
inline const QColor kQuadrantColors[4] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 40, 200),
                                          QColor(220, 200, 60)};

inline void PaintQuadrants(const std::string& path, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(0, 0, width / 2, height / 2, kQuadrantColors[0]);
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, kQuadrantColors[1]);
  painter.fillRect(0, height / 2, width / 2, height - height / 2, kQuadrantColors[2]);
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, kQuadrantColors[3]);
  painter.end();
  picture.save(QString::fromStdString(path));
}

class ToolWindow final : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect*, bool erase) override { (erase ? erasedPaints : paints)++; }
  void SetMouseCapture(bool capture) override {
    captured = capture;
    ++captureChanges;
  }
  void RefreshCursor() override { ++cursorRefreshes; }
  int paints = 0;
  int erasedPaints = 0;
  bool captured = false;
  int captureChanges = 0;
  int cursorRefreshes = 0;
};

class ToolFrame final : public vImageViewFrame {
 public:
  void SetStatusText(const std::string& text) override { status = text; }
  vImageTool* InputTool(int32_t mode) override { return tools ? tools->ToolFor(mode) : nullptr; }
  vPointMark* LastPlacedMark() const override { return tools ? tools->LastPlacedMark() : nullptr; }
  void ForgetLastPlacedMark() override {
    if (tools) tools->ForgetLastPlacedMark();
  }
  bool IsMergeTool() const override { return tools && tools->IsMergeTool(); }
  vProjectImage* MergeFirstMarkPhoto() const override { return tools ? tools->MergeFirstMarkPhoto() : nullptr; }
  void ResetTools() override {
    if (tools) tools->ResetTools(tools->Host().ToolId(), port);
  }
  void ForwardToolHint(vProjectImage*, int32_t hint, void* object) override {
    if (tools && port) tools->ForwardHint(tools->Host().ToolId(), *port, hint, object);
  }
  std::string status;
  vImageToolSet* tools = nullptr;
  vImageViewPort* port = nullptr;
};

// The project window's tool number; an edit-mode change is recorded and
// takes effect at once.
class ToolHostStandIn final : public vToolHost {
 public:
  int32_t ToolId() const override { return toolId; }
  void SetToolId(int32_t id) override { toolId = id; }
  void SetEditMode(int32_t mode) override {
    editModes.push_back(mode);
    toolId = mode;
  }
  int32_t toolId = 0;
  std::vector<int32_t> editModes;
};

class ToolScene {
 public:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 400;

  ToolScene() : port(window, &frame), tools(toolHost) {
    ResetImageToolState();
    host.dataFolder = dir.Path().string() + "/";
    doc = std::make_unique<vDoc>();
    PaintQuadrants((dir / "one.png").string(), kWidth, kHeight);
    PaintQuadrants((dir / "two.png").string(), kWidth, kHeight);
    photo = new vPhoto((dir / "one.png").string(), nullptr, nullptr, 0);
    other = new vPhoto((dir / "two.png").string(), nullptr, nullptr, 0);
    frame.tools = &tools;
    frame.port = &port;
    port.OnSize(kWidth, kHeight);
    port.SetPhoto(photo);
    doc->AddView(&hints);
    doc->SetModifiedFlag(false);
  }
  ~ToolScene() {
    CloseDocument();
    ResetImageToolState();
    g_currentMaterial = nullptr;
  }

  // Lets go of the photos and deletes the project (before a test empties a
  // library that the project's entities use).
  void CloseDocument() {
    if (!doc) return;
    port.SetPhoto(nullptr);
    port.DeletePicks();
    doc->RemoveView(&hints);
    doc.reset();
  }

  // The window point of a picture position in the view.
  vIntPoint At(double x, double y) const {
    const v2DPoint p = port.ImageToWindow(v2DPoint(x, y));
    return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
  }
  static vIntPoint Offset(const vIntPoint& p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

  // The view's mouse events for the current tool, as the photo view passes
  // them on.
  vImageTool& Tool() { return *tools.Current(); }
  void Press(const vIntPoint& p, uint32_t keys = 0) { Tool().OnLButtonDown(port, keys | kMouseLeftButton, p); }
  void Move(const vIntPoint& p, uint32_t keys = 0) { Tool().OnMouseMove(port, keys | kMouseLeftButton, p); }
  void Release(const vIntPoint& p, uint32_t keys = 0) { Tool().OnLButtonUp(port, keys, p); }
  void Click(const vIntPoint& p, uint32_t keys = 0) {
    Press(p, keys);
    Release(p, keys);
  }
  void Drag(const vIntPoint& from, const vIntPoint& to, uint32_t keys = 0) {
    Press(from, keys);
    Move(to, keys);
    Release(to, keys);
  }
  void Show(vPhoto* shown) { port.SetPhoto(shown); }

  // A new point with an exact mark at a picture position of the photo.
  static vPointMark* Mark(vPhoto* in, double x, double y) { return CreatePointWithMark(in, 0, kMarkExact, x, y); }

  ScratchDir dir;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  ScriptedPerson person;
  std::unique_ptr<vDoc> doc;
  vPhoto* photo = nullptr;
  vPhoto* other = nullptr;
  ToolWindow window;
  ToolFrame frame;
  vImageViewPort port;
  ToolHostStandIn toolHost;
  vImageToolSet tools;
  RecordingView hints;
};

}  // namespace tsy::testing
