// The seed projects of the project reader's fuzz targets: small projects
// that together hold every record kind the program reads (curves 39, 41 and
// 43 with their traces 40, 42 and 44 and circle centre marks, constraints
// 50 to 54, coplanar constraints 55, faces, grids, lenses and materials).
// The committed seeds must keep loading, or the fuzzing would start from
// nothing. With TSY_WRITE_FUZZ_SEEDS naming a folder, the seeds are made
// anew into it (content streams in project_file/, whole files in
// project_document_file/).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/edge.h"
#include "model/face.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "model/vertex_chain.h"
#include "objects/axis_curve.h"
#include "objects/circle_test_rig.h"
#include "objects/coplanar_constraint.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "objects/line_constraint.h"
#include "objects/photo_curve.h"
#include "objects/record_classes.h"
#include "platform/archive.h"
#include "testing/scenes/scene_camera.h"
#include "testing/project_archive.h"
#include "testing/test_support.h"

namespace fuzz_seeds_test {

namespace {

namespace tt = tsy::testing;

// What a project holds, by record kind: "curve 41", "trace 42", ...
std::set<std::string> KindsIn(const vProject& project) {
  // A set, so repeats collapse: two traces of one kind give one label, and comparing two results
  // tells which kinds are present, not how many records there are.
  std::set<std::string> kinds;
  for (const vCurveObject* curve : project.curves) kinds.insert("curve " + std::to_string(curve->TypeCode()));
  for (const vConstraint* constraint : project.constraints) {
    kinds.insert("constraint " + std::to_string(constraint->TypeCode()));
  }
  // Coplanar constraints sit in a list of their own, apart from the other constraints, so the
  // label is written out here instead of coming from a type code.
  if (!project.coplanarConstraints.IsEmpty()) kinds.insert("coplanar 55");
  for (const vPhoto* photo : project.photos) {
    for (const vCurveTrace* trace : photo->curveTraces) {
      // The traces are told apart by class. A trace of a class not tested here adds no label, so a
      // new trace kind needs its own line and an entry in kEveryKind.
      if (dynamic_cast<const vCircleTrace*>(trace)) kinds.insert("trace 42");
      if (dynamic_cast<const vFreeFormTrace*>(trace)) kinds.insert("trace 44");
      if (dynamic_cast<const vPhotoCurve*>(trace)) kinds.insert("trace 40");
    }
    for (const vPointMark* mark : photo->marks) kinds.insert("mark " + std::to_string(mark->Kind()));
  }
  if (!project.faces.IsEmpty()) kinds.insert("face");
  if (!project.grids.IsEmpty()) kinds.insert("grid");
  return kinds;
}

// The union over all seeds must cover this list; no single seed has to. The spelling must match
// the labels KindsIn builds, since they are compared as plain strings.
const std::set<std::string> kEveryKind = {
    "curve 39", "curve 41", "curve 43", "trace 40", "trace 42", "trace 44",
    "constraint 50", "constraint 51", "constraint 52", "constraint 53", "constraint 54",
    "coplanar 55", "mark 34", "face", "grid"};

// Three cameras round the origin; their photos are all a seed needs of the
// scene (their pictures are left behind: seed photos point nowhere).
struct SeedScene {
  // The project is built in the body, not as a member initializer, because the cameras must be in
  // the scene first.
  SeedScene() {
    tt::SceneCamera model;
    model.pictureWidth = 64;
    model.pictureHeight = 48;
    scene.AddCameras(tt::CamerasAround(model, {0, 0, 0}, 3, 14.0, 35.0, 10.0));
    tt::SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    built = std::make_unique<tt::SceneProject>(scene, options);
  }
  vPhoto* Photo(int i) const { return built->photos[static_cast<std::size_t>(i)]; }

  // Members are destroyed in reverse order, so the project goes first, then the scene and the
  // folder it was built from. Keep this order.
  tt::ScratchDir dir;
  tt::SyntheticScene scene;
  std::unique_ptr<tt::SceneProject> built;
};

// Needs one photo only: the face is made from its four corner points, which are marked in that
// photo and never located in space.
void AddModelRecords(vProject& project, vPhoto* photo) {
  auto* material = new vLibraryMaterial("seed material");
  material->Register();
  project.currentObject->material = material;
  // The corners run round the square in order, from (0.2, 0.2) by way of (0.8, 0.2) and (0.8, 0.8)
  // to (0.2, 0.8), so the face does not cross itself.
  const double corners[4][2] = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
  vPoint* points[4];
  for (int i = 0; i < 4; ++i) {
    points[i] = CreatePointWithMark(photo, 0, kMarkExact, corners[i][0], corners[i][1])->Point();
  }
  new vFace(1, 1, 1, points[0], points[1], points[2], points[3], project.currentObject);
  (new vGrid())->name = "seed grid";
}

// The circle lies in the plane z = 0 around the point the cameras stand round, and is entered in
// the first two of the three photos.
void AddCircle(SeedScene& s) {
  tt::SceneCircle truth;
  truth.centre = {0, 0, 0};
  truth.normal = {0, 0, 1};
  truth.radius = 2.0;
  tt::EnterCircle(*s.built, s.scene, truth, {0, 1}, {10.0, 100.0, 200.0});
}

// The drawn positions are made up, not projected from a space curve. That is enough here because
// the curve is never fitted in 3D; only its records are wanted.
void AddFreeFormCurve(SeedScene& s) {
  auto* curve = new vFreeFormCurve(0, 0, 0);
  auto* item = new vFreeFormCurveItem(curve, 0);
  const double along[3][2] = {{0.3, 0.4}, {0.5, 0.45}, {0.7, 0.6}};
  std::vector<vPoint*> points;
  for (int photo = 0; photo < 2; ++photo) {
    std::vector<vPointMark*> vertices;
    for (int i = 0; i < 3; ++i) {
      // The second photo's drawing is the first one moved sideways by 0.02: the middle vertex is
      // at (0.5, 0.45) in photo 0 and at (0.52, 0.45) in photo 1.
      const double x = along[i][0] + 0.02 * photo;
      const double y = along[i][1];
      // The first photo makes the points and the second only adds marks to their positions, so
      // both traces run through the same three points. Photo 0 must therefore come first.
      if (photo == 0) {
        vertices.push_back(CreatePointWithMark(s.Photo(photo), 0, kMarkExact, x, y));
        points.push_back(vertices.back()->Point());
      } else {
        vertices.push_back(new vPointMark(s.Photo(photo), points[static_cast<std::size_t>(i)]->GetPosition(0),
                                          kMarkExact, x, y));
      }
    }
    // The constructor adds the trace to the item and snaps the vertices as anchors. Loading refits
    // the image curve through those anchors, so they have to survive the round trip. The closing 0
    // agrees with the open curve made above.
    new vFreeFormTrace(item, s.Photo(photo), vertices, vFreeFormTrace::kRefitTolerance, 0);
  }
}

void AddAxisCurve(SeedScene& s) {
  auto* curve = new vCurve();
  for (int photo = 0; photo < 2; ++photo) {
    vVertexChain chain;
    chain.AddTail(new vChainVertex(v2DPoint(0.2, 0.3 + 0.05 * photo), s.Photo(photo), nullptr, nullptr, 0));
    chain.AddTail(new vChainVertex(v2DPoint(0.8, 0.35 + 0.05 * photo), s.Photo(photo), nullptr, nullptr, 0));
    curve->AddPhotoCurve(s.Photo(photo), chain);
    // The vertices were made with new for this photo alone; they are deleted once the curve has
    // been given the chain, and the next photo starts a fresh one.
    chain.DeleteAll();
  }
  vPoint* point = nullptr;
  for (int photo = 0; photo < 2; ++photo) {
    // Slightly off the drawn line: in photo 0 the straight line from (0.2, 0.3) to (0.8, 0.35)
    // passes x = 0.5 at 0.325, and the mark is at 0.33.
    const v2DPoint at(0.5, 0.33 + 0.05 * photo);
    vPointMark* mark = point ? new vPointMark(s.Photo(photo), point->GetPosition(0), kMarkExact, at.x, at.y)
                             : CreatePointWithMark(s.Photo(photo), 0, kMarkExact, at.x, at.y);
    point = mark->Point();
    // Relies on the first loop having given the curve a trace in each of these photos; the result
    // is used without a null check.
    vCurveTrace* trace = curve->FindTrace(s.Photo(photo));
    v2DPoint foot;
    // The mark is snapped at the parameter of its nearest place on the trace. The last argument is
    // 0, where the free-form trace passes 1 for the anchors its curve is fitted through.
    mark->SetSnap(trace, trace->ProjectPoint(at, foot, 1e-4, 1), 0);
  }
}

void AddConstraints(vProject& project) {
  std::vector<vPoint*> points;
  // The points get no marks or coordinates, so the constraints below need not be geometrically
  // consistent with one another. Each id is one past the counter as it stands at that moment.
  for (int i = 0; i < 6; ++i) points.push_back(new vPoint(g_pointIdCounter + 1));
  std::vector<vEdge*> lines;
  for (std::size_t i = 0; i < 5; ++i) {
    // Six points make a chain of five edges, edge i joining points i and i + 1, so neighbouring
    // edges share a point. Each edge then serves in two of the line constraints.
    lines.push_back(new vEdge(kKindNone, kKindNone, points[i], points[i + 1], project.currentObject, 2, 0));
  }
  auto* perpendicular = new vPerpendicularConstraint();
  perpendicular->AddLine(lines[0]);
  perpendicular->AddLine(lines[1]);
  auto* parallel = new vParallelConstraint();
  parallel->AddLine(lines[1], true);
  parallel->AddLine(lines[3], true);
  auto* colinear = new vColinearConstraint();
  colinear->AddLine(lines[2]);
  colinear->AddLine(lines[4]);
  colinear->AddPoint(points[0]);
  auto* equal = new vEqualLengthConstraint();
  equal->AddLine(lines[0]);
  equal->AddLine(lines[2]);
  new vProportionalLengthConstraint(lines[3], lines[4], 1.5);
  auto* coplanar = new vCoplanarConstraint();
  for (std::size_t i = 0; i < 4; ++i) coplanar->AddPoint(points[i]);
}

// The name becomes the file stem of the seed, and build fills a fresh scene that no other seed has
// touched.
struct Seed {
  std::string name;
  std::function<void(SeedScene&)> build;
};

// The number of entries is also the number of files expected in each committed folder, so adding a
// seed here means committing its two files as well.
const std::vector<Seed>& Seeds() {
  static const std::vector<Seed> seeds = {
      {"model", [](SeedScene& s) { AddModelRecords(s.built->Project(), s.Photo(0)); }},
      {"circle", AddCircle},
      {"free-form-curve", AddFreeFormCurve},
      {"axis-curve", AddAxisCurve},
      {"constraints", [](SeedScene& s) { AddConstraints(s.built->Project()); }},
  };
  return seeds;
}

std::filesystem::path SeedFolder(const char* target) { return tt::FixturePath(std::string("fuzz/") + target); }

class FuzzSeedsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterObjectRecordClasses(); }
  void TearDown() override {
    // The libraries are not part of a test's local projects, so they would carry over into the
    // next test. Those projects are already destroyed when this runs.
    EmptyLensLibrary();
    EmptyMaterialLibrary();
  }
};

// Every seed is made as the tools make its records and reads back whole,
// with every kind it was made with.
TEST_F(FuzzSeedsTest, SeedsAreMadeReadBackAndTogetherHoldEveryKind) {
  const char* out = std::getenv("TSY_WRITE_FUZZ_SEEDS");
  std::set<std::string> kinds;
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.name);
    SeedScene scene;
    vProject& project = scene.built->Project();
    seed.build(scene);
    // The content stream and the made kinds are both taken before the file is opened again,
    // because opening reads into this same project.
    const std::string content = tt::ProjectArchiveBytes(project);
    const auto file = scene.dir / (seed.name + ".tsy");
    const std::set<std::string> made = KindsIn(project);
    SaveProjectFile(project, file);
    OpenProjectFile(project, file);
    const std::set<std::string> held = KindsIn(project);
    EXPECT_EQ(held, made);
    // What was read back is collected, not what was made, so a kind lost in reading also fails the
    // check against kEveryKind.
    kinds.insert(held.begin(), held.end());
    if (out) {
      const std::filesystem::path folder(out);
      std::filesystem::create_directories(folder / "project_file");
      std::filesystem::create_directories(folder / "project_document_file");
      tt::WriteFile(folder / "project_file" / (seed.name + ".content"), content);
      // Without the overwrite option, copying over a seed from an earlier run would fail.
      std::filesystem::copy_file(file, folder / "project_document_file" / (seed.name + ".tsy"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  for (const std::string& kind : kEveryKind) EXPECT_TRUE(kinds.count(kind)) << kind;
}

// The committed seeds still load, so that the fuzzing starts from whole
// projects of every kind.
TEST_F(FuzzSeedsTest, CommittedSeedsLoadAndTogetherHoldEveryKind) {
  // Kept apart so that each folder has to cover every kind by itself; a kind missing from one is
  // not hidden by the other.
  std::set<std::string> contentKinds;
  std::set<std::string> fileKinds;
  int contents = 0;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SeedFolder("project_file"))) {
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = tt::ReadFile(entry.path());
    vProject project;
    project.NewProject("open", "Background");
    // The lambda refers to the bytes of this pass of the loop and reads them into the project it
    // is handed.
    project.LoadReplacing([&bytes](vProject& fresh) {
      vArchive ar = vArchive::FromString(bytes);
      ReadProjectArchive(fresh, ar);
    });
    const std::set<std::string> held = KindsIn(project);
    contentKinds.insert(held.begin(), held.end());
    ++contents;
  }
  for (const auto& entry : std::filesystem::directory_iterator(SeedFolder("project_document_file"))) {
    SCOPED_TRACE(entry.path().string());
    vProject project;
    project.NewProject("open", "Background");
    OpenProjectFile(project, entry.path());
    const std::set<std::string> held = KindsIn(project);
    fileKinds.insert(held.begin(), held.end());
    ++files;
  }
  // Guards against a missing seed and a stray file alike; with five seeds each folder must hold
  // exactly five entries.
  EXPECT_EQ(contents, static_cast<int>(Seeds().size()));
  EXPECT_EQ(files, static_cast<int>(Seeds().size()));
  for (const std::string& kind : kEveryKind) {
    EXPECT_TRUE(contentKinds.count(kind)) << kind;
    EXPECT_TRUE(fileKinds.count(kind)) << kind;
  }
}

}  // namespace

}  // namespace fuzz_seeds_test
