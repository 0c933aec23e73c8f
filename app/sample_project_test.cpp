// The sample project that ships in data/samples, opened through the document
// as the program opens it (with the shipped libraries loaded, from a copy in
// another folder than the one it was made in): every photo located and bound
// to the library lens that the photo view's combo box shows, every face
// textured from files that are there, the model where the house scene has
// it, and nothing to report.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/overview.h"
#include "model/camera.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "testing/document_stand_ins.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scripted_person.h"
#include "testing/shipped_libraries.h"
#include "testing/test_support.h"

namespace sample_project_test {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

constexpr const char* kLensName = "Canon EF 50mm f/1.8 II";

class SampleProjectTest : public ::testing::Test {
 protected:
  // First, so that the libraries outlive the project the test opens.
  tt::ShippedLibraries libraries;

  SampleProjectTest() {
    host.dataFolder = (dir.Path() / "data").string() + "/";
    g_lastRelinkPath.clear();
    opened = doc.OnOpenDocument(tt::CopySampleProject(dir)) && doc.RunPostOpenChecks();
  }

  // The scene camera whose photo this is: the photos are named after them.
  static int CameraOf(const vPhoto& photo, const tt::HouseScene& house) {
    const std::string stem = fs::path(photo.Path()).stem().string();
    for (std::size_t c = 0; c < house.scene.cameras.size(); ++c) {
      if (house.scene.cameras[c].name == stem) return static_cast<int>(c);
    }
    return -1;
  }

  // The scene point a camera sees where the mark lies (the marks sit on
  // the true projections), or -1.
  static int ScenePointAt(const tt::HouseScene& house, int camera, const vPointMark& mark) {
    const tt::SceneCamera& c = house.scene.cameras[static_cast<std::size_t>(camera)];
    for (int p = 0; p < static_cast<int>(house.scene.points.size()); ++p) {
      const tt::ScenePicturePoint at = c.Project(house.scene.Position(p));
      if (std::hypot(at.x - mark.measuredX, at.y - mark.measuredY) < 1e-6) return p;
    }
    return -1;
  }

  tt::ScratchDir dir;
  tt::ScriptedPerson person;
  tt::FakeDocumentHost host;
  tt::FakeDocumentDialogs dialogs;
  vDoc doc;
  bool opened = false;
};

TEST_F(SampleProjectTest, OpensWithNothingToReportAndEveryPhotoLocatedWithTheLibraryLens) {
  ASSERT_TRUE(opened);
  EXPECT_TRUE(person.MessageTexts().empty());
  ASSERT_EQ(doc.photos.Count(), 4);
  const std::vector<vLensComboEntry> entries = vOverview::LensEntries();
  for (vPhoto* photo : doc.photos) {
    SCOPED_TRACE(photo->Path());
    EXPECT_EQ(fs::path(photo->Path()).parent_path(), dir.Path());
    EXPECT_TRUE(photo->IsSolved());
    EXPECT_TRUE(photo->HasUsableCamera());
    ASSERT_NE(photo->GetLens(), nullptr);
    EXPECT_TRUE(g_lenses.Contains(photo->GetLens()));
    ASSERT_NE(photo->GetCamera(), nullptr);
    EXPECT_TRUE(g_cameras.Contains(photo->GetCamera()));
    // The photo view's combo box shows the lens entry.
    vOverview overview(nullptr, nullptr);
    overview.SetPhoto(photo);
    const vLensComboEntry& shown = entries.at(static_cast<std::size_t>(overview.SelectedEntry(entries)));
    EXPECT_EQ(shown.name, kLensName);
    EXPECT_EQ(shown.kind, vLensComboEntry::kLens);
  }
}

TEST_F(SampleProjectTest, EveryFaceHasItsOwnTextureFromFilesBesideTheProject) {
  ASSERT_TRUE(opened);
  // Both roofs and every wall a photo shows whole: all but the floors and
  // the two walls facing each other across the gap.
  EXPECT_EQ(doc.faces.Count(), 8);
  std::set<const vLibraryMaterial*> materials;
  for (vFace* face : doc.faces) {
    ASSERT_NE(face->material, nullptr);
    SCOPED_TRACE(face->material->name);
    materials.insert(face->material);
    const vPhotoImage* texture = face->material->textureImage;
    ASSERT_NE(texture, nullptr);
    for (const fs::path& file : {fs::path(texture->Path()), fs::path(face->material->TextureFileName())}) {
      EXPECT_EQ(file.parent_path(), dir.Path());
      EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
  }
  EXPECT_EQ(materials.size(), static_cast<std::size_t>(doc.faces.Count()));
}

TEST_F(SampleProjectTest, PointsAndStationsLieWhereTheHouseSceneHasThem) {
  ASSERT_TRUE(opened);
  const vPhoto& first = *doc.photos.First();
  const tt::HouseScene house = tt::MakeHouseScene(first.Width(), first.Height());
  std::vector<tt::Vec3> recovered;
  std::vector<tt::Vec3> truth;
  for (vPoint* point : doc.points) {
    if (point->IsStation()) continue;
    SCOPED_TRACE(point->Id());
    const vPointPosition* at = point->positions.First();
    ASSERT_TRUE(at != nullptr && at->IsCoordinateKnown());
    const vPointMark* mark = nullptr;
    const vPhoto* photo = nullptr;
    for (const vPhoto* candidate : doc.photos) {
      if (!mark && (mark = point->FindMarkInPhoto(candidate))) photo = candidate;
    }
    ASSERT_NE(mark, nullptr);
    const int p = ScenePointAt(house, CameraOf(*photo, house), *mark);
    ASSERT_GE(p, 0);
    recovered.push_back({at->coordinate.x, at->coordinate.y, at->coordinate.z});
    truth.push_back(house.scene.Position(p));
  }
  // Every corner of both boxes that two photos show.
  EXPECT_GE(recovered.size(), 14u);
  const tt::AlignmentReport aligned = tt::CompareUpToSimilarity(recovered, truth);
  // The marks are exact: what is left is the calculation's own tolerance,
  // a millimetre on a house ten metres long.
  EXPECT_LT(aligned.max, 1e-4 * house.measuredLength);
  // The axis lines and the measured length fix the frame and the scale.
  EXPECT_NEAR(aligned.similarity.scale, 1.0, 1e-4);
  // The stations, a few times farther from the points, a centimetre.
  for (vPhoto* photo : doc.photos) {
    const vStation* station = photo->GetStation();
    ASSERT_NE(station, nullptr);
    const tt::Vec3 at{station->coordinate.x, station->coordinate.y, station->coordinate.z};
    const tt::Vec3 error = aligned.similarity.Apply(at) -
                           house.scene.cameras[static_cast<std::size_t>(CameraOf(*photo, house))].position;
    EXPECT_LT(error.Norm(), 1e-3 * house.measuredLength) << photo->Path();
  }
}

// Opened from another folder than the one it was made in, the sample finds
// its pictures and textures beside the project file: nothing the person did,
// so closing it again asks nothing.
TEST_F(SampleProjectTest, OpeningThenClosingAsksNothing) {
  ASSERT_TRUE(opened);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.CloseDocument());
  EXPECT_TRUE(person.MessageTexts().empty());
}

// The sample with its second photo's id changed to the first's, as a damaged
// file can hold: both photos' marks then noted their points under one bit,
// and Calculate 3D took them for one photo and located 3 of the 4 cameras.
class SampleWithTwoPhotosOfOneIdTest : public SampleProjectTest {
 protected:
  static constexpr const char* kFixture = "tsy-two-photos-one-id-calculates-3-of-4-cameras.tsy";

  SampleWithTwoPhotosOfOneIdTest() {
    fs::copy_file(tt::FixturePath(std::string("damaged/") + kFixture), dir / kFixture);
    host.helpFile = (tt::SourceDir() / "data" / "tessary.hlp").string();
  }

  // What Calculate 3D locates of the project in the file.
  int32_t LocatedPhotos(const fs::path& file) {
    if (!doc.OnOpenDocument(file.string())) return -1;
    doc.RunCommand(kCmdCalculate3D);
    dialogs.sink.reset();
    int32_t points = 0, photos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
    doc.CountLocated(points, photos, unlocatedPoints, unlocatedPhotos);
    return photos;
  }
};

TEST_F(SampleWithTwoPhotosOfOneIdTest, TheSecondPhotoTakesAFreeIdWithItsMarksAndIsNamed) {
  ASSERT_TRUE(person.MessageTexts().empty());
  ASSERT_TRUE(doc.OnOpenDocument((dir / kFixture).string()));
  ASSERT_EQ(doc.photos.Count(), 4);
  // Textures share the ids with the photos.
  std::set<int32_t> ids;
  for (const vProjectImage* image : doc.images) ids.insert(image->Id());
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(doc.images.Count()));
  std::vector<const vPhoto*> photos;
  for (const vPhoto* photo : doc.photos) photos.push_back(photo);
  const vPhoto* second = photos[1];
  EXPECT_EQ(second->Id(), 2);
  // Named by the file it was found in beside the project, as its
  // properties show it, not by the folder the file gives.
  const std::string found = (dir / "house-2.jpg").string();
  EXPECT_EQ(second->Path(), found);
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text,
            (dir / kFixture).string() + " gives 1 photos and textures the id of another one, the first of them " +
                found + ".  Each was given an id of its own and keeps its marks.  The file stays as it is unless "
                "you save the project.");
  EXPECT_EQ(person.Messages()[0].detail, found);
  // Each point is noted in exactly the photos it is marked in.
  for (vPoint* point : doc.points) {
    for (const vPhoto* photo : doc.photos) {
      EXPECT_EQ(point->photoSet.Has(photo->Id()), point->FindMarkInPhoto(photo) != nullptr)
          << "point " << point->Id() << " in " << photo->Path();
    }
  }
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SampleWithTwoPhotosOfOneIdTest, CalculatesAsTheSampleDoes) {
  EXPECT_EQ(LocatedPhotos(dir / "house.tsy"), 4);
  EXPECT_EQ(LocatedPhotos(dir / kFixture), 4);
  // Only the warning of the open: the calculation found nothing to report.
  EXPECT_EQ(person.MessageTexts().size(), 1u);
}

// The sample's photos on two lenses of one name but for a line break: photos
// 1-3 on "Canon EF 50mm", line break, "f/1.8 II" (50 mm), photo 4 on "Canon EF
// 50mm f/1.8 II" (35 mm). Made to fit lens.dat, the first name became the
// second, and every photo took the 35 mm lens. The control has "_" for the
// line break.
class SampleWithCleanedLensNamesTest : public SampleProjectTest {
 protected:
  static constexpr const char* kFixture = "name-cleaning-two-lenses-become-one-photos-take-35mm.tsy";
  static constexpr const char* kControl = "name-cleaning-control-lenses-kept-apart.tsy";

  SampleWithCleanedLensNamesTest() {
    for (const char* file : {kFixture, kControl}) {
      fs::copy_file(tt::FixturePath(std::string("damaged/") + file), dir / file);
    }
    host.helpFile = (tt::SourceDir() / "data" / "tessary.hlp").string();
  }

  // Each photo's lens, as "<name> <focal length>".
  std::vector<std::string> PhotoLenses() {
    std::vector<std::string> lenses;
    for (const vPhoto* photo : doc.photos) {
      const vLens* lens = photo->GetLens();
      lenses.push_back(lens ? lens->name + " " + std::to_string(std::lround(lens->focalLength)) : "none");
    }
    return lenses;
  }

  // What Calculate 3D makes of the file: how many photos it locates and
  // where it puts their stations.
  std::vector<double> Calculated(const fs::path& file) {
    if (!doc.OnOpenDocument(file.string())) return {};
    doc.RunCommand(kCmdCalculate3D);
    dialogs.sink.reset();
    int32_t points = 0, photos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
    doc.CountLocated(points, photos, unlocatedPoints, unlocatedPhotos);
    std::vector<double> result{static_cast<double>(photos), static_cast<double>(points)};
    for (vPhoto* photo : doc.photos) {
      const vStation* station = photo->GetStation();
      if (!station || !photo->IsSolved()) continue;
      for (double v : {station->coordinate.x, station->coordinate.y, station->coordinate.z}) result.push_back(v);
    }
    return result;
  }
};

TEST_F(SampleWithCleanedLensNamesTest, EachPhotoKeepsItsLensAndTheWarningNamesBothNames) {
  const std::string kept = std::string(kLensName) + " (2) 50";
  const std::string other = std::string(kLensName) + " 35";
  const std::vector<std::string> expected{kept, kept, kept, other};
  ASSERT_TRUE(person.Messages().empty());
  ASSERT_TRUE(doc.OnOpenDocument((dir / kFixture).string()));
  EXPECT_EQ(PhotoLenses(), expected);
  ASSERT_EQ(person.Messages().size(), 1u);
  EXPECT_EQ(person.Messages()[0].text,
            "Some names in " + (dir / kFixture).string() +
                " hold characters that lens.dat and material.dat cannot keep, as each keeps one record a line (a "
                "line break, a carriage return or a NUL character).  Names changed to fit: 1, of which 1 also took a "
                "number, as the name would otherwise have been another lens's, camera's or material's: each "
                "keeps its own photos, faces and objects.  The first: the lens \"Canon EF 50mm\\nf/1.8 II\" is "
                "now \"Canon EF 50mm f/1.8 II (2)\", as another lens is named \"Canon EF 50mm f/1.8 II\".  The "
                "file stays as it is unless you save the project.");

  // Saved and opened again by a program whose library never had the
  // numbered lens, both lenses come back from the file with their photos.
  const fs::path saved = dir / "saved.tsy";
  ASSERT_TRUE(doc.OnSaveDocument(saved.string()));
  EmptyLensLibrary();
  ReadLensFile((tt::SourceDir() / "data" / "lens.dat").string());
  ASSERT_TRUE(doc.OnOpenDocument(saved.string()));
  EXPECT_EQ(PhotoLenses(), expected);
  EXPECT_EQ(person.Messages().size(), 1u);
}

TEST_F(SampleWithCleanedLensNamesTest, OpeningTwiceNumbersTheNameOnce) {
  for (int open = 0; open < 2; ++open) {
    ASSERT_TRUE(doc.OnOpenDocument((dir / kFixture).string()));
    EXPECT_EQ(doc.photos.First()->GetLens()->name, std::string(kLensName) + " (2)");
  }
}

TEST_F(SampleWithCleanedLensNamesTest, CalculatesAsTheControlDoes) {
  ASSERT_TRUE(doc.OnOpenDocument((dir / kControl).string()));
  EXPECT_EQ(PhotoLenses(), (std::vector<std::string>{"Canon EF 50mm_f/1.8 II 50", "Canon EF 50mm_f/1.8 II 50",
                                                     "Canon EF 50mm_f/1.8 II 50", std::string(kLensName) + " 35"}));
  const std::vector<double> control = Calculated(dir / kControl);
  const std::vector<double> cleaned = Calculated(dir / kFixture);
  ASSERT_FALSE(control.empty());
  ASSERT_EQ(cleaned.size(), control.size());
  for (std::size_t i = 0; i < control.size(); ++i) EXPECT_NEAR(cleaned[i], control[i], 1e-9) << i;
}

}  // namespace sample_project_test
