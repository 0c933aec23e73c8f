#include "solver/camera_variables.h"

#include <cmath>

#include "geometry/quaternion.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "solver/point_variables.h"
#include "solver/solver_state.h"

namespace {

// A scale of no size would write the rotation away as four zeros.
double RotationScale() {
  return g_rotationScale > 0.0 && std::isfinite(g_rotationScale) ? g_rotationScale : 1.0;
}

// How far a photo's marks lie from its principal point and its points from
// its station: sums over the marks of located points.
struct MarkSpread {
  double marks = 0.0;
  double distance2 = 0.0;  // squared distance of the point from the station
  double dx2 = 0.0;        // squared picture-fraction offsets from the principal point
  double dy2 = 0.0;
  double r2 = 0.0, r4 = 0.0, r8 = 0.0;  // powers of the film radius, millimetres
  double focal = 0.0;                   // sum of the photos' focal lengths, one per photo
  double photos = 0.0;

  void Add(const vPhoto& photo) {
    if (!photo.station) return;
    const vAxisStateCoord& s = photo.station->coordinate;
    focal += photo.focalLength;
    photos += 1.0;
    for (const vPointMark* mark : photo.marks) {
      if (!mark->position || !mark->position->IsCoordinateKnown()) continue;
      const vAxisStateCoord& c = mark->position->coordinate;
      const double dx = mark->measuredX - photo.principal.x;
      const double dy = mark->measuredY - photo.principal.y;
      const double px = photo.m00 * dx + photo.m01 * dy;
      const double py = photo.m10 * dx + photo.m11 * dy;
      const double r = px * px + py * py;
      marks += 1.0;
      distance2 += (c.x - s.x) * (c.x - s.x) + (c.y - s.y) * (c.y - s.y) + (c.z - s.z) * (c.z - s.z);
      dx2 += dx * dx;
      dy2 += dy * dy;
      r2 += r;
      r4 += r * r;
      r8 += r * r * r * r;
    }
  }

  // The points' root-mean-square distance over the focal length: model
  // units of ray movement per millimetre of film. A photo with nothing to
  // measure takes the model's size as the distance and the usual lens.
  double Lever() const {
    const double depth = marks > 0.0 && distance2 > 0.0 ? std::sqrt(distance2 / marks) : g_modelScale;
    const double f = photos > 0.0 && focal > 0.0 ? focal / photos : 50.0;
    return depth / f;
  }
  // The root mean square of a sum, or of a picture spread of a quarter of
  // the picture when there are no marks.
  double Rms(double sum, double fallback) const {
    return marks > 0.0 && sum > 0.0 ? std::sqrt(sum / marks) : fallback;
  }
};

// A scale to multiply by: positive and finite, else 1 (the quantity itself).
double Usable(double scale) { return scale > 0.0 && std::isfinite(scale) ? scale : 1.0; }

}  // namespace

double vPhotoOrientationVariable::ParameterScale(int32_t) const { return RotationScale(); }

// --- photo orientation --------------------------------------------------------

vPhotoOrientationVariable::vPhotoOrientationVariable(int32_t& counter, vQuatRotation* rotation)
    : vAdjustVariable(counter, 4), rotation_(rotation) {
  rotation_->GetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
  for (int k = 0; k < 4; ++k) origin_[k] = saved_[k] * RotationScale();
  rotation_->ClearGradients();
}

void vPhotoOrientationVariable::SetFromVector(const double* x) {
  double q[4];
  for (int k = 0; k < 4; ++k) q[k] = origin_[k] + x[firstIndex_ + k];
  if (station_) {
    double move[3];
    station_->Move(x, move);
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 3; ++j) q[k] += turnPerMove_[j][k] * move[j];
    }
  }
  length_ = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length_ > kShortest && std::isfinite(length_)) {
    rotation_->SetQuaternion(q[0] / length_, q[1] / length_, q[2] / length_, q[3] / length_);
  } else {
    length_ = 0.0;
    rotation_->SetQuaternion(1.0, 0.0, 0.0, 0.0);
  }
}

void vPhotoOrientationVariable::WriteStart(double* x) {
  double q[4];
  rotation_->GetQuaternion(q[0], q[1], q[2], q[3]);
  const double scale = RotationScale();
  for (int k = 0; k < 4; ++k) {
    origin_[k] = q[k] * scale;
    x[firstIndex_ + k] = 0.0;
  }
}

void vPhotoOrientationVariable::GradientToVector(double* g) {
  // The rotation holds the unit quaternion, so its gradient is taken with
  // respect to unit components; the parameters are that quaternion times
  // their length, which divides the derivative. Within the shortest length
  // every parameter vector reads as the identity: no slope there.
  double d[4];
  rotation_->GetQuatGradient(d[0], d[1], d[2], d[3]);
  for (int k = 0; k < 4; ++k) g[firstIndex_ + k] = length_ > 0.0 ? d[k] / length_ : 0.0;
  if (!station_) return;
  // The station's block reads its accumulators after this block.
  vAxisStateCoord& c = station_->Position()->coordinate;
  double* aux[3] = {&c.auxX, &c.auxY, &c.auxZ};
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 4; ++k) *aux[j] += turnPerMove_[j][k] * g[firstIndex_ + k];
  }
}

void vPhotoOrientationVariable::FollowStation(const vPointVariable* station, double depth) {
  if (!(depth > 0.0) || !std::isfinite(depth)) return;
  station_ = station;
  double m[9];
  rotation_->GetMatrix(m);
  double q[4];
  rotation_->GetQuaternion(q[0], q[1], q[2], q[3]);
  // A move t changes the direction of the point D along the axis a by
  // -(t across a) / D; turning the camera by w = -(a x t) / D in the model
  // takes a along. In the camera's frame that turn is v = -M w, and the
  // camera matrix M is the transpose of the quaternion's rotation, so the
  // quaternion becomes q (1, -v / 2): offset -q (0, v) / 2, scaled as the
  // parameters are.
  const double a[3] = {m[6], m[7], m[8]};
  for (int j = 0; j < 3; ++j) {
    double axt[3] = {0.0, 0.0, 0.0};  // a x unit vector j, over the depth
    axt[(j + 1) % 3] = a[(j + 2) % 3] / depth;
    axt[(j + 2) % 3] = -a[(j + 1) % 3] / depth;
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = m[3 * i] * axt[0] + m[3 * i + 1] * axt[1] + m[3 * i + 2] * axt[2];
    double* out = turnPerMove_[j];
    out[0] = 0.5 * (q[1] * v[0] + q[2] * v[1] + q[3] * v[2]);
    out[1] = -0.5 * (q[0] * v[0] + q[2] * v[2] - q[3] * v[1]);
    out[2] = -0.5 * (q[0] * v[1] + q[3] * v[0] - q[1] * v[2]);
    out[3] = -0.5 * (q[0] * v[2] + q[1] * v[1] - q[2] * v[0]);
    for (int k = 0; k < 4; ++k) out[k] *= RotationScale();
  }
}

void vPhotoOrientationVariable::Restore() {
  rotation_->SetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
}

// --- photo interior -------------------------------------------------------------

namespace {

// The photo's interior accumulators of the four parameters, in their order:
// principal x, principal y, M00, M11.
constexpr int kInteriorSlot[4] = {4, 5, 0, 3};

}  // namespace

vPhotoLensVariable::vPhotoLensVariable(int32_t& counter, vPhoto* photo)
    : vAdjustVariable(counter, 4),
      photo_(photo),
      saved_{photo->principal.x, photo->principal.y, photo->m00, photo->m11} {
  MarkSpread spread;
  spread.Add(*photo);
  const double lever = spread.Lever();
  scale_[0] = Usable(lever * std::hypot(photo->m00, photo->m10));
  scale_[1] = Usable(lever * std::hypot(photo->m01, photo->m11));
  scale_[2] = Usable(lever * spread.Rms(spread.dx2, 0.25));
  scale_[3] = Usable(lever * spread.Rms(spread.dy2, 0.25));
  photo_->ClearGradients();
}

void vPhotoLensVariable::SetFromVector(const double* x) {
  const double* p = x + firstIndex_;
  photo_->principal.x = p[0] / scale_[0];
  photo_->principal.y = p[1] / scale_[1];
  photo_->m00 = p[2] / scale_[2];
  photo_->m11 = p[3] / scale_[3];
}

void vPhotoLensVariable::WriteStart(double* x) {
  double* p = x + firstIndex_;
  p[0] = photo_->principal.x * scale_[0];
  p[1] = photo_->principal.y * scale_[1];
  p[2] = photo_->m00 * scale_[2];
  p[3] = photo_->m11 * scale_[3];
}

void vPhotoLensVariable::GradientToVector(double* g) {
  for (int k = 0; k < 4; ++k) {
    g[firstIndex_ + k] = photo_->interiorGradient[kInteriorSlot[k]] / scale_[k];
  }
}

void vPhotoLensVariable::Restore() {
  photo_->principal.x = saved_[0];
  photo_->principal.y = saved_[1];
  photo_->m00 = saved_[2];
  photo_->m11 = saved_[3];
}

// --- lens -----------------------------------------------------------------------

vLensVariable::vLensVariable(int32_t& counter, vLens* lens, int16_t distortion)
    : vAdjustVariable(counter, distortion ? 3 : 1),
      lens_(lens),
      distortion_(distortion),
      saved_{lens->focalLength, lens->k1, lens->k2} {
  savedValue_ = lens->focalLength;
  MarkSpread spread;
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      if (photo->lens == lens && photo->IsSolved()) spread.Add(*photo);
    }
  }
  // Without solved photos, the lens's own focal length and a film radius of
  // a quarter of a 36 mm frame.
  if (spread.photos == 0.0) {
    spread.focal = lens->focalLength;
    spread.photos = 1.0;
  }
  const double lever = spread.Lever();
  const double f = spread.focal / spread.photos > 0.0 ? spread.focal / spread.photos : 50.0;
  scale_[0] = Usable(lever * spread.Rms(spread.r2, 9.0) / f);
  scale_[1] = Usable(lever * spread.Rms(spread.r4, 81.0));
  scale_[2] = Usable(lever * spread.Rms(spread.r8, 6561.0));
  lens_->ClearAccumulators();
}

void vLensVariable::SetFromVector(const double* x) {
  lens_->focalLength = x[firstIndex_] / scale_[0];
  if (!distortion_) return;
  lens_->k1 = x[firstIndex_ + 1] / scale_[1];
  lens_->k2 = x[firstIndex_ + 2] / scale_[2];
}

void vLensVariable::WriteStart(double* x) {
  x[firstIndex_] = lens_->focalLength * scale_[0];
  if (!distortion_) return;
  x[firstIndex_ + 1] = lens_->k1 * scale_[1];
  x[firstIndex_ + 2] = lens_->k2 * scale_[2];
}

void vLensVariable::GradientToVector(double* g) {
  g[firstIndex_] = lens_->focalGradient / scale_[0];
  if (!distortion_) return;
  g[firstIndex_ + 1] = lens_->k1Gradient / scale_[1];
  g[firstIndex_ + 2] = lens_->k2Gradient / scale_[2];
}

void vLensVariable::Restore() {
  lens_->focalLength = saved_[0];
  if (!distortion_) return;
  lens_->k1 = saved_[1];
  lens_->k2 = saved_[2];
}
