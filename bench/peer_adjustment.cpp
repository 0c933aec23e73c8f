/*
 * Adjusts camera poses, points and, on request, focal lengths until the projected points meet
 * their marks on the film. CorrectedFilm turns each mark into corrected millimetres once, before
 * the solve, so the residual needs no distortion terms; ProjectToPicture goes the other way, from
 * a model point to picture fractions. Ceres works directly in the poses, focals and result.points
 * arrays, so none of them may be resized between building the problem and the end of the solve.
 */
#include "bench/peer_adjustment.h"

#include <chrono>
#include <cmath>

#include <ceres/ceres.h>
#include <ceres/rotation.h>

namespace bench {

namespace {

// The mark's corrected film position (millimetres) is fixed by the camera's
// interior values, which the peer keeps as the rules left them: the standard
// form of a calibrated bundle adjustment, the distortion taken out of the
// observations once.
void CorrectedFilm(const PeerCamera& camera, double x, double y, double& qx, double& qy) {
  // With film {36, 0, 0, 24}, principal point (0.5, 0.5), k1 = 0.001 and k2 = 0, the mark (0.75,
  // 0.5) gives p = (9, 0), kappa = 1.009 and q = (9.081, 0).
  const double a = x - camera.principal[0];
  const double b = y - camera.principal[1];
  const double px = camera.film[0] * a + camera.film[1] * b;
  const double py = camera.film[2] * a + camera.film[3] * b;
  const double r = std::sqrt(px * px + py * py);
  const double kappa = 1.0 + camera.k1 * r + camera.k2 * r * r * r;
  qx = kappa * px;
  qy = kappa * py;
}

// Residual in film millimetres: focal * (camera-frame x, y) / z against the
// corrected film position of the mark. The pose is an angle-axis rotation
// (model into camera frame) and the station; the focal length is a block of
// its own so that it can be held or freed.
struct ReprojectionResidual {
  ReprojectionResidual(double qx, double qy) : qx(qx), qy(qy) {}

  // Ceres calls this with plain doubles for the cost and with its dual numbers for the
  // derivatives, so all arithmetic on the parameters must stay in T.
  template <typename T>
  bool operator()(const T* pose, const T* focal, const T* point, T* residual) const {
    const T d[3] = {point[0] - pose[3], point[1] - pose[4], point[2] - pose[5]};
    T e[3];
    ceres::AngleAxisRotatePoint(pose, d, e);
    residual[0] = focal[0] * e[0] / e[2] - T(qx);
    residual[1] = focal[0] * e[1] / e[2] - T(qy);
    return true;
  }

  double qx;
  double qy;
};

}  // namespace

// On false, x and y keep the values they had.
bool ProjectToPicture(const PeerCamera& camera, const std::array<double, 3>& point, double& x,
                      double& y) {
  const double d[3] = {point[0] - camera.station[0], point[1] - camera.station[1],
                       point[2] - camera.station[2]};
  const auto& m = camera.rotation;
  const double ex = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
  const double ey = m[3] * d[0] + m[4] * d[1] + m[5] * d[2];
  const double ez = m[6] * d[0] + m[7] * d[1] + m[8] * d[2];
  // A NaN depth is refused here as well.
  if (!(ez > 0.0)) return false;
  double fx = camera.focalLength * ex / ez;
  double fy = camera.focalLength * ey / ez;
  const double r = std::hypot(fx, fy);
  // The factor is taken at the corrected radius, hence only approximate: with k1 = 0.001 and k2 =
  // 0, 9.081 comes back as about 8.9993 instead of 9.
  const double kappa = 1.0 + camera.k1 * r + camera.k2 * r * r * r;
  fx /= kappa;
  fy /= kappa;
  const auto& f = camera.film;
  // The film matrix is inverted by its determinant; at zero there is no inverse.
  const double det = f[0] * f[3] - f[1] * f[2];
  if (det == 0.0) return false;
  x = camera.principal[0] + (f[3] * fx - f[1] * fy) / det;
  y = camera.principal[1] + (f[0] * fy - f[2] * fx) / det;
  return true;
}

// Without cameras or marks the starting values come back, marked unusable. The camera and point
// numbers of a mark serve directly as indexes, so they must lie within the problem's lists.
PeerResult RunPeerAdjustment(const PeerProblem& problem) {
  PeerResult result;
  result.cameras = problem.cameras;
  result.points = problem.points;
  if (problem.cameras.empty() || problem.marks.empty()) return result;

  std::vector<std::array<double, 6>> poses(problem.cameras.size());
  std::vector<double> focals(problem.cameras.size());
  for (std::size_t c = 0; c < problem.cameras.size(); ++c) {
    const PeerCamera& camera = problem.cameras[c];
    // The adapter is needed because Ceres takes a bare matrix pointer as column-major, while the
    // rotation is stored by rows.
    ceres::RotationMatrixToAngleAxis(ceres::RowMajorAdapter3x3(camera.rotation.data()), poses[c].data());
    for (int k = 0; k < 3; ++k) poses[c][3 + k] = camera.station[k];
    focals[c] = camera.focalLength;
  }

  // The time covers building the problem and solving it, not the conversion of the rotations
  // before and after.
  const auto started = std::chrono::steady_clock::now();
  ceres::Problem adjustment;
  for (const PeerMark& mark : problem.marks) {
    const auto c = static_cast<std::size_t>(mark.camera);
    double qx = 0.0, qy = 0.0;
    CorrectedFilm(problem.cameras[c], mark.x, mark.y, qx, qy);
    // Two residuals from blocks of six pose values, one focal length and three point coordinates.
    // The problem owns the cost function, which owns the residual, so nothing is deleted here.
    auto* cost = new ceres::AutoDiffCostFunction<ReprojectionResidual, 2, 6, 1, 3>(
        new ReprojectionResidual(qx, qy));
    adjustment.AddResidualBlock(cost, nullptr, poses[c].data(), &focals[c],
                                result.points[static_cast<std::size_t>(mark.point)].data());
  }
  if (!problem.freeFocalLength) {
    for (double& focal : focals) {
      // A camera without marks never became a block, and Ceres aborts when asked to hold an
      // unknown one.
      if (adjustment.HasParameterBlock(&focal)) adjustment.SetParameterBlockConstant(&focal);
    }
  }

  ceres::Solver::Options options;
  options.linear_solver_type = ceres::DENSE_SCHUR;
  options.minimizer_type = ceres::TRUST_REGION;
  options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
  options.max_num_iterations = 100;
  options.num_threads = 1;
  options.logging_type = ceres::SILENT;
  ceres::Solver::Summary summary;
  ceres::Solve(options, &adjustment, &summary);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  result.usable = summary.IsSolutionUsable();
  // The list starts with the evaluation of the starting values, so eleven entries mean ten
  // iterations.
  result.iterations = static_cast<int>(summary.iterations.size()) - 1;
  result.residualEvaluations = summary.num_residual_evaluations;
  result.jacobianEvaluations = summary.num_jacobian_evaluations;
  // Ceres' cost is half the sum of the squared residuals, here in square millimetres.
  result.initialCost = summary.initial_cost;
  result.finalCost = summary.final_cost;
  // Done whether or not the solution is usable, so callers must look at that flag first. The
  // points need no copying, as the solver changed them in place.
  for (std::size_t c = 0; c < problem.cameras.size(); ++c) {
    PeerCamera& camera = result.cameras[c];
    ceres::AngleAxisToRotationMatrix(poses[c].data(), ceres::RowMajorAdapter3x3(camera.rotation.data()));
    for (int k = 0; k < 3; ++k) camera.station[k] = poses[c][3 + k];
    camera.focalLength = focals[c];
  }
  return result;
}

}  // namespace bench
