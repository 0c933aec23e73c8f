#pragma once
// Places one photo's camera from the points it sees, on its own, before the
// whole-model adjustment: two located reference points fix a surface of
// stations that see them under the angle measured between their image
// rays; a direction from the references' midpoint picks the station on that
// surface and, with the two image rays, the camera's turn. A lattice of
// directions gives the start and the minimiser refines it.
//
// The turn is exact only when the station is equally far from both
// references; elsewhere the references' rays come out off by up to about a
// degree, which the whole-model adjustment takes out afterwards.

#include <cstdint>
#include <memory>

#include "geometry/point2d.h"
#include "geometry/vector3d.h"
#include "solver/adjust_objective.h"
#include "solver/adjust_term.h"
#include "solver/adjust_variable.h"
#include "solver/solver_step.h"

class vPhoto;
class vPointMark;
class vPointPosition;
class vStation;
class vResection;

// 0 while the resection's current direction runs along the references'
// chord, where no station follows from it; every resection term then gives
// 9e20. It keeps its last value after a resection.
extern int16_t g_resectionValid;

// The frame of the two reference points in the model and in the camera.
class vResectionParams : public vSolverStep {
 public:
  vResectionParams(vResection& resection, vPhoto& photo);
  int16_t Query(int32_t argument) override {
    (void)argument;
    return 0;
  }
  void Undo() override {}

  vResection* resection;
  vPhoto* photo;
  vStation* station;
  v3DPoint midpoint;  // P0
  v3DVector direction;  // u: the unit parameter direction
  v3DVector normal;     // n: u x chord, normalised
  // The camera-side frame: against the bisector of the two reference rays,
  // across both, and their cross product.
  v3DUnitVector e1;
  v3DUnitVector e2;
  v3DUnitVector e3;
  v3DVector directionGradient;
  v3DVector normalGradient;
};

// The stations that see the two references under the measured angle: the
// circle through both of radius R, its centre at c from their midpoint,
// swept about the chord. The direction parameter chooses the station where
// the ray from the midpoint meets that surface.
class vResectionChordParams : public vResectionParams {
 public:
  // Sets the frame up; Usable says whether the references allow one.
  vResectionChordParams(vResection& resection, vPhoto& photo, const v3DPoint& p1, const v3DPoint& p2,
                        const v3DUnitVector& ray1, const v3DUnitVector& ray2, double rayCosine);

  // Places the station and turns the camera for the current parameters.
  void Apply() override;
  // Carries the turn's matrix gradient and the station's coordinate
  // gradient back to the three parameters.
  void Backward() override;

  // False when the references coincide, or their rays are parallel: no
  // surface of stations follows.
  bool Usable() const { return usable_; }
  // The distance along the current direction from the midpoint to the
  // surface.
  double Reach() const { return reach_; }

  double offset = 0.0;  // c
  double radius = 0.0;  // R
  v3DVector parameters;
  v3DVector chord;         // a
  v3DVector directionCrossChord;  // u x a
  double cosine = 0.0;     // u . a
  double sine = 0.0;       // |u x a|
  v3DVector parameterGradient;

 private:
  bool usable_ = false;
  double reach_ = 0.0;  // t
};

// Copies the three parameters into the frame step and its gradient back.
class vResectionDirectionVariable : public vAdjustVariable {
 public:
  vResectionDirectionVariable(int32_t& counter, vResectionChordParams* step);
  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override {}

 private:
  vResectionChordParams* step_;
};

// The reprojection error of one mark of a located point in the photo.
class vResectionMarkTerm : public vAdjustTerm {
 public:
  vResectionMarkTerm(vPhoto& photo, const vPointMark& mark, double weight)
      : photo_(&photo), mark_(&mark), weight_(weight) {}
  double Value() override;
  void AddGradient() override;

 private:
  vPhoto* photo_;
  const vPointMark* mark_;
  double weight_;
};

// An axis line of the photo: the world axis seen in the camera must lie in
// the plane through the camera and the drawn segment, whose normal is fixed
// when the term is made.
class vResectionAxisLineTerm : public vAdjustTerm {
 public:
  // Axis 1, 2 or 3 for X, Y, Z.
  vResectionAxisLineTerm(vPhoto& photo, int32_t axis, const v3DVector& segmentNormal, double weight)
      : photo_(&photo), axis_(axis), normal_(segmentNormal), weight_(weight) {}
  double Value() override;
  void AddGradient() override;

 private:
  vPhoto* photo_;
  int32_t axis_;
  v3DVector normal_;
  double weight_;
};

// A point not yet located, marked here and in a solved photo: the two rays
// and the base between the stations must lie in one plane.
class vRayTerm : public vAdjustTerm {
 public:
  vRayTerm(vPhoto& photo, const vPointMark& mark, const v2DPoint& correctedFilm,
           const v3DPoint& otherStation, const v3DVector& otherRay, double weight);
  double Value() override;
  void AddGradient() override;

 private:
  // The value, and with the gradient flag its derivatives.
  double Evaluate(bool gradient);

  const vPointMark* mark_;
  vPhoto* photo_;
  vStation* station_;
  v2DPoint film_;
  v3DPoint otherStation_;
  v3DVector otherRay_;
  double weight_;
};

// The resection of one photo, the current objective while it lives.
class vResection : public vAdjustObjective {
 public:
  // Builds the whole problem for mode 0 (the only mode there is); any other
  // mode is never prepared.
  vResection(vPhoto& photo, double scale, int32_t mode);

  // 0 when not prepared; otherwise searches the lattice of directions of
  // half size searchSize for the best start and keeps its camera; 1 when its
  // mean error per term is within the threshold. A failed search leaves the
  // station's states cleared and the photo not oriented.
  int16_t Run(int32_t searchSize, double threshold, double unused = 0.0);
  // Minimises from the station's current place.
  void Refine(double tolerance);
  // Picks the two references and their rays; 0 when there are none.
  int16_t Prepare();
  void BuildTerms(double scale);

  bool IsPrepared() const { return prepared != 0; }

  vPhoto* photo;
  vResectionChordParams* frameStep = nullptr;
  vPointPosition* reference1 = nullptr;
  vPointPosition* reference2 = nullptr;
  v3DUnitVector ray1;
  v3DUnitVector ray2;
  double rayCosine = 0.0;
  int16_t prepared = 0;
  int32_t mode = 0;

 private:
  // The photo's quaternion from the matrix the frame step set.
  void TakeQuaternion();

  const vPointMark* referenceMark1_ = nullptr;
  const vPointMark* referenceMark2_ = nullptr;
};

// Places and turns the photo's camera by resection with the solver
// constants' search size, threshold and tolerance; 1 on success.
int16_t LocateAndOrientStation(vPhoto& photo, double scale);
// Places the photo's station where the rays of its located points meet; 1
// when the photo is solved afterwards.
int16_t LocateStationByRays(vPhoto& photo);
