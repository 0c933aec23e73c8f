#pragma once
// A further photo view for the image tools' tests: its own window and port
// in the tool scene's project window, joined to the document so that the
// document's hints reach it as they reach a photo view (the Done commands
// ask every view for its picks).

#include <vector>

#include "app/document_view.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "testing/tool_scene.h"

namespace tsy::testing {

class ToolView final : public vDocumentView {
 public:
  ToolView(ToolScene& scene, vPhoto* shown) : scene_(scene), port(window, &frame) {
    frame.tools = &scene.tools;
    frame.port = &port;
    port.OnSize(ToolScene::kWidth, ToolScene::kHeight);
    port.SetPhoto(shown);
    port.PreparePaint();
    scene.doc->AddView(this);
  }
  ~ToolView() override {
    if (scene_.doc) scene_.doc->RemoveView(this);
    port.SetPhoto(nullptr);
    port.DeletePicks();
  }
  ToolView(const ToolView&) = delete;
  ToolView& operator=(const ToolView&) = delete;

  void OnUpdate(vDocumentView*, int hint, void* object) override { port.OnUpdate(hint, object); }

  vIntPoint At(double x, double y) const {
    const v2DPoint p = port.ImageToWindow(v2DPoint(x, y));
    return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
  }
  // A click of the scene's current tool in this view.
  void Click(double x, double y) {
    const vIntPoint p = At(x, y);
    scene_.Tool().OnLButtonDown(port, kMouseLeftButton, p);
    scene_.Tool().OnLButtonUp(port, 0, p);
  }
  void Drag(double x0, double y0, double x1, double y1) {
    const vIntPoint from = At(x0, y0);
    const vIntPoint to = At(x1, y1);
    scene_.Tool().OnLButtonDown(port, kMouseLeftButton, from);
    scene_.Tool().OnMouseMove(port, kMouseLeftButton, to);
    scene_.Tool().OnLButtonUp(port, 0, to);
  }

 private:
  ToolScene& scene_;

 public:
  ToolWindow window;
  ToolFrame frame;
  vImageViewPort port;
};

// The project's curve objects of one kind, in list order.
template <class T>
std::vector<T*> CurvesOf() {
  std::vector<T*> found;
  for (vCurveObject* curve : *g_curves) {
    if (auto* kind = dynamic_cast<T*>(curve)) found.push_back(kind);
  }
  return found;
}

// A line of the kind between two marks of the photo, shown there.
inline vEdge* LineBetween(vPhoto* photo, int32_t kind, vPointMark* a, vPointMark* b) {
  vVertexChain ends;
  ends.AddTail(new vChainVertex(a->GetPosition(1), photo, a, nullptr, 0));
  ends.AddTail(new vChainVertex(b->GetPosition(1), photo, b, nullptr, 0));
  vEdge* line = CreateEdgeFromChain(kind, kKindNone, ends, nullptr, 2, 1);
  ends.DeleteAll();
  return line;
}

}  // namespace tsy::testing
