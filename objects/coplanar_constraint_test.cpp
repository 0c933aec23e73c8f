/*
 * Exercises the coplanar constraint without a full calculation, on a new project with eight points
 * and two four-cornered faces. Constraints are built directly or loaded from hand-made bytes
 * through the registered maker, and the checks cover the constraint, the members' back links and
 * the project's list. Fact texts reach the shared facts vector through an observer, and the tests
 * that read it clear it just before the step they look at.
 */
#include "objects/coplanar_constraint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/record_registry.h"
#include "objects/constraint_classes.h"
#include "platform/archive.h"
#include "platform/log_stream.h"
#include "solver/fact_writers.h"
#include "solver/rule_engine.h"
#include "testing/before_each_test_of.h"
#include "testing/byte_builder.h"
#include "testing/rule_stand_ins.h"
#include "testing/test_support.h"

namespace coplanar_constraint_test {

namespace tt = tsy::testing;

namespace {

std::filesystem::path RuleBasePath() { return tt::ShippedRuleBasePath(); }

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(tt::RegisterRuleStandIns); });

class CoplanarConstraintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Load looks up its maker in the registry and FactsOf asks for the installed writer, so both
    // depend on this call.
    RegisterConstraintClasses();
    project.NewProject("Object1", "Object2");
    for (int i = 0; i < 8; ++i) points.push_back(new vPoint(g_pointIdCounter + 1));
    // Two faces: points 0-3 and 4-7.
    faces.push_back(new vFace(1, 0, 1, points[0], points[1], points[2], points[3],
                              project.currentObject));
    faces.push_back(new vFace(1, 0, 1, points[4], points[5], points[6], points[7],
                              project.currentObject));
    // The points' positions write facts only when a test asks for it.
    RemoveFactWriters();
    // Set after the points and faces exist, so whatever building them reports does not end up in
    // facts.
    SetFactObserver([this](const std::string& text) { facts.push_back(text); });
  }
  void TearDown() override {
    RemoveFactWriters();
    // The observer holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    SetFactObserver(nullptr);
    // A test that loaded a rule file leaves the engine loaded; clearing it keeps its facts and
    // rules out of the next test.
    if (RuleEngineState() == kRuleEngineLoaded) {
      EXPECT_TRUE(ClearRuleEngine());
    }
    InstallConstraintFactWriter(nullptr);
  }

  // Reads one record (code word first, as the project body does) through
  // the registered maker.
  vCoplanarConstraint* Load(const std::string& bytes, int32_t projectVersion = vProject::kVersion) {
    vArchive ar = vArchive::FromString(bytes);
    const int16_t code = ar.ReadI16();
    const vPlaneObjectMaker make = FindPlaneObjectMaker(code);
    EXPECT_NE(make, nullptr) << code;
    if (!make) return nullptr;
    vPlaneObject* object = make();
    object->Serialize(ar, projectVersion);
    // Bytes left over would mean that the loader and the record disagree on the layout, even if
    // the values read so far look right.
    EXPECT_TRUE(ar.AtEnd());
    return dynamic_cast<vCoplanarConstraint*>(object);
  }

  // The current layout comes out whatever version the constraint was loaded from.
  static std::string Store(vCoplanarConstraint& constraint) {
    vArchive ar;
    constraint.Serialize(ar, vProject::kVersion);
    return ar.BytesAsString();
  }

  int32_t PointId(int i) const { return points[static_cast<std::size_t>(i)]->Id(); }
  int32_t FaceId(int i) const { return faces[static_cast<std::size_t>(i)]->Id(); }

  // Gives the point's key-0 position a computed coordinate.
  void Locate(int i, double x, double y, double z) {
    points[static_cast<std::size_t>(i)]->GetPosition(0)->SetCoord(x, y, z, kAxisComputed);
  }

  std::vector<std::string> FactsOf(vCoplanarConstraint& constraint) {
    // Goes through the installed writer instead of calling the constraint directly, so the
    // hand-over between the two is tested as well.
    facts.clear();
    GetConstraintFactWriter()->AssertFacts(constraint);
    return facts;
  }

  vProject project;
  std::vector<vPoint*> points;
  std::vector<vFace*> faces;
  std::vector<std::string> facts;
};

// The current record up to the member counts.
tt::ByteBuilder Header(int32_t id, int16_t kind, double offset, int16_t offsetGiven) {
  tt::ByteBuilder b;
  // The values differ from those a new constraint starts with, and the three axis states 2, 4 and
  // 5 differ from one another, so a field that is skipped or swapped shows up in the round trip.
  b.I16(55).U16(4).I32(id).I16(kind).F64(offset).I16(offsetGiven);
  b.F64(0.0).F64(0.6).F64(0.8).I16(1);                    // normal, known
  b.U16(0).F64(1.5).F64(-2.0).F64(3.25).I16(2).I16(4).I16(5);  // origin
  b.F64(0.5).F64(0.5).F64(0.5).F64(0.5);                  // rotation
  return b;
}

TEST_F(CoplanarConstraintTest, RecordRoundTripsByteForByte) {
  const std::string bytes = Header(7, 4, 2.5, 1)
                                .U32(2)
                                .U32(2)
                                .U32(0)
                                .I32(FaceId(0))
                                .I32(FaceId(1))
                                .I32(PointId(0))
                                .I32(PointId(6))
                                .Bytes();
  vCoplanarConstraint* constraint = Load(bytes);
  ASSERT_NE(constraint, nullptr);
  // Equal bytes show that the width and order of the fields and the order of the members survive
  // loading and storing.
  EXPECT_EQ(Store(*constraint), bytes);
  EXPECT_EQ(constraint->Id(), 7);
  // At least 7, not exactly 7: constructors also draw on this counter, and loading may only raise
  // it.
  EXPECT_GE(g_planeObjectIdCounter, 7);
  EXPECT_EQ(constraint->planeKind, 4);
  EXPECT_EQ(constraint->plane.point.stateY, 4);
  EXPECT_EQ(faces[0]->coplanar, constraint);
  EXPECT_TRUE(points[6]->planeObjects.Contains(constraint));
  EXPECT_EQ(g_coplanarConstraints->FindById(7), constraint);

  // Deleting it lets go of every member.
  delete constraint;
  EXPECT_EQ(faces[0]->coplanar, nullptr);
  EXPECT_EQ(faces[1]->coplanar, nullptr);
  EXPECT_TRUE(points[0]->planeObjects.IsEmpty());
  EXPECT_TRUE(project.coplanarConstraints.IsEmpty());
}

TEST_F(CoplanarConstraintTest, OlderRecordsLoad) {
  // Version 3: no normal, no origin, but the rotation and the curve count.
  vCoplanarConstraint* v3 = Load(tt::ByteBuilder()
                                     .I16(55)
                                     .U16(3)
                                     .I32(11)
                                     .I16(0)
                                     .F64(0.0)
                                     .I16(0)
                                     .F64(0.0)
                                     .F64(1.0)
                                     .F64(0.0)
                                     .F64(0.0)
                                     .U32(1)
                                     .U32(1)
                                     .U32(0)
                                     .I32(FaceId(1))
                                     .I32(PointId(2))
                                     .Bytes());
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->Id(), 11);
  // A version 3 record carries no normal, so the constructor's (1, 0, 0) stays and is marked as
  // not known.
  EXPECT_EQ(v3->normalKnown, 0);
  EXPECT_DOUBLE_EQ(v3->plane.normal.x, 1.0);
  EXPECT_EQ(v3->GetFaceCount(), 1);
  EXPECT_EQ(v3->GetPointCount(), 1);
  // Stored again in the current layout.
  vArchive again = vArchive::FromString(Store(*v3));
  EXPECT_EQ(again.ReadI16(), 55);
  EXPECT_EQ(again.ReadU16(), 4);
  delete v3;

  // Version 1: neither the rotation nor the curve count; an unknown point id
  // is skipped.
  vCoplanarConstraint* v1 = Load(tt::ByteBuilder()
                                     .I16(55)
                                     .U16(1)
                                     .I32(12)
                                     .I16(6)
                                     .F64(-1.0)
                                     .I16(1)
                                     .U32(0)
                                     .U32(2)
                                     .I32(PointId(3))
                                     .I32(9999)
                                     .Bytes());
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->planeKind, 6);
  EXPECT_DOUBLE_EQ(v1->offset, -1.0);
  // Two ids were stored but 9999 matches no point. It was still read from the record, or the end
  // check in Load would fail.
  EXPECT_EQ(v1->GetPointCount(), 1);
  delete v1;

  // Project files of version 2 and below: the id and the face ids only, and
  // the same form is written back.
  const std::string old = tt::ByteBuilder().I16(55).I32(13).U32(1).I32(FaceId(0)).Bytes();
  // Project version 2 sends Serialize to SerializeOld, which expects no record version after the
  // code word.
  vCoplanarConstraint* v0 = Load(old, 2);
  ASSERT_NE(v0, nullptr);
  EXPECT_EQ(faces[0]->coplanar, v0);
  vArchive ar;
  v0->SerializeOld(ar);
  // The first two bytes are the 16-bit code word, which SerializeOld leaves to its caller.
  EXPECT_EQ(ar.BytesAsString(), old.substr(2));
  delete v0;
}

TEST_F(CoplanarConstraintTest, DamagedRecordIsRefused) {
  // A member count that the remaining bytes cannot hold.
  const std::string bytes = Header(7, 0, 0.0, 0).U32(0x40000000).U32(0).U32(0).Bytes();
  // 0x40000000 ids of 4 bytes come to 4294967296 bytes, which is 0 in 32-bit arithmetic, so a
  // check made at that width would let the count through.
  EXPECT_THROW(Load(bytes), vArchiveError);
  const std::string notNumber =
      tt::ByteBuilder().I16(55).U16(4).I32(8).I16(0).F64(0.0).I16(0).F64(NAN).F64(0).F64(0).Bytes();
  // The record ends right after the normal, because loading has to stop there and reads nothing
  // behind it.
  EXPECT_THROW(Load(notNumber), vArchiveError);
}

TEST_F(CoplanarConstraintTest, AFaceOfAnEarlierConstraintIsDroppedFromALaterOne) {
  auto* first = new vCoplanarConstraint();
  first->AddFace(faces[0]);
  const std::string bytes =
      Header(20, 0, 0.0, 0).U32(2).U32(0).U32(0).I32(FaceId(0)).I32(FaceId(1)).Bytes();
  vCoplanarConstraint* later = Load(bytes);
  ASSERT_NE(later, nullptr);
  // FixUpLinks leaves a face with the constraint it already points to, so of the two stored faces
  // the later constraint keeps one.
  EXPECT_EQ(faces[0]->coplanar, first);
  EXPECT_EQ(faces[1]->coplanar, later);
  EXPECT_EQ(later->GetFaceCount(), 1);
}

TEST_F(CoplanarConstraintTest, AnAlignedPlaneWithAnOffsetIsKnownAfterReset) {
  auto* constraint = new vCoplanarConstraint();
  constraint->planeKind = 4;
  constraint->offset = 2.5;
  constraint->offsetGiven = 1;
  // Setting the kind and offset does not touch the plane point, whose axis states are still clear;
  // ResetOrigin carries the offset over.
  EXPECT_EQ(constraint->IsKnown(0), 0);
  constraint->ResetOrigin();
  EXPECT_EQ(constraint->IsKnown(0), 1);
  EXPECT_DOUBLE_EQ(constraint->plane.point.z, 2.5);
  EXPECT_DOUBLE_EQ(constraint->plane.point.x, 0.0);
  // An aligned plane takes its normal from the kind, so it is known without this flag.
  EXPECT_EQ(constraint->normalKnown, 0);
  v3DUnitVector normal;
  ASSERT_TRUE(constraint->GetNormal(0, normal));
  EXPECT_DOUBLE_EQ(normal.z, 1.0);
  const std::unique_ptr<vPlane> plane = constraint->GetPlane(0);
  ASSERT_NE(plane, nullptr);

  // Without an offset the reset forgets the plane.
  constraint->offsetGiven = 0;
  constraint->ResetOrigin();
  // The kind is still 4, but the cleared axis states leave the plane without a known point, and
  // that alone makes it unknown.
  EXPECT_EQ(constraint->IsKnown(0), 0);
  EXPECT_EQ(constraint->GetPlane(0), nullptr);
}

TEST_F(CoplanarConstraintTest, EstimatedPlaneHasTheTrueNormal) {
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  auto* constraint = new vCoplanarConstraint();
  for (int i = 0; i < 5; ++i) constraint->AddPoint(points[static_cast<std::size_t>(i)]);

  // Two located points: only the plane point moves.
  Locate(1, 1.0, 2.0, 3.0);
  Locate(2, 4.0, 0.0, 1.0);
  constraint->EstimatePlane(0);
  // Point 0 is a member too but has no coordinate, so the estimate skips it and starts from point
  // 1.
  EXPECT_DOUBLE_EQ(constraint->plane.point.x, 1.0);
  EXPECT_EQ(constraint->plane.point.stateX, kAxisComputed);
  EXPECT_EQ(constraint->normalKnown, 0);

  // The plane 2x - y + 2z = 6 (unit normal (2, -1, 2) / 3) through four
  // located points; the first located point is the plane point.
  facts.clear();
  Locate(1, 3.0, 0.0, 0.0);
  Locate(2, 0.0, -6.0, 0.0);
  Locate(3, 0.0, 0.0, 3.0);
  Locate(4, 1.0, 2.0, 3.0);
  // The fact writers of the points were removed in SetUp, so moving the points adds nothing and
  // the list checked below holds the constraint's own fact alone.
  constraint->EstimatePlane(0);
  ASSERT_EQ(constraint->normalKnown, 1);
  const v3DVector& n = constraint->plane.normal;
  // Either direction of the normal describes the same plane, so the signs are lined up by x before
  // comparing.
  const double sign = n.x > 0 ? 1.0 : -1.0;
  // From (3, 0, 0) the squared distances are 45, 18 and 17, so the base line runs to (0, -6, 0), a
  // step of (-3, -6, 0). Its cross product with the step (-3, 0, 3) is (18, -9, 18) up to sign, of
  // length 27, which gives (2, -1, 2) / 3. The fourth point yields the same product, and the tie
  // keeps the earlier one.
  EXPECT_NEAR(sign * n.x, 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(sign * n.y, -1.0 / 3.0, 1e-12);
  EXPECT_NEAR(sign * n.z, 2.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(constraint->plane.point.x, 3.0);
  EXPECT_EQ(constraint->IsKnown(0), 1);
  const std::unique_ptr<vPlane> plane = constraint->GetPlane(0);
  ASSERT_NE(plane, nullptr);
  // The free plane tells the rule base it was estimated.
  EXPECT_EQ(facts, std::vector<std::string>{"(v118 (v5 " + std::to_string(constraint->Id()) +
                                            ") (v39 0))"});
  // Takes the local buffer off the log stream before the buffer is destroyed at the end of the
  // test.
  RedirectLogStream(nullptr);
}

TEST_F(CoplanarConstraintTest, PointsOnOneLineGiveNoNormal) {
  auto* constraint = new vCoplanarConstraint();
  for (int i = 0; i < 4; ++i) constraint->AddPoint(points[static_cast<std::size_t>(i)]);
  // The points (i, 2i, 1) lie on one line. The step to the farthest, (3, 6, 0), has a zero cross
  // product with (1, 2, 0) and (2, 4, 0), and small whole numbers make that exact, so the estimate
  // stops before it sets a normal.
  for (int i = 0; i < 4; ++i) Locate(i, i, 2.0 * i, 1.0);
  facts.clear();
  constraint->EstimatePlane(0);
  EXPECT_EQ(constraint->normalKnown, 0);
  EXPECT_DOUBLE_EQ(constraint->plane.normal.x, 1.0);
  // The plane point did become known; with kind 0 it is the missing normal that keeps the plane
  // unknown.
  EXPECT_EQ(constraint->IsKnown(0), 0);
  EXPECT_TRUE(facts.empty());
}

TEST_F(CoplanarConstraintTest, FactsNameThePlaneItsPointsAndLinesAndAssertIntoTheRuleBase) {
  ASSERT_TRUE(g_hookInstalled);
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  auto* constraint = new vCoplanarConstraint();
  // The constraint itself stays free, so the plane fact has to take its kind 5 from the face.
  faces[1]->globalPlaneKind = 5;
  constraint->AddFace(faces[1]);
  // Points 4 and 5 are corners of the face and members too: the face
  // writes no fact for them, the member list does.
  constraint->AddPoint(points[4]);
  constraint->AddPoint(points[5]);
  constraint->AddPoint(points[0]);
  const std::string id = std::to_string(constraint->Id());
  auto onPlane = [&](int p) {
    return "(v120 (v6 " + std::to_string(PointId(p)) + ") (v124 " + id + ") (v39 0))";
  };
  // The order is that of AssertFacts: face corners that are not members, the plane, the members as
  // they were added, then the lines.
  std::vector<std::string> expected = {onPlane(6), onPlane(7),
                                       "(v123 (v5 " + id + ") (v90 5) (v115 0) (v53 0))",
                                       onPlane(4), onPlane(5), onPlane(0)};
  // The face's side from point 4 to point 5 joins two member points.
  const vEdge* side = points[4]->FindLineTo(points[5]);
  ASSERT_NE(side, nullptr);
  // One line fact is enough: the sides 5-6 and 7-4 have an end that is not a listed member, and no
  // face side joins point 0 to points 4 or 5.
  expected.push_back("(v126 (v89 " + std::to_string(side->Id()) + ") (v124 " + id + "))");
  const std::vector<std::string> written = FactsOf(*constraint);
  EXPECT_EQ(written, expected);

  // The constraint's own kind wins over a face's; a known plane point
  // sets v115.
  constraint->planeKind = 4;
  constraint->offsetGiven = 1;
  // Puts the offset into the plane point and marks its axes, which turns v115 from 0 to 1. The
  // face still says 5, so a 4 in the fact shows which kind won.
  constraint->ResetOrigin();
  const std::vector<std::string> aligned = FactsOf(*constraint);
  EXPECT_NE(std::find(aligned.begin(), aligned.end(),
                      "(v123 (v5 " + id + ") (v90 4) (v115 1) (v53 0))"),
            aligned.end());

  std::string error;
  // Loaded after the facts were collected, so the texts are first compared as strings and then
  // offered to the shipped rule base.
  ASSERT_TRUE(LoadRuleFile(RuleBasePath().string(), &error)) << error;
  std::set<std::string> seen;
  for (const std::string& fact : written) {
    // A text that occurs more than once is asserted a single time.
    if (seen.insert(fact).second) {
      EXPECT_TRUE(AssertFactString(fact)) << fact;
    }
  }
  // AssertFacts does not write this one; it comes from AssertPlaneFact after an estimate, so it is
  // tried separately.
  EXPECT_TRUE(AssertFactString("(v118 (v5 " + id + ") (v39 0))"));
  // Being accepted is not enough: loading and asserting must also leave no message in the log.
  EXPECT_EQ(log.str(), "");
  RedirectLogStream(nullptr);
}

TEST_F(CoplanarConstraintTest, LosingMembersDeletesAnIncompleteConstraint) {
  auto* constraint = new vCoplanarConstraint();
  constraint->AddFace(faces[0]);
  constraint->AddPoint(points[5]);
  // One face and one point make 2, just enough, so losing either one tips the constraint into
  // being incomplete.
  EXPECT_EQ(constraint->IsIncomplete(), 0);
  // The face goes: one point is left, and the face's destructor deletes the
  // constraint it leaves incomplete.
  delete faces[0];
  faces[0] = nullptr;
  EXPECT_TRUE(project.coplanarConstraints.IsEmpty());
  // The constraint's destructor took it out of the surviving point's list.
  EXPECT_TRUE(points[5]->planeObjects.IsEmpty());

  // A point that goes takes itself out as well.
  auto* second = new vCoplanarConstraint();
  auto* loose = new vPoint(g_pointIdCounter + 1);
  auto* other = new vPoint(g_pointIdCounter + 1);
  second->AddPoint(loose);
  second->AddPoint(other);
  // With this face there are three members, so losing a point leaves 2 and the constraint lives
  // on.
  second->AddFace(faces[1]);
  delete other;
  EXPECT_EQ(second->GetPointCount(), 1);
  // The first constraint is already gone, so the one counted here is the second.
  EXPECT_EQ(project.coplanarConstraints.Count(), 1);
}

}  // namespace

}  // namespace coplanar_constraint_test
