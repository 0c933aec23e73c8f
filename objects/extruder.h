#pragma once
// The extruder: sweeps a profile marked in one photo (lines, and faces whose
// boundary joins them) along a path line into an extruded solid, with a
// swept copy of every profile point, the lines and side faces between the
// profile and its copy, and the constraints that keep the result an
// extrusion. It lives for one count or one build; what it makes belongs to
// the model.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "geometry/point2d.h"
#include "geometry/vector3d.h"

class vEdge;
class vEqualLengthConstraint;
class vParallelConstraint;
class vPhoto;
class vPhotoFaceTriangle;
class vPoint;
class vPointMark;

// Orders model items by id, so that every walk and the ids of the new
// points come out the same from run to run.
struct vById {
  template <class T>
  bool operator()(const T* a, const T* b) const {
    return a->Id() < b->Id();
  }
};

class vExtruder {
 public:
  // How swept image positions are found.
  static constexpr int32_t kModeFromPoints = 0;      // from located 3D points
  static constexpr int32_t kModeToVanishing = 1;     // towards the path axis' vanishing point
  static constexpr int32_t kModeTranslate = 2;       // by a plain image translation

  vExtruder() = default;
  vExtruder(const vExtruder&) = delete;
  vExtruder& operator=(const vExtruder&) = delete;

  // The number of profile points whose position for the key has no known
  // coordinate (each point once).
  int32_t CountUnlocatedPoints(const std::vector<vEdge*>& lines,
                               const std::vector<vPhotoFaceTriangle*>& triangles, int32_t key);
  // Builds the extrusion in the photo: 0 when built, 2 when the path touches
  // no profile point (nothing is made). A scale within 0.001 of 1 in size
  // sweeps a parallel copy; any other scale relates each profile line to its
  // copy by that ratio. The lines from the profile to its copy are appended
  // to the created lines.
  int32_t Build(const std::vector<vEdge*>& lines,
                const std::vector<vPhotoFaceTriangle*>& triangles, vEdge* path, int32_t axisType,
                double scale, vPhoto* photo, std::vector<vEdge*>& createdLines);
  // Takes the path and profile and works out how to sweep: 0 when it can,
  // 2 when the path touches no profile point.
  int32_t Setup(const std::vector<vEdge*>& lines,
                const std::vector<vPhotoFaceTriangle*>& triangles, vEdge* path, int32_t axisType,
                vPhoto* photo);
  // The swept copy of a profile point and its new mark (null when the copy
  // already existed), with the line between them.
  void GetSweptPoint(vPoint* profilePoint, vPointMark* profileMark, vPhoto* photo,
                     vPoint*& sweptPoint, vPointMark*& sweptMark,
                     std::vector<vEdge*>& createdLines);

  vPhoto* photo = nullptr;
  vEdge* path = nullptr;
  double sign = 1.0;
  int16_t parallel = 1;
  int32_t axisType = 0;
  int32_t mode = kModeTranslate;
  int16_t hasVanishingPoint = 1;
  v2DPoint vanishingPoint;
  v3DVector sweepVector;
  // In the photo's pixels.
  v2DVector imageSweepVector;
  double signedLength = 0.0;
  vParallelConstraint* parallelConstraint = nullptr;
  vEqualLengthConstraint* equalLengthConstraint = nullptr;
  std::map<vPoint*, vPoint*, vById> sweptPoints;
  std::set<vPoint*, vById> newPoints;
  std::set<vPointMark*> newMarks;
  std::set<vPhotoFaceTriangle*> triangles;
  std::set<vEdge*, vById> profileLines;

 private:
  void CollectProfile(const std::vector<vEdge*>& lines,
                      const std::vector<vPhotoFaceTriangle*>& selected);
  std::set<vPoint*, vById> ProfilePoints() const;
  // Pixels of the photo per picture unit across and down (1 when unknown).
  double PixelsX() const;
  double PixelsY() const;
  v2DPoint SweptImagePosition(const vPointMark& from) const;
  void FlagHiddenMarks();
  void DropUnmarkedTriangles();
};

// Draws every selected line of the project that has no segment in the photo
// there as well.
void ShowSelectedLinesInPhoto(vPhoto* photo);
