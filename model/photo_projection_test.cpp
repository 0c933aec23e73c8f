// The camera model of a photo against plain pinhole maths worked out here,
// and its gradient halves against finite differences.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "geometry/frame3d.h"
#include "geometry/segment2d.h"
#include "geometry/shape3d.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/picture_file.h"
#include "testing/test_support.h"

namespace photo_projection_test {

namespace {

using tsy::testing::ScratchDir;

// Paints a plain grey picture, since the camera model uses no pixel values, and returns its path.
// The function returns a value, so a failed save can be reported with EXPECT but not with ASSERT.
std::string WritePicture(const ScratchDir& dir, const std::string& name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080);
  const std::string path = (dir / name).string();
  EXPECT_EQ(vPicture(image).SaveBmp(path), picture_code::kOk) << path;
  return path;
}

// The textbook rotation matrix of a unit quaternion, v -> q v q*.
struct Mat3 {
  // Row first: m[i][j] is row i, column j. Column j is therefore the direction of camera axis j in
  // the model.
  double m[3][3];
};

// Dividing by the length first lets callers give rounded numbers: 0.9, 0.3, -0.2, 0.25 has the
// squared length 1.0025. The four numbers must not all be zero.
Mat3 RotationOf(double w, double x, double y, double z) {
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n;
  x /= n;
  y /= n;
  z /= n;
  // A check on the signs: w = z = sqrt(0.5) makes the first column (0, 1, 0), so a quarter turn
  // about z takes x to y.
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// A camera-frame position c of a camera at s whose frame turns by the
// quaternion q: the model point s + R(q) c. The photo's stored matrix is
// R(q) transposed, carrying model directions into the camera frame.
v3DPoint ModelPoint(const Mat3& r, const v3DPoint& s, double cx, double cy, double cz) {
  // WorldToImage undoes these steps in the opposite order: it subtracts the station first and then
  // turns the difference into the camera frame.
  return v3DPoint(s.x + r.m[0][0] * cx + r.m[0][1] * cy + r.m[0][2] * cz,
                  s.y + r.m[1][0] * cx + r.m[1][1] * cy + r.m[1][2] * cz,
                  s.z + r.m[2][0] * cx + r.m[2][1] * cy + r.m[2][2] * cz);
}

// The turn of ModelPoint without the station, as a direction has no place. The length is kept, so
// the result can also be compared with a ray that was not normalised.
v3DVector ModelDirection(const Mat3& r, double cx, double cy, double cz) {
  return v3DVector(r.m[0][0] * cx + r.m[0][1] * cy + r.m[0][2] * cz,
                   r.m[1][0] * cx + r.m[1][1] * cy + r.m[1][2] * cz,
                   r.m[2][0] * cx + r.m[2][1] * cy + r.m[2][2] * cz);
}

class PhotoProjectionTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  // The initialiser writes into dir, so dir has to be declared above it: members are initialised
  // in the order of their declaration.
  std::string landscape = WritePicture(dir, "landscape.bmp", 300, 200);
  vProject project;

  // A photo of the 3:2 picture with no camera or lens (film 36 x 24 mm,
  // f = 50 mm) at a located station.
  vPhoto* NewPhoto(const v3DPoint& at, double w = 1.0, double x = 0.0, double y = 0.0,
                   double z = 0.0) {
    vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
    vStation* station = project.NewStationPoint();
    station->SetCoord(at.x, at.y, at.z, kAxisComputed);
    photo->SetStation(station);
    photo->SetQuaternion(w, x, y, z);
    // Set by hand because no solver runs here. UpdateComputedMarks passes over a photo that is not
    // solved, while WorldToImage does not ask.
    photo->orientationKnown = 1;
    return photo;
  }
};

TEST_F(PhotoProjectionTest, DefaultCameraProjectsTheWorkedExample) {
  vPhoto* photo = NewPhoto(v3DPoint(0.0, 0.0, 0.0));
  EXPECT_EQ(photo->m00, 36.0);
  EXPECT_EQ(photo->m11, 24.0);
  EXPECT_EQ(photo->focalLength, 50.0);
  const v2DPoint centre = photo->WorldToImage(v3DPoint(0.0, 0.0, 10.0));
  EXPECT_DOUBLE_EQ(centre.x, 0.5);
  EXPECT_DOUBLE_EQ(centre.y, 0.5);
  // 50 x 3.6 / 10 = 18 mm on the film, which is half of the 36 mm width. Added to the principal
  // point at 0.5 this gives 0.5 + 18 / 36 = 1.0, the right edge of the picture.
  const v2DPoint edge = photo->WorldToImage(v3DPoint(3.6, 0.0, 10.0));
  EXPECT_DOUBLE_EQ(edge.x, 1.0);
  EXPECT_DOUBLE_EQ(edge.y, 0.5);
  const v2DPoint film = photo->ImageToFilm(edge);
  EXPECT_DOUBLE_EQ(film.x, 18.0);
  EXPECT_DOUBLE_EQ(film.y, 0.0);
}

TEST_F(PhotoProjectionTest, ProjectionAgreesWithPinholeCamera) {
  struct Camera {
    v3DPoint station;
    double q[4];
    double focal;
    double px, py;
    double k1, k2;  // with a lens when either is non-zero
  };
  // The cases build up: a centred principal point, then a shifted one, then a lens with distortion
  // as well. A failure in the last row alone therefore points at the distortion.
  const Camera cameras[] = {
      {{2.0, -30.0, 5.0}, {0.9, 0.3, -0.2, 0.25}, 50.0, 0.5, 0.5, 0.0, 0.0},
      {{-7.5, 4.0, 12.0}, {0.2, -0.7, 0.6, 0.3}, 28.0, 0.46, 0.53, 0.0, 0.0},
      {{1.0, 1.0, 1.0}, {0.6, 0.1, 0.7, -0.2}, 35.0, 0.52, 0.48, 0.0012, -2.5e-6},
  };
  // Camera-frame positions, all in front of the camera and spread over the
  // picture and beyond its edges.
  const double frame[][3] = {{0.0, 0.0, 10.0},   {3.0, -2.0, 15.0}, {-8.0, 5.5, 20.0},
                             {12.0, 9.0, 25.0}, {-1.0, -7.0, 6.0}, {0.3, 0.2, 1.0}};
  for (const Camera& c : cameras) {
    vLens lens;
    lens.k1 = c.k1;
    lens.k2 = c.k2;
    lens.focalLength = c.focal;
    vPhoto* photo = NewPhoto(c.station, c.q[0], c.q[1], c.q[2], c.q[3]);
    // The undistorted cameras stay without a lens, so the early return of DistortFilm is run as
    // well as its division.
    if (c.k1 != 0.0 || c.k2 != 0.0) photo->SetCameraAndLens(nullptr, &lens);
    // Set after the lens is attached, because attaching one can copy its focal length into the
    // photo.
    photo->focalLength = c.focal;
    photo->principal.SetXY(c.px, c.py);
    const Mat3 r = RotationOf(c.q[0], c.q[1], c.q[2], c.q[3]);
    for (const auto& f : frame) {
      const v3DPoint p = ModelPoint(r, c.station, f[0], f[1], f[2]);
      double filmX = c.focal * f[0] / f[2];
      double filmY = c.focal * f[1] / f[2];
      // The lens puts back the distortion that its correction removes,
      // dividing by the factor of the undistorted radius.
      const double radius = std::hypot(filmX, filmY);
      const double kappa = 1.0 + c.k1 * radius + c.k2 * radius * radius * radius;
      filmX /= kappa;
      filmY /= kappa;
      const v2DPoint got = photo->WorldToImage(p);
      // For the first camera and the position (3, -2, 15) the film point is (10, -6.667) mm, so
      // the image is 0.5 + 10 / 36 = 0.7778 across and 0.5 - 6.667 / 24 = 0.2222 down.
      EXPECT_NEAR(got.x, c.px + filmX / 36.0, 1e-12) << f[0] << " " << f[1] << " " << f[2];
      EXPECT_NEAR(got.y, c.py + filmY / 24.0, 1e-12) << f[0] << " " << f[1] << " " << f[2];
    }
    // The lens is a local of the loop body and the photo outlives it, so the photo must let go of
    // it before the body ends.
    photo->SetCameraAndLens(nullptr, nullptr);
  }
}

TEST_F(PhotoProjectionTest, PointsAtTheStationOrOnItsPlaneProjectToTheOrigin) {
  vPhoto* photo = NewPhoto(v3DPoint(1.0, 2.0, 3.0));
  // The offsets have the squared lengths 0, 0.0009 and 0.0008, all within the limit of 0.001 that
  // WorldToImage sets on the squared distance.
  const v3DPoint near[] = {{1.0, 2.0, 3.0}, {1.03, 2.0, 3.0}, {1.0, 2.02, 3.02}};
  for (const v3DPoint& p : near) {
    const v2DPoint got = photo->WorldToImage(p);
    EXPECT_EQ(got.x, 0.0);
    EXPECT_EQ(got.y, 0.0);
  }
  // Just beyond sqrt(0.001) it projects again.
  EXPECT_NE(photo->WorldToImage(v3DPoint(1.0, 2.0, 3.0 + 0.0317)).x, 0.0);
  // On the camera plane (z = 0 in the camera frame) there is no image.
  const v2DPoint side = photo->WorldToImage(v3DPoint(5.0, 2.0, 3.0));
  // The offset from the station is (4, 0, 0), far beyond the distance limit, so it is the check
  // for z = 0 that answers here, ahead of the division.
  EXPECT_EQ(side.x, 0.0);
  EXPECT_EQ(side.y, 0.0);
}

TEST_F(PhotoProjectionTest, FilmMapsInvertForAnyRegularMatrix) {
  vPhoto* photo = NewPhoto(v3DPoint());
  // Each row is m00, m01, m10, m11. The determinants are 864, 663.75, -321 and -1199.9, so
  // mirrored frames are covered as well as sheared ones.
  const double matrices[][4] = {{36.0, 0.0, 0.0, 24.0}, {30.0, 2.5, -1.5, 22.0},
                                {-20.0, 7.0, 3.0, 15.0}, {0.5, 40.0, 30.0, 0.2}};
  // Positions outside 0 to 1 belong here too: the maps are linear and do not stop at the picture's
  // edges.
  const v2DPoint positions[] = {{0.0, 0.0}, {0.25, 0.9}, {1.3, -0.4}, {0.5, 0.5}};
  for (const auto& m : matrices) {
    photo->m00 = m[0];
    photo->m01 = m[1];
    photo->m10 = m[2];
    photo->m11 = m[3];
    photo->principal.SetXY(0.47, 0.55);
    for (const v2DPoint& p : positions) {
      const v2DPoint film = photo->ImageToFilm(p);
      EXPECT_DOUBLE_EQ(film.x, m[0] * (p.x - 0.47) + m[1] * (p.y - 0.55));
      EXPECT_DOUBLE_EQ(film.y, m[2] * (p.x - 0.47) + m[3] * (p.y - 0.55));
      const v2DPoint back = photo->FilmToImage(film);
      EXPECT_NEAR(back.x, p.x, 1e-14);
      EXPECT_NEAR(back.y, p.y, 1e-14);
    }
  }
  // A frame of no area maps every film position to the principal point.
  photo->m00 = 2.0;
  photo->m01 = 4.0;
  photo->m10 = 1.0;
  photo->m11 = 2.0;
  // 2 x 2 - 4 x 1 is exactly 0 in doubles, as the exact comparison in FilmToImage needs. The
  // principal point is still the one set in the loop.
  const v2DPoint singular = photo->FilmToImage(v2DPoint(3.0, 1.0));
  EXPECT_EQ(singular.x, 0.47);
  EXPECT_EQ(singular.y, 0.55);
}

TEST_F(PhotoProjectionTest, DistortionCorrectsAndPutsBackByTheRadiusGiven) {
  vPhoto* photo = NewPhoto(v3DPoint());
  const v2DPoint film(6.0, 8.0);  // radius 10 mm
  EXPECT_EQ(photo->CorrectFilm(film).x, 6.0);  // no lens: unchanged
  EXPECT_EQ(photo->DistortFilm(film).y, 8.0);
  vLens lens;
  lens.k1 = 0.001;
  photo->SetCameraAndLens(nullptr, &lens);
  // The factor is 1 + 0.001 x 10 = 1.01, taken at the radius of the position passed in.
  const v2DPoint corrected = photo->CorrectFilm(film);
  EXPECT_DOUBLE_EQ(corrected.x, 6.0 * 1.01);
  EXPECT_DOUBLE_EQ(corrected.y, 8.0 * 1.01);
  // The original film position goes in again, not the corrected one. The radius is still 10 and
  // the factor still 1.01, which shows the division by itself.
  const v2DPoint distorted = photo->DistortFilm(film);
  EXPECT_DOUBLE_EQ(distorted.x, 6.0 / 1.01);
  EXPECT_DOUBLE_EQ(distorted.y, 8.0 / 1.01);

  // The round trip is close but deliberately not exact: putting the
  // distortion back takes the factor at the corrected radius. Its error is
  // of the order of k r times the correction itself.
  lens.k1 = 0.0015;
  lens.k2 = 2e-6;
  for (double r : {0.5, 5.0, 12.0, 21.0}) {
    // 0.6 and 0.8 are the sides of a unit right triangle, so p lies at radius r exactly as the
    // loop names it, up to rounding.
    const v2DPoint p(r * 0.6, -r * 0.8);
    const v2DPoint back = photo->DistortFilm(photo->CorrectFilm(p));
    const double kappa = 1.0 + lens.k1 * r + lens.k2 * r * r * r;
    const double error = std::hypot(back.x - p.x, back.y - p.y);
    EXPECT_GT(error, 0.0) << r;
    // At r = 21 kappa is about 1.050 and the corrected radius about 22.05. The factor there is
    // about 1.055, so the way back ends near 20.91: an error of 0.09 against a bound of 0.105.
    EXPECT_LT(error, 2.0 * (kappa - 1.0) * (kappa - 1.0) * r) << r;
  }
  // Through the whole camera: image -> corrected film -> image.
  photo->principal.SetXY(0.52, 0.47);
  const v2DPoint image(0.8, 0.15);
  const v2DPoint again = photo->FilmToImage(photo->DistortFilm(photo->ImageToCorrectedFilm(image)));
  EXPECT_NEAR(again.x, image.x, 1e-3);
  EXPECT_NEAR(again.y, image.y, 1e-3);
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST_F(PhotoProjectionTest, RaysRunBackThroughTheProjectedPoints) {
  const double q[4] = {0.8, -0.1, 0.5, 0.2};
  const v3DPoint s(4.0, -3.0, 2.0);
  vPhoto* photo = NewPhoto(s, q[0], q[1], q[2], q[3]);
  photo->principal.SetXY(0.45, 0.55);
  photo->focalLength = 42.0;
  // Marks the focal length as known. With 0 here, asking for a ray would first send
  // PerspectiveCameraRay to EnsureFocalLength.
  photo->focalState = 2;
  const Mat3 r = RotationOf(q[0], q[1], q[2], q[3]);
  const v3DPoint p = ModelPoint(r, s, 2.0, -1.5, 9.0);
  const v2DPoint image = photo->WorldToImage(p);
  // Without a lens neither film step changes anything, so the way from point to image and back to
  // a ray is exact but for rounding, and a tight tolerance holds.
  const std::unique_ptr<vLine3d> ray = photo->ImageRayLine(image);
  ASSERT_NE(ray, nullptr);
  EXPECT_LT(ray->DistanceTo(p), 1e-9);
  const v3DUnitVector direction = photo->ImageToWorldRay(image);
  // Comparing the direction with the one straight from the station to p settles the sign as well:
  // the ray has to run towards the point and not away from it.
  const v3DUnitVector towards = photo->StationToPointDirection(p);
  EXPECT_NEAR(direction.x, towards.x, 1e-12);
  EXPECT_NEAR(direction.y, towards.y, 1e-12);
  EXPECT_NEAR(direction.z, towards.z, 1e-12);

  // A mark's ray is the ray of its measured position.
  vPoint* point = new vPoint(100);
  vPointMark* mark = new vPointMark(photo, point->GetPosition(0), kMarkExact, image.x, image.y);
  const std::unique_ptr<vLine3d> markRay = photo->MarkRayLine(*mark);
  ASSERT_NE(markRay, nullptr);
  EXPECT_LT(markRay->DistanceTo(p), 1e-9);
  const v2DPoint film = photo->MarkToFilm(*mark);
  // The film position is f x / z = 42 x 2 / 9, about 9.33 mm. The shifted principal point does not
  // appear in it, because ImageToFilm subtracts what FilmToImage had added.
  EXPECT_NEAR(film.x, 42.0 * 2.0 / 9.0, 1e-12);
  EXPECT_NEAR(film.y, 42.0 * -1.5 / 9.0, 1e-12);

  // Without a station there is no line to start.
  photo->SetStation(nullptr);
  EXPECT_EQ(photo->ImageRayLine(image), nullptr);
  EXPECT_EQ(photo->MarkRayLine(*mark), nullptr);
  const v3DUnitVector fallback = photo->StationToPointDirection(p);
  // A unit vector built without arguments is the x axis, and that is what comes back without a
  // station. The two line methods return null instead.
  EXPECT_EQ(fallback.x, 1.0);
  EXPECT_EQ(fallback.y, 0.0);
  EXPECT_EQ(fallback.z, 0.0);
}

TEST_F(PhotoProjectionTest, PrincipalPointLooksAlongTheAxisWhateverTheDistortion) {
  vPhoto* photo = NewPhoto(v3DPoint());
  vLens lens;
  lens.k1 = 0.01;
  lens.k2 = 1e-4;
  photo->SetCameraAndLens(nullptr, &lens);
  photo->principal.SetXY(0.43, 0.61);
  // The principal point maps to film (0, 0), where the radius is 0 and the factor 1. The ray is
  // then (0, 0, f) made unit length, so exact comparison is possible.
  const v3DUnitVector ray = photo->ImageToCameraRay(v2DPoint(0.43, 0.61));
  EXPECT_EQ(ray.x, 0.0);
  EXPECT_EQ(ray.y, 0.0);
  EXPECT_EQ(ray.z, 1.0);
  // Off the axis the ray follows the corrected film position.
  const v2DPoint q = photo->ImageToCorrectedFilm(v2DPoint(0.9, 0.2));
  const v3DUnitVector off = photo->ImageToCameraRay(v2DPoint(0.9, 0.2));
  // The length of (q.x, q.y, f) before it is made a unit vector, with the photo's focal length of
  // 50 as the third part.
  const double n = std::sqrt(q.x * q.x + q.y * q.y + 50.0 * 50.0);
  EXPECT_NEAR(off.x, q.x / n, 1e-15);
  EXPECT_NEAR(off.y, q.y / n, 1e-15);
  EXPECT_NEAR(off.z, 50.0 / n, 1e-15);
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST_F(PhotoProjectionTest, ScannedDrawingHasNoCameraModel) {
  vPhoto* photo = NewPhoto(v3DPoint(), 0.9, 0.1, 0.2, 0.3);
  // Changed after the photo has a station and a turned camera, so that the zeros below come from
  // the kind of projection and not from something else missing.
  photo->projectionKind = kOrthoProjection;
  const v2DPoint image = photo->WorldToImage(v3DPoint(1.0, 2.0, 30.0));
  EXPECT_EQ(image.x, 0.0);
  EXPECT_EQ(image.y, 0.0);
  for (const v3DUnitVector& ray : {photo->ImageToCameraRay(v2DPoint(0.3, 0.3)),
                                   photo->ImageToWorldRay(v2DPoint(0.3, 0.3))}) {
    // The type is a unit vector but its length is 0 here, which stands for no direction. Code that
    // takes rays from a drawing must expect that.
    EXPECT_EQ(ray.x, 0.0);
    EXPECT_EQ(ray.y, 0.0);
    EXPECT_EQ(ray.z, 0.0);
  }
  v2DSegment segment(v2DPoint(0.1, 0.2), v2DPoint(0.3, 0.4));
  EXPECT_EQ(photo->ClipSegment(vLine3d(v3DPoint(0, 0, 100), v3DVector(1, 0, 0)), segment), 0);
  EXPECT_EQ(segment.StartPoint().x, 0.1);
  // Marks of a drawing project to (0, 0).
  vPoint* point = new vPoint(100);
  vPointPosition* position = point->GetPosition(0);
  position->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  vPointMark* mark = new vPointMark(photo, position, kMarkExact, 0.4, 0.4);
  photo->ProjectMark(*position, *mark);
  EXPECT_EQ(mark->computedX, 0.0);
  EXPECT_EQ(mark->computedY, 0.0);
  // ProjectMark sets the word whatever WorldToImage returned. It says that the mark has been
  // computed, not that the point has an image.
  EXPECT_EQ(mark->computedValid, 1);
}

TEST_F(PhotoProjectionTest, ClipSegmentKeepsThePartInView) {
  struct Case {
    const char* what;
    double origin[3];     // camera frame
    double direction[3];  // camera frame
    int32_t code;
    double start[2];
    double end[2];
  };
  // The vanishing point of the direction (0.2, 0, 1) lies 50 x 0.2 = 10 mm right of the centre,
  // which is 0.5 + 10 / 36 = 0.7778 in the picture.
  const double vanishX = 0.5 + 50.0 * 0.2 / 36.0;
  // At depth 100 the view reaches 36 units to each side, so the first line meets the left and
  // right faces halfway up. Its reverse gives the same ends because ClipSegment sorts them. The
  // receding line meets the left face at x = -45, z = 125 and no other face, so its vanishing
  // point supplies the second end.
  const Case cases[] = {
      {"across from left to right", {0.0, 0.0, 100.0}, {1.0, 0.0, 0.0}, 2, {0.0, 0.5}, {1.0, 0.5}},
      {"across, given right to left", {0.0, 0.0, 100.0}, {-1.0, 0.0, 0.0}, 2, {0.0, 0.5}, {1.0, 0.5}},
      {"enters from the left and recedes", {-50.0, 0.0, 100.0}, {0.2, 0.0, 1.0}, 2, {0.0, 0.5},
       {vanishX, 0.5}},
      {"from top to bottom", {0.0, 0.0, 100.0}, {0.0, 1.0, 0.0}, 2, {0.5, 0.0}, {0.5, 1.0}},
      {"far off to the side", {500.0, 0.0, 10.0}, {0.0, 1.0, 0.0}, 0, {0.1, 0.2}, {0.3, 0.4}},
  };
  // A turned camera away from the origin makes ClipSegment bring the line into the camera frame
  // itself, though the table is written in that frame.
  const double q[4] = {0.7, 0.2, -0.4, 0.1};
  const v3DPoint s(10.0, 20.0, -5.0);
  vPhoto* photo = NewPhoto(s, q[0], q[1], q[2], q[3]);
  const Mat3 r = RotationOf(q[0], q[1], q[2], q[3]);
  for (const Case& c : cases) {
    const vLine3d line(ModelPoint(r, s, c.origin[0], c.origin[1], c.origin[2]),
                       ModelDirection(r, c.direction[0], c.direction[1], c.direction[2]));
    // The starting ends are the ones expected in the row with code 0: a line out of view must
    // leave the segment as it was.
    v2DSegment segment(v2DPoint(0.1, 0.2), v2DPoint(0.3, 0.4));
    EXPECT_EQ(photo->ClipSegment(line, segment), c.code) << c.what;
    EXPECT_NEAR(segment.StartPoint().x, c.start[0], 1e-9) << c.what;
    EXPECT_NEAR(segment.StartPoint().y, c.start[1], 1e-9) << c.what;
    EXPECT_NEAR(segment.EndPoint().x, c.end[0], 1e-9) << c.what;
    EXPECT_NEAR(segment.EndPoint().y, c.end[1], 1e-9) << c.what;
  }
}

TEST_F(PhotoProjectionTest, FocalLengthComesFromTheLensOnce) {
  vPhoto* photo = NewPhoto(v3DPoint());
  EXPECT_EQ(photo->EnsureFocalLength(), 0);  // no lens: nothing to take
  // The photo holds a usable 50 mm while focalState is 0. The number alone does not tell whether
  // the focal length is known.
  EXPECT_EQ(photo->focalLength, 50.0);
  EXPECT_EQ(photo->focalState, 0);
  vLens lens;
  lens.focalLength = 35.0;
  photo->SetCameraAndLens(nullptr, &lens);
  EXPECT_EQ(photo->focalState, 3);  // copied with the film size
  // Put back by hand, because EnsureFocalLength returns at once while the state is not 0 and would
  // not read the lens.
  photo->focalState = 0;
  photo->focalLength = 50.0;
  EXPECT_EQ(photo->EnsureFocalLength(), 1);
  EXPECT_EQ(photo->focalLength, 35.0);
  EXPECT_EQ(photo->focalState, 2);
  lens.focalLength = 85.0;
  // The lens now says 85, but the state is 2, so the call returns 1 without reading it and the
  // photo keeps 35.
  EXPECT_EQ(photo->EnsureFocalLength(), 1);
  EXPECT_EQ(photo->focalLength, 35.0);
  // A camera ray asks for a focal length when none is known.
  photo->focalState = 0;
  // The ray itself is not needed. The call is made for its side effect: at state 0 it fetches the
  // focal length, and now it finds the 85.
  photo->ImageToCameraRay(v2DPoint(0.5, 0.5));
  EXPECT_EQ(photo->focalLength, 85.0);
  EXPECT_EQ(photo->focalState, 2);
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST_F(PhotoProjectionTest, FocalLengthComesFromPerpendicularVanishingPoints) {
  vPhoto* photo = NewPhoto(v3DPoint());
  vLens lens;
  lens.focalLength = 0.0;  // a lens that does not know it
  photo->SetCameraAndLens(nullptr, &lens);
  EXPECT_EQ(photo->focalState, 0);
  // Neither source can answer yet: the lens has no focal length and no vanishing points are set.
  // The call returns 0 and the 50 mm stay.
  EXPECT_EQ(photo->EnsureFocalLength(), 0);
  EXPECT_EQ(photo->focalLength, 50.0);
  // The vanishing points of two perpendicular axes v and w on the film
  // satisfy v . w + f^2 = 0: here f = sqrt(6 x 600) = 60 mm, with the X
  // point far beyond the picture.
  photo->axisSetX.pointMode = 1;
  // Vanishing points are stored as image positions, so the film distance is converted first: 600
  // mm becomes 0.5 + 600 / 36, about 17.17 picture widths.
  photo->axisSetX.vanishingPoint = photo->FilmToImage(v2DPoint(600.0, 0.0));
  photo->axisSetY.pointMode = 1;
  photo->axisSetY.vanishingPoint = photo->FilmToImage(v2DPoint(-6.0, 0.0));
  EXPECT_EQ(photo->EnsureFocalLength(), 2);
  EXPECT_NEAR(photo->focalLength, 60.0, 1e-9);
  EXPECT_EQ(photo->focalState, 2);
  // Returns 1 and not 2, since the focal length is known by now and the axes are not asked again.
  // The code tells where the value came from on the first call alone.
  EXPECT_EQ(photo->EnsureFocalLength(), 1);
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST_F(PhotoProjectionTest, UpdateComputedMarksOnlyOnASolvedPhoto) {
  vPhoto* photo = NewPhoto(v3DPoint());
  vPoint* point = new vPoint(100);
  vPointPosition* position = point->GetPosition(0);
  position->SetCoord(3.6, 0.0, 10.0, kAxisComputed);
  // The measured position differs from the projected one, which is (1.0, 0.5) as in the worked
  // example, so a result copied from the measurement would show.
  vPointMark* mark = new vPointMark(photo, position, kMarkExact, 0.9, 0.4);
  vPoint* unknown = new vPoint(101);
  vPointMark* other = new vPointMark(photo, unknown->GetPosition(0), kMarkExact, 0.2, 0.2);
  // 0.25 is a value that no projection here gives. It shows whether a call has rewritten the mark,
  // even when computedValid looks the same before and after.
  mark->computedX = mark->computedY = 0.25;
  mark->computedValid = 1;

  photo->UpdateComputedMarks(0);  // still valid: left alone
  EXPECT_EQ(mark->computedX, 0.25);
  photo->UpdateComputedMarks(1);
  EXPECT_DOUBLE_EQ(mark->computedX, 1.0);
  EXPECT_DOUBLE_EQ(mark->computedY, 0.5);
  EXPECT_EQ(other->computedValid, 0);  // its point is not located

  mark->computedX = 0.25;
  mark->computedValid = 0;
  photo->UpdateComputedMarks(0);  // stale: projected again
  EXPECT_DOUBLE_EQ(mark->computedX, 1.0);
  EXPECT_EQ(mark->computedValid, 1);

  mark->computedX = 0.25;
  // An unsolved photo is turned away before the loop over its marks, so even the request to
  // project all of them changes nothing.
  photo->orientationKnown = 0;
  photo->UpdateComputedMarks(1);
  EXPECT_EQ(mark->computedX, 0.25);
}

TEST_F(PhotoProjectionTest, CameraFrameIsTheRotationRowsAndAPointAhead) {
  const double q[4] = {0.3, 0.5, -0.6, 0.2};
  const v3DPoint s(1.0, -2.0, 4.0);
  vPhoto* photo = NewPhoto(s, q[0], q[1], q[2], q[3]);
  photo->focalLength = 20.0;
  const Mat3 r = RotationOf(q[0], q[1], q[2], q[3]);
  v3DFrame frame;
  photo->GetCameraFrame(frame);
  const v3DUnitVector* axes[3] = {&frame.xAxis, &frame.yAxis, &frame.zAxis};
  for (int i = 0; i < 3; ++i) {
    // Row i of the stored matrix is column i of R(q): camera axis i in the model.
    EXPECT_NEAR(axes[i]->x, r.m[0][i], 1e-12);
    EXPECT_NEAR(axes[i]->y, r.m[1][i], 1e-12);
    EXPECT_NEAR(axes[i]->z, r.m[2][i], 1e-12);
  }
  // The origin lies one focal length ahead of the station along the viewing axis, s + f z. The
  // third column of R(q) is that axis in the model.
  EXPECT_NEAR(frame.origin.x, s.x + 20.0 * r.m[0][2], 1e-12);
  EXPECT_NEAR(frame.origin.y, s.y + 20.0 * r.m[1][2], 1e-12);
  EXPECT_NEAR(frame.origin.z, s.z + 20.0 * r.m[2][2], 1e-12);
  double m[4];
  // The four values come out row by row: m00, m01, m10, m11. The default frame is 36 x 24 mm
  // without shear.
  photo->GetFilmMatrix(m[0], m[1], m[2], m[3]);
  EXPECT_EQ(m[0], 36.0);
  EXPECT_EQ(m[1], 0.0);
  EXPECT_EQ(m[2], 0.0);
  EXPECT_EQ(m[3], 24.0);
  // Without a station the origin stays where it was.
  photo->SetStation(nullptr);
  v3DFrame kept;
  // The axes are still written without a station; just the origin is skipped, so a caller's own
  // value has to survive.
  kept.origin = v3DPoint(7.0, 8.0, 9.0);
  photo->GetCameraFrame(kept);
  EXPECT_EQ(kept.origin.x, 7.0);
  EXPECT_EQ(kept.origin.z, 9.0);
}

// The gradient halves, against central differences of the value halves.

class PhotoGradientTest : public PhotoProjectionTest {
 protected:
  vLens lens;
  vPhoto* photo = nullptr;

  void SetUp() override {
    photo = NewPhoto(v3DPoint(1.0, 2.0, 3.0), 0.8, 0.3, -0.4, 0.2);
    lens.k1 = 0.002;
    lens.k2 = -3e-6;
    lens.focalLength = 0.0;  // keep the photo's own focal length
    photo->SetCameraAndLens(nullptr, &lens);
    // Set after the lens is attached, so that nothing it copies replaces them. The unequal values
    // and the non-zero off-diagonal entries let a gradient stored under the wrong index show up.
    photo->m00 = 30.0;
    photo->m01 = 1.5;
    photo->m10 = -0.8;
    photo->m11 = 22.0;
    photo->principal.SetXY(0.47, 0.53);
    photo->focalLength = 38.0;
  }
  // Members of this class are destroyed before those of its base, so the lens goes before the
  // project. The photo has to let go of it here.
  void TearDown() override { photo->SetCameraAndLens(nullptr, nullptr); }

  // The error E = a X + b Y from the value half, to be differenced. With valueFlag at 1 no
  // gradient sum is touched, so it can be called between reading one analytic value and the next.
  double ProjectedError(const v2DPoint& image, double a, double b) {
    v2DPoint corrected;
    photo->ProjectWithDistortion(1, image, corrected, 0.0, 0.0, 0, 0);
    return a * corrected.x + b * corrected.y;
  }
};

TEST_F(PhotoGradientTest, ProjectWithDistortionGradientMatchesFiniteDifferences) {
  const double a = 0.7;
  const double b = -1.3;
  // The order has to be that of interiorGradient: the film matrix row by row, then the principal
  // point's x and y.
  double* const interior[6] = {&photo->m00, &photo->m01, &photo->m10, &photo->m11,
                               &photo->principal.x, &photo->principal.y};
  double* const coefficients[2] = {&lens.k1, &lens.k2};
  // Off the axis, and exactly on it, where the radius has no direction.
  for (const v2DPoint& image : {v2DPoint(0.8, 0.25), v2DPoint(0.1, 0.9), v2DPoint(0.47, 0.53)}) {
    photo->ClearGradients();
    // Gradients are added up across calls, so each image position has to start from zero. Those of
    // k1 and k2 are kept in the lens and are cleared apart from the photo's.
    lens.k1Gradient = lens.k2Gradient = 0.0;
    v2DPoint unused;
    photo->ProjectWithDistortion(0, image, unused, a, b, 1, 1);
    for (int i = 0; i < 6; ++i) {
      // The step grows with the value: 3e-5 for m00 = 30, but 1e-6 for a principal point near 0.5.
      // This keeps the rounding error of the difference small for both.
      const double h = 1e-6 * std::max(1.0, std::fabs(*interior[i]));
      const double kept = *interior[i];
      *interior[i] = kept + h;
      const double up = ProjectedError(image, a, b);
      *interior[i] = kept - h;
      const double down = ProjectedError(image, a, b);
      *interior[i] = kept;
      const double numeric = (up - down) / (2.0 * h);
      EXPECT_NEAR(photo->interiorGradient[i], numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
          << "interior " << i << " at " << image.x << ", " << image.y;
    }
    const double analytic[2] = {lens.k1Gradient, lens.k2Gradient};
    for (int i = 0; i < 2; ++i) {
      // The coefficients are far smaller than the interior values: k2 is -3e-6, and a step of 1e-6
      // would be a third of it. The error is linear in both, so a difference over these steps
      // loses accuracy to rounding alone.
      const double h = i == 0 ? 1e-7 : 1e-10;
      const double kept = *coefficients[i];
      *coefficients[i] = kept + h;
      const double up = ProjectedError(image, a, b);
      *coefficients[i] = kept - h;
      const double down = ProjectedError(image, a, b);
      *coefficients[i] = kept;
      const double numeric = (up - down) / (2.0 * h);
      EXPECT_NEAR(analytic[i], numeric, 1e-5 * std::max(1.0, std::fabs(numeric))) << "k" << i + 1;
    }
  }
}

TEST_F(PhotoGradientTest, ProjectWithDistortionAddsOnlyWhatItsFlagsAllow) {
  const v2DPoint image(0.8, 0.25);
  v2DPoint out;
  photo->ClearGradients();
  // Starting from 5 and not from 0 tells a sum left alone from one that was overwritten with zero.
  lens.k1Gradient = lens.k2Gradient = 5.0;
  photo->ProjectWithDistortion(0, image, out, 0.7, -1.3, 0, 0);
  for (double g : photo->interiorGradient) EXPECT_EQ(g, 0.0);
  EXPECT_EQ(lens.k1Gradient, 5.0);
  EXPECT_EQ(lens.k2Gradient, 5.0);

  // The two flags act separately: calibration alone feeds the lens coefficients and leaves the
  // photo's six interior sums at zero.
  photo->ProjectWithDistortion(0, image, out, 0.7, -1.3, 0, 1);
  for (double g : photo->interiorGradient) EXPECT_EQ(g, 0.0);
  EXPECT_NE(lens.k1Gradient, 5.0);
  const double once = lens.k1Gradient - 5.0;
  photo->ProjectWithDistortion(0, image, out, 0.7, -1.3, 0, 1);
  EXPECT_DOUBLE_EQ(lens.k1Gradient - 5.0, 2.0 * once);  // accumulated, never overwritten

  // The value half changes nothing but its output.
  photo->ProjectWithDistortion(1, image, out, 0.7, -1.3, 1, 1);
  for (double g : photo->interiorGradient) EXPECT_EQ(g, 0.0);
  EXPECT_DOUBLE_EQ(lens.k1Gradient - 5.0, 2.0 * once);
}

TEST_F(PhotoGradientTest, ImageRayDirectionGradientMatchesFiniteDifferences) {
  const double a = 0.4;
  const double b = -0.9;
  const double c = 1.7;
  const v2DPoint q(3.5, -2.25);
  // The value half as a function of the film position, reduced to one number by the weights a, b
  // and c. The gradient half has to return the derivatives of this number.
  auto error = [&](const v2DPoint& at) {
    v3DVector w;
    double gx = 0.0;
    double gy = 0.0;
    photo->ImageRayDirection(1, at, w, 0.0, 0.0, 0.0, gx, gy, 0, 0);
    return a * w.x + b * w.y + c * w.z;
  };
  // The value: R^T (qx, qy, f), with R^T = R(q) of the textbook.
  {
    const Mat3 r = RotationOf(0.8, 0.3, -0.4, 0.2);
    v3DVector w;
    double gx = 0.0;
    double gy = 0.0;
    photo->ImageRayDirection(1, q, w, 0.0, 0.0, 0.0, gx, gy, 1, 1);
    // The direction is not made unit length, so it is compared with the turned (qx, qy, 38), where
    // 38 is the fixture's focal length.
    const v3DVector expected = ModelDirection(r, q.x, q.y, 38.0);
    EXPECT_NEAR(w.x, expected.x, 1e-12);
    EXPECT_NEAR(w.y, expected.y, 1e-12);
    EXPECT_NEAR(w.z, expected.z, 1e-12);
    // Both flags were passed as 1, yet the value half returns before they are looked at and adds
    // nothing.
    EXPECT_EQ(gx, 0.0);
    EXPECT_EQ(gy, 0.0);
  }
  photo->ClearGradients();
  double gx = 0.25;  // added to, not overwritten
  double gy = -0.5;
  v3DVector unused;
  photo->ImageRayDirection(0, q, unused, a, b, c, gx, gy, 1, 0);
  const double h = 1e-6;
  const double dqx = (error(v2DPoint(q.x + h, q.y)) - error(v2DPoint(q.x - h, q.y))) / (2 * h);
  const double dqy = (error(v2DPoint(q.x, q.y + h)) - error(v2DPoint(q.x, q.y - h))) / (2 * h);
  EXPECT_NEAR(gx - 0.25, dqx, 1e-8);
  EXPECT_NEAR(gy + 0.5, dqy, 1e-8);
  const double f = photo->focalLength;
  photo->focalLength = f + h;
  const double fUp = error(q);
  photo->focalLength = f - h;
  const double fDown = error(q);
  photo->focalLength = f;
  // The direction is linear in the film position and in f, so the central difference has no error
  // from the step itself and a tolerance of 1e-8 can be held.
  EXPECT_NEAR(photo->focalGradient, (fUp - fDown) / (2 * h), 1e-8);

  double gradient[9];
  photo->GetMatrixGradient(gradient);
  double m[9];
  photo->GetMatrix(m);
  for (int i = 0; i < 9; ++i) {
    double moved[9];
    std::copy(m, m + 9, moved);
    moved[i] = m[i] + h;
    // With one entry moved the matrix is no longer a rotation. The gradient treats the nine
    // entries as independent, so the check needs them used just as they are given.
    photo->SetMatrix(moved);
    const double up = error(q);
    moved[i] = m[i] - h;
    photo->SetMatrix(moved);
    const double down = error(q);
    // The original matrix goes back before the next entry is moved; otherwise the steps would pile
    // up and each difference would be taken at another place.
    photo->SetMatrix(m);
    EXPECT_NEAR(gradient[i], (up - down) / (2 * h), 1e-7) << "matrix entry " << i;
  }
}

TEST_F(PhotoGradientTest, ImageRayDirectionAlwaysFeedsTheRotation) {
  const v2DPoint q(1.0, 2.0);
  v3DVector unused;
  struct Case {
    int16_t lensMode;
    int16_t calibration;
    bool film;
    bool focal;
  };
  // Either flag asks for the film derivatives, since both the interior values and the lens
  // coefficients act through the film position. The focal gradient follows lensMode alone.
  const Case cases[] = {{0, 0, false, false}, {1, 0, true, true}, {0, 1, true, false}, {1, 1, true, true}};
  for (const Case& c : cases) {
    photo->ClearGradients();
    double gx = 0.0;
    double gy = 0.0;
    photo->ImageRayDirection(0, q, unused, 0.3, 0.6, -0.2, gx, gy, c.lensMode, c.calibration);
    EXPECT_EQ(gx != 0.0, c.film) << c.lensMode << c.calibration;
    EXPECT_EQ(gy != 0.0, c.film) << c.lensMode << c.calibration;
    EXPECT_EQ(photo->focalGradient != 0.0, c.focal) << c.lensMode << c.calibration;
    double g[9];
    photo->GetMatrixGradient(g);
    // Entry 3 i + j is film part i times weight j, with (1, 2, 38) as the film parts: g[0] = 1 x
    // 0.3, g[5] = 2 x -0.2 = -0.4 and g[7] = 38 x 0.6 = 22.8. No flag is needed for these.
    EXPECT_DOUBLE_EQ(g[0], 0.3 * 1.0);
    EXPECT_DOUBLE_EQ(g[5], -0.2 * 2.0);
    EXPECT_DOUBLE_EQ(g[7], 0.6 * 38.0);
  }
}

TEST_F(PhotoGradientTest, GradientHalvesChainToTheWholeCircleRay) {
  // The circle error term runs the value halves forwards and the gradient
  // halves backwards; together they must give the derivative of the model
  // direction of an image position with respect to the interior values.
  const v2DPoint image(0.3, 0.7);
  const double a = -0.6;
  const double b = 0.35;
  const double c = 0.8;
  auto error = [&]() {
    v2DPoint corrected;
    photo->ProjectWithDistortion(1, image, corrected, 0.0, 0.0, 0, 0);
    v3DVector w;
    double gx = 0.0;
    double gy = 0.0;
    photo->ImageRayDirection(1, corrected, w, 0.0, 0.0, 0.0, gx, gy, 0, 0);
    return a * w.x + b * w.y + c * w.z;
  };
  photo->ClearGradients();
  v2DPoint corrected;
  // The value pass comes first because the derivative by the matrix is multiplied by the corrected
  // film position, which has to be known by then.
  photo->ProjectWithDistortion(1, image, corrected, 0.0, 0.0, 0, 0);
  double gx = 0.0;
  double gy = 0.0;
  v3DVector unused;
  photo->ImageRayDirection(0, corrected, unused, a, b, c, gx, gy, 1, 0);
  // The chain rule backwards: gx and gy, the derivatives by the corrected film position, go in as
  // the weights a and b of the film step. Swapping the two gradient calls would pass on zeros.
  photo->ProjectWithDistortion(0, image, corrected, gx, gy, 1, 0);
  double* const values[7] = {&photo->m00, &photo->m01, &photo->m10, &photo->m11,
                             &photo->principal.x, &photo->principal.y, &photo->focalLength};
  // The first six come from the film step and the focal length from the ray step, so a break in
  // either half shows at its own index.
  const double analytic[7] = {photo->interiorGradient[0], photo->interiorGradient[1],
                              photo->interiorGradient[2], photo->interiorGradient[3],
                              photo->interiorGradient[4], photo->interiorGradient[5],
                              photo->focalGradient};
  for (int i = 0; i < 7; ++i) {
    const double h = 1e-6 * std::max(1.0, std::fabs(*values[i]));
    const double kept = *values[i];
    *values[i] = kept + h;
    const double up = error();
    *values[i] = kept - h;
    const double down = error();
    *values[i] = kept;
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(analytic[i], numeric, 1e-6 * std::max(1.0, std::fabs(numeric))) << i;
  }
}

}  // namespace

}  // namespace photo_projection_test
