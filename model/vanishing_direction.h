#pragma once
// The vanishing-direction estimators of a photo, one per model axis: from
// the photo's axis lines (and the rows and columns of grids marked in it)
// each decides where the image of its axis goes - to a vanishing point, or
// to a common picture direction when the lines are parallel in the picture -
// which way along the axis that estimate points, whether the directions the
// user gave agree, and how far it can be trusted.
//
// Candidates, the vanishing point and the common direction are in picture
// fractions; film positions (millimetres from the principal point) come from
// the photo's film matrix, and a camera-frame direction is (film x, film y,
// focal length).

#include <cstdint>

#include "geometry/direction2d.h"
#include "geometry/point2d.h"
#include "geometry/vector3d.h"
#include "model/vanishing_line.h"
#include "platform/linked_list.h"

class vEdge;
class vOrientationFit;
class vPhoto;
class vPhotoEdge;
class vProblem;

class vVanishingPoint {
 public:
  // Segment flag bits this estimator sets on the segments that disagree.
  static constexpr int32_t kFlagOppositeDirection = 1;   // runs against the other axis lines
  static constexpr int32_t kFlagMissesVanishingPoint = 4;  // does not meet the others

  explicit vVanishingPoint(vPhoto* owner = nullptr) : photo(owner) {}
  vVanishingPoint(const vVanishingPoint&) = delete;
  vVanishingPoint& operator=(const vVanishingPoint&) = delete;
  virtual ~vVanishingPoint() = default;

  // Whether a line belongs to this estimator.
  virtual int16_t TestLine(const vEdge& line) const = 0;
  // The model direction the estimate stands for, the sign applied.
  virtual v3DUnitVector AxisVector() const = 0;
  virtual int32_t AxisSelector() const = 0;

  // Recomputes everything from the photo's current segments and grids.
  void Fit();
  // Fit, or when the lines give no mode, the prediction from a known
  // orientation; hands out both mode words, the point and the direction.
  void Solve(int16_t& pointModeOut, v2DPoint& pointOut, int16_t& parallelModeOut,
             v2DDirection& directionOut);
  // The estimated axis direction in the camera frame, without the sign:
  // towards the vanishing point, along the film direction of the common
  // direction, or (1, 0, 0) without a mode.
  v3DUnitVector Direction() const;
  // In point mode the film position of the vanishing point (millimetres)
  // and 1; otherwise 0.
  int16_t GetImagePoint(double& filmX, double& filmY) const;
  // Adds the pair (camera direction, axis direction) when the estimate is
  // usable, and counts it.
  void AddToOrientation(vOrientationFit& fit, int32_t& counter) const;
  // Fills an estimate the lines left without a mode from another axis's
  // estimate, the two axes being perpendicular.
  void Combine(const vVanishingPoint& other);
  // 0, 1 or 2 by the spreads of the last fit.
  int32_t Quality() const;
  // 0 when three or more candidates leave a residual beyond the tolerance
  // (the lines do not meet in one point); 1 otherwise.
  int16_t IsUnreliable() const;
  // The all-line count, capped at 2.
  int16_t StatusCode() const;
  // Appends the problems of the estimate; 1 when it appended none.
  int16_t ReportProblems(vLinkedList<vProblem>& problems, int16_t spreadCheck);
  // Checks the photo's segments against the estimate and flags those that
  // disagree.
  void CollectLines();
  // How well one segment agrees with the estimate; 0 without a mode.
  double ScoreLine(const vPhotoEdge& segment) const;

  // The steps of a fit.
  // Turns the photo's segments of this axis into candidates: the firm lines
  // on the first pass, the approximate ones on the other; the candidates go
  // into the list only when `add` is set, and otherwise only serve to find a
  // sensed line.
  void CollectCandidates(vVanishingLineList& list, int16_t approximatePass, int16_t add);
  // The vanishing point or direction that the photo's known orientation
  // gives; nothing unless the orientation is known.
  void PredictFromOrientation();
  // Flags a sensed segment that runs against the estimate.
  void CheckSegmentSense(vPhotoEdge& segment);
  // Flags the segments that run against the estimate or miss its point.
  void FlagDisagreeingSegments();
  // The camera-frame point of the reference line's start: (film x, film y,
  // focal length).
  v3DVector ReferenceRay() const;
  // The unit film direction of the reference line (z = 0).
  v3DUnitVector ReferenceFilmDirection() const;

  // The residual tolerance of the last fit: looser while the lines lie close
  // together.
  double ResidualTolerance() const;
  bool HasMode() const { return pointMode != 0 || parallelMode != 0; }

  vPhoto* photo = nullptr;  // not owned
  // Candidates after the grids added theirs, and in the final fit.
  int32_t allLineCount = 0;
  int32_t lineCount = 0;
  // All sensed candidates agree with the reference line.
  int16_t consistent = 1;
  int16_t sensedLineCopy = 0;
  // +1 or -1: which way along the axis the estimate points.
  double sign = 1.0;
  int32_t status = 0;  // 0, 1 or 2
  v2DDirection commonDirection;
  vVanishingLine referenceLine;
  vVanishingLine sensedLine;
  double referenceWeight = -1.0;
  double sensedWeight = -1.0;
  int16_t hasReferenceLine = 0;
  int16_t hasSensedLine = 0;
  int16_t parallelMode = 0;
  int16_t pointMode = 0;
  // Weighted mean |tan| of the candidates' angles to the vanishing point.
  double residualError = 0.0;
  v2DPoint vanishingPoint;
  double areaSpread = 0.0;
  double distanceSpread = 0.0;

 private:
  // The film position of a picture position, and the film vector of a
  // picture direction.
  v2DPoint FilmOf(const v2DPoint& image) const;
  v2DVector FilmVectorOf(const v2DVector& imageDirection) const;
};

// The estimator of one model axis (1 X, 2 Y, 3 Z).
class vAxisVanishingPoint : public vVanishingPoint {
 public:
  vAxisVanishingPoint() = default;
  // Bound at once, as a photo binds its three estimators.
  vAxisVanishingPoint(int32_t axisNumber, vPhoto* owner) : vVanishingPoint(owner), axis(axisNumber) {}

  // Lines whose axis kind or axis hint is the axis.
  int16_t TestLine(const vEdge& line) const override;
  // (s, 0, 0), (0, s, 0) or (0, 0, s), s the sign; (1, 0, 0) for no axis.
  v3DUnitVector AxisVector() const override;
  int32_t AxisSelector() const override { return axis; }
  void SetAxis(int32_t axisNumber, vPhoto* owner) {
    axis = axisNumber;
    photo = owner;
  }

  int32_t axis = 0;
};
