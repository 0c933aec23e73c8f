#pragma once
// For the circles' tests: circles and arcs of a synthetic scene entered in a
// project built from it, as the circle tool leaves them: per photo a trace
// with the image ellipse and the centre mark at the ellipse's centre, and
// points on the circle marked where the cameras see them, each mark snapped
// onto its photo's trace.

#include <cmath>
#include <vector>

#include "geometry/ellipse2d.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "testing/scenes/scene_circle.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/scene_vectors.h"
#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

struct EnteredCircle {
  vCircle* circle = nullptr;
  vCircleItem* item = nullptr;
  vPoint* centre = nullptr;
  std::vector<vPoint*> points;        // per angle asked for
  std::vector<vCircleTrace*> traces;  // per camera asked for
};

// The program's ellipse of a scene ellipse.
inline vEllipse2d ProgramEllipse(const SceneEllipse& e, bool closed) {
  vEllipse2d ellipse;
  ellipse.centre = v2DPoint(e.centreX, e.centreY);
  ellipse.axis1 = v2DVector(e.axis1X, e.axis1Y);
  ellipse.axis2 = v2DVector(e.axis2X, e.axis2Y);
  ellipse.radius1 = std::hypot(e.axis1X, e.axis1Y);
  ellipse.radius2 = std::hypot(e.axis2X, e.axis2Y);
  ellipse.startAngle = closed ? 0.0 : e.startAngle;
  ellipse.endAngle = closed ? kFullTurn : e.endAngle;
  ellipse.closed = closed ? 1 : 0;
  return ellipse;
}

// Enters the circle (or the arc from one angle to the other, degrees) as
// seen by the given cameras of the scene, with a point on it at each of the
// angles. The plane kind is the circle's.
inline EnteredCircle EnterCircle(SceneProject& built, const SyntheticScene& scene,
                                 const SceneCircle& truth, const std::vector<int>& cameras,
                                 const std::vector<double>& pointDegrees, int32_t planeKind = 0,
                                 double fromDegrees = 0.0, double toDegrees = 360.0) {
  EnteredCircle entered;
  const bool closed = toDegrees - fromDegrees >= 360.0;
  entered.centre = new vPoint(g_pointIdCounter + 1);
  vPointPosition* centre = entered.centre->GetPosition(0);
  entered.circle = new vCircle(entered.centre, nullptr);
  entered.circle->closed = closed ? 1 : 0;
  entered.circle->SetPlaneKind(planeKind);
  entered.item = new vCircleItem(entered.circle, 0);
  for (int c : cameras) {
    const SceneEllipse e = ImageOfCircle(scene.cameras[static_cast<std::size_t>(c)], truth,
                                         fromDegrees, toDegrees);
    vPhoto* photo = built.photos[static_cast<std::size_t>(c)];
    auto* trace = new vCircleTrace(entered.item, photo, ProgramEllipse(e, closed));
    trace->centreMark = new vPhotoMark34(trace, photo, centre, kMarkExact, e.centreX, e.centreY);
    entered.traces.push_back(trace);
  }
  for (double degrees : pointDegrees) {
    auto* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* position = point->GetPosition(0);
    const Vec3 at = truth.PointAt(degrees);
    for (std::size_t k = 0; k < cameras.size(); ++k) {
      const SceneCamera& camera = scene.cameras[static_cast<std::size_t>(cameras[k])];
      const ScenePicturePoint p = camera.Project(at);
      vCircleTrace* trace = entered.traces[k];
      auto* mark = new vPointMark(trace->photo, position, kMarkExact, p.x, p.y);
      const SceneEllipse e = ImageOfCircle(camera, truth, fromDegrees, toDegrees);
      double t = e.ParameterOf(p.x, p.y);
      if (t < trace->ellipse.startAngle) t += 2.0 * 3.14159265358979323846;
      // The first three points are the ones the tool's picks made: the
      // ellipse is drawn through them.
      mark->SetSnap(trace, t, entered.points.size() < 3 ? 1 : 0);
    }
    entered.points.push_back(point);
  }
  return entered;
}

}  // namespace tsy::testing
