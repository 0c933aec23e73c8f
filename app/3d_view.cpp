#include "app/3d_view.h"

#include "app/update_hints.h"
#include "geometry/render_sink.h"
#include "model/entity_lists.h"
#include "model/library_material.h"
#include "model/project.h"

v3DView* g_v3DView = nullptr;
int32_t g_3DViewCount = 0;

namespace {

// The left edge of the part of the window the preview uses.
constexpr int32_t kViewportLeft = 4;
// The triangle edges of the diagnostics stay off in the preview.
constexpr int16_t kShowTriangleEdges = 0;

// Stands in for the renderer once its context is gone: the materials forget
// what it held for them.
class vGoneRenderer : public vRenderSink {
 public:
  void Line(const vFloat3&, const vFloat3&, const vColor&) override {}
  void Triangle(const vFloat3&, const vFloat3&, const vFloat3&, const vColor&) override {}
};

}  // namespace

v3DView::v3DView(v3DPreviewSettings& settings) : settings_(settings) {
  g_v3DView = this;
  ++g_3DViewCount;
}

v3DView::~v3DView() {
  if (g_v3DView == this) g_v3DView = nullptr;
}

void v3DView::OnInitialUpdate() {
  if (g_project) g_project->sceneOutOfDate = 1;
  int32_t slotCount = vRenderSink::kDefaultMaterialSlots;
  if (Host()) {
    Host()->WithRenderer([&slotCount](vRenderSink& sink) { slotCount = sink.MaterialSlots(); });
  }
  // The renderer's slot 0 is its own default material.
  if (g_project && Host() && g_project->CountMaterialUses() > slotCount - 1) {
    Host()->ShowMessage(kTooManyMaterialsText);
  }
  background = settings_.background;
  GView3d::OnInitialUpdate();
}

void v3DView::OnUpdate(int32_t hint) {
  switch (hint) {
    case kHint3DModeChanged:
      break;
    case kHintCalculated:
      BuildScene();
      break;
    case kHintMaterialsChanged:
      ReleaseMaterials();
      break;
    default:
      return;
  }
  // A hint comes after a change the picture shows: draw it again now, not
  // at the next unrelated paint.
  RequestRepaint();
}

void v3DView::DestroyWindow() { ReleaseMaterials(); }

void v3DView::OnBackgroundColor(const vColorChooser& choose) {
  if (const std::optional<vColor> chosen = choose(settings_.background)) {
    settings_.background = *chosen;
  }
  background = settings_.background;
  RequestRepaint();
}

void v3DView::ReleaseMaterials() {
  auto release = [](vRenderSink& sink) {
    for (vLibraryMaterial* material : g_materials) material->FreeTexture(sink);
    g_nextRendererSlot = 1;
  };
  if (!Host() || !Host()->WithRenderer(release)) {
    vGoneRenderer gone;
    release(gone);
  }
}

vBoundingBox v3DView::GetSceneBounds() {
  if (!g_project) return vBoundingBox();
  return g_project->BoundingBox(settings_.showSolid, settings_.showWire);
}

vIntRect v3DView::GetViewportRect() {
  vIntRect rect = GView3d::GetViewportRect();
  rect.left = kViewportLeft;
  rect.top = 0;
  return rect;
}

void v3DView::RenderScene(vRenderSink& sink) {
  if (!g_project) return;
  g_project->RenderScene(sink, kTexturedMode, settings_.showSolid, settings_.showWire,
                         kShowTriangleEdges);
}
