#pragma once
// A photo of the project: a project image with a camera. It binds a camera
// and lens record, keeps the film frame, principal point and focal length
// (its interior orientation) and its rotation and station (its exterior
// orientation), and answers the projections and rays of its pinhole camera
// with radial lens distortion.
//
// Image positions are fractions of the picture (x across, y down, in the
// picture's current quarter turn). Film positions are millimetres on the
// film from the principal point: film = film matrix x (image - principal).
// The rotation carries model directions into the camera frame, whose z axis
// is the viewing axis; a model point P lies at R (P - S) in that frame, S
// being the station's coordinate.

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/cell_grid2d.h"
#include "geometry/point2d.h"
#include "geometry/quaternion.h"
#include "model/project_image.h"
#include "model/vanishing_direction.h"
#include "platform/linked_list.h"

class vArchive;
class vCamera;
class vEdge;
class vLens;
class vPhotoEdge;
class vPhotoPair;
class vPlaneObject;
class vPoint;
class vProblem;
class vStation;
class v2DSegment;
class v3DFrame;
class vViewpointExport;

// Projection kinds.
enum vProjectionKind : int16_t { kPerspectiveProjection = 0, kOrthoProjection = 1 };

class vPhoto : public vProjectImage, public vOrientation {
 public:
  // The film matrix of a photo that nothing has sized yet, millimetres.
  static constexpr double kDefaultFilmWidth = 36.0;
  static constexpr double kDefaultFilmHeight = 24.0;

  // A photo of a picture file with its camera and lens; joins the photo list.
  vPhoto(const std::string& path, vCamera* camera, vLens* lens, int16_t cropped);
  // The form the project reader fills from a photo record; joins the photo
  // list.
  vPhoto();
  // Tells its views to let go, leaves its station and the photo list and
  // deletes its photo pairs and segments.
  ~vPhoto() override;

  void ShowProperties() override;
  void Select(int32_t selector) override { (void)selector; }

  // Image operations.
  int32_t CountMarkInCell(const vPointMark& mark) override;
  // The mark's computed position := the projection of the position's
  // coordinate, and its computed-valid word := 1.
  void ProjectMark(vPointPosition& position, vPointMark& mark) override;
  // The picture position of a model point; (0, 0) for a point at the
  // station, on the camera plane, or for a photo without a camera model.
  v2DPoint WorldToImage(const v3DPoint& point) override;
  // On a solved photo, projects the marks of known positions again: all of
  // them, or only those whose computed position is stale.
  void UpdateComputedMarks(int16_t all) override;
  v3DUnitVector MarkWorldRay(const vPointMark& mark) override;
  // The mark's ray from the station; null without a station.
  std::unique_ptr<vLine3d> MarkRayLine(const vPointMark& mark) override;
  vStation* GetStation() const override { return station; }
  void InvalidateCoverage() override { coverageStale = 1; }
  // A station with a known coordinate and a known orientation.
  int16_t IsSolved() const override;
  int16_t RateCandidates(const vPointPosition& a, const vPointPosition& b, const vPointPosition& c,
                         const v3DPoint& candidate1, vCertainty& rating1,
                         const v3DPoint& candidate2, vCertainty& rating2) override;

  // Picture changes resize the film frame.
  int32_t SetPath(const std::string& path) override;
  // Turns the picture to the quarter-turn count (0 to 3), turns the marks'
  // measured positions with it and forgets the orientation.
  void Rotate(int32_t quarterTurns) override;

  vCamera* GetCamera() const { return camera; }
  vLens* GetLens() const { return lens; }
  // Binds both records; a lens brings the library camera it names.
  void SetCameraAndLens(vCamera* newCamera, vLens* newLens);
  // Derives the film frame from the camera or lens and the picture's shape
  // (perspective photos only).
  void UpdateFilmSize();
  // The film side along the picture's height that the camera or lens (or,
  // without either, the default frame) gives a picture of this width to
  // height ratio.
  double DescribedFilmHeight(double aspect) const;
  // Moves the photo to another station, dropping its photo pairs.
  void SetStation(vStation* newStation);
  // Forgets the solution: orientation, film frame, principal point,
  // gradients and cell counts.
  void ResetCamera();
  void ClearGradients();
  // A lens, or a camera with a known focal length, and a trusted film frame.
  int16_t HasUsableCamera() const;
  bool IsOriented() const { return orientationKnown != 0; }
  bool IsPerspective() const { return projectionKind == kPerspectiveProjection; }

  // Film maps.
  v2DPoint ImageToFilm(const v2DPoint& image) const;
  // The inverse of ImageToFilm; the principal point for a singular matrix.
  v2DPoint FilmToImage(const v2DPoint& film) const;
  // Removes the lens distortion: the film position times the distortion
  // factor of its radius.
  v2DPoint CorrectFilm(const v2DPoint& film) const;
  // Puts the distortion back, approximately: divides by the factor of the
  // corrected radius.
  v2DPoint DistortFilm(const v2DPoint& corrected) const;
  v2DPoint ImageToCorrectedFilm(const v2DPoint& image) const;
  // The film position of the mark's measured position, uncorrected.
  v2DPoint MarkToFilm(const vPointMark& mark) const;
  void GetFilmMatrix(double& a00, double& a01, double& a10, double& a11) const;

  // The angle between the viewing rays through the middles of the
  // picture's two longer edges, that is its angle of view across the
  // shorter side (vertical for a landscape picture), lens distortion
  // included; 0 for an orthographic photo or one without a focal length.
  double ShorterSideAngleOfView() const;

  // The visible part of a 3D line: 2 and the segment's ends set, or 0 when
  // no part of it is in view (always 0 for an orthographic photo).
  int32_t ClipSegment(const vLine3d& line, v2DSegment& segment);

  // Viewing rays through a picture position, in the camera frame and in
  // model directions; zero vectors for an orthographic photo.
  v3DUnitVector ImageToCameraRay(const v2DPoint& image);
  v3DUnitVector ImageToWorldRay(const v2DPoint& image);
  v3DUnitVector PerspectiveCameraRay(const v2DPoint& image);
  v3DUnitVector PerspectiveWorldRay(const v2DPoint& image);
  v3DUnitVector OrthoCameraRay(const v2DPoint& image) const;
  v3DUnitVector OrthoWorldRay(const v2DPoint& image) const;
  v3DUnitVector MarkCameraRay(const vPointMark& mark);
  // From the station towards the point; (1, 0, 0) without a station.
  v3DUnitVector StationToPointDirection(const v3DPoint& point) const;
  // The ray through a picture position from the station; null without one.
  std::unique_ptr<vLine3d> ImageRayLine(const v2DPoint& image);
  // Makes sure a focal length is known: 1 when it already was or the lens
  // gave it, 0 when none could be found.
  int32_t EnsureFocalLength();
  // The camera's axes in model directions and, with a station, a point one
  // focal length (as model units) in front of it.
  void GetCameraFrame(v3DFrame& frame) const;

  // The two halves of the camera model that the circle error term runs
  // forwards for a value and backwards for a gradient. With the value flag
  // ProjectWithDistortion gives the corrected film position of a picture
  // position; without it, (a, b) being dE/d(corrected film), it adds dE to
  // the interior accumulators (lens mode) and to the lens's k1 and k2
  // accumulators (lens calibration).
  void ProjectWithDistortion(int16_t valueFlag, const v2DPoint& image, v2DPoint& corrected, double a,
                             double b, int16_t lensMode, int16_t lensCalibration);
  // With the value flag, the model direction R^T (qx, qy, f) of a corrected
  // film position, not normalised; without it, (a, b, c) being dE/d(that
  // direction), adds dE/dq to (gx, gy), dE/df to the focal accumulator and
  // dE/dR to the rotation's matrix gradient, as the flags allow.
  void ImageRayDirection(int16_t valueFlag, const v2DPoint& q, v3DVector& direction, double a,
                         double b, double c, double& gx, double& gy, int16_t lensMode,
                         int16_t lensCalibration);

  // The photo record: the picture, the camera, and everything drawn on the
  // photo. The lists are the project's; segments find their lines in the
  // line list.
  void Serialize(vArchive& ar, const vLinkedList<vPoint>& points, const vLinkedList<vEdge>& lines);

  // Adds the residual distances of the marks with a computed position.
  void SumResiduals(double& sum, double& maximum, int32_t& count) const;
  // Flags the axis lines that run against the photo's fitted directions.
  void CollectAxisLines();
  // What the photo knows of an axis (1 X, 2 Y, 3 Z) in the picture: whether
  // its lines meet in a vanishing point, and where, and whether they run
  // parallel, and along what. Another axis number gives two 0 words and
  // leaves the point and the direction as they were.
  void GetAxisInfo(int32_t axis, int16_t& pointMode, v2DPoint& vanishingPoint,
                   int16_t& parallelMode, v2DDirection& direction);
  // How well a segment agrees with the X, Y and Z estimates.
  v3DVector AxisLineScores(const vPhotoEdge& segment) const;

  vCamera* camera = nullptr;  // library record, not owned
  vLens* lens = nullptr;      // library record, not owned
  // The picture shows the whole film frame of its camera or lens.
  int16_t filmFrameKnown = 1;
  double m00 = kDefaultFilmWidth;
  double m01 = 0.0;
  double m10 = 0.0;
  double m11 = kDefaultFilmHeight;
  v2DPoint principal{0.5, 0.5};
  // dE/dM00, dE/dM01, dE/dM10, dE/dM11, dE/dpx, dE/dpy.
  double interiorGradient[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  int16_t useInCalculation = 1;
  double focalLength = 50.0;  // millimetres
  double viewpointValue = 9999.0;
  double focalGradient = 0.0;
  // The quarter turn of the picture that the marks' positions refer to.
  int32_t marksRotation = 0;
  int32_t portrait = 0;
  int16_t cropped = 0;
  // The focal state of a focal length the calculation copied from another
  // photo of the same lens.
  static constexpr int32_t kFocalCopied = 1;
  // 0 no focal length yet; 1 (kFocalCopied) from another photo; 2 from the
  // lens or the vanishing directions; 3 copied from the lens with the film
  // size; anything else read from a file.
  int32_t focalState = 0;
  int16_t exportViewpoint = 1;
  vStation* station = nullptr;  // not owned
  vLinkedList<vPhotoPair> photoPairs;  // owned
  int16_t projectionKind = kPerspectiveProjection;
  int32_t drawingPlane = 0;  // 0 skew, 4 XY, 5 YZ, 6 ZX
  v2DCellGrid cellGrid;      // 4 x 4 over the picture
  int32_t cellCounts[17] = {};
  int16_t coverageStale = 1;

  // ---- Axis estimates, photo checks, status codes and photo pairs ----
  // (defined in photo_checks.cpp and photo_pair.cpp)

  // The estimator of axis 1, 2 or 3; null for any other number.
  vAxisVanishingPoint* AxisSet(int32_t axis);
  // The picture direction of the axis through a picture position, from the
  // refitted estimate: towards (or, by its sign, away from) the vanishing
  // point, or the axis lines' common direction; null without axis lines.
  std::unique_ptr<v2DDirection> AxisImageDirection(const v2DPoint& at, int32_t axis) override;
  // Hands the photo to the solver's side, which refits the axis estimates
  // and re-asserts the photo's status fact when its codes changed.
  void RefreshAxisStatus() override;
  // Appends the photo's problems before a calculation (after refitting its
  // axis estimates); only a perspective photo has any.
  void CollectProblems(vLinkedList<vProblem>& problems, int16_t reportUnlocated);
  // The checks themselves: focal length, axis lines, handedness, known and
  // unlocated points. Nothing for a photo on which nothing is drawn.
  void CheckProblems(vLinkedList<vProblem>& problems, int16_t reportUnlocated);
  // Refits the three axis estimates and sets their status codes, qualities
  // and minima; returns the Z status code.
  int16_t UpdateAxisStatus();
  // Sets the tilt, spread and area classes of the located marks; returns the
  // number of located marks.
  int16_t ClassifyMarkCoverage();
  // Packs the status codes and classes into the two words of the rule base.
  void PackStatusFlags();
  // The focal length the vanishing points of perpendicular axes imply, from
  // the vanishing points closer to the principal point than the limit (film
  // millimetres); -1 when no pair of axes gives one.
  double FocalLengthFromVanishingPoints(double limit) const;
  // The same figure read on the film frame the camera or lens describes for
  // the picture's shape, centred, rather than through the film scale and
  // principal point the calculation fitted: a fitted scale takes up a wrong
  // focal length, and the figure read through it gives that length back.
  // This is what the axis lines themselves say of the lens.
  double FocalLengthFromAxisLines(double limit);
  // 0 when the axis directions are right-handed (or cannot all be judged);
  // 1, 2 or 3 for the axis whose vanishing point is the likely culprit of a
  // left-handed set, -1 when none can be blamed.
  int16_t CheckAxisHandedness() const;
  // Grades how well the marks this photo shares with another cover both
  // pictures, and keeps the rotation between them as a photo pair of the
  // station when both are of the same station and it could be found.
  void PairWithPhoto(vPhoto* other, int32_t& areaClass, int32_t& spreadClass);

  vAxisVanishingPoint axisSetX{1, this};
  vAxisVanishingPoint axisSetY{2, this};
  vAxisVanishingPoint axisSetZ{3, this};
  // Per axis X, Y, Z: the estimators' status codes (0 to 2) and qualities
  // (0 to 4); the smaller quality of each pair of axes and the smallest.
  int16_t axisStatusCode[3] = {0, 0, 0};
  int16_t axisQuality[3] = {0, 0, 0};
  int16_t minQualityXY = 0;
  int16_t minQualityYZ = 0;
  int16_t minQualityZX = 0;
  int16_t minQualityXYZ = 0;
  // Per axis X, Y, Z: 0, 1 or 2 as the ray of the first located mark runs
  // along it; and the spread and area classes of the located marks.
  int32_t tiltClass[3] = {0, 0, 0};
  int32_t spreadClass = 0;
  int32_t areaClass = 0;
  // The status codes and classes packed for the rule base.
  int32_t packedStatus1 = 0;
  int32_t packedStatus2 = 0;
  // ---- end of axis estimates, photo checks, status codes and photo pairs ----

  // ---- Locating and solver services ----
  // (defined in photo_locating.cpp)

  // Chooses the points the adjustment uses: first exact marks of located
  // points shared with another photo, at most cellLimit per grid cell, then
  // any located shared points in list order until the cells hold wanted.
  void SelectSpreadPoints(int32_t cellLimit, int32_t wanted);
  // One step of locating what the photo shows: a curve, a point or a
  // coplanar plane, each cursor going on from where it stopped. 0 after a
  // step that located something, 1 when every cursor is exhausted.
  int32_t StepPendingItems(int16_t rewind);
  // Puts the four step cursors back to the heads of their lists.
  void ResetCursors();
  // Places the station where the rays from the marks of located points
  // meet; 1 when it was placed.
  int32_t LocateStationFromRays();
  // Places the station where the ray of the first located point's mark
  // crosses the station's constraint plane.
  void LocateStationOnPlane();
  // Adds to the fit, per point shared with an oriented photo of the same
  // station, this photo's camera ray and the partner's model ray.
  void AddSharedRays(vOrientationFit& fit, int32_t& count);
  // Adds the usable axis estimates to the fit.
  void AddAxesToOrientation(vOrientationFit& fit, int32_t& count);
  // The viewing ray through the middle of a and b, and the point of the 3D
  // line through p1 and p2 nearest to it (the middle of p1 and p2 when the
  // photo has no located station or the line is too short).
  void NearestPointToMidRay(const v2DPoint& a, const v3DPoint& p1, const v2DPoint& b,
                            const v3DPoint& p2, v2DPoint& midpoint, v3DPoint& point,
                            v3DUnitVector& direction) override;
  // The point of the viewing axis nearest to the located points the photo
  // shows; the origin unless the photo is solved.
  v3DPoint ComputeViewTarget();
  // The camera viewpoint the exporters write; null unless the photo is
  // solved.
  std::unique_ptr<vViewpointExport> MakeViewpoint();

  // Where StepPendingItems goes on: twice over the curve traces, over the
  // marks, over the project's coplanar constraints. Null: exhausted.
  vLinkedList<vCurveTrace>::Cursor traceCursor1 = nullptr;
  vLinkedList<vCurveTrace>::Cursor traceCursor2 = nullptr;
  vLinkedList<vPointMark>::Cursor markCursor = nullptr;
  vLinkedList<vPlaneObject>::Cursor coplanarCursor = nullptr;
  // ---- end of locating and solver services ----

 private:
  // The picture's part of the record is written only inside the photo
  // record: hidden from callers on purpose, not by an overload's accident.
  using vProjectImage::Serialize;

  double DistortionFactor(double radius) const;
  void ReadRecord(vArchive& ar, const vLinkedList<vEdge>& lines);
  void WriteRecord(vArchive& ar, const vLinkedList<vEdge>& lines);
  void ReadItems(vArchive& ar, const vLinkedList<vEdge>& lines, uint16_t version,
                 uint32_t markCount, uint32_t segmentCount, uint32_t traceCount,
                 uint32_t faceTriangleCount, uint32_t attachedCount, uint32_t fiducialCount);
};
