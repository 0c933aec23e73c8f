#pragma once
// A photo of the project: a project image with a camera. It binds a camera
// and lens record, keeps the film frame, principal point and focal length
// (its interior orientation) and its rotation and station (its exterior
// orientation), and answers the projections and rays of its pinhole camera
// with radial lens distortion.

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/point2d.h"
#include "geometry/quaternion.h"
#include "model/project_image.h"
#include "platform/linked_list.h"

class vCamera;
class vLens;
class vPhotoPair;
class vProblem;
class vStation;

// Projection kinds.
enum vProjectionKind : int16_t { kPerspectiveProjection = 0, kOrthoProjection = 1 };

class vPhoto : public vProjectImage, public vOrientation {
 public:
  // A photo of a picture file with its camera and lens; joins the photo list.
  vPhoto(const std::string& path, vCamera* camera, vLens* lens, int16_t cropped);
  // The form the project reader fills from a photo record.
  vPhoto();
  // Tells its views to let go, leaves its station and the photo list and
  // deletes its photo pairs and segments.
  ~vPhoto() override;

  void ShowProperties() override;
  void Select(int32_t selector) override { (void)selector; }

  // Image operations.
  int32_t CountMarkInCell(const vPointMark& mark) override;
  void ProjectMark(vPointPosition& position, vPointMark& mark) override;
  v2DPoint WorldToImage(const v3DPoint& point) override;
  void UpdateComputedMarks(int16_t all) override;
  v3DUnitVector MarkWorldRay(const vPointMark& mark) override;
  std::unique_ptr<vLine3d> MarkRayLine(const vPointMark& mark) override;
  vStation* GetStation() const override { return station; }
  void InvalidateCoverage() override { coverageStale = 1; }
  int16_t IsSolved() const override;
  int16_t RateCandidates(const vPointPosition& a, const vPointPosition& b, const vPointPosition& c,
                         const v3DPoint& candidate1, vCertainty& rating1,
                         const v3DPoint& candidate2, vCertainty& rating2) override;

  vCamera* GetCamera() const { return camera; }
  vLens* GetLens() const { return lens; }
  void SetCameraAndLens(vCamera* newCamera, vLens* newLens);
  // Derives the film frame from the camera or lens and the picture's shape.
  void UpdateFilmSize();
  // Moves the photo to another station, dropping its photo pairs.
  void SetStation(vStation* newStation);
  int16_t HasUsableCamera() const;
  bool IsOriented() const { return orientationKnown != 0; }

  // Film maps: millimetres on the film relative to the principal point.
  v2DPoint ImageToFilm(const v2DPoint& image) const;
  v2DPoint FilmToImage(const v2DPoint& film) const;
  v2DPoint CorrectFilm(const v2DPoint& film) const;
  v2DPoint DistortFilm(const v2DPoint& corrected) const;
  // The camera-frame direction of the viewing ray through an image position.
  v3DUnitVector ImageToCameraRay(const v2DPoint& image);
  v3DUnitVector MarkCameraRay(const vPointMark& mark);
  // Takes the focal length from the lens when none is known yet.
  int32_t EnsureFocalLength();

  // Adds the residual distances of the marks with a computed position.
  void SumResiduals(double& sum, double& maximum, int32_t& count) const;
  // The photo's problems before a calculation.
  void CollectProblems(vLinkedList<vProblem>& problems, int16_t flag);
  // Flags the axis lines that run against the photo's fitted directions.
  void CollectAxisLines();

  vCamera* camera = nullptr;
  vLens* lens = nullptr;
  int16_t filmFrameKnown = 1;
  double m00 = 36.0;
  double m01 = 0.0;
  double m10 = 0.0;
  double m11 = 24.0;
  v2DPoint principal{0.5, 0.5};
  int16_t useInCalculation = 1;
  double focalLength = 50.0;
  double viewpointValue = 9999.0;
  int32_t marksRotation = 0;
  int32_t portrait = 0;
  int16_t cropped = 0;
  int32_t focalState = 0;
  int16_t exportViewpoint = 1;
  vStation* station = nullptr;
  vLinkedList<vPhotoPair> photoPairs;
  int16_t projectionKind = kPerspectiveProjection;
  int32_t drawingPlane = 0;
  int32_t cellCounts[17] = {};
  int16_t coverageStale = 1;

 private:
  v2DPoint CorrectedFilmOf(const v2DPoint& image) const;
  double DistortionFactor(double radius) const;
};
