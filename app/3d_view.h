#pragma once
// The 3D preview without its window: the calculated model of the current
// project, solid with its materials and textures and, when switched on, as
// wireframe, in the general 3D view's camera. It follows the documents'
// update hints, releases the renderer's textures, and carries the View
// commands of the preview (zoom and background colour).

#include <cstdint>
#include <functional>
#include <optional>

#include "app/gview3d.h"
#include "geometry/color.h"

// What the preview reads of the program's settings: the background colour
// ("Default Colors" "background") and the "3D Window" switches. The window
// layer owns them; the preview writes the background when the person picks
// another.
struct v3DPreviewSettings {
  v3DPreviewSettings() { background.Set(0.5, 0.5, 0.5); }
  vColor background;
  int16_t showSolid = 1;
  int16_t showWire = 1;
};

class v3DView;

// The one preview view while it exists, and how many were built in this run.
extern v3DView* g_v3DView;
extern int32_t g_3DViewCount;

class v3DView : public GView3d {
 public:
  // The zoom of the All command, and the steps of Zoom In and Zoom Out.
  static constexpr double kZoomAll = 1.2;
  static constexpr double kZoomInFactor = 0.7;
  static constexpr double kZoomOutFactor = 1.4;
  // The scene is drawn in the mode that shows textures.
  static constexpr int kTexturedMode = 3;
  // "Your project uses more than 15 materials. ..."
  static constexpr int32_t kTooManyMaterialsText = 60371;

  explicit v3DView(v3DPreviewSettings& settings);
  ~v3DView() override;

  // Set-up once the window has its renderer: the scene is made again from
  // the project, the person is warned when the renderer keeps fewer
  // materials than the project uses, and the background comes from the
  // settings.
  void OnInitialUpdate() override;
  // 909 repaints; 916 fits the camera to the new model; 917 releases the
  // materials' renderer state so that they are registered again. Each
  // repaints; other hints are ignored.
  void OnUpdate(int32_t hint);
  // Before the window goes: the materials' textures are released.
  void DestroyWindow();

  void OnZoomAll() { SetZoom(kZoomAll); }
  void OnZoomIn() { SetZoom(Zoom() * kZoomInFactor); }
  void OnZoomOut() { SetZoom(Zoom() * kZoomOutFactor); }
  // The colour chooser is preset with the settings' background and gives
  // the new colour, or nothing on Cancel.
  using vColorChooser = std::function<std::optional<vColor>(const vColor& initial)>;
  void OnBackgroundColor(const vColorChooser& choose);

  // Releases every library material's texture and renderer slot, and
  // starts the slots again from 1.
  void ReleaseMaterials();

  vBoundingBox GetSceneBounds() override;
  vIntRect GetViewportRect() override;
  void RenderScene(vRenderSink& sink) override;

 private:
  v3DPreviewSettings& settings_;
};
