#pragma once
// A pinhole camera of a synthetic scene with a known position, rotation,
// focal length, film and picture size, and its exact projection into the
// picture, worked out with plain maths for the tests to compare against.
//
// Conventions, as the program has them: a rotation carries model directions
// into the camera frame, whose x runs across the picture, y down it and z
// along the viewing axis; a model point X lies at rotation * (X - position)
// in that frame. Picture positions are fractions of the picture, x from 0
// (left) to 1 (right), y from 0 (top) to 1 (bottom).

#include <string>
#include <vector>

#include "testing/scenes/scene_math.h"

namespace tsy::testing {

// Where a model point lands in a picture.
struct ScenePicturePoint {
  double x = 0.0;      // picture fraction across
  double y = 0.0;      // picture fraction down
  double depth = 0.0;  // along the viewing axis, model units
  bool inFront = false;
  bool inside = false;  // in front and within the picture's edges
  bool Visible() const { return inFront && inside; }
};

class SceneCamera {
 public:
  std::string name;
  Vec3 position;
  Mat3 rotation;              // model directions into the camera frame
  double focalLength = 50.0;  // millimetres
  // The film as camera and lens records give it: the long side as the width
  // and the short side as the height, whichever way the picture is turned.
  double filmWidth = 36.0;
  double filmHeight = 24.0;
  int pictureWidth = 1500;  // pixels
  int pictureHeight = 1000;
  double principalX = 0.5;  // picture fractions of the camera axis
  double principalY = 0.5;
  // Radial distortion as lens records give it: a point marked on the film
  // at radius r (millimetres from the camera axis) lies on the pinhole ray
  // of the film position scaled by 1 + k1 r + k2 r^3 (k1 per millimetre, k2
  // per cubic millimetre). Both 0 for a plain pinhole.
  double k1 = 0.0;
  double k2 = 0.0;

  // Millimetres of film across the whole picture width and down its height.
  // The program follows the picture: the film's side along the picture's
  // shorter way is the record's height for a landscape picture and its
  // width for a portrait (or square) one; the other side follows from the
  // picture's proportions.
  double FilmDown() const;
  double FilmAcross() const;

  Vec3 ToCameraFrame(const Vec3& point) const;
  // Film position (millimetres from the principal point) of a camera-frame
  // point, where the lens puts it; meaningless for points on the camera plane.
  void CameraToFilm(const Vec3& c, double& filmX, double& filmY) const;
  // The factor 1 + k1 r + k2 r^3 of a film radius r.
  double DistortionFactor(double r) const { return 1.0 + k1 * r + k2 * r * r * r; }
  ScenePicturePoint Project(const Vec3& point) const;
  // The model direction (unit) of the viewing ray through a picture position.
  Vec3 ViewingRay(double x, double y) const;

  // Picture fractions to pixel coordinates: 0 is the picture's left (top)
  // edge, so pixel n covers n to n + 1.
  double PixelX(double x) const { return x * pictureWidth; }
  double PixelY(double y) const { return y * pictureHeight; }

  // Turns the camera to look from its position at the target, the picture's
  // up along the model's up direction as far as it can be.
  void LookAt(const Vec3& target, const Vec3& up = {0, 0, 1});
  // The horizontal and vertical half angles of view (radians).
  double HalfAngleAcross() const;
  double HalfAngleDown() const;
  // How far from a sphere of this radius the camera must stand so that the
  // sphere fills the given share of the picture's narrower angle.
  double DistanceToFrame(double radius, double share = 0.8) const;
};

// The rotation of a camera at the position looking at the target with the
// picture's up along the model's up direction (which must not be parallel
// to the viewing direction).
Mat3 LookAtRotation(const Vec3& position, const Vec3& target, const Vec3& up = {0, 0, 1});

// Places copies of the model camera evenly on a ring around the centre, all
// looking at it: azimuths start at the given angle and go round the up
// direction counter-clockwise, the elevation lifts them above the plane
// through the centre perpendicular to up. Angles in degrees. Names are
// "camera-1", "camera-2", ...
std::vector<SceneCamera> CamerasAround(const SceneCamera& model, const Vec3& centre, int count,
                                       double distance, double elevationDegrees,
                                       double startAzimuthDegrees = 0.0,
                                       const Vec3& up = {0, 0, 1});

}  // namespace tsy::testing
