#pragma once
// For the free-form curves' tests: a space curve of a synthetic scene
// entered in a project built from it as the curve tool leaves it - points
// along the curve marked where the cameras see them, and per photo a trace
// drawn through that photo's marks in curve order.

#include <algorithm>
#include <map>
#include <vector>

#include "geometry/shape3d.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "testing/scenes/scene_curve.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/scene_vectors.h"
#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

struct FreeFormCurveMarks {
  // Parameters of points marked in every photo of the curve.
  std::vector<double> shared;
  // Per camera asked for, parameters of points marked in that photo only.
  std::vector<std::vector<double>> own;
};

struct EnteredFreeFormCurve {
  vFreeFormCurve* curve = nullptr;
  vFreeFormCurveItem* item = nullptr;
  std::vector<vFreeFormTrace*> traces;  // per camera asked for
  // Every point made, with the parameter of the true curve it sits at.
  std::vector<vPoint*> points;
  std::vector<double> parameters;
};

// Enters the curve as seen by the cameras (their photos must exist in the
// built project); the curve gets the planar flag and plane kind given.
inline EnteredFreeFormCurve EnterFreeFormCurve(SceneProject& built, const SyntheticScene& scene,
                                               const SceneBezierCurve& truth, const std::vector<int>& cameras,
                                               const FreeFormCurveMarks& marks, int16_t planar = 0,
                                               int32_t planeKind = 0) {
  EnteredFreeFormCurve entered;
  const int16_t closed = truth.closed ? 1 : 0;
  entered.curve = new vFreeFormCurve(planar, planeKind, closed);
  entered.item = new vFreeFormCurveItem(entered.curve, 0);

  // Per camera, the marks keyed by their parameter (so in curve order).
  std::vector<std::map<double, vPointMark*>> perCamera(cameras.size());
  auto mark = [&](std::size_t c, double t, vPoint*& point) {
    const int camera = cameras[c];
    vPhoto* photo = built.photos[static_cast<std::size_t>(camera)];
    const ScenePicturePoint seen = scene.cameras[static_cast<std::size_t>(camera)].Project(truth.PointAt(t));
    vPointMark* made = point ? new vPointMark(photo, point->GetPosition(0), kMarkExact, seen.x, seen.y)
                             : CreatePointWithMark(photo, 0, kMarkExact, seen.x, seen.y);
    if (!point) {
      point = made->Point();
      entered.points.push_back(point);
      entered.parameters.push_back(t);
    }
    perCamera[c][t] = made;
  };
  for (double t : marks.shared) {
    vPoint* point = nullptr;
    for (std::size_t c = 0; c < cameras.size(); ++c) mark(c, t, point);
  }
  for (std::size_t c = 0; c < cameras.size() && c < marks.own.size(); ++c) {
    for (double t : marks.own[c]) {
      vPoint* point = nullptr;
      mark(c, t, point);
    }
  }
  for (std::size_t c = 0; c < cameras.size(); ++c) {
    std::vector<vPointMark*> vertices;
    for (const auto& [t, made] : perCamera[c]) vertices.push_back(made);
    vPhoto* photo = built.photos[static_cast<std::size_t>(cameras[c])];
    entered.traces.push_back(new vFreeFormTrace(entered.item, photo, vertices, vFreeFormTrace::kRefitTolerance,
                                                closed));
  }
  return entered;
}

// The farthest the fitted curve strays from the truth and the truth from
// the fitted curve, both sampled.
inline double CurveSeparation(const vFreeFormCurveItem& item, const SceneBezierCurve& truth) {
  std::vector<Vec3> fitted;
  const int32_t segments = item.Curve()->segmentCount;
  for (int32_t i = 0; i < segments; ++i) {
    vBezier3d segment;
    if (!item.BuildSegment(i, segment)) return 1e300;
    for (int k = 0; k <= 400; ++k) fitted.push_back(ToVec(segment.PointAt(k / 400.0)));
  }
  if (fitted.empty()) return 1e300;
  double worst = 0.0;
  for (const Vec3& p : fitted) worst = std::max(worst, truth.DistanceTo(p, 400));
  const int total = truth.SegmentCount() * 200;
  for (int k = 0; k <= total; ++k) {
    const Vec3 p = truth.PointAt(k / 200.0);
    double best = 1e300;
    for (const Vec3& q : fitted) best = std::min(best, Distance(p, q));
    worst = std::max(worst, best);
  }
  return worst;
}

}  // namespace tsy::testing
