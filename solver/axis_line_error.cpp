#include "solver/axis_line_error.h"

#include <cmath>

#include "geometry/direction2d.h"
#include "model/photo.h"
#include "model/photo_edge.h"

namespace {

// axis: 0 X, 1 Y, 2 Z.
double LineErrorAxis(vPhoto& photo, const vPhotoEdge& segment, int axis, double w,
                     int16_t gradient) {
  if (!segment.markA) return 0.0;
  double m[9];
  photo.GetMatrix(m);
  const v2DPoint a = photo.MarkToFilm(*segment.markA);
  const v2DDirection t = segment.GetImageDirection();
  const double f = photo.focalLength;

  // The camera-frame ray P through end A, the same ray W = M^T P in world
  // axes, moved one unit along the axis: Q = W + e_k, seen again as Pq = M Q.
  const double P[3] = {a.x, a.y, f};
  double Q[3];
  for (int j = 0; j < 3; ++j) Q[j] = m[j] * P[0] + m[3 + j] * P[1] + m[6 + j] * P[2];
  Q[axis] += 1.0;
  double Pq[3];
  for (int i = 0; i < 3; ++i) Pq[i] = m[3 * i] * Q[0] + m[3 * i + 1] * Q[1] + m[3 * i + 2] * Q[2];

  if (!(Pq[2] != 0.0)) return w;
  const double qx = f * Pq[0] / Pq[2];
  const double qy = f * Pq[1] / Pq[2];
  const double gx = qx - a.x;
  const double gy = qy - a.y;
  const double length = std::sqrt(gx * gx + gy * gy);
  if (!(length > 0.0) || !std::isfinite(length)) return w;

  const double c = (t.x * gx + t.y * gy) / length;
  const double oneMinus = 1.0 - c;
  const double value = w * oneMinus * oneMinus * oneMinus;
  if (!gradient) return value;

  // dE/dg through cos phi = t . g / |g|.
  const double ec = -3.0 * w * oneMinus * oneMinus;
  const double dgx = ec * (t.x / length - c * gx / (length * length));
  const double dgy = ec * (t.y / length - c * gy / (length * length));
  // dE/dPq through q = f (Pq.x, Pq.y) / Pq.z.
  const double G[3] = {dgx * f / Pq[2], dgy * f / Pq[2],
                       -(dgx * qx + dgy * qy) / Pq[2]};
  // M enters twice, Pq = M (M^T P + e_k): dE/dMab = G_a Q_b + P_a (M^T G)_b.
  double MtG[3];
  for (int j = 0; j < 3; ++j) MtG[j] = m[j] * G[0] + m[3 + j] * G[1] + m[6 + j] * G[2];
  double g[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) g[3 * i + j] = G[i] * Q[j] + P[i] * MtG[j];
  }
  photo.AddMatrixGradient(g);
  return value;
}

}  // namespace

double LineErrorAxisX(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient) {
  return LineErrorAxis(photo, segment, 0, w, gradient);
}

double LineErrorAxisY(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient) {
  return LineErrorAxis(photo, segment, 1, w, gradient);
}

double LineErrorAxisZ(vPhoto& photo, const vPhotoEdge& segment, double w, int16_t gradient) {
  return LineErrorAxis(photo, segment, 2, w, gradient);
}
