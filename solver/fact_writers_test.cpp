// The fact writers over whole projects: the golden fact list of a fixture
// project in the fixed order of the whole-model pass, every text the writers
// can produce taken by the shipped rule base's templates, and the Part's
// cases (empty project, unreferenced points, lines, photos and pairs,
// rectangular faces, constraints through their hook, changed points,
// triangulation requests and the photos' status refreshers).
//
// The golden list lives in testing/fixtures/facts/; after a deliberate change
// of the writers or the model, run this test with TSY_UPDATE_GOLDEN=1 to write
// it again and review the difference.

#include "solver/fact_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/calibration_grid.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/grid.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/log_stream.h"
#include "solver/fact_texts.h"
#include "solver/rule_engine.h"
#include "testing/before_each_test_of.h"
#include "testing/constraint_stand_in.h"
#include "testing/rule_stand_ins.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace fact_writers_test {

namespace {

namespace tt = tsy::testing;

const char kGoldenName[] = "facts/box_project.facts";

std::filesystem::path RuleBasePath() { return tt::ShippedRuleBasePath(); }

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(tt::RegisterRuleStandIns); });

// Relation and slot names of a fact text, and of every template of the rule
// base.
using SlotNames = std::set<std::string>;

std::pair<std::string, SlotNames> SlotsOf(const std::string& fact) {
  static const std::regex relation(R"(^\((\S+))");
  static const std::regex slot(R"(\((v[0-9]+) )");
  std::smatch m;
  std::regex_search(fact, m, relation);
  SlotNames slotNames;
  const std::string rest = fact.substr(1);
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), slot); it != std::sregex_iterator();
       ++it) {
    slotNames.insert((*it)[1]);
  }
  return {m[1], slotNames};
}

std::map<std::string, SlotNames> TemplatesOfRuleBase() {
  const std::string code = tt::ReadFile(RuleBasePath());
  static const std::regex slot(R"(\(slot (\S+))");
  std::map<std::string, SlotNames> templates;
  for (std::size_t at = code.find("(deftemplate "); at != std::string::npos;
       at = code.find("(deftemplate ", at + 1)) {
    const std::size_t nameStart = at + 13;
    const std::string name =
        code.substr(nameStart, code.find_first_of(" \n", nameStart) - nameStart);
    const std::size_t end = code.find("\n(def", at + 1);
    const std::string body =
        code.substr(at, end == std::string::npos ? std::string::npos : end - at);
    SlotNames& slotNames = templates[name];
    for (auto it = std::sregex_iterator(body.begin(), body.end(), slot);
         it != std::sregex_iterator(); ++it) {
      slotNames.insert((*it)[1]);
    }
  }
  return templates;
}

// The value of a slot in a fact text.
std::string SlotValue(const std::string& fact, const std::string& slot) {
  const std::string head = "(" + slot + " ";
  const std::size_t at = fact.find(head);
  if (at == std::string::npos) return "?";
  const std::size_t start = at + head.size();
  return fact.substr(start, fact.find(')', start) - start);
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------
// A line constraint for the tests, linked into the lines and the project's
// constraint list as the constraint classes link themselves.

struct FakeConstraint : tsy::testing::StandInLineConstraint {
  FakeConstraint(Kind k, int32_t constraintId) : StandInLineConstraint(k, constraintId, true) {}
};

// A coplanar constraint stand-in: only its id matters to the face facts.
class FakeCoplanar : public vPlaneObject {
 public:
  explicit FakeCoplanar(int32_t planeId) {
    id = planeId;
    if (g_coplanarConstraints) g_coplanarConstraints->AddTail(this);
  }
  ~FakeCoplanar() override {
    if (g_coplanarConstraints) g_coplanarConstraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  void Serialize(vArchive&, int32_t) override {}
  int16_t IsKnown(int32_t) const override { return 0; }
  std::unique_ptr<vPlane> GetPlane(int32_t) const override { return nullptr; }
  void AddPoint(vPoint*) override {}
  void RemovePoint(vPoint*) override {}
  int16_t IsIncomplete() const override { return 0; }
};

// The constraint side of the hook: writes one marker fact per constraint so
// that the order of the pass shows, and names a chosen parallel group.
class RecordingConstraintWriter : public vConstraintFactWriter {
 public:
  void AssertFacts(vConstraint& constraint) override {
    AssertFact(ParallelFactText(constraint.Id()));
  }
  void AssertFacts(vPlaneObject& coplanar) override {
    AssertFact(PlaneFactText(coplanar.Id(), 0, 0));
  }
  vConstraint* FindParallelGroup(vConstraint& constraint) override {
    ++groupQuestions;
    return group ? group : &constraint;
  }

  vConstraint* group = nullptr;
  int groupQuestions = 0;
};

// ---------------------------------------------------------------------------
// Fixture

class FactWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_hookInstalled);
    RedirectLogStream(log_.rdbuf());
    SetFactObserver([this](const std::string& text) { facts_.push_back(text); });
  }
  void TearDown() override {
    SetFactObserver(nullptr);
    InstallConstraintFactWriter(nullptr);
    InstallFactProgressStep(nullptr);
    RemoveFactWriters();
    if (RuleEngineState() == kRuleEngineLoaded) {
      EXPECT_TRUE(ClearRuleEngine()) << log_.str();
    }
    RedirectLogStream(nullptr);
  }

  void LoadRuleBase() {
    std::string error;
    ASSERT_TRUE(LoadRuleFile(RuleBasePath().string(), &error)) << error << "\n" << log_.str();
  }

  std::vector<std::string> TakeFacts() { return std::exchange(facts_, {}); }

  std::vector<std::string> FactsOf(const std::string& relation) const {
    std::vector<std::string> found;
    for (const std::string& fact : facts_) {
      if (fact.rfind("(" + relation + " ", 0) == 0) found.push_back(fact);
    }
    return found;
  }

  std::stringstream log_;
  std::vector<std::string> facts_;
};

// A box with axis edges, a slanted reference distance and a reference length
// along one edge, seen by three cameras.
tt::SyntheticScene BoxScene(int cameras) {
  tt::SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[7]);
  tt::SceneCamera model;
  model.pictureWidth = 600;
  model.pictureHeight = 400;
  scene.AddCameras(tt::CamerasAround(model, scene.Centre(), cameras,
                                     model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  return scene;
}

std::unique_ptr<tt::SceneProject> MakeSceneProject(const tt::SyntheticScene& scene,
                                                   const tt::ScratchDir& dir) {
  tt::SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.pictureExtension = ".bmp";
  return std::make_unique<tt::SceneProject>(scene, options);
}

// The box project with everything else the writers know how to tell: a
// moving object with two frames and a point coordinate, a grid with lattice
// points (one of a point whose id is above 32767), the calibration grid,
// a rectangular and a sloping face, a line with three per-key records, an
// entered origin, a station with an entered height, a point that is only
// marked, and a photo left out of the calculation.
void AddFixtureEntities(tt::SceneProject& built, const tt::SyntheticScene& scene) {
  vProject& project = built.Project();
  const auto& corners = scene.boxes[0].corners;
  const auto point = [&](int corner) {
    return built.points[static_cast<std::size_t>(corners[corner])];
  };

  // The origin is entered.
  vPointPosition* origin = point(0)->GetPosition(0);
  origin->enteredX = origin->enteredY = origin->enteredZ = 1;
  // The first station's height is entered.
  built.photos[0]->GetStation()->enteredZ = 1;

  // A moving object under the first object, with a second frame for key 3.
  auto* shed = new vObject("shed");
  shed->SetParent(project.currentObject);
  shed->moving = 1;
  shed->sameAsParentY = 1;
  new vObjectFrame(shed, 0);
  (new vObjectFrame(shed, 3))->flag = 1;
  auto* coordinate = new vObjectPointCoord(shed, point(7));
  coordinate->fixedX = 1;
  coordinate->fixedZ = 1;
  // The corner also has a position under the moving key.
  point(7)->GetPosition(3);

  // A grid in the ZX plane with a given second spacing only and square cells;
  // its second lattice point is of a point whose id is above 32767.
  auto* grid = new vGrid();
  grid->planeKind = kKindPlaneZX;
  grid->rowSpacingKnown = 1;
  grid->columnSpacingKnown = 0;
  grid->thirdFlag = 1;
  grid->MarkLatticePoint(0, 0, {built.photos[0], 0.1, 0.9, nullptr});
  g_pointIdCounter = 40000;
  grid->MarkLatticePoint(2, 1, {built.photos[0], 0.2, 0.85, nullptr});

  // The calibration grid with one target marked.
  auto* calibration = new vCalibrationGrid();
  calibration->MarkLatticePoint(7, 5, {built.photos[1], 0.15, 0.1, nullptr});

  // The rectangular top (XY) and the front face (ZX) of the box.
  auto* top = new vFace(1, 1, 1, point(4), point(5), point(7), point(6), project.currentObject);
  top->globalPlaneKind = kKindPlaneXY;
  auto* front = new vFace(1, 0, 1, point(0), point(1), point(5), point(4), project.currentObject);
  front->globalPlaneKind = kKindPlaneZX;
  front->localPlaneKind = kKindPlaneXY;

  // The vertical edge 3-7 has records for the keys 3 and 5 too, the second
  // with a known length.
  vEdge* edge = point(3)->FindLineTo(point(7));
  new vEdgePosition(edge, 3);
  (new vEdgePosition(edge, 5))->lengthKnown = 1;

  // A plain line with nothing to say and a point that is only marked.
  new vEdge(kKindNone, kKindNone, point(1), point(6), project.currentObject, 2, 0);
  CreatePointWithMark(built.photos[1], 0, kMarkExact, 0.95, 0.95);

  // The last photo is left out.
  built.photos[2]->useInCalculation = 0;
}

TEST_F(FactWritersTest, FixtureProjectGivesTheGoldenFactList) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(3);
  auto built = MakeSceneProject(scene, dir);
  AddFixtureEntities(*built, scene);

  AssertAllFacts();
  const std::vector<std::string> facts = TakeFacts();

  const std::filesystem::path golden = tt::FixturePath(kGoldenName);
  if (std::getenv("TSY_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream out(golden, std::ios::binary);
    for (const std::string& fact : facts) out << fact << "\n";
    GTEST_SKIP() << "wrote " << golden;
  }
  const std::vector<std::string> expected = ReadLines(golden);
  ASSERT_FALSE(expected.empty()) << golden;
  EXPECT_EQ(facts.size(), expected.size());
  for (std::size_t i = 0; i < std::min(facts.size(), expected.size()); ++i) {
    EXPECT_EQ(facts[i], expected[i]) << "fact " << i + 1;
  }
}

// Checks of the fixture's facts by their meaning, so that the golden list is
// not only its own witness.
TEST_F(FactWritersTest, FixtureFactsSayWhatTheModelHolds) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(3);
  auto built = MakeSceneProject(scene, dir);
  AddFixtureEntities(*built, scene);
  const auto& corners = scene.boxes[0].corners;
  const auto pointId = [&](int corner) {
    return std::to_string(built->points[static_cast<std::size_t>(corners[corner])]->Id());
  };

  AssertAllFacts();

  // The order of the pass: start, objects, points, lines, photos, faces.
  ASSERT_FALSE(facts_.empty());
  EXPECT_EQ(facts_.front(), StartFactText());
  std::vector<std::string> relations;
  for (const std::string& fact : facts_) {
    const std::string relation = SlotsOf(fact).first;
    if (relations.empty() || relations.back() != relation) relations.push_back(relation);
  }
  const std::vector<std::string> order = {"v0", "v42", "v135", "v133", "v6", "v83", "v6", "v136"};
  ASSERT_GE(relations.size(), order.size());
  EXPECT_TRUE(std::equal(order.begin(), order.end(), relations.begin()))
      << ::testing::PrintToString(relations);
  const std::vector<std::string> tail = {"v89",  "v4",   "v32",  "v4",   "v32", "v114",
                                         "v130", "v134", "v127", "v114", "v127"};
  std::vector<std::string> lastRelations(relations.end() - static_cast<long>(tail.size()),
                                         relations.end());
  EXPECT_EQ(lastRelations, tail);

  // Objects: the two of the new project and the moving one with both frames.
  const std::string first = std::to_string(built->Project().currentObject->Id());
  EXPECT_EQ(FactsOf("v42").size(), 4u);
  EXPECT_NE(std::find(facts_.begin(), facts_.end(),
                      ObjectFrameFactText(3, std::stoi(first), 1, 0, 3, 0, 1, 0, 1)),
            facts_.end());

  // The grid and its lattice points, the 32-bit id printed in full.
  ASSERT_EQ(FactsOf("v135").size(), 1u);
  EXPECT_NE(FactsOf("v135")[0].find("(v116 6)"), std::string::npos);
  EXPECT_NE(FactsOf("v135")[0].find("(v141 1) (v142 0) (v139 1)"), std::string::npos);
  // The calibration target counts as a lattice point too: its facts reach
  // the rules before the calibration grid places it.
  ASSERT_EQ(FactsOf("v136").size(), 3u);
  EXPECT_NE(FactsOf("v136")[1].find("(v6 40001)"), std::string::npos);
  EXPECT_NE(FactsOf("v136")[1].find("(v137 1) (v138 2)"), std::string::npos);
  EXPECT_NE(FactsOf("v136")[2].find("(v137 5) (v138 7)"), std::string::npos);
  EXPECT_EQ(FactsOf("v133").size(), 1u);

  // The entered origin, the moving corner's two positions and its locks.
  EXPECT_NE(std::find(facts_.begin(), facts_.end(),
                      PositionFactText(std::stoi(pointId(0)), 0, 1, 1, 1, 1)),
            facts_.end());
  EXPECT_NE(std::find(facts_.begin(), facts_.end(),
                      PositionFactText(std::stoi(pointId(7)), 3, 0, 0, 0, 0)),
            facts_.end());
  EXPECT_NE(std::find(facts_.begin(), facts_.end(),
                      ObjectPointFactText(std::stoi(pointId(7)), 3, 1, 0, 1)),
            facts_.end());

  // Stations: the first with its entered height, the other two with nothing.
  const vStation* station = built->photos[0]->GetStation();
  EXPECT_NE(std::find(facts_.begin(), facts_.end(),
                      PositionFactText(station->point->Id(), 0, 0, 0, 1, 0)),
            facts_.end());

  // Lines: twelve box edges and the reference distance; the edge 3-7 three
  // times; not the plain line.
  std::set<std::string> lineIds;
  for (const std::string& fact : FactsOf("v89")) lineIds.insert(fact.substr(0, fact.find(')')));
  EXPECT_EQ(lineIds.size(), 13u);
  EXPECT_EQ(FactsOf("v89").size(), 15u);

  // Photos: the two used ones; each writes its pairs with the later photos,
  // the one left out of the calculation among them.
  const std::vector<std::string> photoFacts = FactsOf("v4");
  ASSERT_EQ(photoFacts.size(), 2u);
  const std::string photo1 = std::to_string(built->photos[0]->Id());
  const std::string photo2 = std::to_string(built->photos[1]->Id());
  const std::string photo3 = std::to_string(built->photos[2]->Id());
  EXPECT_EQ(photoFacts[0].rfind("(v4 (v5 " + photo1 + ")", 0), 0u);
  EXPECT_EQ(photoFacts[1].rfind("(v4 (v5 " + photo2 + ")", 0), 0u);
  const std::vector<std::string> pairs = FactsOf("v32");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].rfind("(v32 (v33 " + photo1 + ")  (v34 " + photo2 + ")", 0), 0u) << pairs[0];
  EXPECT_EQ(pairs[1].rfind("(v32 (v33 " + photo1 + ")  (v34 " + photo3 + ")", 0), 0u) << pairs[1];
  EXPECT_EQ(pairs[2].rfind("(v32 (v33 " + photo2 + ")  (v34 " + photo3 + ")", 0), 0u) << pairs[2];

  // Faces: the rectangle's two right angles and opposite sides.
  EXPECT_EQ(FactsOf("v114").size(), 2u);
  EXPECT_EQ(FactsOf("v130").size(), 2u);
  EXPECT_EQ(FactsOf("v134").size(), 2u);
  EXPECT_EQ(FactsOf("v127").size(), 8u);
}

TEST_F(FactWritersTest, EveryGoldenFactAssertsIntoTheShippedRuleBase) {
  const std::vector<std::string> golden = ReadLines(tt::FixturePath(kGoldenName));
  ASSERT_FALSE(golden.empty());
  LoadRuleBase();
  std::set<std::string> seen;
  for (const std::string& fact : golden) {
    if (!seen.insert(fact).second) continue;
    EXPECT_TRUE(AssertFactString(fact)) << fact;
  }
  EXPECT_EQ(log_.str(), "");
}

// Every template, with the largest ids and the widest words: the engine takes
// it, and its slotNames are exactly those of the rule base's template.
TEST_F(FactWritersTest, EveryTemplateMatchesTheRuleBaseAndIsTaken) {
  const int32_t big = 2147483647;
  vLineFactValues line;
  line.lineId = line.ownerId = line.firstEndId = line.secondEndId = big;
  line.axisKind = line.planeKind = 6;
  line.sensed = line.plainLine = line.lengthKnown = line.directionFactorSet = line.inPerpendicular =
      1;
  line.key = big;
  line.parallelGroupId = line.equalLengthId = line.proportionalId = line.colinearId = big;
  vPhotoFactCodes codes;
  codes.grade[0] = 4;
  codes.axisStatus[2] = 2;
  const std::vector<std::string> texts = {
      StartFactText(),
      ObjectFrameFactText(big, big, 1, -1, big, 1, 1, 1, 1),
      GridFactText(big, big, 1, 6, 1, 1, 1),
      CalibrationGridFactText(big),
      PositionFactText(big, big, 1, 1, 1, 1),
      ObjectPointFactText(big, big, 1, 1, 1),
      GridPointFactText(big, big, big, big),
      LineFactText(line),
      PerpendicularFactText(big, big - 1),
      ParallelFactText(big),
      ColinearFactText(big, big),
      ColinearPointFactText(big, big),
      EqualLengthFactText(big, 1),
      ProportionalLengthFactText(2.0, big, big),
      ProportionalLengthFactText(-1e-300, 1, 40000),
      PlaneFactText(big, 6, 1),
      PointOnPlaneFactText(big, big),
      LineInPlaneFactText(big, big),
      PlaneEstimatedFactText(big),
      PhotoFactText(big, big, 1, big, 1, 1, 1, codes),
      PhotoStatusFactText(big, codes),
      PhotoPairFactText(big, big - 1, 2, 2),
      FaceFactText(big, big, 6, 6, big),
      OppositeSidesFactText(big, big - 1),
      FaceBoundaryFactText(big, big),
      PointChangedFactText(big),
      TriangulateFactText(big, big, big, big),
  };
  const auto templates = TemplatesOfRuleBase();
  std::set<std::string> relations;
  for (const std::string& text : texts) {
    const auto [relation, slotNames] = SlotsOf(text);
    relations.insert(relation);
    if (relation == "triangulate") {
      EXPECT_EQ(templates.count(relation), 0u) << "the triangulation request is an ordered fact";
      continue;
    }
    ASSERT_EQ(templates.count(relation), 1u) << relation;
    EXPECT_EQ(templates.at(relation), slotNames) << relation;
  }
  for (const auto& [name, slotNames] : templates) EXPECT_EQ(relations.count(name), 1u) << name;

  LoadRuleBase();
  for (const std::string& text : texts) EXPECT_TRUE(AssertFactString(text)) << text;
  EXPECT_EQ(log_.str(), "");
}

// ---------------------------------------------------------------------------
// The Part's cases

TEST_F(FactWritersTest, EmptyProjectWritesOnlyTheStartFact) {
  vProject project;
  AssertAllFacts();
  EXPECT_EQ(facts_, std::vector<std::string>{StartFactText()});
}

TEST_F(FactWritersTest, PointsAndLinesWithNothingToSayWriteNothing) {
  tt::ScratchDir dir;
  tt::SyntheticScene scene;
  const int a = scene.AddPoint({0, 0, 0});
  const int b = scene.AddPoint({100, 0, 0});
  scene.AddPoint({0, 100, 0});
  scene.AddLine(a, b);  // a plain line
  tt::SceneCamera model;
  scene.AddCameras(tt::CamerasAround(model, scene.Centre(), 2, 800.0, 30.0, 10.0));
  auto built = MakeSceneProject(scene, dir);
  for (vPhoto* photo : built->photos) photo->useInCalculation = 0;

  AssertAllFacts();
  // The stations are referenced; the marked points and the plain line are not.
  EXPECT_EQ(FactsOf("v6").size(), 2u);
  EXPECT_TRUE(FactsOf("v89").empty());

  // Records: a known length on one of three records makes all three speak.
  vEdge* line = built->lines[0];
  new vEdgePosition(line, 2);
  (new vEdgePosition(line, 4))->lengthKnown = 1;
  facts_.clear();
  AssertAllFacts();
  const std::vector<std::string> lines = FactsOf("v89");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("(v46 0) (v94 0)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("(v46 2) (v94 0)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("(v46 4) (v94 1)"), std::string::npos) << lines[2];
  // The ends of a line that speaks are referenced now.
  EXPECT_EQ(FactsOf("v6").size(), 4u);
}

TEST_F(FactWritersTest, LineFactTakesItsKindsFromItsFacesAndItsWords) {
  vProject project;
  project.NewProject("one", "two");
  auto* a = new vPoint(1);
  auto* b = new vPoint(2);
  auto* c = new vPoint(3);
  auto* d = new vPoint(4);
  for (vPoint* p : {a, b, c, d}) p->GetPosition(0);
  // A plane line (XY) bounding a face in the ZX plane narrows to X.
  auto* ab = new vEdge(kKindPlaneXY, kKindNone, a, b, project.currentObject, 0, 0);
  ab->sense = -1;
  ab->FindPosition(0)->directionFactor = 3;
  auto* face = new vFace(1, 0, 1, a, b, c, d, project.currentObject);
  face->globalPlaneKind = kKindPlaneZX;
  face->localPlaneKind = kKindPlaneYZ;

  AssertLineRecordFact(*ab->FindPosition(0), 1, 2);
  AssertLineFacts(*ab);
  ASSERT_EQ(facts_.size(), 2u);
  vLineFactValues expected;
  expected.lineId = ab->Id();
  expected.ownerId = project.currentObject->Id();
  expected.firstEndId = 1;
  expected.secondEndId = 2;
  expected.axisKind = 1;
  expected.planeKind = 2;
  expected.sensed = 1;
  expected.plainLine = 1;
  expected.directionFactorSet = 1;
  EXPECT_EQ(facts_[0], LineFactText(expected));
  expected.axisKind = kKindAxisX;
  expected.planeKind = kKindPlaneYZ;
  EXPECT_EQ(facts_[1], LineFactText(expected));
  EXPECT_EQ(ab->GetAxisHint(), kKindAxisX);
}

TEST_F(FactWritersTest, LineFactNamesItsConstraintsAndTheHookWritesTheirsInOrder) {
  vProject project;
  project.NewProject("one", "two");
  std::vector<vPoint*> p;
  for (int i = 1; i <= 6; ++i) {
    p.push_back(new vPoint(i));
    p.back()->GetPosition(0);
  }
  auto* l1 = new vEdge(kKindNone, kKindNone, p[0], p[1], project.currentObject, 2, 0);
  auto* l2 = new vEdge(kKindNone, kKindNone, p[2], p[3], project.currentObject, 2, 0);
  auto* l3 = new vEdge(kKindNone, kKindNone, p[4], p[5], project.currentObject, 2, 0);
  auto* parallel = new FakeConstraint(FakeConstraint::kParallel, 70000);
  parallel->AddLine(l1);
  parallel->AddLine(l3);
  auto* colinear = new FakeConstraint(FakeConstraint::kColinear, 11);
  colinear->AddLine(l1);
  colinear->AddLine(l2);
  auto* equal = new FakeConstraint(FakeConstraint::kEqualLength, 12);
  equal->AddLine(l2);
  equal->AddLine(l3);
  auto* proportional = new FakeConstraint(FakeConstraint::kProportional, 13);
  proportional->AddLine(l1);
  proportional->AddLine(l2);
  auto* perpendicular = new FakeConstraint(FakeConstraint::kPerpendicular, 14);
  perpendicular->AddLine(l2);
  perpendicular->AddLine(l3);
  new FakeCoplanar(15);

  // Without the constraint classes, a colinear constraint is its own group
  // and no constraint writes anything.
  AssertAllFacts();
  std::vector<std::string> lines = FactsOf("v89");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("(v96 70000) (v97 0) (v84 13)   (v98 11) (v130 0)"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("(v96 11) (v97 12) (v84 13)   (v98 11) (v130 1)"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("(v96 70000) (v97 12) (v84 0)   (v98 0) (v130 1)"), std::string::npos)
      << lines[2];
  EXPECT_TRUE(FactsOf("v105").empty());

  // With them: the colinear constraint's group comes from its classes, and
  // the constraints write after the lines, the coplanar ones after the faces.
  RecordingConstraintWriter writer;
  writer.group = parallel;
  InstallConstraintFactWriter(&writer);
  facts_.clear();
  AssertAllFacts();
  lines = FactsOf("v89");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("(v96 70000) (v97 12)"), std::string::npos) << lines[1];
  EXPECT_EQ(writer.groupQuestions, 1);
  const std::vector<std::string> tail(facts_.end() - 6, facts_.end());
  EXPECT_EQ(tail, (std::vector<std::string>{ParallelFactText(70000), ParallelFactText(11),
                                            ParallelFactText(12), ParallelFactText(13),
                                            ParallelFactText(14), PlaneFactText(15, 0, 0)}));
}

TEST_F(FactWritersTest, RectangularFaceLeavesOutOppositeSidesThatAConstraintTies) {
  vProject project;
  project.NewProject("one", "two");
  std::vector<vPoint*> p;
  for (int i = 1; i <= 4; ++i) {
    p.push_back(new vPoint(i));
    p.back()->GetPosition(0);
  }
  auto* face = new vFace(1, 1, 1, p[0], p[1], p[2], p[3], project.currentObject);
  std::vector<vEdge*> sides;
  for (vFaceBoundaryEntry* entry : face->boundary) sides.push_back(entry->line);
  ASSERT_EQ(sides.size(), 4u);
  const auto facesFacts = [&] {
    facts_.clear();
    AssertFaceFacts(*face);
    return TakeFacts();
  };
  const int32_t f = face->Id();
  const std::vector<int32_t> s = {sides[0]->Id(), sides[1]->Id(), sides[2]->Id(), sides[3]->Id()};
  const std::vector<std::string> boundary = {
      FaceBoundaryFactText(f, s[0]), FaceBoundaryFactText(f, s[1]), FaceBoundaryFactText(f, s[2]),
      FaceBoundaryFactText(f, s[3])};

  std::vector<std::string> expected = {
      FaceFactText(f, project.currentObject->Id(), 0, 0, 0), PerpendicularFactText(s[0], s[1]),
      PerpendicularFactText(s[2], s[3]), OppositeSidesFactText(s[0], s[2]),
      OppositeSidesFactText(s[1], s[3])};
  expected.insert(expected.end(), boundary.begin(), boundary.end());
  EXPECT_EQ(facesFacts(), expected);

  auto* parallel = new FakeConstraint(FakeConstraint::kParallel, 21);
  parallel->AddLine(sides[0]);
  parallel->AddLine(sides[2]);
  auto* equal = new FakeConstraint(FakeConstraint::kEqualLength, 22);
  equal->AddLine(sides[1]);
  equal->AddLine(sides[3]);
  auto* coplanar = new FakeCoplanar(23);
  face->coplanar = coplanar;
  expected = {FaceFactText(f, project.currentObject->Id(), 0, 0, 23),
              PerpendicularFactText(s[0], s[1]), PerpendicularFactText(s[2], s[3])};
  expected.insert(expected.end(), boundary.begin(), boundary.end());
  EXPECT_EQ(facesFacts(), expected);
  face->coplanar = nullptr;

  // A face with nothing to say writes nothing.
  delete parallel;
  delete equal;
  face->rectangular = 0;
  EXPECT_TRUE(facesFacts().empty());
}

TEST_F(FactWritersTest, PhotoFactsAndPairsOnlyForUsedPhotosOncePerPair) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(3);
  auto built = MakeSceneProject(scene, dir);
  std::vector<vPhoto*>& photos = built->photos;
  int progress = 0;
  static int* counter = nullptr;
  counter = &progress;
  InstallFactProgressStep([](int32_t kind) -> int32_t {
    EXPECT_EQ(kind, 1);
    ++*counter;
    return 0;
  });

  AssertAllFacts();
  // Every photo pair shares marks: one pair fact each, from the smaller id.
  const std::vector<std::string> pairs = FactsOf("v32");
  ASSERT_EQ(pairs.size(), 3u);
  for (const std::string& pair : pairs) {
    const std::regex ids(R"(\(v33 ([0-9]+)\)  \(v34 ([0-9]+)\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pair, m, ids)) << pair;
    EXPECT_LT(std::stoi(m[1]), std::stoi(m[2])) << pair;
  }
  // One step per referenced point (eight corners, the distance has none of
  // its own, three stations) and per used photo.
  EXPECT_EQ(progress, 8 + 3 + 3);

  // The photo fact's own slotNames.
  photos[0]->orientationKnown = 0;
  photos[0]->secondKnown = 1;
  photos[0]->cropped = 1;
  photos[1]->useInCalculation = 0;
  facts_.clear();
  AssertAllFacts();
  const std::vector<std::string> photoFacts = FactsOf("v4");
  ASSERT_EQ(photoFacts.size(), 2u);
  const std::string station = std::to_string(photos[0]->GetStation()->point->Id());
  // The photos share one lens: its key is the first photo's id, for the
  // third photo too.
  const std::string lensKey = std::to_string(photos[0]->Id());
  EXPECT_EQ(photoFacts[0].rfind("(v4 (v5 " + std::to_string(photos[0]->Id()) + ")  (v6 " + station +
                                    ")  (v7 1)  (v8 " + lensKey + ")  (v9 1)  (v10 1)  (v11 1)",
                                0),
            0u)
      << photoFacts[0];
  EXPECT_NE(photoFacts[1].find("(v8 " + lensKey + ")"), std::string::npos) << photoFacts[1];
  for (const std::string& pair : FactsOf("v32")) {
    EXPECT_EQ(pair.find("(v33 " + std::to_string(photos[1]->Id()) + ")"), std::string::npos)
        << pair;
  }
  ASSERT_EQ(FactsOf("v32").size(), 2u);
}

TEST_F(FactWritersTest, PhotoStatusIsWrittenAgainOnlyWhenItChangesOnAnUnsolvedPhoto) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(2);
  auto built = MakeSceneProject(scene, dir);
  vPhoto& photo = *built->photos[0];
  vPhoto& solved = *built->photos[1];
  AssertAllFacts();
  const std::vector<std::string> photoFacts = FactsOf("v4");
  ASSERT_EQ(photoFacts.size(), 2u);
  facts_.clear();

  // Nothing changed: no status fact. The model's photos refresh their axis
  // status through these writers.
  RefreshCoverageStatus(photo);
  ASSERT_NE(GetPhotoFactSink(), nullptr);
  GetPhotoFactSink()->RefreshAxisStatus(photo);
  EXPECT_TRUE(facts_.empty());

  // Located marks spread over the pictures change the coverage classes.
  for (vPoint* point : built->points) {
    if (point) point->GetPosition(0)->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  }
  facts_.clear();
  RefreshAxisStatus(photo);
  EXPECT_TRUE(facts_.empty()) << "the axis lines did not change";
  RefreshCoverageStatus(photo);
  const std::vector<std::string> status = FactsOf("v38");
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].rfind("(v38 (v5 " + std::to_string(photo.Id()) + ") (v39 0)", 0), 0u);
  for (const char* slot : {"v12", "v13", "v14", "v15", "v16", "v17", "v18", "v19", "v20", "v21",
                           "v22", "v23", "v24"}) {
    EXPECT_EQ(SlotValue(status[0], slot), SlotValue(photoFacts[0], slot)) << slot;
  }
  EXPECT_NE(SlotValue(status[0], "v26") + SlotValue(status[0], "v27"),
            SlotValue(photoFacts[0], "v26") + SlotValue(photoFacts[0], "v27"));
  EXPECT_GT(std::stoi(SlotValue(status[0], "v26")), 0);
  EXPECT_EQ(photo.packedStatus2, photo.spreadClass * 64 + photo.areaClass * 256);
  facts_.clear();
  RefreshCoverageStatus(photo);
  EXPECT_TRUE(facts_.empty());

  // The other photo's coverage has changed too, but once it is solved it
  // keeps quiet.
  solved.GetStation()->SetCoord(1.0, 1.0, 1.0, kAxisComputed);
  solved.orientationKnown = 1;
  ASSERT_TRUE(solved.IsSolved());
  facts_.clear();
  RefreshCoverageStatus(solved);
  RefreshAxisStatus(solved);
  EXPECT_TRUE(facts_.empty());
  solved.orientationKnown = 0;
  RefreshCoverageStatus(solved);
  EXPECT_EQ(FactsOf("v38").size(), 1u);
}

// The model's own road: a line measuring its sense asks the photos of its
// segments to refresh their axis status, which reaches these writers.
TEST_F(FactWritersTest, LinesAxisSenseRefreshesThePhotosAxisStatus) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(2);
  auto built = MakeSceneProject(scene, dir);
  AssertAllFacts();
  facts_.clear();

  // A Y edge drawn in both photos.
  vEdge* yLine = nullptr;
  for (vEdge* line : built->lines) {
    if (line && line->GetAxisType() == kKindAxisY && line->CountSegments() == 2) yLine = line;
  }
  ASSERT_TRUE(yLine);
  yLine->UpdateAxisSense(kKindAxisY);
  EXPECT_TRUE(facts_.empty()) << "nothing changed";

  // Without its X axis lines each photo loses its X estimate.
  for (vEdge* line : built->lines) {
    if (line && line->GetAxisType() == kKindAxisX) line->SetAxisType(kKindNone);
  }
  yLine->UpdateAxisSense(kKindAxisY);
  const std::vector<std::string> status = FactsOf("v38");
  ASSERT_EQ(status.size(), 2u);
  for (const std::string& fact : status) {
    EXPECT_EQ(SlotValue(fact, "v12"), "0") << fact;
    EXPECT_EQ(SlotValue(fact, "v18"), "0") << fact;
  }
}

TEST_F(FactWritersTest, PointGivenCoordinatesTellsTheRuleBaseWhenReferenced) {
  vProject project;
  project.NewProject("one", "two");
  auto* a = new vPoint(1);
  auto* b = new vPoint(2);
  auto* lonely = new vPoint(3);
  for (vPoint* p : {a, b, lonely}) p->GetPosition(0);
  auto* line = new vEdge(kKindAxisX, kKindNone, a, b, project.currentObject, 1, 0);
  (void)line;
  LoadRuleBase();
  AssertAllFacts();  // installs the model's writers
  facts_.clear();

  a->GetPosition(0)->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  lonely->GetPosition(0)->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
  EXPECT_EQ(facts_, std::vector<std::string>{PointChangedFactText(1)});
  // The engine took it: the same text again is a duplicate.
  EXPECT_FALSE(AssertFactString(PointChangedFactText(1)));
  EXPECT_EQ(log_.str(), "");
}

TEST_F(FactWritersTest, TriangulationRequestsNameEveryImageThatShowsAllThreePoints) {
  tt::ScratchDir dir;
  const tt::SyntheticScene scene = BoxScene(3);
  auto built = MakeSceneProject(scene, dir);
  const auto& corners = scene.boxes[0].corners;
  const auto point = [&](int corner) {
    return built->points[static_cast<std::size_t>(corners[corner])];
  };
  vPoint* p = point(0);
  vEdge* x = p->FindLineTo(point(1));
  vEdge* y = p->FindLineTo(point(2));
  ASSERT_TRUE(x && y);
  // Which photos show the corner and both far ends.
  std::vector<int32_t> images;
  for (vPhoto* photo : built->photos) {
    if (photo->FindMarkOfPoint(p) && photo->FindMarkOfPoint(point(1)) &&
        photo->FindMarkOfPoint(point(2))) {
      images.push_back(photo->Id());
    }
  }
  ASSERT_FALSE(images.empty());

  // Without a rule base the texts are written but nothing is taken.
  EXPECT_EQ(AssertTriangulateFact(p, 99, x, y), 0);
  std::vector<std::string> expected;
  for (const int32_t image : images)
    expected.push_back(TriangulateFactText(p->Id(), x->Id(), y->Id(), image));
  EXPECT_EQ(TakeFacts(), expected);

  LoadRuleBase();
  EXPECT_EQ(AssertTriangulateFact(p, 0, x, y), 1);
  EXPECT_EQ(TakeFacts(), expected);
  // A line that does not end at the point has no far end.
  vEdge* far = point(1)->FindLineTo(point(3));
  ASSERT_TRUE(far);
  EXPECT_EQ(AssertTriangulateFact(p, 0, x, far), 0);
  EXPECT_EQ(AssertTriangulateFact(nullptr, 0, x, y), 0);
  EXPECT_TRUE(facts_.empty());
  EXPECT_EQ(log_.str(), "");
}

}  // namespace

}  // namespace fact_writers_test
