#include "solver/point_residual.h"

#include <cmath>

#include "model/lens.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"

double PointResidual(vPhoto& photo, const vPointMark& mark, double w, int16_t gradient,
                     int16_t lensMode, int16_t lensCalibration) {
  if (!photo.IsPerspective() || !mark.position || !photo.station) return 0.0;
  vAxisStateCoord& point = mark.position->coordinate;
  vAxisStateCoord& station = photo.station->coordinate;
  vLens* lens = photo.lens;

  double m[9];
  photo.GetMatrix(m);

  // Film position of the mark, relative to the principal point.
  const double a = mark.measuredX - photo.principal.x;
  const double b = mark.measuredY - photo.principal.y;
  const double px = photo.m00 * a + photo.m01 * b;
  const double py = photo.m10 * a + photo.m11 * b;

  // Distortion correction: the camera-frame image ray d. Without
  // distortion the factor is exactly 1 and the radius's square root, the
  // costliest step of the value, is left until a derivative needs it.
  const double k1 = lens ? lens->k1 : 0.0;
  const double k2 = lens ? lens->k2 : 0.0;
  const bool distorted = k1 != 0.0 || k2 != 0.0;
  const double r = distorted ? std::sqrt(px * px + py * py) : 0.0;
  const double kappa = distorted ? 1.0 + k1 * r + k2 * r * r * r : 1.0;
  const double dx = kappa * px;
  const double dy = kappa * py;
  const double dz = photo.focalLength;

  // Model ray D and its camera-frame form e = M D.
  const double Dx = point.x - station.x;
  const double Dy = point.y - station.y;
  const double Dz = point.z - station.z;
  const double ex = m[0] * Dx + m[1] * Dy + m[2] * Dz;
  const double ey = m[3] * Dx + m[4] * Dy + m[5] * Dz;
  const double ez = m[6] * Dx + m[7] * Dy + m[8] * Dz;

  const double nD = std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz);
  const double nd = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double n = nD * nd;
  if (!(n > 0.0) || !std::isfinite(n)) return w;

  const double c = (ex * dx + ey * dy + ez * dz) / n;
  const double oneMinus = 1.0 - c;
  const double value = w * oneMinus * oneMinus;
  if (!gradient && !lensMode && !(lensCalibration && lens)) return value;

  // dE/dc; every derivative below is dE/dc times the derivative of c.
  const double ec = -2.0 * w * oneMinus;

  if (gradient) {
    // c = (M^T d) . D / (|D| |d|): dc/dD = M^T d / n - c D / |D|^2.
    const double s = ec / n;
    const double t = ec * c / (nD * nD);
    const double gx = s * (m[0] * dx + m[3] * dy + m[6] * dz) - t * Dx;
    const double gy = s * (m[1] * dx + m[4] * dy + m[7] * dz) - t * Dy;
    const double gz = s * (m[2] * dx + m[5] * dy + m[8] * dz) - t * Dz;
    point.auxX += gx;
    point.auxY += gy;
    point.auxZ += gz;
    station.auxX -= gx;
    station.auxY -= gy;
    station.auxZ -= gz;
    // The norm is |D|, not |M D|: dc/dMij = d_i D_j / n.
    const double g[9] = {s * dx * Dx, s * dx * Dy, s * dx * Dz,  //
                         s * dy * Dx, s * dy * Dy, s * dy * Dz,  //
                         s * dz * Dx, s * dz * Dy, s * dz * Dz};
    photo.AddMatrixGradient(g);
  }

  if (!lensMode && !(lensCalibration && lens)) return value;

  // dc/dd = e / n - c d / |d|^2.
  const double u = ec / n;
  const double v = ec * c / (nd * nd);
  const double gdx = u * ex - v * dx;
  const double gdy = u * ey - v * dy;
  const double gdz = u * ez - v * dz;
  // Through d = (kappa p, f).
  const double byKappa = gdx * px + gdy * py;
  const double radius = distorted ? r : std::sqrt(px * px + py * py);

  if (lensMode) {
    // p enters d directly and through kappa(|p|); at the principal point the
    // radius has no slope, and its term vanishes with p there anyway.
    const double slope = radius > 0.0 ? byKappa * (k1 + 3.0 * k2 * radius * radius) / radius : 0.0;
    const double gpx = gdx * kappa + slope * px;
    const double gpy = gdy * kappa + slope * py;
    photo.interiorGradient[0] += gpx * a;
    photo.interiorGradient[1] += gpx * b;
    photo.interiorGradient[2] += gpy * a;
    photo.interiorGradient[3] += gpy * b;
    photo.interiorGradient[4] -= gpx * photo.m00 + gpy * photo.m10;
    photo.interiorGradient[5] -= gpx * photo.m01 + gpy * photo.m11;
    photo.focalGradient += gdz;
  }
  if (lensCalibration && lens) {
    lens->k1Gradient += byKappa * radius;
    lens->k2Gradient += byKappa * radius * radius * radius;
  }
  return value;
}
