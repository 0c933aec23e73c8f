#pragma once
// The general 3D view without its window: a perspective camera fitted to
// the scene's box, a square viewport centred in the window, zoom, a
// trackball that turns the model about its centre, and the background. The
// window shows the picture that this state describes and forwards its size
// and mouse input; the scene itself is drawn by the derived view.

#include <cstdint>
#include <functional>

#include "app/matrix4.h"
#include "app/trackball.h"
#include "geometry/bounding_box.h"
#include "geometry/color.h"
#include "geometry/int_rect.h"
#include "geometry/shape3d.h"

class vRenderSink;

// What a 3D view asks of its window.
class vView3dHost {
 public:
  virtual ~vView3dHost() = default;
  // Asks for the picture to be drawn again; requests made before it is
  // drawn count as one, so fast mouse moves do not queue pictures.
  virtual void Repaint() = 0;
  // Runs the work with the renderer ready to take calls; false, without
  // running it, when the window has no renderer.
  virtual bool WithRenderer(const std::function<void(vRenderSink&)>& work) = 0;
  // Shows the text of the id to the person, with an OK button.
  virtual void ShowMessage(int32_t textId) = 0;

 protected:
  vView3dHost() = default;
};

// The square the scene is drawn into, in window pixels from the top left.
struct vViewport {
  int32_t left = 0;
  int32_t top = 0;
  int32_t side = 0;
};

class GView3d {
 public:
  // The zoom a view starts with, and the one the All command sets.
  static constexpr double kInitialZoom = 1.0;

  GView3d();
  GView3d(const GView3d&) = delete;
  GView3d& operator=(const GView3d&) = delete;
  virtual ~GView3d();

  void SetHost(vView3dHost* host) { host_ = host; }
  vView3dHost* Host() const { return host_; }

  // Once the window has its renderer: fits the camera and marks the view
  // initialised.
  virtual void OnInitialUpdate();
  // The window's new size in pixels; the viewport follows once the view is
  // initialised.
  void SetViewport(int32_t width, int32_t height);
  // Fits the camera to the scene's box at the current zoom, with the middle
  // of the scene's picture in the middle of the viewport.
  void BuildScene();
  // A smaller zoom comes closer. Refits the camera and repaints.
  void SetZoom(double zoom);
  double Zoom() const { return zoom_; }

  // The left mouse button in window pixels, y down as windows count it.
  void OnButtonDown(int32_t x, int32_t y);
  void OnMouseMove(int32_t x, int32_t y);
  void OnButtonUp(int32_t x, int32_t y);

  // The frame's content: the default material, then the scene.
  void Draw(vRenderSink& sink);

  // What the derived view fills in: the scene's box, the part of the window
  // the view may use (only its top and left count), the scene's drawing,
  // what a click picks when the trackball is off, and whether it is on.
  virtual vBoundingBox GetSceneBounds();
  virtual vIntRect GetViewportRect();
  virtual void RenderScene(vRenderSink& sink);
  virtual void OnPick(const vLine3d& ray);
  virtual bool IsTrackballEnabled();

  bool IsInitialized() const { return initialized_; }
  bool IsViewportSet() const { return viewportSet_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const vViewport& Viewport() const { return viewport_; }

  // The camera: the model matrix (the drag's turn, the rotation, then the
  // move of the scene's centre to the origin), the eye on -z looking
  // along +z with +y up, and the frustum.
  const vMatrix4& ModelMatrix() const { return model_; }
  const vMatrix4& Rotation() const { return rotation_; }
  vMatrix4 ViewMatrix() const;
  vMatrix4 ProjectionMatrix() const;
  // Half the frustum's width at 4 times this distance from the eye, which
  // stands 6 times it from the scene's centre.
  double FrustumScale() const { return scale_; }
  double NearPlane() const { return near_; }
  double FarPlane() const { return far_; }
  const v3DPoint& SceneCentre() const { return centre_; }
  // How far the frustum is shifted across and up, in halves of its width:
  // where the middle of the scene's picture would lie without the shift.
  double PanAcross() const { return pan_[0]; }
  double PanUp() const { return pan_[1]; }
  // The ray from the eye through a window pixel, in model coordinates.
  vLine3d PickRay(int32_t x, int32_t y) const;

  vColor background;

 protected:
  void RequestRepaint();

 private:
  void UpdateModelMatrix();
  void CentrePicture();

  vView3dHost* host_ = nullptr;
  bool initialized_ = false;
  bool viewportSet_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  vViewport viewport_;
  vMatrix4 model_;        // M
  vMatrix4 translation_;  // T
  vMatrix4 rotation_;     // R
  vMatrix4 drag_;         // D
  vTrackball trackball_;
  v3DPoint centre_;
  double zoom_ = kInitialZoom;
  double scale_ = 0.01;
  double near_ = 0.04;
  double far_ = 0.08;
  double pan_[2] = {0.0, 0.0};
};
