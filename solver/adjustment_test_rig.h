#pragma once
// For the solver's tests: a project built by hand, one photo, point, mark
// and line at a time, with every camera quantity set directly, so that the
// error terms and blocks can be checked against plain maths and finite
// differences.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/picture_file.h"
#include "testing/test_support.h"

namespace tsy::testing {

class AdjustmentRig {
 public:
  AdjustmentRig() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(0xFF808080);
    picture_ = (dir_ / "picture.bmp").string();
    vPicture(image).SaveBmp(picture_);
    project.NewProject("unnamed-1", "Background");
  }

  // A solved photo at the station, turned by the (not necessarily unit)
  // quaternion, with a film of 36 x 24 mm, f = 50 mm and the principal point
  // in the middle. The lens, when given, is bound and not owned.
  vPhoto* AddPhoto(const v3DPoint& at, double w, double x, double y, double z,
                   vLens* lens = nullptr) {
    vPhoto* photo = new vPhoto(picture_, nullptr, lens, 0);
    vStation* station = project.NewStationPoint();
    station->SetCoord(at.x, at.y, at.z, kAxisComputed);
    photo->SetStation(station);
    photo->SetQuaternion(w, x, y, z);
    photo->orientationKnown = 1;
    photo->m00 = 36.0;
    photo->m01 = 0.0;
    photo->m10 = 0.0;
    photo->m11 = 24.0;
    photo->principal = v2DPoint(0.5, 0.5);
    photo->focalLength = 50.0;
    photo->focalState = 2;
    return photo;
  }

  // The key-0 position of a new point, located at the place.
  vPointPosition* AddPoint(const v3DPoint& at) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* position = point->GetPosition(0);
    position->SetCoord(at.x, at.y, at.z, kAxisComputed);
    return position;
  }

  vPointMark* Mark(vPhoto* photo, vPointPosition* position, double x, double y,
                   int32_t status = kMarkExact) {
    return new vPointMark(photo, position, status, x, y);
  }

  // A mark where the photo's camera model sees the position.
  vPointMark* MarkExactly(vPhoto* photo, vPointPosition* position) {
    const v2DPoint at = photo->WorldToImage(position->coordinate);
    return Mark(photo, position, at.x, at.y);
  }

  // A line of the kind between the two positions' points, drawn in the photo
  // between their marks there.
  vPhotoEdge* AddSegment(vPhoto* photo, vPointMark* a, vPointMark* b, int32_t axisKind,
                         int32_t sense, int32_t representation = 2) {
    vEdge* line = new vEdge(axisKind, 0, a->Point(), b->Point(), project.currentObject,
                            representation, 0);
    line->sense = sense;
    vEdgePosition* record = line->FindPosition(0);
    vPhotoEdge* segment = line->FindSegmentInPhoto(photo);
    if (!segment) segment = new vPhotoEdge(record, a, b, photo, 0);
    return segment;
  }

  vProject project;

 private:
  ScratchDir dir_;
  std::string picture_;
};

// A constraint that only carries the solver's quantities: a common length
// or a common direction. It joins the project's constraint list, which
// deletes it.
class SolverOnlyConstraint : public vConstraint {
 public:
  SolverOnlyConstraint(int32_t constraintId, bool length) : hasLength_(length) {
    id = constraintId;
    if (g_constraints) g_constraints->AddTail(this);
  }
  ~SolverOnlyConstraint() override {
    if (g_constraints) g_constraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  int16_t TypeCode() const override { return hasLength_ ? kCodeEqualLength : kCodeParallel; }
  void Serialize(vArchive&, vLinkedList<vEdge>&, int32_t) override {}
  int16_t IsIncomplete() const override { return 0; }
  vConstraintLength* CommonLength() override { return hasLength_ ? &length : nullptr; }
  vConstraintDirection* CommonDirection() override { return hasLength_ ? nullptr : &direction; }
  void ClearGradient() override {
    length.gradient = 0.0;
    direction.gradient = v3DVector();
  }

  vConstraintLength length;
  vConstraintDirection direction;

 private:
  bool hasLength_;
};

// A coplanar constraint reduced to its plane. It joins the project's
// coplanar-constraint list, which deletes it.
class SolverOnlyPlane : public vPlaneObject {
 public:
  explicit SolverOnlyPlane(int32_t planeId) {
    id = planeId;
    if (g_coplanarConstraints) g_coplanarConstraints->AddTail(this);
  }
  ~SolverOnlyPlane() override {
    if (g_coplanarConstraints) g_coplanarConstraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  void Serialize(vArchive&, int32_t) override {}
  int16_t IsKnown(int32_t) const override { return 1; }
  std::unique_ptr<vPlane> GetPlane(int32_t) const override { return nullptr; }
  void AddPoint(vPoint*) override {}
  void RemovePoint(vPoint*) override {}
  int16_t IsIncomplete() const override { return 0; }
  vSolverPlane* SolverPlane() override { return &plane; }
  void ClearGradient() override {
    plane.point.ClearAuxValues();
    plane.normalGradient = v3DVector();
  }

  vSolverPlane plane;
};

// Central differences of f about the value, with the given step.
inline double CentralDifference(const std::function<double()>& f, double& value, double h) {
  const double saved = value;
  value = saved + h;
  const double up = f();
  value = saved - h;
  const double down = f();
  value = saved;
  return (up - down) / (2.0 * h);
}

// Expects the photo's rotation gradient sums, filled by a gradient pass just
// before, to hold the partial derivatives of value() in the four raw
// quaternion components (within 1e-6 relative plus the absolute tolerance).
inline void ExpectQuaternionGradient(vPhoto& photo, const std::function<double()>& value,
                                     double absolute) {
  double q[4];
  photo.GetRawQuaternion(q[0], q[1], q[2], q[3]);
  double d[4];
  photo.GetQuatGradient(d[0], d[1], d[2], d[3]);
  for (int k = 0; k < 4; ++k) {
    double p[4] = {q[0], q[1], q[2], q[3]};
    const double numeric = CentralDifference(
        [&] {
          photo.SetQuaternion(p[0], p[1], p[2], p[3]);
          return value();
        },
        p[k], 1e-6);
    EXPECT_NEAR(d[k], numeric, 1e-6 * std::fabs(numeric) + absolute) << "component " << k;
  }
  photo.SetQuaternion(q[0], q[1], q[2], q[3]);
}

}  // namespace tsy::testing
