// Photos as entities: film size from camera, lens and picture, binding,
// picture turns, station moves, resetting, and the walk over all marks.

#include "model/photo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/camera.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/photo_edge.h"
#include "model/photo_iterator.h"
#include "model/photo_pair.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "model/vanishing_direction.h"
#include "platform/picture_file.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"
#include "testing/curve_stand_ins.h"

namespace photo_test {

namespace {

using tsy::testing::AxisVector;
using tsy::testing::CamerasAround;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// Only the proportions of the picture matter to these tests: 300 by 200, 200 by 300 and 200 by 200
// lead to different film frames.
std::string WritePicture(const ScratchDir& dir, const std::string& name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080);
  const std::string path = (dir / name).string();
  EXPECT_EQ(vPicture(image).SaveBmp(path), picture_code::kOk) << path;
  return path;
}

// A trace that only counts the refits it is asked for.
class CountingTrace : public tsy::testing::StandInCurveTrace {
 public:
  explicit CountingTrace(vProjectImage* owner) : StandInCurveTrace(owner) {}
  // Overrides the refit without doing any work, so the tests see exactly how often and with which
  // mode the photo asks for it.
  void Refit(int32_t mode) override { refits.push_back(mode); }

  std::vector<int32_t> refits;
};

// The camera library outlives projects: it is emptied after the project
// of a test has gone.
struct CameraLibraryGuard {
  // The camera is removed before it is deleted, since First() would otherwise return the deleted
  // one again. Lenses need no such care here, because the tests keep theirs as local objects
  // outside the library.
  ~CameraLibraryGuard() {
    while (vCamera* camera = g_cameras.First()) {
      g_cameras.Remove(camera);
      delete camera;
    }
  }
};

// The library guard is declared before project and so runs after the project's destructor: the
// photos are gone before the cameras they point at are deleted. The pictures are written once the
// folder exists and before a test body runs.
class PhotoTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string landscape = WritePicture(dir, "landscape.bmp", 300, 200);
  std::string portraitPicture = WritePicture(dir, "portrait.bmp", 200, 300);
  std::string square = WritePicture(dir, "square.bmp", 200, 200);
  CameraLibraryGuard library;
  vProject project;

  // Adds at the tail, so a second camera of the same name stands behind the first. The guard
  // deletes it.
  vCamera* LibraryCamera(const std::string& name, double width, double height) {
    auto* camera = new vCamera();
    camera->name = name;
    camera->filmWidth = width;
    camera->filmHeight = height;
    g_cameras.AddTail(camera);
    return camera;
  }
};

TEST_F(PhotoTest, FilmSizeFollowsCameraLensAndPictureShape) {
  vCamera* camera = LibraryCamera("body", 23.6, 15.7);
  vLens lens;
  lens.cameraName = "body";
  lens.filmWidth = 36.0;
  lens.filmHeight = 24.0;
  lens.focalLength = 28.0;
  struct Case {
    const char* what;
    const std::string* picture;
    vCamera* camera;
    vLens* lens;
    double m00;
    double m11;
    int32_t portrait;  // taller than wide
  };
  // The film height m11 is taken from the bound film: its short side for a wide picture, its long
  // side for a tall or square one. The width m00 is the height times the picture's width over
  // height. The 23.6 by 15.7 camera thus gives 15.7 x 1.5 = 23.55 for the landscape, slightly less
  // than its full width, and 23.6 x 2 / 3 = 15.73 for the portrait.
  const Case cases[] = {
      {"landscape, nothing bound", &landscape, nullptr, nullptr, 36.0, 24.0, 0},
      {"portrait, nothing bound", &portraitPicture, nullptr, nullptr, 24.0, 36.0, 1},
      {"a square film frame takes the long side", &square, nullptr, nullptr, 36.0, 36.0, 0},
      {"landscape camera", &landscape, camera, nullptr, 15.7 * 1.5, 15.7, 0},
      {"portrait camera", &portraitPicture, camera, nullptr, 23.6 * 2.0 / 3.0, 23.6, 1},
      {"the lens wins over its camera", &landscape, camera, &lens, 36.0, 24.0, 0},
  };
  for (const Case& c : cases) {
    // A photo on the stack enters the project's lists when constructed and leaves them when
    // destroyed, so each case starts without the photo of the one before.
    vPhoto photo(*c.picture, c.camera, c.lens, 0);
    EXPECT_DOUBLE_EQ(photo.m00, c.m00) << c.what;
    EXPECT_DOUBLE_EQ(photo.m11, c.m11) << c.what;
    EXPECT_EQ(photo.m01, 0.0) << c.what;
    EXPECT_EQ(photo.m10, 0.0) << c.what;
    EXPECT_EQ(photo.portrait, c.portrait) << c.what;
    photo.SetCameraAndLens(nullptr, nullptr);
  }
}

TEST_F(PhotoTest, LensBringsItsFocalLengthAndItsOwnCamera) {
  vCamera* named = LibraryCamera("body", 36.0, 24.0);
  vCamera* other = LibraryCamera("other body", 24.0, 16.0);
  // Shares its name with the first camera but stands later in the library, so the test can tell
  // which of the two the lens picks.
  vCamera* laterNamed = LibraryCamera("body", 30.0, 20.0);
  vLens lens;
  lens.cameraName = "body";
  lens.focalLength = 35.0;
  vPhoto* photo = new vPhoto(landscape, other, nullptr, 0);
  EXPECT_EQ(photo->GetCamera(), other);
  EXPECT_EQ(photo->focalState, 0);
  // The camera passed along loses: the photo takes the one the lens names, not the argument.
  photo->SetCameraAndLens(other, &lens);
  // The lens's camera is the last library camera of its name.
  EXPECT_EQ(photo->GetCamera(), laterNamed);
  EXPECT_NE(photo->GetCamera(), named);
  EXPECT_EQ(photo->GetLens(), &lens);
  EXPECT_EQ(photo->focalLength, 35.0);
  EXPECT_EQ(photo->focalState, 3);
  // A lens of no focal length leaves the focal length unknown again.
  lens.focalLength = 0.0;
  photo->UpdateFilmSize();
  EXPECT_EQ(photo->focalState, 0);
  EXPECT_EQ(photo->focalLength, 35.0);
  // Except one the calculation copied from another photo of the lens, until
  // the camera is reset for the next calculation.
  photo->focalLength = 28.0;
  photo->focalState = vPhoto::kFocalCopied;
  photo->UpdateFilmSize();
  EXPECT_EQ(photo->focalState, vPhoto::kFocalCopied);
  EXPECT_EQ(photo->focalLength, 28.0);
  photo->ResetCamera();
  EXPECT_EQ(photo->focalState, 0);
  // A lens whose camera is not in the library leaves the photo without one.
  lens.cameraName = "unknown body";
  // There is no fallback to the camera argument when the name of the lens's camera is not found.
  photo->SetCameraAndLens(other, &lens);
  EXPECT_EQ(photo->GetCamera(), nullptr);
  // The lens is a local object and the photo stays behind in the project, so the photo has to let
  // go of the lens before this function returns.
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST_F(PhotoTest, CroppedPictureTrustsNoFilmFrame) {
  vCamera* camera = LibraryCamera("body", 36.0, 24.0);
  vLens lens;
  lens.cameraName = "body";
  struct Case {
    int16_t cropped;
    vCamera* camera;
    vLens* lens;
    int32_t focalState;
    int16_t filmFrameKnown;
    int16_t usable;
  };
  // A whole picture becomes usable through a lens, even with focal state 0, or through a camera
  // whose focal state is set; a camera alone is not enough. Cropping overrides both, as the last
  // two cases show with states 3 and 2.
  const Case cases[] = {
      {0, nullptr, nullptr, 0, 1, 0},  {0, camera, nullptr, 0, 1, 0}, {0, camera, nullptr, 2, 1, 1},
      {0, nullptr, &lens, 0, 1, 1},    {1, nullptr, &lens, 3, 0, 0},  {1, camera, nullptr, 2, 0, 0},
  };
  for (const Case& c : cases) {
    vPhoto photo(landscape, c.camera, c.lens, c.cropped);
    // Set after construction because binding a lens may set the state itself, and each case wants
    // its own value.
    photo.focalState = c.focalState;
    EXPECT_EQ(photo.filmFrameKnown, c.filmFrameKnown) << c.cropped << " " << c.focalState;
    EXPECT_EQ(photo.HasUsableCamera(), c.usable) << c.cropped << " " << c.focalState;
    photo.SetCameraAndLens(nullptr, nullptr);
  }
}

TEST_F(PhotoTest, ScannedDrawingKeepsItsFilmMatrix) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  // A perspective photo would get 36 by 24 back from UpdateFilmSize, and the turn would swap the
  // two sides. A drawing's matrix has to survive both calls.
  photo->projectionKind = kOrthoProjection;
  photo->m00 = 100.0;
  photo->m11 = 70.0;
  photo->UpdateFilmSize();
  photo->Rotate(1);
  EXPECT_EQ(photo->m00, 100.0);
  EXPECT_EQ(photo->m11, 70.0);
}

TEST_F(PhotoTest, RotatingTurnsTheMarksWithThePicture) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  vPoint* point = new vPoint(100);
  vPointMark* mark = new vPointMark(photo, point->GetPosition(0), kMarkExact, 0.2, 0.1);
  mark->computedValid = 1;
  auto* trace = new CountingTrace(photo);
  photo->orientationKnown = 1;

  // A quarter turn maps (x, y) to (1 - y, x), so (0.2, 0.1) becomes (0.9, 0.2). The computed
  // position and the orientation belonged to the unturned picture, which is why both lose their
  // validity.
  photo->Rotate(1);
  EXPECT_DOUBLE_EQ(mark->measuredX, 0.9);
  EXPECT_DOUBLE_EQ(mark->measuredY, 0.2);
  EXPECT_EQ(mark->computedValid, 0);
  EXPECT_EQ(photo->orientationKnown, 0);
  EXPECT_EQ(photo->marksRotation, 1);
  EXPECT_EQ(photo->Rotation(), 1);
  EXPECT_EQ(trace->refits, std::vector<int32_t>{1});
  // The picture is now 200 x 300: the film frame turns too.
  EXPECT_DOUBLE_EQ(photo->m00, 24.0);
  EXPECT_DOUBLE_EQ(photo->m11, 36.0);

  // The argument of Rotate is the count to reach, not a step to add. Going from 1 to 3 is half a
  // turn, (0.9, 0.2) to (0.1, 0.8); from 3 to 2 is one turn back, (0.8, 0.9); and 0 brings back
  // the starting position.
  const struct {
    int32_t to;
    double x;
    double y;
  } steps[] = {{3, 0.1, 0.8}, {2, 0.8, 0.9}, {0, 0.2, 0.1}};
  for (const auto& step : steps) {
    photo->Rotate(step.to);
    // Repeated subtraction from 1 leaves rounding in the last digits, so exact equality cannot be
    // asked for here.
    EXPECT_NEAR(mark->measuredX, step.x, 1e-15) << step.to;
    EXPECT_NEAR(mark->measuredY, step.y, 1e-15) << step.to;
  }
  EXPECT_DOUBLE_EQ(photo->m00, 36.0);
  EXPECT_EQ(trace->refits.size(), 4u);

  // Turning to the count the marks already have moves nothing.
  photo->orientationKnown = 1;
  photo->Rotate(0);
  EXPECT_EQ(photo->orientationKnown, 1);
  EXPECT_EQ(trace->refits.size(), 4u);
}

TEST_F(PhotoTest, MovingToAnotherStationDropsThePairs) {
  vStation* first = project.NewStationPoint();
  vStation* second = project.NewStationPoint();
  vPhoto* a = new vPhoto(landscape, nullptr, nullptr, 0);
  vPhoto* b = new vPhoto(landscape, nullptr, nullptr, 0);
  a->SetStation(first);
  b->SetStation(first);
  EXPECT_TRUE(first->photos.Contains(a));
  // The pair enters itself in the lists of both photos.
  new vPhotoPair(first, a, b);
  // Setting the station the photo already has must be a no-op, otherwise the pair would be lost
  // here.
  a->SetStation(first);
  EXPECT_EQ(a->photoPairs.Count(), 1);
  // The pair was made for the station both photos shared, so it also disappears from b, which has
  // not moved.
  a->SetStation(second);
  EXPECT_EQ(a->photoPairs.Count(), 0);
  EXPECT_EQ(b->photoPairs.Count(), 0);
  EXPECT_FALSE(first->photos.Contains(a));
  EXPECT_TRUE(second->photos.Contains(a));
  EXPECT_EQ(a->GetStation(), second);
  // A null station is allowed and simply takes the photo out of its old station's list.
  a->SetStation(nullptr);
  EXPECT_FALSE(second->photos.Contains(a));
}

TEST_F(PhotoTest, SolvedNeedsStationCoordinateAndOrientation) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  EXPECT_EQ(photo->IsSolved(), 0);
  vStation* station = project.NewStationPoint();
  photo->SetStation(station);
  // Orientation and a station are not enough while the station has no coordinates. Once they are
  // set the answer changes without a further call on the photo, and it changes back as soon as the
  // orientation is withdrawn.
  photo->orientationKnown = 1;
  EXPECT_EQ(photo->IsSolved(), 0);
  station->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  EXPECT_EQ(photo->IsSolved(), 1);
  photo->orientationKnown = 0;
  EXPECT_EQ(photo->IsSolved(), 0);
}

TEST_F(PhotoTest, ResetCameraForgetsTheSolution) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  photo->orientationKnown = 1;
  // The components go in the order w, x, y, z. After the reset they must be 1, 0, 0, 0, the turn
  // that changes nothing.
  photo->SetQuaternion(0.5, 0.5, 0.5, 0.5);
  photo->m00 = 40.0;
  photo->m01 = 1.0;
  photo->principal.SetXY(0.4, 0.6);
  photo->cellCounts[3] = 7;
  // The grid is 4 by 4, so its cells take the indices 0 to 15. The entry at 16 lies behind them
  // and has to be cleared as well.
  photo->cellCounts[16] = 2;
  photo->interiorGradient[4] = 1.5;
  photo->focalGradient = 2.5;
  const double g[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  photo->AddMatrixGradient(g);

  photo->ResetCamera();
  EXPECT_EQ(photo->orientationKnown, 0);
  double w, x, y, z;
  photo->GetQuaternion(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(x, 0.0);
  // The frame is worked out anew from the 300 by 200 picture, with nothing bound, and is not
  // merely left as it was.
  EXPECT_EQ(photo->m00, 36.0);
  EXPECT_EQ(photo->m01, 0.0);
  EXPECT_EQ(photo->principal.x, 0.5);
  EXPECT_EQ(photo->principal.y, 0.5);
  EXPECT_EQ(photo->cellCounts[3], 0);
  EXPECT_EQ(photo->cellCounts[16], 0);
  EXPECT_EQ(photo->interiorGradient[4], 0.0);
  EXPECT_EQ(photo->focalGradient, 0.0);

  // The reset has just zeroed these, so they get new values to let ClearGradients show its own
  // effect. The matrix gradient was filled before the reset and is read only now, after both
  // calls.
  photo->interiorGradient[0] = 3.0;
  photo->focalGradient = 1.0;
  photo->ClearGradients();
  double cleared[9];
  photo->GetMatrixGradient(cleared);
  EXPECT_EQ(cleared[8], 0.0);
  EXPECT_EQ(photo->interiorGradient[0], 0.0);
  EXPECT_EQ(photo->focalGradient, 0.0);
}

TEST_F(PhotoTest, NewPhotoJoinsTheListsWithItsDefaults) {
  // Adding through the project also provides a station, which is why the check below expects one
  // although none was given.
  vPhoto* photo = project.AddPhoto(landscape, nullptr, nullptr);
  EXPECT_TRUE(project.photos.Contains(photo));
  EXPECT_TRUE(project.images.Contains(photo));
  EXPECT_NE(photo->GetStation(), nullptr);
  EXPECT_EQ(photo->useInCalculation, 1);
  EXPECT_EQ(photo->viewpointValue, 9999.0);
  EXPECT_EQ(photo->exportViewpoint, 1);
  EXPECT_EQ(photo->projectionKind, kPerspectiveProjection);
  EXPECT_EQ(photo->cellGrid.columns, 4);
  EXPECT_EQ(photo->cellGrid.rows, 4);
  EXPECT_DOUBLE_EQ(photo->cellGrid.cellWidth, 0.25);
  EXPECT_EQ(photo->verification, 1);

  // The constructor used for loading enters the photo in the project at once, before a record has
  // been read. A load that fails therefore has to delete the photo to get it out of the list
  // again.
  auto* loading = new vPhoto();
  EXPECT_TRUE(project.photos.Contains(loading));
  EXPECT_EQ(loading->GetCamera(), nullptr);
  EXPECT_EQ(loading->filmFrameKnown, 1);
  EXPECT_EQ(loading->portrait, 0);
  delete loading;
  EXPECT_FALSE(project.photos.Contains(loading));
}

TEST_F(PhotoTest, SetPathResizesTheFilmFrame) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  EXPECT_DOUBLE_EQ(photo->m00, 36.0);
  // The new picture is tall, so the long film side becomes the height, 36, and the width 36 x 200
  // / 300 = 24.
  EXPECT_EQ(photo->SetPath(portraitPicture), 1);
  EXPECT_DOUBLE_EQ(photo->m00, 24.0);
  EXPECT_DOUBLE_EQ(photo->m11, 36.0);
}

// The photo's axis estimates, on a box whose edges are drawn as axis lines.

class PhotoAxesTest : public ::testing::Test {
 protected:
  // Builds a scene of one box seen by one camera and turns it into a project, so the picture
  // measurements follow from a known camera and the estimates can be checked against it.
  PhotoAxesTest() {
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    SceneCamera model;
    // Off every axis, so that each axis converges in the picture.
    scene.AddCameras(
        CamerasAround(model, scene.Centre(), 1, model.DistanceToFrame(scene.Radius()), 30.0, 30.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    built = std::make_unique<SceneProject>(scene, options);
    // One camera was added, so this is the only photo of the scene.
    photo = built->photos[0];
  }

  // Where a model axis vanishes in the picture, from the scene camera alone.
  v2DPoint TrueVanishingPoint(int axis) const {
    // Only the rotation is applied to the axis, not the camera's position, because a vanishing
    // point depends on direction alone. The film position is then divided by the film size and
    // shifted by the principal point, which gives fractions of the picture like those of the
    // marks.
    const SceneCamera& camera = scene.cameras[0];
    double fx = 0.0;
    double fy = 0.0;
    camera.CameraToFilm(camera.rotation * AxisVector(axis), fx, fy);
    return v2DPoint(camera.principalX + fx / camera.FilmAcross(),
                    camera.principalY + fy / camera.FilmDown());
  }

  // Picks the photo's segments by the axis of the line they show. Axis numbers run from 1 to 3,
  // with 1 for x.
  std::vector<vPhotoEdge*> AxisSegments(int32_t axis) const {
    std::vector<vPhotoEdge*> found;
    for (vPhotoEdge* segment : photo->segments) {
      if (segment->Line()->axisKind == axis) found.push_back(segment);
    }
    return found;
  }

  ScratchDir dir;
  SyntheticScene scene;
  // Declared after the folder and the scene, so the project made from them is destroyed first.
  std::unique_ptr<SceneProject> built;
  vPhoto* photo = nullptr;
};

TEST_F(PhotoAxesTest, AxisInfoGivesTheVanishingPointOfEachAxis) {
  for (int32_t axis = 1; axis <= 3; ++axis) {
    int16_t pointMode = 0;
    int16_t parallelMode = 0;
    v2DPoint point;
    v2DDirection direction;
    // No Fit() is called beforehand: GetAxisInfo has to arrive at the estimate on its own, unlike
    // AxisLineScores in the next test.
    photo->GetAxisInfo(axis, pointMode, point, parallelMode, direction);
    ASSERT_EQ(pointMode, 1) << axis;
    const v2DPoint truth = TrueVanishingPoint(axis);
    // Vanishing points can lie far outside the picture: compare relative to
    // their distance from its centre.
    const double reach = std::hypot(truth.x - 0.5, truth.y - 0.5);
    // The allowed error grows with the distance: a point 20 picture widths from the centre may be
    // off by 2e-5, one inside the picture by 1e-6.
    EXPECT_NEAR(point.x, truth.x, 1e-6 * std::max(1.0, reach)) << axis;
    EXPECT_NEAR(point.y, truth.y, 1e-6 * std::max(1.0, reach)) << axis;
  }
  // Numbers just outside 1 to 3. Both modes are started at 7 to prove that they are set to 0,
  // while point and direction must keep what the caller put in. A caller therefore has to look at
  // the mode before using them.
  for (int32_t axis : {0, 4}) {
    int16_t pointMode = 7;
    int16_t parallelMode = 7;
    v2DPoint point(0.25, 0.75);
    v2DDirection direction(0.0, 1.0);
    photo->GetAxisInfo(axis, pointMode, point, parallelMode, direction);
    EXPECT_EQ(pointMode, 0);
    EXPECT_EQ(parallelMode, 0);
    EXPECT_EQ(point.x, 0.25);
    EXPECT_EQ(point.y, 0.75);
    EXPECT_EQ(direction.y, 1.0);
  }
}

TEST_F(PhotoAxesTest, AxisLineScoresTellWhichEndIsNearerTheVanishingPoint) {
  const std::vector<vPhotoEdge*> xSegments = AxisSegments(1);
  ASSERT_FALSE(xSegments.empty());
  // Before any fit no estimate has a mode, and no line scores.
  const v3DVector none = photo->AxisLineScores(*xSegments[0]);
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.y, 0.0);
  EXPECT_EQ(none.z, 0.0);
  // The scores are taken from the fitted estimates, so all three sets are fitted before the
  // segment is scored again.
  for (int32_t axis = 1; axis <= 3; ++axis) photo->AxisSet(axis)->Fit();
  // Brought to film units because the mark positions below are too; distances between the two
  // systems would mean nothing.
  const v2DPoint v = photo->ImageToFilm(TrueVanishingPoint(1));
  for (vPhotoEdge* segment : xSegments) {
    const v2DPoint a = photo->MarkToFilm(*segment->markA);
    const v2DPoint b = photo->MarkToFilm(*segment->markB);
    const double toA = std::hypot(v.x - a.x, v.y - a.y);
    const double toB = std::hypot(v.x - b.x, v.y - b.y);
    const v3DVector scores = photo->AxisLineScores(*segment);
    // The score is positive when end A is nearer the vanishing point and stays within half a unit
    // of zero. Distances of 100 to A and 300 to B give 200 / 800 = 0.25.
    EXPECT_NEAR(scores.x, (toB - toA) / (2.0 * (toA + toB)), 1e-6);
    EXPECT_GT(std::fabs(scores.x), 0.0);
  }
}

TEST_F(PhotoAxesTest, CollectAxisLinesFlagsALineDrawnTheWrongWay) {
  for (int32_t axis = 1; axis <= 3; ++axis) photo->AxisSet(axis)->Fit();
  // Clears flags left from building the project, so that those found later come from the check
  // below.
  for (vPhotoEdge* segment : photo->segments) segment->flags = 0;
  const std::vector<vPhotoEdge*> xSegments = AxisSegments(1);
  // At least one x line must remain in its right direction for the turned one to stand out
  // against.
  ASSERT_GE(xSegments.size(), 2u);
  vEdge* turned = xSegments[0]->Line();
  // Reversing means something only for a line that has a direction.
  ASSERT_NE(turned->sense, 0);
  turned->ReverseSense();
  built->Project().CheckAxisLineDirections();
  for (vPhotoEdge* segment : photo->segments) {
    const bool flagged = (segment->flags & vVanishingPoint::kFlagOppositeDirection) != 0;
    // Compares lines and not segments, and runs over all three axes: the reversed line has to be
    // flagged and no other line may be.
    EXPECT_EQ(flagged, segment->Line() == turned) << "line " << segment->Line()->Id();
  }
}

// The walk over all marks.

class WaitCounter : public vWaitCursorSink {
 public:
  // Beginnings and ends are counted apart, so a wait that is opened and not closed shows up as a
  // difference.
  void BeginWait() override { ++begun; }
  void EndWait() override { ++ended; }
  int begun = 0;
  int ended = 0;
};

class PhotoIteratorTest : public PhotoTest {
 protected:
  vPhoto* photos[3] = {};
  std::vector<vPointMark*> marks;  // in walking order

  void SetUp() override {
    // Photos 0 and 2 hold two marks each; photo 1 holds none.
    int32_t id = 100;
    // The photos are all created before the first mark, so the project lists them in index order,
    // and that order is the walk's.
    for (vPhoto*& photo : photos) photo = new vPhoto(landscape, nullptr, nullptr, 0);
    for (vPhoto* photo : {photos[0], photos[2]}) {
      for (int i = 0; i < 2; ++i) {
        vPoint* point = new vPoint(id++);
        // The id has already moved on by one here, so the marks lie at x = 0.1, 0.2, 0.3 and 0.4.
        // Entries 0 and 1 of marks belong to photo 0, entries 2 and 3 to photo 2.
        marks.push_back(new vPointMark(photo, point->GetPosition(0), kMarkExact, 0.1 * (id - 100), 0.5));
      }
    }
  }
};

TEST_F(PhotoIteratorTest, WalksEveryMarkForwardsAndBackwards) {
  WaitCounter waits;
  InstallWaitCursorSink(&waits);
  vPhotoIterator walk;
  for (vPointMark* expected : marks) EXPECT_EQ(walk.Next(), expected);
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.CurrentPhoto(), nullptr);
  // Each photo's picture was loaded under the wait cursor on the way.
  EXPECT_EQ(waits.begun, 3);
  EXPECT_EQ(waits.ended, 3);
  // The sink is a local object but is installed globally, so it is taken out before it goes out of
  // scope.
  InstallWaitCursorSink(nullptr);

  // Puts the walk behind the last mark, so the first Previous returns that mark and not the one
  // before it.
  walk.Last();
  for (auto it = marks.rbegin(); it != marks.rend(); ++it) EXPECT_EQ(walk.Previous(), *it);
  EXPECT_EQ(walk.Previous(), nullptr);
}

TEST_F(PhotoIteratorTest, TurnsRoundWhereItStands) {
  vPhotoIterator walk;
  EXPECT_EQ(walk.Next(), marks[0]);
  EXPECT_EQ(walk.Next(), marks[1]);
  EXPECT_EQ(walk.Next(), marks[2]);
  EXPECT_EQ(walk.CurrentPhoto(), photos[2]);
  // The step back leaves photo 2, finds nothing on photo 1 and ends on the last mark of photo 0.
  // The current photo follows along.
  EXPECT_EQ(walk.Previous(), marks[1]);  // back over the empty photo
  EXPECT_EQ(walk.CurrentPhoto(), photos[0]);
  EXPECT_EQ(walk.Previous(), marks[0]);
  EXPECT_EQ(walk.Next(), marks[1]);
  EXPECT_EQ(walk.Previous(), marks[0]);
  EXPECT_EQ(walk.Previous(), nullptr);
  // From before the first photo the walk starts again at its first mark.
  EXPECT_EQ(walk.Next(), marks[0]);

  // Places the walk in front of the first photo, so the following step forward arrives at photo 0.
  // Stepping goes photo by photo and stops at the empty one as well, whereas Next and Previous
  // pass over it.
  walk.First();
  EXPECT_EQ(walk.StepForward(), photos[0]);
  EXPECT_EQ(walk.StepForward(), photos[1]);
  EXPECT_EQ(walk.StepBack(), photos[0]);
  EXPECT_EQ(walk.StepBack(), nullptr);
}

TEST_F(PhotoIteratorTest, SkipsMarksOfVerifiedPoints) {
  // The two verified marks are neighbours across the photo border, the last of photo 0 and the
  // first of photo 2, so the skip has to carry on from one photo to the next.
  marks[1]->Point()->verified = 1;
  marks[2]->Point()->verified = 1;
  vPhotoIterator walk;
  walk.SetSkipVerified(true);
  EXPECT_EQ(walk.Next(), marks[0]);
  EXPECT_EQ(walk.Next(), marks[3]);
  EXPECT_EQ(walk.Next(), nullptr);
  // Turning the filter off and going back to the start makes the hidden marks appear again, in the
  // same iterator.
  walk.SetSkipVerified(false);
  walk.First();
  EXPECT_EQ(walk.Next(), marks[0]);
  EXPECT_EQ(walk.Next(), marks[1]);
}

TEST_F(PhotoIteratorTest, LoadsThePictureAndLetsGoOfUnshownOnes) {
  vPhotoIterator walk;
  EXPECT_EQ(walk.StepForward(), photos[0]);
  EXPECT_NE(photos[0]->FullBuffer(), nullptr);
  // The step releases the picture of the photo it leaves. Code that walks the photos must not hold
  // on to a buffer beyond the next step unless a view shows that photo.
  EXPECT_EQ(walk.StepForward(), photos[1]);
  EXPECT_EQ(photos[0]->FullBuffer(), nullptr);  // no view shows it
  EXPECT_NE(photos[1]->FullBuffer(), nullptr);
}

// Uses TEST without the fixture, so no project exists here. The iterator has to cope with that and
// report the end in both directions.
TEST(PhotoIteratorWithoutProject, FindsNothing) {
  vPhotoIterator walk;
  EXPECT_EQ(walk.Next(), nullptr);
  EXPECT_EQ(walk.Previous(), nullptr);
  EXPECT_EQ(walk.StepForward(), nullptr);
}

}  // namespace

}  // namespace photo_test
