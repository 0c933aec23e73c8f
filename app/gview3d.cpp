#include "app/gview3d.h"

#include <algorithm>
#include <cmath>

#include "geometry/render_sink.h"

namespace {

// The turn the model is first seen in: from in front, to the left and a
// little above, with the model's z axis upwards.
const vMatrix4 kInitialRotation = vMatrix4::FromRows({{
    {-0.838872, 0.522168, 0.153734, 0.0},
    {0.305907, 0.218635, 0.926617, 0.0},
    {0.450238, 0.824342, -0.343142, 0.0},
    {0.0, 0.0, 0.0, 1.0},
}});

// The camera in units of the frustum scale a: the eye stands 6a from the
// scene's centre and the frustum is a wide at 4a, so the field of view
// stays the same whatever the zoom.
constexpr double kEyeDistance = 6.0;
constexpr double kNearDistance = 4.0;
constexpr double kFarDistance = 8.0;
constexpr double kSmallestScale = 0.01;
// The near plane never comes closer than this part of the far plane's
// distance, so the depth buffer keeps its resolution with the eye inside
// the model.
constexpr double kNearestFraction = 1e-4;

// The renderer's default material, which lights what has no material.
void SetDefaultMaterial(vRenderSink& sink) {
  constexpr int32_t kSlot = 0;
  const float ambient[] = {0.15f, 0.03f, 0.12f};
  const float diffuse[] = {0.7f, 0.12f, 0.4f, 1.0f};
  const float specular[] = {1.0f, 0.1f, 0.1f};
  const float shininess[] = {100.0f};
  sink.SetMaterialProperty(kSlot, vMaterialProperty::kAmbient, ambient);
  sink.SetMaterialProperty(kSlot, vMaterialProperty::kDiffuse, diffuse);
  sink.SetMaterialProperty(kSlot, vMaterialProperty::kSpecular, specular);
  sink.SetMaterialProperty(kSlot, vMaterialProperty::kShininess, shininess);
  sink.SelectMaterial(kSlot);
}

// The inverse of a matrix that only turns and moves.
vMatrix4 RigidInverse(const vMatrix4& m) {
  vMatrix4 inverse = m.Transposed();
  for (int c = 0; c < 3; ++c) inverse(3, c) = 0.0;
  const v3DVector moved = inverse.Turn(v3DVector(m(0, 3), m(1, 3), m(2, 3)));
  inverse(0, 3) = -moved.x;
  inverse(1, 3) = -moved.y;
  inverse(2, 3) = -moved.z;
  return inverse;
}

// Where the scene's drawing lands in the viewport before the picture is
// centred: the extent of every vertex drawn, in viewport halves (-1 to 1
// across and up). It takes no material slot and no texture, so the
// materials stay registered with the real renderer only.
class vPictureExtent final : public vRenderSink {
 public:
  vPictureExtent(const vMatrix4& toEye, double nearPlane, double farPlane)
      : toEye_(toEye), near_(nearPlane), far_(farPlane) {}

  int32_t MaterialSlots() const override { return 0; }
  void Line(const vFloat3& from, const vFloat3& to, const vColor&) override {
    Take(from);
    Take(to);
  }
  void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c, const vColor&) override {
    Take(a);
    Take(b);
    Take(c);
  }
  void Triangles(const vTriangleArrays& arrays, const vColor&) override {
    for (const uint32_t corner : arrays.corners) {
      if (corner < arrays.positions.size()) Take(arrays.positions[corner]);
    }
  }

  bool IsEmpty() const { return !(low_[0] <= high_[0]); }
  double Middle(int axis) const { return 0.5 * (low_[axis] + high_[axis]); }

 private:
  void Take(const vFloat3& p) {
    const v3DPoint seen = toEye_.Apply(v3DPoint(p.x, p.y, p.z));
    // The eye looks along -z; what lies outside the depth range is not drawn.
    const double depth = -seen.z;
    if (!(depth >= near_ && depth <= far_)) return;
    const double at[2] = {seen.x / depth * kNearDistance, seen.y / depth * kNearDistance};
    for (int axis = 0; axis < 2; ++axis) {
      low_[axis] = std::min(low_[axis], at[axis]);
      high_[axis] = std::max(high_[axis], at[axis]);
    }
  }

  vMatrix4 toEye_;
  double near_;
  double far_;
  double low_[2] = {HUGE_VAL, HUGE_VAL};
  double high_[2] = {-HUGE_VAL, -HUGE_VAL};
};

}  // namespace

GView3d::GView3d() : rotation_(kInitialRotation) {
  // Six digits make a rotation only to a part in ten million.
  rotation_.Orthonormalize();
  background.Set(0.5, 0.5, 0.5);
  UpdateModelMatrix();
}

GView3d::~GView3d() = default;

void GView3d::OnInitialUpdate() {
  BuildScene();
  initialized_ = true;
}

void GView3d::SetViewport(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  if (!initialized_) return;
  // The largest square below the view's reserved top strip, centred in
  // what is left: a wide or tall window shows the picture in its middle,
  // not pushed into a corner with the rest of the window empty.
  const int32_t top = GetViewportRect().top;
  const int32_t below = std::max(0, height - top);
  viewport_.side = std::max(0, std::min(width, below));
  viewport_.left = std::max(0, (width - viewport_.side) / 2);
  viewport_.top = top + (below - viewport_.side) / 2;
  viewportSet_ = true;
}

void GView3d::BuildScene() {
  const vBoundingBox box = GetSceneBounds();
  scale_ = std::max(box.Extent() * zoom_ / 3.0, kSmallestScale);
  centre_ = box.Center();
  translation_ = vMatrix4::Translation(-centre_.x, -centre_.y, -centre_.z);
  drag_ = vMatrix4::Identity();
  UpdateModelMatrix();

  // The planes of the frustum at the first zoom hold any box, but closer
  // in they would cut the model: they widen to the box's sphere and keep
  // the field of view.
  double radius = 0.0;
  if (!box.IsEmpty()) {
    const double dx = box.max.x - box.min.x, dy = box.max.y - box.min.y,
                 dz = box.max.z - box.min.z;
    radius = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const double eye = kEyeDistance * scale_;
  far_ = std::max(kFarDistance * scale_, eye + radius);
  near_ = std::min(kNearDistance * scale_, std::max(eye - radius, far_ * kNearestFraction));
  CentrePicture();
}

void GView3d::CentrePicture() {
  // The box's centre lands in the viewport's middle, but a model turned and
  // seen in perspective rarely draws symmetrically about it: the frustum is
  // shifted so that the middle of what is drawn lands there instead. A shift
  // of the frustum moves the whole picture alike, whatever the depth.
  pan_[0] = pan_[1] = 0.0;
  vPictureExtent extent(ViewMatrix() * model_, near_, far_);
  RenderScene(extent);
  if (extent.IsEmpty()) return;
  pan_[0] = extent.Middle(0);
  pan_[1] = extent.Middle(1);
}

void GView3d::SetZoom(double zoom) {
  zoom_ = zoom;
  BuildScene();
  RequestRepaint();
}

void GView3d::OnButtonDown(int32_t x, int32_t y) {
  if (!IsTrackballEnabled()) {
    OnPick(PickRay(x, y));
    return;
  }
  trackball_.Begin(x, height_ - y, std::max(width_, height_) / 2.0);
  RequestRepaint();
}

void GView3d::OnMouseMove(int32_t x, int32_t y) {
  if (!trackball_.IsDragging()) return;
  v3DVector axis;
  double angle = 0.0;
  trackball_.Drag(x, height_ - y, axis, angle);
  // The eye looks along +z with +y up, so the window's x and z axes are
  // the model space's -x and -z.
  drag_ = vMatrix4::Rotation(angle, v3DVector(-axis.x, axis.y, -axis.z));
  UpdateModelMatrix();
  RequestRepaint();
}

void GView3d::OnButtonUp(int32_t x, int32_t y) {
  if (!trackball_.IsDragging()) return;
  OnMouseMove(x, y);
  trackball_.End();
  rotation_ = drag_ * rotation_;
  rotation_.Orthonormalize();
  drag_ = vMatrix4::Identity();
  UpdateModelMatrix();
  RequestRepaint();
}

void GView3d::Draw(vRenderSink& sink) {
  SetDefaultMaterial(sink);
  RenderScene(sink);
}

vBoundingBox GView3d::GetSceneBounds() { return vBoundingBox(); }

vIntRect GView3d::GetViewportRect() { return vIntRect{0, 0, width_, height_}; }

void GView3d::RenderScene(vRenderSink& /*sink*/) {}

void GView3d::OnPick(const vLine3d& /*ray*/) {}

bool GView3d::IsTrackballEnabled() { return true; }

vMatrix4 GView3d::ViewMatrix() const {
  // Turned half a turn about y (so +z runs away from the eye) and moved
  // back by the eye's distance.
  return vMatrix4::FromRows({{
      {-1.0, 0.0, 0.0, 0.0},
      {0.0, 1.0, 0.0, 0.0},
      {0.0, 0.0, -1.0, -kEyeDistance * scale_},
      {0.0, 0.0, 0.0, 1.0},
  }});
}

vMatrix4 GView3d::ProjectionMatrix() const {
  const double half = near_ / kNearDistance;
  return vMatrix4::Frustum(half * (pan_[0] - 1.0), half * (pan_[0] + 1.0), half * (pan_[1] - 1.0),
                           half * (pan_[1] + 1.0), near_, far_);
}

vLine3d GView3d::PickRay(int32_t x, int32_t y) const {
  const double side = viewport_.side > 0 ? viewport_.side : 1.0;
  const double across = 2.0 * (x - viewport_.left) / side - 1.0 + pan_[0];
  const double up = 1.0 - 2.0 * (y - viewport_.top) / side + pan_[1];
  const double slope = 1.0 / kNearDistance;
  const vMatrix4 toModel = RigidInverse(ViewMatrix() * model_);
  const v3DPoint eye = toModel.Apply(v3DPoint(0.0, 0.0, 0.0));
  v3DVector along = toModel.Turn(v3DVector(across * slope, up * slope, -1.0));
  const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
  along = along.Divided(length);
  return vLine3d(eye, along);
}

void GView3d::RequestRepaint() {
  if (host_) host_->Repaint();
}

void GView3d::UpdateModelMatrix() { model_ = drag_ * rotation_ * translation_; }
