#pragma once
// The local least-squares fit of one circle item: centre, normal and radius
// moved until the sample rays (through the marks and the ellipse of every
// trace in a located photo) meet the circle's plane at the radius from the
// centre. Parameters the user fixed (entered centre axes, a plane kind, a
// measured radius) stay out of the parameter vector.

#include <cstdint>
#include <vector>

#include "geometry/objective.h"
#include "geometry/shape3d.h"
#include "geometry/vector3d.h"

class vCircleItem;

class vCircleFit : public vObjective {
 public:
  // Which of the seven possible parameters are held.
  struct Fixed {
    int16_t centreX = 0;
    int16_t centreY = 0;
    int16_t centreZ = 0;
    int16_t plane = 0;
    int16_t radius = 0;
  };

  // The fit of the item: its held parameters, and the rays of every trace
  // whose photo is located and oriented (one through each snapped mark and
  // six around the ellipse). Becomes the current objective.
  explicit vCircleFit(vCircleItem& item);
  // A fit over rays given one by one, starting from the values given.
  vCircleFit(const v3DPoint& centre, const v3DVector& normal, double radius, const Fixed& fixed);

  void AddSample(const vLine3d& ray) { samples_.push_back(ray); }
  int32_t SampleCount() const { return static_cast<int32_t>(samples_.size()); }
  // The number of parameters not held, 0 to 7.
  int32_t FreeCount() const { return Dof(); }

  // Takes the start values (from the item, for an item's fit) and writes
  // the free parameters into x in the order centre x, y, z, normal x, y, z,
  // radius; returns their count. The parameters are offsets from the start
  // values (all 0 here), so that the minimiser's single precision holds the
  // correction, not the coordinate; the normal's are multiplied by a tenth
  // of the start radius once that is above ten units (below, by 1).
  int32_t Pack(double* x);
  void Unpack(const double* x);
  // Unpacks and writes the free values into the item (the normal through its
  // normalising setter); a fit without an item only unpacks.
  void Commit(const double* x);

  // The sum of the samples' errors (unweighted).
  double Value(const double* x);
  // The error of one ray against the fit's current values; with the flag its
  // derivatives are added to the seven accumulators.
  double SampleError(const vLine3d& ray, int16_t gradient);

  double Evaluate(const double* x) override { return Value(x); }
  int16_t HasGradient() override { return 1; }
  // The accumulators of the free parameters, in packing order (the
  // normal's divided by its scale).
  void Gradient(const double* x, double* g) override;

  // Packs, minimises with the tolerance when anything is free, and commits
  // the result; returns the number of free parameters.
  int32_t Run(double tolerance);

  const v3DPoint& Centre() const { return centre_; }
  const v3DVector& Normal() const { return normal_; }
  double Radius() const { return radius_; }

 private:
  int32_t CountFree() const;
  // An item's fit starts from the item's current values.
  void LoadStart();

  vCircleItem* item_ = nullptr;
  std::vector<vLine3d> samples_;
  v3DPoint centre_;
  v3DVector normal_;
  double radius_ = 0.0;
  // Where the parameters' offsets start, and the normal's scale.
  v3DPoint startCentre_;
  v3DVector startNormal_;
  double startRadius_ = 0.0;
  double normalScale_ = 1.0;
  // dE/d(centre x, y, z, normal x, y, z, radius).
  double gradient_[7] = {};
  Fixed fixed_;
};
