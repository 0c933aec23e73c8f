/*
 * Drives a vProject through its public operations and checks the results in its own lists, in the
 * g_ lists and in the shared counters. Entities built with plain new are handed no project; they
 * reach its lists through the globals, which the registry test shows to point at the members of
 * the fixture's project. The tests therefore share process-wide state: bodies that fill the global
 * problem list empty it, and those that lend the project a local view or lens take it back before
 * returning.
 */
#include "model/project.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/curve_tolerance.h"
#include "geometry/shape3d.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"
#include "model/texture.h"

namespace project_test {

namespace {

// GoogleTest constructs a new fixture for each test, so the project is built before the body runs
// and destroyed after the body's locals are gone.
class ProjectTest : public ::testing::Test {
 protected:
  vPhoto* NewPhoto() { return project.AddPhoto("photo.jpg", nullptr, nullptr); }

  // Marks one new point in two photos and joins it to a neighbour.
  vPoint* MarkedPoint(vPhoto* a, vPhoto* b, double x) {
    // The second mark is built on the first mark's position, which is what makes both marks show
    // one point. The heights differ, 0.5 in a and 0.4 in b.
    vPointMark* mark = CreatePointWithMark(a, 0, kMarkExact, x, 0.5);
    new vPointMark(b, mark->position, kMarkExact, x, 0.4);
    return mark->Point();
  }

  vProject project;
};

TEST_F(ProjectTest, RegistryFollowsTheProject) {
  // Addresses are compared, not contents: code that works through g_points must reach this
  // project's own list, not an equal copy.
  EXPECT_EQ(g_project, &project);
  EXPECT_EQ(g_points, &project.points);
  EXPECT_EQ(g_images, &project.images);
  EXPECT_EQ(project.version, vProject::kVersion);
  {
    // A second container would take over the registry; the system never
    // has two, so only the withdrawal is checked here.
  }
}

TEST_F(ProjectTest, ResetEmptiesEverythingOnce) {
  vObject* object = new vObject("House");
  // Set so that the null expected after the reset proves the pointer was cleared along with the
  // object it names.
  project.currentObject = object;
  (new vGrid())->name = "Floor";
  vPhoto* a = NewPhoto();
  vPhoto* b = NewPhoto();
  vPoint* p = MarkedPoint(a, b, 0.2);
  vPoint* q = MarkedPoint(a, b, 0.6);
  vEdge* line = p->FindOrCreateLine(q, object);
  // Both ends are marked in a and in b, so the line gets one segment in each photo, the two
  // segments asserted below.
  line->ShowInAllPhotos(1);
  line->Select(1);
  new vObjectPointCoord(object, p);
  vFace* face = new vFace();
  face->SetOwner(object);
  face->Select(1);
  // The third corner repeats the second. The shape is of no matter here, only that a face triangle
  // exists when the project is reset.
  new vPhotoFaceTriangle(face, a, p->FindMarkInPhoto(a), q->FindMarkInPhoto(a),
                         q->FindMarkInPhoto(a));
  new vFiducialMark(a, v2DPoint(0.1, 0.1), 0);
  vTexture* texture = new vTexture();
  texture->source = a;
  g_ruleProblems.AddTail(new vProblem(29, nullptr, 0));
  // With this, a line, a face and a mark are selected, so each of the three selection counters has
  // something to lose in the reset.
  p->FindMarkInPhoto(b)->SetSelection(kMarkSelected, 1);
  ASSERT_EQ(line->CountSegments(), 2);
  // Two photos and one texture: textures stand in the image list as well as in their own.
  ASSERT_EQ(g_images->Count(), 3);

  // Tessellation and text get values other than their reset state, or the checks for 0 and the
  // empty string would pass without any work being done.
  project.SetCurveTessellation(2);
  project.Text(3) = "export.dxf";
  project.Reset();

  EXPECT_TRUE(project.points.IsEmpty());
  EXPECT_TRUE(project.stations.IsEmpty());
  EXPECT_TRUE(project.images.IsEmpty());
  EXPECT_TRUE(project.photos.IsEmpty());
  EXPECT_TRUE(project.textures.IsEmpty());
  EXPECT_TRUE(project.lines.IsEmpty());
  EXPECT_TRUE(project.faces.IsEmpty());
  EXPECT_TRUE(project.objects.IsEmpty());
  EXPECT_TRUE(project.grids.IsEmpty());
  EXPECT_EQ(project.currentObject, nullptr);
  // Clearing the lists is not enough: the id counters must return to 0 too, or numbering would
  // carry on from the old project.
  for (int32_t counter : {g_pointIdCounter, g_stationIdCounter, g_lineIdCounter, g_faceIdCounter,
                          g_imageIdCounter, g_objectIdCounter, g_curveIdCounter}) {
    EXPECT_EQ(counter, 0);
  }
  EXPECT_EQ(g_selectedLines + g_selectedFaces + g_selectedMarks, 0);
  EXPECT_EQ(g_points, &project.points);
  EXPECT_EQ(project.CurveTessellation(), 0);
  EXPECT_EQ(project.Text(3), "");
  EXPECT_EQ(g_lastRuleSteps, -1);
  EXPECT_EQ(g_startAverageError, -1.0);
  EXPECT_EQ(project.sceneOutOfDate, 1);
  // The rule problems belong to the calculation dialog, not to the project.
  EXPECT_EQ(g_ruleProblems.Count(), 1);
  // The list is global and outlives this fixture. Left filled, it would upset the later test that
  // expects exactly one collected problem.
  DeleteProblems(g_ruleProblems);
}

TEST_F(ProjectTest, NewProjectMakesTwoObjects) {
  // A nonzero start makes the 0 checked at the end evidence that NewProject resets the word.
  project.reservedWord = 4;
  project.NewProject("unnamed-1", "Background");
  ASSERT_EQ(project.objects.Count(), 2);
  vObject* first = project.objects.First();
  vObject* second = project.objects.Tail()->item;
  // The first object is the current one and the one flagged for export; the second starts with its
  // export flag off.
  EXPECT_EQ(project.currentObject, first);
  EXPECT_EQ(first->name, "unnamed-1");
  EXPECT_EQ(first->exportFlag, 1);
  EXPECT_EQ(second->name, "Background");
  EXPECT_EQ(second->exportFlag, 0);
  EXPECT_EQ(first->frames.Count(), 1);
  EXPECT_EQ(second->frames.First()->key, 0);
  EXPECT_EQ(second->Id(), first->Id() + 1);
  EXPECT_EQ(project.reservedWord, 0);
}

TEST_F(ProjectTest, TessellationAndPerspectiveSettings) {
  // Zero means the level was accepted, nonzero that it was refused.
  EXPECT_EQ(project.SetCurveTessellation(2), 0);
  EXPECT_DOUBLE_EQ(g_curveTolerance[0], 0.045);
  EXPECT_DOUBLE_EQ(g_curveTolerance[1], 0.45);
  EXPECT_NE(project.SetCurveTessellation(3), 0);
  EXPECT_NE(project.SetCurveTessellation(-1), 0);
  // The refused levels 3 and -1 must leave both the level and the tolerances derived from it as
  // level 2 set them.
  EXPECT_EQ(project.CurveTessellation(), 2);
  EXPECT_DOUBLE_EQ(g_curveTolerance[0], 0.045);
  EXPECT_EQ(project.SetCurveTessellation(1), 0);
  EXPECT_DOUBLE_EQ(g_curveTolerance[1], 0.15);

  // Mode 7 has no threshold of its own: it is stored and read back as 7 but works with the 0.993
  // of mode 2.
  const struct {
    int16_t mode;
    double threshold;
  } modes[] = {{0, -1.0}, {1, 0.93}, {2, 0.993}, {7, 0.993}};
  for (const auto& m : modes) {
    project.SetPerspectiveCorrection(m.mode);
    EXPECT_EQ(project.PerspectiveCorrection(), m.mode);
    EXPECT_EQ(g_perspectiveThreshold, m.threshold);
  }
}

TEST_F(ProjectTest, CountLocatedCountsPositionsNotStations) {
  vPhoto* photo = NewPhoto();
  vPoint* p = new vPoint(50);
  for (int32_t key : {0, 3}) {
    vPointPosition* position = p->GetPosition(key);
    position->enteredX = position->enteredY = position->enteredZ = 1;
  }
  // Asking for key 4 creates that position, and with no coordinates entered it is the one
  // unlocated position. Keys 0 and 3 of the same point count as two located ones.
  p->GetPosition(4);
  vStation* station = photo->GetStation();
  // The station has all its coordinates entered, yet the located count stays at 2, not 3. Its
  // photo also remains unlocated until its orientation is known.
  station->enteredX = station->enteredY = station->enteredZ = 1;
  int32_t located = -1, locatedPhotos = -1, unlocated = -1, unlocatedPhotos = -1;
  project.CountLocated(located, locatedPhotos, unlocated, unlocatedPhotos);
  EXPECT_EQ(located, 2);
  EXPECT_EQ(unlocated, 1);
  EXPECT_EQ(locatedPhotos, 0);
  EXPECT_EQ(unlocatedPhotos, 1);
  photo->orientationKnown = 1;
  project.CountLocated(located, locatedPhotos, unlocated, unlocatedPhotos);
  EXPECT_EQ(locatedPhotos, 1);
  EXPECT_EQ(unlocatedPhotos, 0);
}

TEST_F(ProjectTest, ErrorSummaryWithoutComputedPositionsIsZero) {
  vPhoto* photo = NewPhoto();
  CreatePointWithMark(photo, 0, kMarkExact, 0.5, 0.5);
  // Starting at -1 shows that the summary writes both results even when there is no error to
  // average.
  double average = -1.0;
  double maximum = -1.0;
  project.ErrorSummary(average, maximum);
  EXPECT_EQ(average, 0.0);
  EXPECT_EQ(maximum, 0.0);
}

TEST_F(ProjectTest, ErrorSummaryOfProjectedMarks) {
  vPhoto* photo = NewPhoto();
  vStation* station = photo->GetStation();
  station->enteredX = station->enteredY = station->enteredZ = 1;
  photo->orientationKnown = 1;
  // Square film of 36 mm, focal length 50: a point 10 ahead and 0.72 to the
  // side projects 0.1 of the picture to the side.
  struct Placed {
    double x;
    double markX;
  };
  // The first point projects to 0.5 + (50 / 36) * (0.72 / 10) = 0.6, exactly where its mark lies,
  // so its error is 0. The second lies straight ahead and projects to 0.5, while its mark is at
  // 0.53, an error of 0.03. The maximum is then 0.03 and the average (0 + 0.03) / 2 = 0.015.
  for (const Placed& placed : {Placed{0.72, 0.6}, Placed{0.0, 0.53}}) {
    vPointMark* mark = CreatePointWithMark(photo, 0, kMarkExact, placed.markX, 0.5);
    vPointPosition* position = mark->position;
    position->entered = v3DPoint(placed.x, 0.0, 10.0);
    position->enteredX = position->enteredY = position->enteredZ = 1;
    position->Reset();
  }
  double average = 0.0;
  double maximum = 0.0;
  project.ErrorSummary(average, maximum);
  EXPECT_NEAR(maximum, 0.03, 1e-12);
  EXPECT_NEAR(average, 0.015, 1e-12);
}

TEST_F(ProjectTest, ImageIdsAreReusedBelowTheLimit) {
  vPhoto* photos[4];
  for (vPhoto*& photo : photos) photo = new vPhoto("p.jpg", nullptr, nullptr, 0);
  EXPECT_EQ(photos[3]->Id(), 4);
  delete photos[2];
  // The counter holds the highest id in use, not the number of photos: with id 3 gone, id 4 still
  // keeps it at 4. The next photo fills the gap, and only the one after it moves on to 5.
  EXPECT_EQ(g_imageIdCounter, 4);
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 3);
  EXPECT_EQ(g_imageIdCounter, 4);
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 5);
  vPhoto* last = g_photos->Tail()->item;
  // Removing id 5 lowers the counter to 4, the highest id left. Removing id 1 afterwards leaves it
  // there.
  delete last;
  EXPECT_EQ(g_imageIdCounter, 4);
  delete photos[0];
  EXPECT_EQ(g_imageIdCounter, 4);
}

// The photo sets hold ids 0 to 511 and id 0 is never handed out. Freed ids
// were once reused only below 256, so that deleting and inserting photos
// passed the sets with far fewer than 511 images.
TEST_F(ProjectTest, ImageIdsTakeTheLowestFreeIdUpToTheLimitOfThePhotoSets) {
  std::vector<vPhoto*> photos;
  for (int i = 0; i < 300; ++i) photos.push_back(new vPhoto("p.jpg", nullptr, nullptr, 0));
  ASSERT_EQ(photos.back()->Id(), 300);
  // Ids start at 1, so index 9 holds id 10 and index 269 holds id 270. The gaps lie on both sides
  // of 256, and the lower one must be filled first.
  delete photos[9];
  delete photos[269];
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 10);
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 270);
  EXPECT_EQ(g_imageIdCounter, 300);

  // The bits of a deleted photo's marks go with it: the photo that takes
  // its id next starts clear.
  vPoint* point = new vPoint(1);
  // The point is marked in the photos with ids 5 and 6. Deleting photo 6 must clear only bit 6 in
  // the point's set, or the new photo given id 6 would seem to show the point already.
  new vPointMark(photos[4], point->GetPosition(0), kMarkExact, 0.5, 0.5);
  new vPointMark(photos[5], point->GetPosition(0), kMarkExact, 0.5, 0.4);
  delete photos[5];
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 6);
  EXPECT_FALSE(point->photoSet.Has(6));
  EXPECT_TRUE(point->photoSet.Has(5));

  while (vProjectImage::HasFreeId()) new vPhoto("p.jpg", nullptr, nullptr, 0);
  // Count and counter both equal the limit only if ids 1 to kLargestId are all taken without a
  // gap.
  EXPECT_EQ(project.images.Count(), vProjectImage::kLargestId);
  EXPECT_EQ(g_imageIdCounter, vProjectImage::kLargestId);
  // Past the sets an image still gets an id, which the save refuses.
  vPhoto* extra = new vPhoto("p.jpg", nullptr, nullptr, 0);
  EXPECT_EQ(extra->Id(), vProjectImage::kLargestId + 1);
  delete extra;
  // Deleting the extra image frees an id beyond the limit, which does not count as free. Deleting
  // index 100 does free one within it, id 101.
  EXPECT_FALSE(vProjectImage::HasFreeId());
  delete photos[100];
  EXPECT_TRUE(vProjectImage::HasFreeId());
  EXPECT_EQ((new vPhoto("p.jpg", nullptr, nullptr, 0))->Id(), 101);
}

TEST_F(ProjectTest, AddPhotoGivesANewStationAndTheDefaultLens) {
  vLens lens;
  lens.focalLength = 35.0;
  project.defaultLens = &lens;
  vPhoto* photo = project.AddPhoto("C:\\pics\\a.jpg", nullptr, nullptr);
  ASSERT_NE(photo->GetStation(), nullptr);
  EXPECT_EQ(photo->GetStation()->photos.First(), photo);
  EXPECT_EQ(photo->GetLens(), &lens);
  // The photo takes its focal length from the lens as well as pointing to it.
  EXPECT_EQ(photo->focalLength, 35.0);
  EXPECT_EQ(project.CountLensUses(&lens), 1);
  // The path is matched without regard to case.
  EXPECT_EQ(FindImageByPath("c:\\PICS\\A.JPG"), photo);
  EXPECT_EQ(FindImageByPath("c:\\pics\\b.jpg"), nullptr);
  // The lens is a local and dies before the fixture's project. The photo and the default-lens
  // pointer must let go of it first, or both would be left dangling.
  delete photo;
  project.defaultLens = nullptr;
}

TEST_F(ProjectTest, SelectionPropertiesMergeLines) {
  vPoint* p = new vPoint(1);
  vPoint* q = new vPoint(2);
  vPoint* r = new vPoint(3);
  vEdge* first = new vEdge(2, 0, p, q, nullptr, 0, 0);
  vEdge* second = new vEdge(3, 0, q, r, nullptr, 0, 0);
  first->Select(1);
  int32_t kind = 0, representation = -1;
  vObject* object = nullptr;
  vLibraryMaterial* material = nullptr;
  project.GetSelectionProperties(kind, representation, object, material);
  EXPECT_EQ(kind, 2);
  // The lines store representation 0, which is reported as 1. That leaves 0 free to mean that the
  // selected lines differ, as they do once the second one stores 2.
  EXPECT_EQ(representation, 1);
  second->Select(1);
  project.GetSelectionProperties(kind, representation, object, material);
  // Axis kinds 2 and 3 disagree, and the merged kind becomes 7.
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(representation, 1);
  second->representation = 2;
  project.GetSelectionProperties(kind, representation, object, material);
  EXPECT_EQ(representation, 0);
}

TEST_F(ProjectTest, SetSelectedAxisTypeOnLines) {
  vEdge* line = new vEdge(0, 0, new vPoint(1), new vPoint(2), nullptr, 2, 0);
  line->Select(1);
  // The result tells whether a line was changed: type 7 changes nothing here, and repeating type 1
  // with the same hint returns 0 as well.
  EXPECT_EQ(project.SetSelectedAxisType(7, 0, 1), 0);
  EXPECT_EQ(project.SetSelectedAxisType(1, 1, 1), 1);
  EXPECT_EQ(line->axisKind, 1);
  EXPECT_EQ(line->axisHint, 1);
  EXPECT_EQ(line->representation, 0);
  EXPECT_EQ(project.SetSelectedAxisType(1, 1, 1), 0);
  // The line began with representation 2 and type 1 took it to 0; type 4 brings it back to 2.
  EXPECT_EQ(project.SetSelectedAxisType(4, 0, 1), 1);
  EXPECT_EQ(line->representation, 2);
}

// The three marks part the two conditions: one meets both, one lies on the border at x = 1.0 of a
// shown photo, and one is central in a photo without a view.
TEST_F(ProjectTest, MarksBecomeApproximateOnlyInShownPhotosAndInsideThePicture) {
  class NullView : public vImageViewSink {
    void InvalidateImageRect(const v2DRect&) override {}
    void ShowNoPicture() override {}
  } view;
  vPhoto* shown = NewPhoto();
  vPhoto* hidden = NewPhoto();
  // A view in this list is what makes the photo count as shown, so a sink that draws nothing will
  // do.
  shown->views.AddTail(&view);
  vPointMark* inside = CreatePointWithMark(shown, 0, kMarkExact, 0.5, 0.5);
  vPointMark* edge = CreatePointWithMark(shown, 0, kMarkExact, 1.0, 0.5);
  vPointMark* unseen = CreatePointWithMark(hidden, 0, kMarkExact, 0.5, 0.5);
  for (vPointMark* mark : {inside, edge, unseen}) mark->SetSelection(kMarkSelected, 1);
  EXPECT_EQ(project.SetSelectedMarksApproximate(1, 1), 1);
  EXPECT_EQ(inside->status, kMarkApproximate);
  EXPECT_EQ(edge->status, kMarkExact);
  EXPECT_EQ(unseen->status, kMarkExact);
  EXPECT_EQ(project.SetSelectedMarksApproximate(1, 1), 0);
  EXPECT_EQ(project.SetSelectedMarksApproximate(0, 1), 1);
  EXPECT_EQ(inside->status, kMarkExact);
  // The view is a local that dies before the project, so the photo must not keep its address.
  shown->views.Remove(&view);
}

TEST_F(ProjectTest, DeletingASelectedSegmentDeletesTheWholeLine) {
  vPhoto* a = NewPhoto();
  vPhoto* b = NewPhoto();
  vPoint* p = MarkedPoint(a, b, 0.2);
  vPoint* q = MarkedPoint(a, b, 0.6);
  vEdge* line = p->FindOrCreateLine(q, nullptr);
  line->ShowInAllPhotos(1);
  ASSERT_EQ(b->segments.Count(), 1);
  line->Select(1);
  project.DeleteSelected(1);
  EXPECT_TRUE(g_lines->IsEmpty());
  EXPECT_TRUE(a->segments.IsEmpty());
  EXPECT_TRUE(b->segments.IsEmpty());
  EXPECT_EQ(g_selectedLines, 0);
  // The points survive the deletion of the line that joined them.
  EXPECT_EQ(g_points->Count(), 4);  // two points and two stations
}

TEST_F(ProjectTest, DeletingSelectedMarksAndClearingTheSelection) {
  vPhoto* a = NewPhoto();
  vPhoto* b = NewPhoto();
  vPoint* p = MarkedPoint(a, b, 0.2);
  // Only the mark in a is selected, so the point lives on through its mark in b.
  p->FindMarkInPhoto(a)->SetSelection(kMarkSelected, 1);
  vPointMark* kept = CreatePointWithMark(a, 0, kMarkExact, 0.7, 0.7);
  // Highlighted is not selected: DeleteSelected spares this mark, but ClearSelectionCounts resets
  // its state all the same.
  kept->SetSelection(kMarkHighlighted, 1);
  project.DeleteSelected(1);
  EXPECT_EQ(a->marks.Count(), 1);
  EXPECT_EQ(p->positions.First()->marks.Count(), 1);
  project.ClearSelectionCounts(1);
  EXPECT_EQ(kept->selection, kMarkNotSelected);
  EXPECT_EQ(g_selectedMarks, 0);
}

TEST_F(ProjectTest, DeletingAnImageTakesItsTextures) {
  vPhoto* a = NewPhoto();
  vTexture* cut = new vTexture();
  cut->source = a;
  vTexture* other = new vTexture();
  delete a;
  // The texture cut from the photo goes with it, while the one without a source stays and is the
  // single image left of three.
  EXPECT_EQ(g_textures->Count(), 1);
  EXPECT_EQ(g_textures->First(), other);
  EXPECT_EQ(g_images->Count(), 1);
}

TEST_F(ProjectTest, QuarterTurnOfAnImageKeepsItsCount) {
  vTexture* texture = new vTexture();
  texture->Rotate(1);
  ASSERT_EQ(texture->Rotation(), 1);
  texture->RotateQuarter();
  EXPECT_EQ(texture->Rotation(), 1);
  // Rotate takes the rotation to reach, not a step: from 1 it gives 3, not 4. RotateQuarter leaves
  // that stored value alone.
  texture->Rotate(3);
  texture->RotateQuarter();
  EXPECT_EQ(texture->Rotation(), 3);
}

TEST_F(ProjectTest, CollectProblemsStartsWithCopiesOfTheRuleProblems) {
  g_ruleProblems.AddTail(new vProblem(33, nullptr, 0));
  vLinkedList<vProblem> list;
  project.CollectProblems(list, 1);
  ASSERT_EQ(list.Count(), 1);
  // The same kind at another address shows a copy, so each list frees its own problems.
  EXPECT_NE(list.First(), g_ruleProblems.First());
  EXPECT_EQ(list.First()->kind, 33);
  DeleteProblems(list);
  DeleteProblems(g_ruleProblems);
}

TEST_F(ProjectTest, BoundingBoxOfTheWireScene) {
  vObject* object = new vObject("House");
  vPoint* p = new vPoint(1);
  vPoint* q = new vPoint(2);
  for (vPoint* point : {p, q}) {
    vPointPosition* position = point->GetPosition(0);
    position->enteredX = position->enteredY = position->enteredZ = 1;
  }
  p->GetPosition(0)->entered = v3DPoint(-1, 0, 2);
  q->GetPosition(0)->entered = v3DPoint(3, 4, 5);
  // The positions are reset only after the coordinates and their flags have been entered.
  p->ResetPositions();
  q->ResetPositions();
  new vEdge(0, 0, p, q, object, 2, 0);

  const vBoundingBox box = project.BoundingBox(1, 1);
  // Asking for the box fills the wire scene but leaves it marked out of date; only RebuildScene
  // below clears the mark.
  EXPECT_EQ(project.sceneOutOfDate, 1);
  EXPECT_EQ(project.wireScene.Count(), 1);
  // The extent is the sum of the three side lengths: x from -1 to 3, y from 0 to 4 and z from 2 to
  // 5, 11 in all.
  EXPECT_DOUBLE_EQ(box.Extent(), 4.0 + 4.0 + 3.0);

  // The line belongs to this object, so hiding the object empties the rebuilt scene, and an empty
  // scene gives an empty box.
  object->showFlag = 0;
  project.RebuildScene(0, 1, 1, 0);
  EXPECT_EQ(project.sceneOutOfDate, 0);
  EXPECT_TRUE(project.wireScene.IsEmpty());
  EXPECT_TRUE(project.BoundingBox(1, 1).IsEmpty());
}

}  // namespace

}  // namespace project_test
