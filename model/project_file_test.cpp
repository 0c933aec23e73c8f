// The project file body: its settings and counts byte for byte, the version
// gates of older bodies, the tagged records and their registry, the lens and
// material rules, the load into a fresh project, and the statistics report.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/curve_tolerance.h"
#include "model/camera.h"
#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/project.h"
#include "model/record_registry.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"
#include "testing/curve_stand_ins.h"

namespace project_file_test {

namespace {

using tsy::testing::ByteBuilder;

// A default-made archive is storing, so Serialize writes here; the same method reads when the
// archive comes from FromString, as in Load. The result is the whole body as bytes, which lets a
// test compare two projects with one ==.
std::string Store(vProject& project) {
  vArchive ar;
  project.Serialize(ar);
  return ar.BytesAsString();
}

// Reads straight into the given project, and an archive error passes on to the caller. Nothing
// here puts earlier content back, so tests of a failed load over an open project go through
// LoadReplacing instead.
void Load(vProject& project, const std::string& bytes) {
  vArchive ar = vArchive::FromString(bytes);
  project.Serialize(ar);
}

// Loads through a fresh project, as a file is opened.
void LoadReplacing(vProject& project, const std::string& bytes) {
  // Load runs on the fresh project that LoadReplacing hands in, not on the open one, so an error
  // thrown part way comes before the open project has taken anything from the bytes.
  project.LoadReplacing([&bytes](vProject& fresh) { Load(fresh, bytes); });
}

// ---------------------------------------------------------------------------
// Stand-ins for the classes of the layer above the model, registered by code.

class StandInCurve : public tsy::testing::StandInCurveObject {
 public:
  explicit StandInCurve(int16_t code) : StandInCurveObject(code, true) {}
  // The two directions differ by the type code: storing writes it first, but reading starts at the
  // id, because the code was already taken from the archive to choose the maker. Reading it again
  // here would shift each later field by two bytes.
  void Serialize(vArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteI16(TypeCode());
      ar.WriteI32(id);
      ar.WriteString(label);
    } else {
      id = ar.ReadI32();
      RaiseIdCounter(g_curveIdCounter, id, "curve record");
      label = ar.ReadString();
    }
  }

  std::string label;
};

// A constraint over lines, stored as the ids of its member lines.
class StandInConstraint : public vConstraint {
 public:
  // A new constraint takes the next id and enters the current project's list by itself, so makers
  // and tests need only a plain new. When it is made for reading, Serialize then overwrites this
  // id with the one in the file.
  explicit StandInConstraint(int16_t code) : code_(code) {
    id = ++g_constraintIdCounter;
    g_constraints->AddTail(this);
  }
  ~StandInConstraint() override {
    // Deleting a constraint also takes it off the list, so one dropped during a load is no longer
    // counted. The list pointer is tested first because it can be null at this point.
    if (g_constraints) g_constraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  int16_t TypeCode() const override { return code_; }
  // Members are stored as ids and looked up in the given lines when read, so the lines must be
  // loaded before the constraints. As with the curves, the type code is written here but not read
  // here.
  void Serialize(vArchive& ar, vLinkedList<vEdge>& lines, int32_t projectVersion) override {
    if (ar.IsStoring()) {
      ar.WriteI16(code_);
      ar.WriteI32(id);
      ar.WriteU32(static_cast<uint32_t>(members.size()));
      for (const vEdge* line : members) ar.WriteI32(line->Id());
      return;
    }
    seenVersion = projectVersion;
    id = ar.ReadI32();
    RaiseIdCounter(g_constraintIdCounter, id, "constraint record");
    const uint32_t count = ar.ReadU32();
    // Each member is one 4-byte id, and the count is checked against that size before the loop
    // trusts it.
    ar.CheckCount(count, 4, "members");
    for (uint32_t i = 0; i < count; ++i) {
      // An id without a line is skipped and is no error, but it is still consumed, so the archive
      // stays in step. Two stored ids of which one is found leave one member, and IsIncomplete
      // then returns 1.
      if (vEdge* line = lines.FindById(ar.ReadI32())) members.push_back(line);
    }
  }
  // Two members are the least a constraint needs here: 0 or 1 gives 1, 2 or more gives 0.
  // ConstraintsLeftWithoutTheirMembersAreDeletedAsTheyAreRead rests on this answer.
  int16_t IsIncomplete() const override { return members.size() < 2 ? 1 : 0; }

  std::vector<vEdge*> members;
  // Stays -1 until a record is read, then holds the version passed to Serialize, so a test can
  // tell that the body's version reached the record.
  int32_t seenVersion = -1;

 private:
  int16_t code_;
};

class StandInCoplanar : public vPlaneObject {
 public:
  StandInCoplanar() {
    id = ++g_planeObjectIdCounter;
    g_coplanarConstraints->AddTail(this);
  }
  ~StandInCoplanar() override {
    if (g_coplanarConstraints) g_coplanarConstraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  void Serialize(vArchive& ar, int32_t projectVersion) override {
    if (ar.IsStoring()) {
      ar.WriteI16(kCodeCoplanar);
      ar.WriteI32(id);
    } else {
      seenVersion = projectVersion;
      id = ar.ReadI32();
    }
  }
  int16_t IsKnown(int32_t) const override { return 0; }
  std::unique_ptr<vPlane> GetPlane(int32_t) const override { return nullptr; }
  void AddPoint(vPoint*) override {}
  void RemovePoint(vPoint*) override {}
  int16_t IsIncomplete() const override { return 1; }

  int32_t seenVersion = -1;
};

// The code is a template argument because the registry is given a plain function without
// arguments. MakeCurve<39> and MakeCurve<41> are thus two functions, each of which makes an object
// that knows its own code.
template <int16_t kCode>
vCurveObject* MakeCurve() {
  return new StandInCurve(kCode);
}
template <int16_t kCode>
vConstraint* MakeConstraint() {
  return new StandInConstraint(kCode);
}
vPlaneObject* MakeCoplanar() { return new StandInCoplanar(); }

// The lens and material libraries and the record registry are globals that outlive a test. The
// fixture empties the libraries before and after each test and takes the makers out afterwards, so
// that no test depends on which one ran before it.
class ProjectFileTest : public ::testing::Test {
 protected:
  ProjectFileTest() { CleanLibraries(); }
  // Every test's projects are gone by now: one project exists at a time.
  ~ProjectFileTest() override {
    CleanLibraries();
    // A null maker undoes the registration. RecordsOfUnregisteredClassesAreArchiveErrors needs
    // this: it expects code 43 to be unknown even when an earlier test registered it.
    for (int16_t code : {39, 41, 43}) RegisterCurveObjectMaker(code, nullptr);
    for (int16_t code = 50; code <= 54; ++code) RegisterConstraintMaker(code, nullptr);
    RegisterPlaneObjectMaker(55, nullptr);
  }

  // The changed flags are cleared last, so a mark left by the emptying would not remain either.
  // Projects whose photos or objects point into the libraries must be reset or gone before this is
  // called.
  static void CleanLibraries() {
    EmptyLensLibrary();
    EmptyMaterialLibrary();
    g_lensLibraryChanged = 0;
    g_materialLibraryChanged = 0;
  }

  static void RegisterStandIns() {
    RegisterCurveObjectMaker(39, MakeCurve<39>);
    RegisterCurveObjectMaker(41, MakeCurve<41>);
    RegisterCurveObjectMaker(43, MakeCurve<43>);
    RegisterConstraintMaker(50, MakeConstraint<50>);
    RegisterConstraintMaker(51, MakeConstraint<51>);
    RegisterConstraintMaker(52, MakeConstraint<52>);
    RegisterConstraintMaker(53, MakeConstraint<53>);
    RegisterConstraintMaker(54, MakeConstraint<54>);
    RegisterPlaneObjectMaker(55, MakeCoplanar);
  }

  // The lens belongs to the library once it is added, so the pointer returned is only for looking
  // at it or binding it to photos. Tests that check g_lensLibraryChanged set it to 0 after their
  // calls to this.
  static vLens* LibraryLens(const std::string& name, double focal) {
    auto* lens = new vLens();
    lens->name = name;
    lens->focalLength = focal;
    lens->AddToList();
    return lens;
  }
};

// The lens and material counts follow the settings and the texts.
constexpr std::size_t kCountsAt = 2 + 6 * 4 + 2 + 7;

// Index 0 is the lens count and 1 the material count. The fixed offset holds only while the seven
// stored texts are empty, at one length byte each: 2 + 24 + 2 + 7 puts the lens count at byte 35
// and the material count at 39. The copy through memcpy avoids reading a number at an unaligned
// address.
uint32_t CountAt(const std::string& body, int index) {
  uint32_t count = 0;
  std::memcpy(&count, body.data() + kCountsAt + 4 * index, 4);
  return count;
}

// The fields of a body of the given version before its counts, each present
// only from the version that introduced it.
ByteBuilder OldHeader(uint16_t version) {
  // Traced for version 280: the version, the perspective mode 1, the five numbers, no 16-bit word
  // (280 is not above 281), five texts and "nine", but no "ten" (280 is not above 280). Version 0
  // gives the two version bytes alone. The caller adds the counts, whose number also depends on
  // the version.
  ByteBuilder b;
  b.U16(version);
  if (version > 278) b.I32(1);  // perspective correction: fast
  if (version > 0) b.I32(2).I32(40).I32(0).I32(0).I32(50);
  if (version > 281) b.I16(0);
  // The words are the numbers of the texts they land in. Texts 2, 6 and 7 have no field in any
  // body, so none is written for them.
  if (version > 3) b.Text("one").Text("three").Text("four").Text("five").Text("eight");
  if (version > 4) b.Text("nine");
  if (version > 280) b.Text("ten");
  return b;
}

// ---------------------------------------------------------------------------

TEST_F(ProjectFileTest, AnEmptyBodyIsTheSettingsSevenEmptyTextsAndElevenZeroCounts) {
  // Pins the layout against numbers written out by hand, so a field that moves or changes width
  // fails here even if storing and loading still agree with each other. The total is 2 + 24 + 2 +
  // 7 + 44 = 79 bytes.
  ByteBuilder expected;
  expected.U16(317).I32(2).I32(0).I32(-1).I32(0).I32(0).I32(-1).I16(0);
  for (int i = 0; i < 7; ++i) expected.Text("");
  for (int i = 0; i < 11; ++i) expected.U32(0);
  vProject project;
  const std::string body = Store(project);
  EXPECT_EQ(body.size(), 2u + 6 * 4 + 2 + 7 + 11 * 4);
  EXPECT_EQ(body, expected.Bytes());
}

// Goes through two projects in turn, since only one may exist at a time: the first ends with its
// block, and what the second shows can then be compared with what was set before the store.
TEST_F(ProjectFileTest, SettingsFiguresAndStoredTextsComeBackAndTheSettersTakeEffect) {
  std::string body;
  {
    vProject project;
    project.SetPerspectiveCorrection(1);
    ASSERT_EQ(project.SetCurveTessellation(2), 0);
    // These two figures are globals and not members of the project, yet the body carries them, so
    // they are set here directly.
    g_lastRuleSteps = 12;
    g_lastIterations = 34;
    project.reservedWord = 7;
    // Fills all ten texts although only seven are stored. After the load, 2, 6 and 7 must be
    // empty, which shows that they were left out and not shifted into a neighbour's place.
    for (int n = 1; n <= 10; ++n) project.Text(n) = "text " + std::to_string(n);
    body = Store(project);
  }

  vProject other;
  Load(other, body);
  EXPECT_EQ(other.version, 317);
  EXPECT_EQ(other.PerspectiveCorrection(), 1);
  // The mode and the level work through globals, so comparing the two fields would not be enough.
  // Mode 1 must give the threshold 0.93, and level 2 the tolerances 0.045 and 0.45.
  EXPECT_EQ(g_perspectiveThreshold, 0.93);
  EXPECT_EQ(other.CurveTessellation(), 2);
  EXPECT_DOUBLE_EQ(g_curveTolerance[0], 0.045);
  EXPECT_DOUBLE_EQ(g_curveTolerance[1], 0.45);
  EXPECT_EQ(g_lastRuleSteps, 12);
  EXPECT_EQ(g_lastIterations, 34);
  EXPECT_EQ(other.reservedWord, 7);
  for (int n : {1, 3, 4, 5, 8, 9, 10}) EXPECT_EQ(other.Text(n), "text " + std::to_string(n));
  for (int n : {2, 6, 7}) EXPECT_EQ(other.Text(n), "") << n;
  EXPECT_EQ(Store(other), body);
}

// The rows lie around the version gates: text 9 appears between 4 and 5, the perspective mode
// between 278 and 280, text 10 between 280 and 291, and the level takes effect between 316 and
// 317. A gate moved across one of these pairs changes an expected value.
TEST_F(ProjectFileTest, OlderBodiesReadOnlyTheFieldsTheirVersionHas) {
  struct Case {
    uint16_t version;
    int16_t mode;       // expected after reading
    int32_t level;
    int32_t ruleSteps;
    std::string text1, text9, text10;
  };
  const Case cases[] = {
      {0, 2, 0, -1, "", "", ""},
      {4, 2, 0, 40, "one", "", ""},
      {5, 2, 0, 40, "one", "nine", ""},
      {278, 2, 0, 40, "one", "nine", ""},  // no perspective field: the reset mode stays
      {280, 1, 0, 40, "one", "nine", ""},
      {291, 1, 0, 40, "one", "nine", "ten"},
      {316, 1, 0, 40, "one", "nine", "ten"},  // the level is read and then set to 0
      {317, 1, 2, 40, "one", "nine", "ten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ByteBuilder body = OldHeader(c.version);
    // Bodies up to 291 have no curve count. One zero too many or too few would not match the
    // layout that the reader expects for that version.
    const int counts = c.version > 291 ? 11 : 10;
    for (int i = 0; i < counts; ++i) body.U32(0);
    vProject loaded;
    Load(loaded, body.Bytes());
    // The project keeps the version of the body it read; loading does not raise it to 317.
    EXPECT_EQ(loaded.version, c.version);
    EXPECT_EQ(loaded.PerspectiveCorrection(), c.mode);
    EXPECT_EQ(g_perspectiveThreshold, c.mode == 1 ? 0.93 : 0.993);
    EXPECT_EQ(loaded.CurveTessellation(), c.level);
    EXPECT_EQ(g_lastRuleSteps, c.ruleSteps);
    EXPECT_EQ(loaded.Text(1), c.text1);
    EXPECT_EQ(loaded.Text(9), c.text9);
    EXPECT_EQ(loaded.Text(10), c.text10);
  }
}

// The records of a small model (points, objects, lines and a face), each as
// its own writer gives it, for assembling older bodies around them.
struct ModelRecords {
  std::string points, objects, untaggedObjects, lines, face, untaggedFace;
};

// Builds one project and serializes its records piece by piece: four points, two objects, four
// lines and a face. Only bytes leave the function, and the source project is gone on return, so
// the caller can make its own.
ModelRecords WriteModelRecords() {
  vProject source;
  source.NewProject("unnamed-1", "Background");
  vPoint* corners[4];
  for (vPoint*& point : corners) point = new vPoint(g_pointIdCounter + 1);
  // The face is given only its corners; the lines between them that the loop below writes come
  // into being with it, four for four corners.
  new vFace(1, 1, 1, corners[0], corners[1], corners[2], corners[3], source.currentObject);
  ModelRecords r;
  vArchive points, objects, untagged, lines, face;
  for (vPoint* point : source.points) point->Serialize(points);
  for (vObject* object : source.objects) {
    // Each object gets an archive of its own because its tag is the first two bytes of its record.
    // In one shared archive only the first object's tag would be at a known place to leave out.
    vArchive one;
    object->Serialize(one);
    objects.WriteRaw(one.Bytes().data(), one.Bytes().size());
    untagged.WriteRaw(one.Bytes().data() + 2, one.Bytes().size() - 2);
  }
  for (vEdge* line : source.lines) line->Serialize(lines, source.objects, source.points);
  source.faces.First()->Serialize(face, source.objects, source.points);
  r.points = points.BytesAsString();
  r.objects = objects.BytesAsString();
  r.untaggedObjects = untagged.BytesAsString();
  r.lines = lines.BytesAsString();
  r.face = face.BytesAsString();
  // There is a single face, so cutting the first two bytes of the whole string is enough to drop
  // its tag.
  r.untaggedFace = r.face.substr(2);
  return r;
}

TEST_F(ProjectFileTest, OlderBodiesWithoutCurveCountsAndTagsReadTheirRecords) {
  const ModelRecords r = WriteModelRecords();
  // The untagged face is made by cutting two bytes blindly, so this first makes sure that they are
  // the tag, stored low byte first: 0x15 is 21.
  ASSERT_EQ(r.face.substr(0, 2), std::string("\x15\x00", 2));  // the face's tag 21
  struct Case {
    uint16_t version;
    bool objectTags, faceTags, curveCount;
  };
  // The versions stand in pairs at each gate: object tags begin with 6, the curve count with 292
  // and face tags with 297. The records themselves are the same in each row; only the tags and the
  // curve count come and go.
  const Case cases[] = {
      {5, false, false, false},
      {6, true, false, false},
      {291, true, false, false},
      {292, true, false, true},
      {296, true, false, true},
      {297, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ByteBuilder header = OldHeader(c.version);
    header.U32(0).U32(0).U32(4).U32(2).U32(4);  // lenses, materials, points, objects, lines
    if (c.curveCount) header.U32(0);
    header.U32(1).U32(0).U32(0).U32(0).U32(0);  // faces, constraints, coplanar, photos, textures
    const std::string body = header.Bytes() + r.points +
                             (c.objectTags ? r.objects : r.untaggedObjects) + r.lines +
                             (c.faceTags ? r.face : r.untaggedFace);
    vProject loaded;
    Load(loaded, body);
    EXPECT_EQ(loaded.points.Count(), 4);
    ASSERT_EQ(loaded.objects.Count(), 2);
    EXPECT_EQ(loaded.objects.First()->name, "unnamed-1");
    EXPECT_EQ(loaded.lines.Count(), 4);
    ASSERT_EQ(loaded.faces.Count(), 1);
    // Lines refer to points, and a face to its object, by what was read before them, so these
    // checks show that the references were resolved and not only that the counts came out right.
    for (const vEdge* line : loaded.lines) EXPECT_TRUE(line->IsBound());
    EXPECT_EQ(loaded.faces.First()->owner, loaded.objects.First());
  }
}

TEST_F(ProjectFileTest, TheOldFaceTagReadsAsAFace) {
  const ModelRecords r = WriteModelRecords();
  ByteBuilder header = OldHeader(317);
  header.U32(0).U32(0).U32(4).U32(2).U32(4).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0);
  const std::string oldTag("\x18\x00", 2);  // 24
  vProject loaded;
  // A current body in which only the face's tag differs, 24 in place of 21; the bytes after the
  // tag are those of an ordinary face record.
  Load(loaded, header.Bytes() + r.points + r.objects + r.lines + oldTag + r.untaggedFace);
  EXPECT_EQ(loaded.faces.Count(), 1);
}

// The tag must be known for the kind of record being read, not merely known. The constraint case
// uses 55, registered for coplanar constraints, and the coplanar case uses 50, registered for
// constraints; both must fail like the wholly unregistered 99.
TEST_F(ProjectFileTest, AnUnknownTagIsAnArchiveError) {
  RegisterStandIns();
  const ModelRecords r = WriteModelRecords();
  struct Case {
    const char* what;
    std::string body;
  };
  // Takes the counts in file order and leaves lenses, materials, photos and textures at 0. The
  // face case also needs real points, objects and lines ahead of it, so that reading gets as far
  // as the face's tag.
  auto body = [](int points, int objects, int lines, int curves, int faces, int constraints,
                 int coplanar) {
    ByteBuilder b = OldHeader(317);
    b.U32(0).U32(0).U32(points).U32(objects).U32(lines).U32(curves).U32(faces);
    b.U32(constraints).U32(coplanar).U32(0).U32(0);
    return b.Bytes();
  };
  const std::string tag99("\x63\x00", 2);
  const Case cases[] = {
      {"object", body(0, 1, 0, 0, 0, 0, 0) + tag99 + r.untaggedObjects},
      {"curve", body(0, 0, 0, 1, 0, 0, 0) + tag99 + std::string(16, '\0')},
      {"face", body(4, 2, 4, 0, 1, 0, 0) + r.points + r.objects + r.lines + tag99 + r.untaggedFace},
      {"constraint", body(0, 0, 0, 0, 0, 1, 0) + std::string("\x37\x00", 2) + std::string(8, '\0')},
      {"coplanar", body(0, 0, 0, 0, 0, 0, 1) + std::string("\x32\x00", 2) + std::string(8, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vProject loaded;
    try {
      Load(loaded, c.body);
      ADD_FAILURE() << "no error";
    } catch (const vArchiveError& error) {
      // The message must name the kind of record. Without this check, an archive error raised for
      // another reason, such as a body that ends too early, would pass the test as well.
      EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
    }
  }
}

TEST_F(ProjectFileTest, RecordsOfUnregisteredClassesAreArchiveErrors) {
  std::string body;
  {
    vProject project;
    // Storing needs no maker, since the object writes its own code; only reading has to turn code
    // 43 back into a class. RegisterStandIns is left out here on purpose.
    new StandInCurve(43);
    body = Store(project);
  }
  vProject loaded;
  EXPECT_THROW(Load(loaded, body), vArchiveError);
}

TEST_F(ProjectFileTest, CountsLargerThanTheFileCanHoldAreRefusedBeforeAnyRecord) {
  for (int field = 0; field < 11; ++field) {
    SCOPED_TRACE(field);
    ByteBuilder b = OldHeader(317);
    // One count at a time is 2147483647 and the others are 0, so each of the eleven is shown to be
    // checked by itself.
    for (int i = 0; i < 11; ++i) b.U32(i == field ? 0x7fffffffu : 0u);
    vProject loaded;
    EXPECT_THROW(Load(loaded, b.Bytes()), vArchiveError);
    EXPECT_EQ(loaded.points.Count(), 0);
  }
  // Each count alone fits in what follows, but not all of them together.
  ByteBuilder b = OldHeader(317);
  // Points and objects claim 20 records each over 40 bytes. A check made count by count would let
  // both pass and start making points; the empty point list afterwards shows that the sum was
  // refused first.
  b.U32(0).U32(0).U32(20).U32(20).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  vProject loaded;
  EXPECT_THROW(Load(loaded, b.Bytes() + std::string(40, '\0')), vArchiveError);
  EXPECT_EQ(loaded.points.Count(), 0);
}

TEST_F(ProjectFileTest, CurvesConstraintsAndCoplanarConstraintsGoThroughTheRegistry) {
  RegisterStandIns();
  std::string body;
  int32_t firstLineId = 0;
  {
    vProject project;
    project.NewProject("unnamed-1", "Background");
    vPoint* p[3];
    for (vPoint*& point : p) point = new vPoint(g_pointIdCounter + 1);
    vEdge* a = new vEdge(0, 0, p[0], p[1], project.currentObject, 2, 0);
    vEdge* b = new vEdge(0, 0, p[1], p[2], project.currentObject, 2, 0);
    // Kept as a number, because the line itself goes with its project before the body is loaded.
    firstLineId = a->Id();
    // A circle comes first in the list, but is written after the other curves.
    (new StandInCurve(41))->label = "circle";
    (new StandInCurve(39))->label = "axis";
    (new StandInCurve(43))->label = "free";
    (new StandInConstraint(50))->members = {a, b};
    new StandInConstraint(54);  // without members: kept all the same
    new StandInCoplanar();
    body = Store(project);
    // The members are plain pointers to lines of this project, so they are dropped before it ends.
    // This comes after the store, and the body already holds their ids.
    for (vConstraint* c : project.constraints) static_cast<StandInConstraint*>(c)->members.clear();
  }

  vProject loaded;
  Load(loaded, body);
  std::vector<std::string> labels;
  for (vCurveObject* curve : loaded.curves) labels.push_back(static_cast<StandInCurve*>(curve)->label);
  // The list was circle, axis, free, and the file puts code 41 behind 39 and 43. Loading keeps the
  // file's order, so the list now differs from the one stored, while the store at the end of the
  // test gives the same bytes.
  EXPECT_EQ(labels, (std::vector<std::string>{"axis", "free", "circle"}));
  ASSERT_EQ(loaded.constraints.Count(), 2);
  auto* read = static_cast<StandInConstraint*>(loaded.constraints.First());
  EXPECT_EQ(read->TypeCode(), 50);
  EXPECT_EQ(read->seenVersion, 317);
  ASSERT_EQ(read->members.size(), 2u);
  EXPECT_EQ(read->members[0]->Id(), firstLineId);
  EXPECT_EQ(loaded.coplanarConstraints.Count(), 1);
  EXPECT_EQ(static_cast<StandInCoplanar*>(loaded.coplanarConstraints.First())->seenVersion, 317);
  EXPECT_EQ(Store(loaded), body);
}

TEST_F(ProjectFileTest, ConstraintsLeftWithoutTheirMembersAreDeletedAsTheyAreRead) {
  RegisterStandIns();
  // The members are written as line ids; a file whose lines are missing
  // leaves every constraint without them.
  auto write = [](bool withLines) {
    vProject project;
    project.NewProject("unnamed-1", "Background");
    vPoint* p[3];
    for (vPoint*& point : p) point = new vPoint(g_pointIdCounter + 1);
    vEdge* a = new vEdge(0, 0, p[0], p[1], project.currentObject, 2, 0);
    vEdge* b = new vEdge(0, 0, p[1], p[2], project.currentObject, 2, 0);
    for (int16_t code = 50; code <= 54; ++code) (new StandInConstraint(code))->members = {a, b};
    // Clearing before the store makes the orphaned body hold five constraints with a member count
    // of 0. The other branch stores first and clears afterwards, so its body keeps two ids for
    // each.
    for (vConstraint* c : project.constraints) {
      if (!withLines) static_cast<StandInConstraint*>(c)->members.clear();
    }
    std::string body = Store(project);
    if (!withLines) return body;
    for (vConstraint* c : project.constraints) static_cast<StandInConstraint*>(c)->members.clear();
    return body;
  };
  const std::string whole = write(true);
  const std::string orphaned = write(false);
  {
    vProject loaded;
    Load(loaded, orphaned);
    // Only the proportional-length constraint is not tested.
    ASSERT_EQ(loaded.constraints.Count(), 1);
    EXPECT_EQ(loaded.constraints.First()->TypeCode(), 54);
  }
  vProject loaded;
  Load(loaded, whole);
  // The counterpart of the case above: with their lines present, the five constraints all stay, so
  // the deletion depends on the missing members and not on the codes.
  EXPECT_EQ(loaded.constraints.Count(), 5);
}

// ---------------------------------------------------------------------------
// Lenses and materials

TEST_F(ProjectFileTest, OnlyTheLibraryLensesThatPhotosUseAreWritten) {
  vLens* used = LibraryLens("used", 35.0);
  LibraryLens("unused", 50.0);
  vProject project;
  project.AddPhoto("a.jpg", nullptr, used);
  project.AddPhoto("b.jpg", nullptr, used);
  // The library holds two lenses and the project two photos, but the photos share one lens. The
  // count is of distinct lenses in use, hence 1.
  EXPECT_EQ(CountAt(Store(project), 0), 1u);
}

TEST_F(ProjectFileTest, ALensOfTheFileJoinsTheLibraryOnlyUnderANewName) {
  vLens* same = LibraryLens("same", 35.0);
  vLens* fresh = LibraryLens("fresh", 28.0);
  vProject project;
  project.AddPhoto("a.jpg", nullptr, same);
  project.AddPhoto("b.jpg", nullptr, fresh);
  const std::string body = Store(project);
  // The photos point at the lens, so the project lets go of them before the lens is deleted on the
  // next line.
  project.Reset();
  delete fresh;  // the library no longer knows it
  g_lensLibraryChanged = 0;

  Load(project, body);
  EXPECT_EQ(g_lenses.Count(), 2);
  // The flag was set to 0 just before the load, so the 1 comes from "fresh" joining the library.
  // "same" was already there and brings no second entry, which leaves two lenses in all.
  EXPECT_EQ(g_lensLibraryChanged, 1);
  ASSERT_EQ(project.photos.Count(), 2);
  EXPECT_EQ(project.photos.First()->lens, same);  // the equal copy was dropped
  vLens* added = (*++project.photos.begin())->lens;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "fresh");
  EXPECT_TRUE(g_lenses.Contains(added));
  EXPECT_EQ(project.projectLenses.Count(), 0);
}

TEST_F(ProjectFileTest, AProjectLensWithAnotherCalibrationIsKeptAndBoundToItsPhotos) {
  vLens* original = LibraryLens("zoom", 35.0);
  original->k1 = 0.001;
  vProject project;
  project.AddPhoto("a.jpg", nullptr, original);
  project.AddPhoto("b.jpg", nullptr, original);
  const std::string body = Store(project);
  project.Reset();
  // The library's lens of that name has since been calibrated afresh.
  delete original;
  // Name and focal length are those of the deleted lens; only k1 differs, 0.002 against 0.001.
  // That alone must be enough for the two to count as different calibrations.
  vLens* recalibrated = LibraryLens("zoom", 35.0);
  recalibrated->k1 = 0.002;
  g_lensLibraryChanged = 0;

  LoadReplacing(project, body);
  ASSERT_EQ(project.projectLenses.Count(), 1);
  vLens* own = project.projectLenses.First();
  EXPECT_EQ(own->k1, 0.001);
  EXPECT_EQ(own->libraryFlag, vLens::kOtherCalibration);
  for (const vPhoto* photo : project.photos) EXPECT_EQ(photo->lens, own);
  // The library is as it was: the project's lens did not join it.
  EXPECT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.First(), recalibrated);
  EXPECT_EQ(recalibrated->k1, 0.002);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  // And the next save writes the project's lens again, unchanged.
  EXPECT_EQ(Store(project), body);
}

TEST_F(ProjectFileTest, ChangedOrUsedMaterialsAreWrittenAndEqualOnesGiveWayToTheLibrarys) {
  auto* edited = new vLibraryMaterial("edited");
  edited->Register();
  // The three materials cover the rule: "edited" is changed but used by nothing, "used" is
  // unchanged but on an object, and "idle" is neither. Two of them are written.
  edited->changed = 1;
  auto* used = new vLibraryMaterial("used");
  used->Register();
  auto* idle = new vLibraryMaterial("idle");
  idle->Register();
  std::string body;
  {
    vProject project;
    project.NewProject("unnamed-1", "Background");
    project.currentObject->material = used;
    body = Store(project);
  }
  EXPECT_EQ(CountAt(body, 1), 2u);

  vProject loaded;
  Load(loaded, body);
  // Both materials read are equal to ones in the library, so the count stays 3, and the object
  // points at the library's own record and not at a copy.
  EXPECT_EQ(g_materials.Count(), 3);
  EXPECT_EQ(loaded.objects.First()->material, used);
}

// A name that lens.dat or material.dat cannot hold is cleaned as the file
// is read. Where the cleaned name is another record's, the two are kept
// apart: it is numbered, and what named each record keeps its own.

struct FileLens {
  const char* name;
  double focal;
};

struct CleanedLensCase {
  const char* what;
  std::vector<FileLens> file;     // each lens used by one photo, in this order
  std::vector<FileLens> library;  // the library when the file is read
  std::vector<std::string> photoLenses;
  std::vector<std::string> notes;
  // Counts only the names that were given a number. A name that was just cleaned has a note but
  // adds nothing here, so this can be 0 beside one note.
  std::size_t numbered;
};

// Each photo's lens, as "<name> <focal length>".
std::vector<std::string> PhotoLenses(const vProject& project) {
  std::vector<std::string> lenses;
  for (const vPhoto* photo : project.photos) {
    // The focal length tells lenses apart when their names alone would not: "A B 35" and "A B 50"
    // are different records. It is rounded to a whole number so that the text is short and exact.
    lenses.push_back(photo->lens ? photo->lens->name + " " + std::to_string(std::lround(photo->lens->focalLength))
                                 : "none");
  }
  return lenses;
}

TEST_F(ProjectFileTest, ALensNameCleanedIntoAnotherLenssIsNumberedAndKeepsItsPhotos) {
  const std::string noteAB = "the lens \"A\\nB\" is now \"A B (2)\", as another lens is named \"A B\"";
  // A number is added only when the cleaned name belongs to a different lens, and the first free
  // number is taken. In the fifth case "A B" is the file's other lens and "A B (2)" a library one,
  // so the result is "A B (3)". When two names clean alike, the first in the file keeps "A B" and
  // the second gets "(2)".
  const CleanedLensCase cases[] = {
      {"the other lens further on in the file", {{"A\nB", 50}, {"A B", 35}}, {}, {"A B (2) 50", "A B 35"}, {noteAB}, 1},
      {"the other lens before it in the file", {{"A B", 35}, {"A\nB", 50}}, {}, {"A B 35", "A B (2) 50"}, {noteAB}, 1},
      {"a library lens of another calibration", {{"A\nB", 50}}, {{"A B", 35}}, {"A B (2) 50"}, {noteAB}, 1},
      {"a library lens of its calibration: the same lens", {{"A\nB", 50}}, {{"A B", 50}}, {"A B 50"},
       {"the lens \"A\\nB\" is now \"A B\""}, 0},
      {"the file's other lens and a numbered library one of another calibration",
       {{"A\nB", 50}, {"A B", 35}},
       {{"A B (2)", 28}},
       {"A B (3) 50", "A B 35"},
       {"the lens \"A\\nB\" is now \"A B (3)\", as another lens is named \"A B\""},
       1},
      {"two names cleaned alike", {{"A\nB", 50}, {"A\rB", 35}}, {}, {"A B 50", "A B (2) 35"},
       {"the lens \"A\\rB\" is now \"A B (2)\", as another lens is named \"A B\"",
        "the lens \"A\\nB\" is now \"A B\""},
       1},
  };
  for (const CleanedLensCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    {
      vProject project;
      for (const FileLens& lens : c.file) project.AddPhoto("a.jpg", nullptr, LibraryLens(lens.name, lens.focal));
      body = Store(project);
    }
    // The project that wrote the body has ended with its block, so its photos no longer point at
    // the lenses deleted here. The library is then filled with what this case wants to find at the
    // load.
    CleanLibraries();
    for (const FileLens& lens : c.library) LibraryLens(lens.name, lens.focal);

    vProject project;
    LoadReplacing(project, body);
    EXPECT_EQ(PhotoLenses(project), c.photoLenses);
    EXPECT_EQ(project.namesCleaned, c.notes);
    EXPECT_EQ(project.namesNumbered, c.numbered);
    // The library's own lenses are as they were.
    for (const FileLens& lens : c.library) {
      int32_t held = 0;
      // Name and focal length must both match, and exactly once: 0 would mean that the load
      // altered or removed the library's lens, 2 that it added a double.
      for (const vLens* library : g_lenses) held += library->name == lens.name && library->focalLength == lens.focal;
      EXPECT_EQ(held, 1) << lens.name;
    }
    // Written again, each lens keeps its own record and photos.
    const std::string again = Store(project);
    project.Reset();
    CleanLibraries();
    LoadReplacing(project, again);
    EXPECT_EQ(PhotoLenses(project), c.photoLenses);
    EXPECT_TRUE(project.namesCleaned.empty());
    project.Reset();
    CleanLibraries();
  }
}

// A lens's camera has no record in the file, only a name: one cleaned into
// the name of a camera of camera.dat, or of another lens's camera, would
// give the lens a camera that the file never gave it.
TEST_F(ProjectFileTest, ACameraNameCleanedIntoAnotherCamerasIsNumbered) {
  auto* camera = new vCamera();
  camera->name = "Cam A";
  g_cameras.AddTail(camera);
  std::string body;
  {
    vProject project;
    // Both lenses are given their camera by name alone. The one whose name needs cleaning comes
    // first, so its cleaned name meets both the listed camera and the second lens's camera.
    for (const char* cameraName : {"Cam\nA", "Cam A"}) {
      vLens* lens = LibraryLens(project.photos.IsEmpty() ? "first" : "second", 50.0);
      lens->cameraName = cameraName;
      project.AddPhoto("a.jpg", nullptr, lens);
    }
    body = Store(project);
  }
  CleanLibraries();

  vProject project;
  LoadReplacing(project, body);
  ASSERT_EQ(project.photos.Count(), 2);
  const vPhoto* first = project.photos.First();
  const vPhoto* second = *++project.photos.begin();
  EXPECT_EQ(first->lens->cameraName, "Cam A (2)");
  // No listed camera is called "Cam A (2)", so the first photo has none. The second still finds
  // "Cam A" by its unchanged name.
  EXPECT_EQ(first->GetCamera(), nullptr);
  EXPECT_EQ(second->lens->cameraName, "Cam A");
  EXPECT_EQ(second->GetCamera(), camera);
  EXPECT_EQ(project.namesCleaned, std::vector<std::string>{"the camera of the lens \"first\" \"Cam\\nA\" is now "
                                                          "\"Cam A (2)\", as another camera is named \"Cam A\""});
  project.Reset();
  // The fixture does not empty the camera list, so this test has to, once the project has let go
  // of its content.
  g_cameras.DeleteAll();
}

struct CleanedMaterialCase {
  const char* what;
  bool blueInFile;       // beside the red "Glass\nPane"
  double libraryColour;  // a library "Glass Pane" of this red; none below 0
  std::vector<std::string> used;  // "<object>: <material> <tenths of red>", then the faces'
  std::vector<std::string> library;
  bool numbered;
};

TEST_F(ProjectFileTest, AMaterialNameCleanedIntoAnotherMaterialsIsNumberedAndKeepsItsFacesAndObjects) {
  // The figure after each name is ten times the red part, so 0.9 shows as 9 and 0.1 as 1. A
  // library red of 0.5 differs from the file's 0.9 and forces "(2)"; one of 0.9 is equal, and the
  // two become one material. Without a blue material in the file, the object and face meant for it
  // use the red one.
  const CleanedMaterialCase cases[] = {
      {"the other material in the file", true, -1.0,
       {"blue: Glass Pane 1", "red: Glass Pane (2) 9", "Glass Pane (2) 9", "Glass Pane 1"},
       {"Glass Pane (2)", "Glass Pane"}, true},
      {"a library material of another colour", false, 0.5,
       {"blue: Glass Pane (2) 9", "red: Glass Pane (2) 9", "Glass Pane (2) 9", "Glass Pane (2) 9"},
       {"Glass Pane", "Glass Pane (2)"}, true},
      {"a library material equal to it: the same material", false, 0.9,
       {"blue: Glass Pane 9", "red: Glass Pane 9", "Glass Pane 9", "Glass Pane 9"}, {"Glass Pane"}, false},
  };
  for (const CleanedMaterialCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    {
      auto* red = new vLibraryMaterial("Glass\nPane");
      red->diffuse.Set(0.9, 0.1, 0.1);
      red->Register();
      // Without a second material, blue is the same record as red, so the file then holds one
      // material used by both objects and both faces.
      vLibraryMaterial* blue = red;
      if (c.blueInFile) {
        blue = new vLibraryMaterial("Glass Pane");
        blue->diffuse.Set(0.1, 0.1, 0.9);
        blue->Register();
      }
      vProject project;
      project.NewProject("blue", "Background");
      project.currentObject->material = blue;
      (new vObject("red"))->material = red;
      (new vFace())->material = red;
      (new vFace())->material = blue;
      body = Store(project);
    }
    CleanLibraries();
    if (c.libraryColour >= 0.0) {
      auto* held = new vLibraryMaterial("Glass Pane");
      held->diffuse.Set(c.libraryColour, 0.1, 0.1);
      held->Register();
    }

    vProject project;
    LoadReplacing(project, body);
    const auto shown = [](const vLibraryMaterial* material) {
      return material ? material->name + " " + std::to_string(std::lround(10 * material->diffuse.r)) : "none";
    };
    std::vector<std::string> used;
    for (const vObject* object : project.objects) {
      // The background object carries no material in this test and is left out, so the expected
      // lists name only the two objects that do.
      if (object->name != "Background") used.push_back(object->name + ": " + shown(object->material));
    }
    for (const vFace* face : project.faces) used.push_back(shown(face->material));
    EXPECT_EQ(used, c.used);
    std::vector<std::string> library;
    for (const vLibraryMaterial* material : g_materials) library.push_back(material->name);
    EXPECT_EQ(library, c.library);
    const std::string note = std::string("the material \"Glass\\nPane\" is now \"Glass Pane") +
                             (c.numbered ? " (2)\", as another material is named \"Glass Pane\"" : "\"");
    EXPECT_EQ(project.namesCleaned, std::vector<std::string>{note});
    EXPECT_EQ(project.namesNumbered, c.numbered ? 1u : 0u);
    project.Reset();
    CleanLibraries();
  }
}

// ---------------------------------------------------------------------------
// The load into a fresh project

TEST_F(ProjectFileTest, AFailedLoadLeavesTheOpenProjectTheRegistryAndTheLibrariesAsTheyWere) {
  // A file with a new lens and a new material, whose last record breaks off.
  std::string full;
  {
    vLens* newLens = LibraryLens("new", 20.0);
    auto* newMaterial = new vLibraryMaterial("new material");
    newMaterial->Register();
    vProject other;
    other.NewProject("other", "Background");
    other.currentObject->material = newMaterial;
    other.AddPhoto("x.jpg", nullptr, newLens);
    other.AddPhoto("y.jpg", nullptr, newLens);
    full = Store(other);
    other.Reset();
    delete newLens;
    delete newMaterial;
  }
  // Cutting at the end lets the lens and material records be read before the error comes, so the
  // test covers a load that already had something to add to the libraries.
  const std::string broken = full.substr(0, full.size() - 10);

  vLens* lens = LibraryLens("kept", 35.0);
  g_lensLibraryChanged = 0;
  vProject project;
  project.NewProject("open", "Background");
  vPhoto* photo = project.AddPhoto("open.jpg", nullptr, lens);
  project.SetPerspectiveCorrection(0);
  project.Text(1) = "open text";
  g_lastIterations = 77;
  // Loading gives ids of its own to what it reads, so the counters are noted here to see that a
  // failed load puts them back.
  const int32_t pointCounter = g_pointIdCounter;
  const int32_t objectCounter = g_objectIdCounter;

  EXPECT_THROW(LoadReplacing(project, broken), vArchiveError);
  // The lists and the current project are reached through globals, which belong to the fresh
  // project while it loads. After the error they must point into the open project again, or new
  // objects would enter the wrong lists.
  EXPECT_EQ(g_project, &project);
  EXPECT_EQ(g_photos, &project.photos);
  EXPECT_EQ(g_objects, &project.objects);
  ASSERT_EQ(project.photos.Count(), 1);
  EXPECT_EQ(project.photos.First(), photo);
  EXPECT_EQ(photo->lens, lens);
  EXPECT_EQ(project.objects.First()->name, "open");
  EXPECT_EQ(project.PerspectiveCorrection(), 0);
  // The threshold follows the open project's mode 0 and not the mode in the broken file, so the
  // effect of the setting is restored along with the setting.
  EXPECT_EQ(g_perspectiveThreshold, -1.0);
  EXPECT_EQ(project.Text(1), "open text");
  EXPECT_EQ(g_lastIterations, 77);
  EXPECT_EQ(g_pointIdCounter, pointCounter);
  EXPECT_EQ(g_objectIdCounter, objectCounter);
  EXPECT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  EXPECT_EQ(g_materials.Count(), 0);

  // The whole file replaces the open content.
  LoadReplacing(project, full);
  EXPECT_EQ(g_project, &project);
  EXPECT_EQ(g_photos, &project.photos);
  EXPECT_EQ(project.photos.Count(), 2);
  EXPECT_EQ(project.objects.First()->name, "other");
  EXPECT_EQ(project.PerspectiveCorrection(), 2);
  EXPECT_EQ(g_perspectiveThreshold, 0.993);
  // The open project's lens "kept" stays in the library although no photo uses it any longer, and
  // "new" joins it: two lenses, with the library marked as changed.
  EXPECT_EQ(g_lenses.Count(), 2);
  EXPECT_EQ(g_lensLibraryChanged, 1);
  ASSERT_EQ(g_materials.Count(), 1);
  EXPECT_EQ(project.objects.First()->material, g_materials.First());
  EXPECT_EQ(g_pointIdCounter, 2);  // the two stations
  EXPECT_EQ(Store(project), full);
}

// A body whose "brick" is red, written while the library's brick was red,
// broken off `cut` bytes before its end (0: whole).
std::string RedBrickBody(vLibraryMaterial* brick, std::size_t cut) {
  vProject other;
  other.NewProject("other", "Background");
  // The colour is changed only for the store and then put back, so the body holds a red "brick"
  // while the library's own keeps its first colour. The load under test then meets a namesake that
  // differs.
  const vColor grey = brick->diffuse;
  brick->diffuse.Set(0.9, 0.1, 0.1);
  other.currentObject->material = brick;
  const std::string full = Store(other);
  brick->diffuse = grey;
  return full.substr(0, full.size() - cut);
}

TEST_F(ProjectFileTest, AFailedLoadLeavesEveryLibraryMaterialInPlace) {
  auto* brick = new vLibraryMaterial("brick");
  brick->Register();
  auto* stone = new vLibraryMaterial("stone");
  stone->Register();
  const std::string broken = RedBrickBody(brick, 3);

  vProject project;
  project.NewProject("open", "Background");
  project.currentObject->material = brick;
  EXPECT_THROW(LoadReplacing(project, broken), vArchiveError);
  // Not only the count but the pointers, their order and the colour are checked. The file's red
  // brick would take the library brick's place on success, so a failed load must leave that
  // exchange undone.
  ASSERT_EQ(g_materials.Count(), 2);
  EXPECT_EQ(g_materials.First(), brick);
  EXPECT_EQ(*++g_materials.begin(), stone);
  EXPECT_EQ(brick->diffuse.r, 1.0);
  EXPECT_EQ(project.currentObject->material, brick);
}

TEST_F(ProjectFileTest, AReadMaterialReplacesADifferentNamesakeAndGivesWayToAnEqualOne) {
  auto* brick = new vLibraryMaterial("brick");
  brick->Register();
  auto* stone = new vLibraryMaterial("stone");
  stone->Register();
  const std::string red = RedBrickBody(brick, 0);
  std::string same;
  {
    vProject other;
    other.NewProject("same", "Background");
    other.currentObject->material = stone;
    same = Store(other);
  }

  vProject project;
  project.NewProject("open", "Background");
  project.currentObject->material = brick;
  // The stone in the file equals the library's, so the copy read is dropped and the object is
  // bound to the record already there; the library keeps its two entries.
  LoadReplacing(project, same);
  EXPECT_EQ(project.objects.First()->material, stone);
  EXPECT_EQ(g_materials.Count(), 2);

  LoadReplacing(project, red);
  ASSERT_EQ(g_materials.Count(), 2);
  // The differing "brick" takes its namesake's place by name but not by position: the old one is
  // gone, stone moves to the front and the new one stands at the end. A lens in the same situation
  // stays with its project instead and leaves the library alone.
  EXPECT_EQ(g_materials.First(), stone);
  vLibraryMaterial* replacement = *++g_materials.begin();
  EXPECT_EQ(replacement->name, "brick");
  EXPECT_EQ(replacement->diffuse.r, 0.9);
  EXPECT_EQ(replacement->registerState, vLibraryMaterial::kReplaced);
  EXPECT_EQ(project.objects.First()->material, replacement);
}

}  // namespace

}  // namespace project_file_test
