// Project files: the framing of the body in the content stream, the compound
// file an independent reader opens, saving through a new file, opening into a
// fresh project, refused embedded items, damaged files, a bounded run of
// deterministic mutations of a populated file through the reader, and the
// statistics report of that populated project.

#include "model/project_document_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/rect2d.h"
#include "model/calibration_grid.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/scene_node.h"
#include "model/texture.h"
#include "platform/archive.h"
#include "platform/compound_file.h"
#include "testing/byte_builder.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace project_document_file_test {

namespace {

namespace tt = tsy::testing;

std::string ContentOf(const std::filesystem::path& path) {
  const vCompoundFile file = vCompoundFile::Parse(tt::ReadFile(path));
  const auto& bytes = file.Stream(kProjectContentStream);
  return std::string(bytes.begin(), bytes.end());
}

std::string ArchiveOf(vProject& project) {
  vArchive ar;
  WriteProjectArchive(project, ar);
  return ar.BytesAsString();
}

std::string BodyOf(vProject& project) {
  vArchive ar;
  project.Serialize(ar);
  return ar.BytesAsString();
}

// Writes a content stream of our own making as a project file.
void WriteContent(const std::filesystem::path& path, const std::string& content) {
  vCompoundFile file;
  file.SetStream(kProjectContentStream, vCompoundFile::Bytes(content.begin(), content.end()));
  const auto bytes = file.Build();
  tt::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Writes `id` in place of 2 in the second photo's record of a content
// stream: its version (9), then its id. False unless that record is there,
// once.
bool GiveSecondPhotoId(std::string& content, int32_t id) {
  const std::string before = tt::ByteBuilder().U16(9).I32(2).Bytes();
  const std::size_t at = content.find(before);
  if (at == std::string::npos || content.find(before, at + 1) != std::string::npos) return false;
  content.replace(at, before.size(), tt::ByteBuilder().U16(9).I32(id).Bytes());
  return true;
}

// A box seen by three cameras, its faces drawn on the current object with a
// textured material, a grid and a calibration grid, and the truth entered as
// a calculation leaves it: every kind of record the model writes.
class PopulatedProject {
 public:
  // Marks carry Gaussian noise of the given size in pixels.
  explicit PopulatedProject(double noisePixels = 0.0) {
    const int box = scene_.AddBox({0, 0, 50}, {200, 120, 100});
    const auto& corners = scene_.boxes[static_cast<std::size_t>(box)].corners;
    scene_.AddDistance(corners[0], corners[7]);
    tt::SceneCamera model;
    model.pictureWidth = 320;
    model.pictureHeight = 240;
    scene_.AddCameras(tt::CamerasAround(model, scene_.Centre(), 3,
                                        model.DistanceToFrame(scene_.Radius()), 30.0));
    tt::SceneProjectOptions options;
    options.pictureFolder = dir_.Path();
    options.placeTruth = true;
    options.marks.noisePixels = noisePixels;
    options.marks.seed = 11;
    built_ = std::make_unique<tt::SceneProject>(scene_, options);
    vProject& project = built_->Project();
    // The photos' lenses are library lenses, as the program's always are.
    for (vPhoto* photo : built_->photos) {
      if (!g_lenses.Contains(photo->lens)) photo->lens->AddToList();
    }

    material_ = new vLibraryMaterial("brick");
    material_->diffuse.Set(0.7, 0.3, 0.2);
    material_->Register();
    project.currentObject->material = material_;
    for (const tt::SceneFace& f : scene_.faces) {
      vPoint* p[4];
      bool all = true;
      for (int k = 0; k < 4; ++k) {
        p[k] = built_->points[static_cast<std::size_t>(f.corners[static_cast<std::size_t>(k)])];
        all = all && p[k];
      }
      if (!all) continue;
      vFace* face = new vFace(1, 1, 1, p[0], p[1], p[2], p[3], project.currentObject);
      face->material = material_;
    }
    (new vGrid())->name = "Floor";
    new vCalibrationGrid();
    auto* texture = new vTexture(*built_->photos[0], v2DRect(0.25, 0.25, 0.75, 0.75), {32, 24},
                                 (dir_.Path() / "brick.bmp").string());
    // A texture's picture is a file of its own, written and then taken up
    // again, as the texture dialog leaves it.
    if (texture->SaveBitmap(texture->Path()) != 1) throw std::runtime_error("cannot write the texture");
    texture->SetPath(texture->Path());
    material_->SetTextureImage(texture);
    project.Text(1) = "a populated project";
  }
  // Library records that loads added go with the project.
  ~PopulatedProject() {
    built_.reset();
    EmptyLensLibrary();
    EmptyMaterialLibrary();
    g_lensLibraryChanged = 0;
  }

  vProject& Project() { return built_->Project(); }
  const std::filesystem::path& Folder() const { return dir_.Path(); }
  const tt::SyntheticScene& Scene() const { return scene_; }
  const tt::SceneProject& Built() const { return *built_; }

 private:
  tt::ScratchDir dir_;
  tt::SyntheticScene scene_;
  std::unique_ptr<tt::SceneProject> built_;
  vLibraryMaterial* material_ = nullptr;
};

// ---------------------------------------------------------------------------

TEST(ProjectDocumentFile, ANewProjectIsFramedByTheMarkersAndAnEmptyItemList) {
  tt::ScratchDir dir;
  const auto path = dir / "new.tsy";
  std::string body;
  {
    vProject project;
    project.NewProject("unnamed-1", "Background");
    body = BodyOf(project);
    SaveProjectFile(project, path);
  }
  tt::ByteBuilder expected;
  expected.U16(0x4375).U16(0);
  tt::ByteBuilder tail;
  tail.U16(0x4375).U32(0);
  EXPECT_EQ(ContentOf(path), expected.Bytes() + body + tail.Bytes());

  vProject project;
  OpenProjectFile(project, path);
  ASSERT_EQ(project.objects.Count(), 2);
  EXPECT_EQ(project.objects.First()->name, "unnamed-1");
  EXPECT_EQ((*++project.objects.begin())->name, "Background");
  EXPECT_EQ((*++project.objects.begin())->exportFlag, 0);
}

TEST(ProjectDocumentFile, APopulatedProjectIsWrittenAlikeAfterAReadAndAWrite) {
  PopulatedProject populated;
  vProject& project = populated.Project();
  ASSERT_GT(project.faces.Count(), 0);
  ASSERT_EQ(project.textures.Count(), 1);
  const auto first = populated.Folder() / "first.tsy";
  const auto second = populated.Folder() / "second.tsy";
  SaveProjectFile(project, first);
  const int32_t photos = project.photos.Count();
  const int32_t points = project.points.Count();
  const int32_t lines = project.lines.Count();
  const int32_t faces = project.faces.Count();

  OpenProjectFile(project, first);
  EXPECT_EQ(project.photos.Count(), photos);
  EXPECT_EQ(project.points.Count(), points);
  EXPECT_EQ(project.lines.Count(), lines);
  EXPECT_EQ(project.faces.Count(), faces);
  EXPECT_EQ(project.grids.Count(), 2);
  EXPECT_EQ(project.textures.Count(), 1);
  EXPECT_EQ(project.Text(1), "a populated project");
  SaveProjectFile(project, second);
  if (const char* keep = std::getenv("TSY_KEEP_FILES")) {
    std::filesystem::copy_file(first, std::filesystem::path(keep) / "first.tsy",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(second, std::filesystem::path(keep) / "second.tsy",
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(ContentOf(second), ContentOf(first));
  EXPECT_EQ(tt::ReadFile(second), tt::ReadFile(first));
}

TEST(ProjectDocumentFile, AnIndependentReaderFindsTheContentStreamStartingWithTheMarker) {
  if (!tt::HasPythonModule("olefile")) GTEST_SKIP() << "python3-olefile is not installed";
  PopulatedProject populated;
  const auto path = populated.Folder() / "project.tsy";
  SaveProjectFile(populated.Project(), path);
  const std::string script =
      "import olefile, sys\n"
      "ole = olefile.OleFileIO(sys.argv[1])\n"
      "print(ole.listdir())\n"
      "data = ole.openstream('Contents').read()\n"
      "print(len(data), data[:4].hex(), data[-6:].hex())\n";
  const auto result = tt::RunCommand(tt::PythonCommand() + " -c " + tt::ShellQuote(script) + " " +
                                     tt::ShellQuote(path.string()));
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string content = ContentOf(path);
  EXPECT_EQ(result.output, "[['Contents']]\n" + std::to_string(content.size()) +
                               " 75430000 754300000000\n");
}

TEST(ProjectDocumentFile, TheMarkerWordsAreNotChecked) {
  tt::ScratchDir dir;
  std::string body;
  {
    vProject project;
    project.NewProject("marked", "Background");
    body = BodyOf(project);
  }
  tt::ByteBuilder head;
  head.U16(0x1234).U16(7);
  tt::ByteBuilder tail;
  tail.U16(0).U32(0);
  WriteContent(dir / "odd.tsy", head.Bytes() + body + tail.Bytes());
  vProject project;
  OpenProjectFile(project, dir / "odd.tsy");
  EXPECT_EQ(project.objects.First()->name, "marked");
}

TEST(ProjectDocumentFile, SavingReplacesTheOldFileAndLeavesNothingBeside) {
  tt::ScratchDir dir;
  const auto path = dir / "saved.tsy";
  tt::WriteFile(path, "the old file");
  vProject project;
  project.NewProject("saved", "Background");
  SaveProjectFile(project, path);
  EXPECT_EQ(ContentOf(path), ArchiveOf(project));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(ProjectDocumentFile, AFailedSaveLeavesWhatWasThereAndNoNewFile) {
  tt::ScratchDir dir;
  // A folder in the file's place cannot be replaced by the new file.
  const auto path = dir / "taken.tsy";
  std::filesystem::create_directory(path);
  tt::WriteFile(path / "inside", "kept");
  vProject project;
  project.NewProject("lost", "Background");
  try {
    SaveProjectFile(project, path);
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    EXPECT_NE(std::string(error.what()).find("Unable to save the project file"), std::string::npos);
  }
  EXPECT_EQ(tt::ReadFile(path / "inside"), "kept");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(SaveProjectFile(project, dir / "no such folder" / "x.tsy"), vArchiveError);
}

// ---------------------------------------------------------------------------
// The photo sets: a project holds at most 511 photos and textures together

std::vector<int32_t> ImageIds(const vProject& project) {
  std::vector<int32_t> ids;
  for (const vProjectImage* image : project.images) ids.push_back(image->Id());
  return ids;
}

TEST(ProjectPhotoLimit, AProjectAtTheLimitSavesAndReopensAndOnePastItIsNotSaved) {
  tt::ScratchDir dir;
  const auto path = dir / "full.tsy";
  vProject project;
  project.NewProject("full", "Background");
  for (int i = 1; i <= vProjectImage::kLargestId; ++i) {
    project.AddPhoto((dir / ("p" + std::to_string(i) + ".jpg")).string(), nullptr, nullptr);
  }
  // The last photo's mark must find its bit again.
  vPoint* point = new vPoint(5000);
  new vPointMark(project.photos.Tail()->item, point->GetPosition(0), kMarkExact, 0.5, 0.5);
  SaveProjectFile(project, path);
  const std::string saved = tt::ReadFile(path);
  const std::vector<int32_t> ids = ImageIds(project);

  new vObject("gone with the reopening", -1);
  OpenProjectFile(project, path);
  EXPECT_EQ(ImageIds(project), ids);
  EXPECT_TRUE(project.imagesLeftOut.empty());
  EXPECT_TRUE(FindPointById(project.points, 5000)->photoSet.Has(vProjectImage::kLargestId));
  EXPECT_EQ(project.objects.Count(), 2);

  // One more image can be made but not saved: the old file stays whole.
  project.AddPhoto((dir / "one-too-many.jpg").string(), nullptr, nullptr);
  try {
    SaveProjectFile(project, path);
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message, "Unable to save the project file \"" + path.string() +
                           "\": the project holds 512 photos and textures, more than the 511 a project "
                           "file can hold (\"" + (dir / "one-too-many.jpg").string() +
                           "\" has no room); delete some and save again.");
  }
  EXPECT_EQ(tt::ReadFile(path), saved);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// Saved by an earlier version (each of 512 photos inserted at once got its
// own id) and refused at every open since: the 511 that fit open, and the
// one that cannot is named. Nothing else is lost: these photos hold no marks.
TEST(ProjectPhotoLimit, TheFileOf512PhotosOpensWithThe511ThatFit) {
  tt::ScratchDir dir;
  vProject project;
  OpenProjectFile(project, tt::FixturePath("damaged/tsy-512-photos-saved-unopenable.tsy"));
  EXPECT_EQ(project.photos.Count(), vProjectImage::kLargestId);
  EXPECT_EQ(project.imagesLeftOut, std::vector<std::string>{"/tmp/rel/gui/photos512/p512.jpg"});
  EXPECT_EQ(project.photos.Tail()->item->Path(), "/tmp/rel/gui/photos512/p511.jpg");
  EXPECT_EQ(g_imageIdCounter, vProjectImage::kLargestId);

  // Saved now, it opens whole.
  SaveProjectFile(project, dir / "mended.tsy");
  OpenProjectFile(project, dir / "mended.tsy");
  EXPECT_EQ(project.photos.Count(), vProjectImage::kLargestId);
  EXPECT_TRUE(project.imagesLeftOut.empty());
}

// One photo and two textures cut again in turn 382 times, each cut under a
// new id, the last past the photo sets: only the images themselves know
// their ids, so that texture takes the lowest free one and the project opens
// whole.
TEST(ProjectPhotoLimit, TheFileOfTexturesPastTheSetsOpensWholeUnderFreeIds) {
  tt::ScratchDir dir;
  vProject project;
  OpenProjectFile(project, tt::FixturePath("damaged/tsy-texture-ids-past-511-unopenable.tsy"));
  EXPECT_TRUE(project.imagesLeftOut.empty());
  ASSERT_EQ(project.photos.Count(), 1);
  ASSERT_EQ(project.textures.Count(), 2);
  // The first texture's id fitted; the second takes the lowest free one.
  EXPECT_EQ(ImageIds(project), (std::vector<int32_t>{1, 510, 2}));
  EXPECT_EQ(g_imageIdCounter, 510);
  std::vector<std::string> names;
  for (const vTexture* texture : project.textures) {
    names.push_back(texture->Path());
    EXPECT_EQ(texture->source, project.photos.First());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/rel/work/tex/wall.bmp", "/tmp/rel/work/tex/roof.bmp"}));

  const std::string mended = ArchiveOf(project);
  SaveProjectFile(project, dir / "mended.tsy");
  OpenProjectFile(project, dir / "mended.tsy");
  EXPECT_EQ(ImageIds(project), (std::vector<int32_t>{1, 510, 2}));
  EXPECT_EQ(ArchiveOf(project), mended);
}

// A photo past the sets that finds a free id there takes its marks' bits
// under it: two points marked in it must not be merged into one.
TEST(ProjectPhotoLimit, APhotoPastTheSetsTakesAFreeIdWithItsMarks) {
  tt::ScratchDir dir;
  std::string content;
  {
    vProject other;
    other.NewProject("marked", "Background");
    vPhoto* first = other.AddPhoto("first.jpg", nullptr, nullptr);
    vPhoto* second = other.AddPhoto("second.jpg", nullptr, nullptr);
    ASSERT_EQ(second->Id(), 2);
    for (int32_t id : {1001, 1002}) {
      vPoint* point = new vPoint(id);
      new vPointMark(first, point->GetPosition(0), kMarkExact, 0.0002 * id, 0.5);
      new vPointMark(second, point->GetPosition(0), kMarkExact, 0.0002 * id, 0.4);
    }
    content = ArchiveOf(other);
  }
  ASSERT_TRUE(GiveSecondPhotoId(content, 700));
  WriteContent(dir / "past.tsy", content);

  vProject project;
  OpenProjectFile(project, dir / "past.tsy");
  EXPECT_TRUE(project.imagesLeftOut.empty());
  EXPECT_EQ(ImageIds(project), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(g_imageIdCounter, 2);
  vPoint* first = FindPointById(project.points, 1001);
  vPoint* second = FindPointById(project.points, 1002);
  ASSERT_TRUE(first && second);
  for (const vPoint* point : {first, second}) {
    EXPECT_TRUE(point->photoSet.Has(1));
    EXPECT_TRUE(point->photoSet.Has(2));
  }
  EXPECT_EQ(first->MergeSeparation(*second), -1.0);
}

// A damaged file that gives two photos one id: the marks of both noted
// their points under it, as if both photos were one. The second takes a free
// id, and each point is noted in the photos it is marked in, whichever of
// the two that is.
TEST(ProjectPhotoLimit, TwoImagesOfOneIdAreToldApartByTheirMarks) {
  tt::ScratchDir dir;
  std::string content;
  {
    vProject other;
    other.NewProject("marked", "Background");
    vPhoto* first = other.AddPhoto("first.jpg", nullptr, nullptr);
    vPhoto* second = other.AddPhoto("second.jpg", nullptr, nullptr);
    vPhoto* third = other.AddPhoto("third.jpg", nullptr, nullptr);
    ASSERT_EQ(second->Id(), 2);
    // Seen in the first, in the second, in both; each also in the third.
    const std::vector<std::pair<int32_t, std::vector<vPhoto*>>> seen = {
        {1001, {first, third}}, {1002, {second, third}}, {1003, {first, second, third}}};
    for (const auto& [id, photos] : seen) {
      vPoint* point = new vPoint(id);
      for (vPhoto* photo : photos) new vPointMark(photo, point->GetPosition(0), kMarkExact, 0.0002 * id, 0.5);
    }
    content = ArchiveOf(other);
  }
  ASSERT_TRUE(GiveSecondPhotoId(content, 1));
  WriteContent(dir / "shared.tsy", content);

  vProject project;
  OpenProjectFile(project, dir / "shared.tsy");
  EXPECT_TRUE(project.imagesLeftOut.empty());
  EXPECT_EQ(project.imagesRenumbered, std::vector<std::string>{"second.jpg"});
  // The first of the two kept the id; the second took the lowest free one.
  EXPECT_EQ(ImageIds(project), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g_imageIdCounter, 3);
  vPoint* inFirst = FindPointById(project.points, 1001);
  vPoint* inSecond = FindPointById(project.points, 1002);
  vPoint* inBoth = FindPointById(project.points, 1003);
  ASSERT_TRUE(inFirst && inSecond && inBoth);
  const auto noted = [](const vPoint* point) {
    std::vector<int> ids;
    for (int id = 0; id < vImageSet::kSize; ++id) {
      if (point->photoSet.Has(id)) ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(noted(inFirst), (std::vector<int>{1, 3}));
  EXPECT_EQ(noted(inSecond), (std::vector<int>{2, 3}));
  EXPECT_EQ(noted(inBoth), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(inFirst->MergeSeparation(*inBoth), -1.0);

  // Saved now, it opens with nothing to mend.
  SaveProjectFile(project, dir / "mended.tsy");
  OpenProjectFile(project, dir / "mended.tsy");
  EXPECT_TRUE(project.imagesRenumbered.empty());
  EXPECT_EQ(ImageIds(project), (std::vector<int32_t>{1, 2, 3}));
}

TEST(ProjectDocumentFile, AFileWithEmbeddedItemsIsRefusedAndTheOpenProjectStays) {
  tt::ScratchDir dir;
  std::string body;
  {
    vProject other;
    other.NewProject("with items", "Background");
    body = BodyOf(other);
  }
  tt::ByteBuilder head;
  head.U16(0x4375).U16(0);
  tt::ByteBuilder tail;
  tail.U16(0x4375).U32(2);
  WriteContent(dir / "items.tsy", head.Bytes() + body + tail.Bytes() + std::string(64, 'x'));

  vProject project;
  project.NewProject("open", "Background");
  const std::string before = ArchiveOf(project);
  try {
    OpenProjectFile(project, dir / "items.tsy");
    ADD_FAILURE() << "no error";
  } catch (const vArchiveError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("items.tsy"), std::string::npos) << message;
    EXPECT_NE(message.find("2 embedded OLE item(s)"), std::string::npos) << message;
  }
  EXPECT_EQ(ArchiveOf(project), before);
  EXPECT_EQ(project.objects.First()->name, "open");
}

TEST(ProjectDocumentFile, DamagedFilesGiveTheArchiveErrorAndChangeNothing) {
  tt::ScratchDir dir;
  std::string content;
  {
    vProject other;
    other.NewProject("other", "Background");
    content = ArchiveOf(other);
  }
  vCompoundFile wrongStream;
  wrongStream.SetStream("Other", vCompoundFile::Bytes(content.begin(), content.end()));
  const auto wrongBytes = wrongStream.Build();
  tt::WriteFile(dir / "wrong-stream.tsy", std::string(wrongBytes.begin(), wrongBytes.end()));
  tt::WriteFile(dir / "not-compound.tsy", content);
  WriteContent(dir / "cut-body.tsy", content.substr(0, content.size() / 2));
  WriteContent(dir / "no-items.tsy", content.substr(0, content.size() - 4));
  WriteContent(dir / "empty.tsy", "");
  const char* names[] = {"wrong-stream.tsy", "not-compound.tsy", "cut-body.tsy", "no-items.tsy",
                         "empty.tsy", "missing.tsy"};

  vProject project;
  project.NewProject("open", "Background");
  const std::string before = ArchiveOf(project);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    try {
      OpenProjectFile(project, dir / name);
      ADD_FAILURE() << "no error";
    } catch (const vArchiveError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("Unable to read the project file \"" + (dir / name).string() + "\": ", 0), 0u)
          << message;
    }
    EXPECT_EQ(g_project, &project);
    EXPECT_EQ(ArchiveOf(project), before);
  }
}

// Only a regular file is read as a project: each other path ends in the same
// error with its reason, without reading (or waiting on) anything.
TEST(ProjectDocumentFile, WhatIsNoRegularProjectFileIsRefusedWithItsReason) {
  tt::ScratchDir dir;
  std::filesystem::create_directory(dir / "folder.tsy");
  ASSERT_EQ(::mkfifo((dir / "pipe.tsy").c_str(), 0600), 0);
  tt::WriteFile(dir / "notes.tsy", "not a project\n");
  // Sparse: refused on its size before any of it is read.
  tt::WriteFile(dir / "huge.tsy", "");
  std::filesystem::resize_file(dir / "huge.tsy", (std::uintmax_t{2} << 30) + 1);
  struct Case {
    const char* name;
    const char* reason;
  };
  std::vector<Case> cases = {{"missing.tsy", "there is no such file"},
                             {"folder.tsy", "it is a folder"},
                             {"pipe.tsy", "it is not a regular file"},
                             {"/dev/zero", "it is not a regular file"},
                             {"notes.tsy", "it is not a project file"},
                             {"huge.tsy", "it is too large"}};
  // Permissions do not hold the superuser back.
  if (::geteuid() != 0) {
    tt::WriteFile(dir / "locked.tsy", "x");
    std::filesystem::permissions(dir / "locked.tsy", std::filesystem::perms::none);
    cases.push_back({"locked.tsy", "permission denied"});
  }

  vProject project;
  project.NewProject("open", "Background");
  const std::string before = ArchiveOf(project);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = c.name[0] == '/' ? std::filesystem::path(c.name) : dir / c.name;
    try {
      OpenProjectFile(project, path);
      ADD_FAILURE() << "no error";
    } catch (const vArchiveError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("Unable to read the project file \"" + path.string() + "\": " + c.reason, 0), 0u)
          << message;
    }
    EXPECT_EQ(ArchiveOf(project), before);
  }
}

// A project file cut short (a copy or a download that stopped) says so, not
// that it is some other kind of file; so does one cut inside its header.
TEST(ProjectDocumentFile, AFileCutShortIsReportedAsDamagedOrCutShort) {
  tt::ScratchDir dir;
  const std::string sample = tt::ReadFile(tt::SourceDir() / "data" / "samples" / "house.tsy");
  ASSERT_GT(sample.size(), 1024u);
  struct Case {
    const char* name;
    std::size_t length;
  };
  for (const Case& c : {Case{"half.tsy", sample.size() / 2}, Case{"header.tsy", 100}}) {
    SCOPED_TRACE(c.name);
    tt::WriteFile(dir / c.name, sample.substr(0, c.length));
    vProject project;
    project.NewProject("open", "Background");
    try {
      OpenProjectFile(project, dir / c.name);
      ADD_FAILURE() << "no error";
    } catch (const vArchiveError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("Unable to read the project file \"" + (dir / c.name).string() +
                                  "\": the file is damaged or cut short (",
                              0),
                0u)
          << message;
      EXPECT_EQ(message.find("not a project file"), std::string::npos) << message;
    }
    EXPECT_EQ(project.objects.First()->name, "open");
  }
}

// A photo whose picture path names a pipe: the probe while the project is
// read must not wait on it; the picture is missing.
TEST(ProjectDocumentFile, APhotoWhosePathIsAPipeOpensWithItsPictureMissing) {
  tt::ScratchDir dir;
  const std::string pipe = (dir / "photo.jpg").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto path = dir / "piped.tsy";
  {
    vProject saved;
    saved.NewProject("piped", "Background");
    vPhoto* photo = saved.AddPhoto(pipe, nullptr, nullptr);
    EXPECT_EQ(photo->Status(), picture_status::kCannotOpen);
    SaveProjectFile(saved, path);
  }
  vProject project;
  project.NewProject("open", "Background");
  OpenProjectFile(project, path);
  ASSERT_EQ(project.photos.Count(), 1);
  const vPhoto* photo = project.photos.First();
  EXPECT_EQ(photo->Path(), pipe);
  EXPECT_EQ(photo->Status(), picture_status::kCannotOpen);
  EXPECT_FALSE(photo->IsReadable());
}

// Saving keeps the file's permissions and writes through a symbolic link to
// its target, which stays a link.
TEST(ProjectDocumentFile, SavingKeepsPermissionsAndWritesThroughALink) {
  tt::ScratchDir dir;
  const auto target = dir / "real.tsy";
  const auto link = dir / "link.tsy";
  tt::WriteFile(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  std::filesystem::create_symlink("real.tsy", link);
  vProject project;
  project.NewProject("linked", "Background");
  SaveProjectFile(project, link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ContentOf(target), ArchiveOf(project));
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// ---------------------------------------------------------------------------
// Mutations: every damaged variant of a populated file either loads or gives
// an archive error; none crashes, reads out of bounds or half-loads.

std::string Mutate(const std::string& original, std::mt19937& random) {
  std::string bytes = original;
  auto pick = [&random](std::size_t size) {
    return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
  };
  static const uint32_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000u,
                                          0xffffffffu, 317, 21, 24, 41, 55};
  const int kind = std::uniform_int_distribution<int>(0, 5)(random);
  const std::size_t at = pick(bytes.size());
  switch (kind) {
    case 0:  // a few flipped bits
      for (int i = 0; i < 3; ++i) bytes[pick(bytes.size())] ^= static_cast<char>(1 << (random() % 8));
      break;
    case 1:  // a random byte
      bytes[at] = static_cast<char>(random());
      break;
    case 2: {  // an interesting number over four bytes
      const uint32_t value = kInteresting[random() % std::size(kInteresting)];
      for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
      }
      break;
    }
    case 3:  // cut short
      bytes.resize(at);
      break;
    case 4:  // a stretch left out
      bytes.erase(at, 1 + pick(64));
      break;
    default:  // a stretch repeated
      bytes.insert(at, bytes.substr(at, 1 + pick(64)));
      break;
  }
  return bytes;
}

TEST(ProjectDocumentFile, MutatedFilesLoadOrGiveArchiveErrorsAndNeverHalfLoad) {
  PopulatedProject populated;
  vProject& project = populated.Project();
  const std::string original = ArchiveOf(project);
  std::mt19937 random(20240611);
  int loaded = 0;
  int refused = 0;
  constexpr int kRuns = 1500;
  for (int run = 0; run < kRuns; ++run) {
    const std::string mutated = Mutate(original, random);
    const std::string was = ArchiveOf(project);
    try {
      project.LoadReplacing([&mutated](vProject& fresh) {
        vArchive ar = vArchive::FromString(mutated);
        ReadProjectArchive(fresh, ar);
      });
      ++loaded;
      // What was read can be written.
      ArchiveOf(project);
    } catch (const vArchiveError&) {
      ++refused;
      ASSERT_EQ(ArchiveOf(project), was) << "run " << run << " half-loaded";
    }
    ASSERT_EQ(g_project, &project);
    ASSERT_EQ(g_photos, &project.photos);
  }
  EXPECT_EQ(loaded + refused, kRuns);
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
}

TEST(ProjectDocumentFile, MutatedCompoundFilesOpenOrGiveArchiveErrors) {
  PopulatedProject populated;
  vProject& project = populated.Project();
  const auto path = populated.Folder() / "original.tsy";
  SaveProjectFile(project, path);
  const std::string original = tt::ReadFile(path);
  const auto mutatedPath = populated.Folder() / "mutated.tsy";
  std::mt19937 random(7);
  for (int run = 0; run < 300; ++run) {
    tt::WriteFile(mutatedPath, Mutate(original, random));
    try {
      OpenProjectFile(project, mutatedPath);
    } catch (const vArchiveError&) {
    }
    ASSERT_EQ(g_project, &project);
  }
}

// ---------------------------------------------------------------------------
// The statistics report

// Mesh nodes that only keep the extent of their corners, standing in for the
// application's.
class ExtentMesh : public vMeshBuilder {
 public:
  void Render(vRenderSink&, int) const override {}
  vBoundingBox Bounds() const override { return box_; }
  void AddTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                   const vLibraryMaterial*) override {
    for (const v3DPoint* p : {&p1, &p2, &p3}) box_.Include(*p);
  }
  void AddTexturedTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                           const v2DPoint&, const v2DPoint&, const v2DPoint&,
                           const vLibraryMaterial* appearance) override {
    AddTriangle(p1, p2, p3, appearance);
  }
  double Area() const override { return 0.0; }
  void WriteDxf(vDxfStream&) const override {}

 private:
  vBoundingBox box_;
};

class ExtentMeshFactory : public vMeshNodeFactory {
 public:
  std::unique_ptr<vMeshBuilder> CreateMesh(const std::string&, const vLibraryMaterial*) override {
    return std::make_unique<ExtentMesh>();
  }
};

std::string General(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

TEST(ProjectStatistics, TheReportOfAPopulatedProjectGivesItsCountsErrorsExtentAndProblems) {
  ExtentMeshFactory meshes;
  InstallMeshNodeFactory(&meshes);
  PopulatedProject populated(1.5);
  vProject& project = populated.Project();
  g_calcTime = 12.5;
  g_startAverageError = 0.0123;
  g_startMaximumError = 0.0456;
  g_ruleProblems.AddTail(new vProblem(0, project.photos.First(), 0));

  // The residual of a mark is how far the noise moved it from the true
  // projection, in fractions of the picture.
  tt::MarkOptions exact;
  tt::MarkOptions noisy;
  noisy.noisePixels = 1.5;
  noisy.seed = 11;
  const auto truth = populated.Scene().Marks(exact);
  const auto marked = populated.Scene().Marks(noisy);
  ASSERT_EQ(truth.size(), marked.size());
  double sum = 0.0;
  double largest = 0.0;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const double d = std::hypot(marked[i].x - truth[i].x, marked[i].y - truth[i].y);
    sum += d;
    largest = std::max(largest, d);
  }
  // Eight box corners, the twelve edges and the diagonal of the reference
  // distance, six faces, three cameras and one texture.
  for (const vPoint* point : populated.Built().points) ASSERT_NE(point, nullptr);
  const std::string expected =
      "LocatedPoints\n8\nUnlocatedPoints\n0\nLocatedImages\n3\nUnlocatedImages\n0\n"
      "AverageError\n" + General(100.0 * sum / truth.size()) + "\n"
      "MaximumError\n" + General(100.0 * largest) + "\n"
      "AnalysisAverageError\n1.23\nAnalysisMaximumError\n4.56\nCalc3DTime\n12.5\n"
      "Lines\n13\nFaces\n6\nStations\n3\nImages\n3\nTextures\n1\n"
      "BoundBoxDiagonal\n420\n"  // the box is 200 by 120 by 100
      "Problems\n1\nPhoto 1: need to specify camera lens\n";
  std::ostringstream out;
  project.WriteStatistics(out);
  EXPECT_EQ(out.str(), expected);
  // The records gathered for the report are its own.
  EXPECT_EQ(g_ruleProblems.Count(), 1);
  DeleteProblems(g_ruleProblems);
  InstallMeshNodeFactory(nullptr);
}

TEST(ProjectStatistics, AProjectWithoutFacesHasNoExtent) {
  vProject project;
  project.NewProject("unnamed-1", "Background");
  std::ostringstream out;
  project.WriteStatistics(out);
  EXPECT_NE(out.str().find("\nBoundBoxDiagonal\n0\nProblems\n0\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().rfind("LocatedPoints\n0\nUnlocatedPoints\n0\n", 0), 0u);
}

}  // namespace

}  // namespace project_document_file_test
