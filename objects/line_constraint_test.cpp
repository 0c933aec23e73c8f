/*
 * Checks the line constraints against a small project with a chain of four lines. Records are
 * built byte by byte, loaded through the registered makers and either stored again or inspected
 * for members and back links. Other tests join lines by hand and then remove or delete lines and
 * points, to see when a constraint goes too. The fact test collects the texts written for each
 * constraint through an observer and asserts them into the loaded rule base.
 */
#include "objects/line_constraint.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/point.h"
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

namespace line_constraint_test {

namespace tt = tsy::testing;

namespace {

std::filesystem::path RuleBasePath() { return tt::ShippedRuleBasePath(); }

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(tt::RegisterRuleStandIns); });

class LineConstraintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterConstraintClasses();
    project.NewProject("Object1", "Object2");
    // The lines below use points 0 to 4, which leaves points[5] free for tests that need a point
    // on no line.
    for (int i = 0; i < 6; ++i) points.push_back(new vPoint(g_pointIdCounter + 1));
    // Lines 1..4 run 0-1, 1-2, 2-3, 3-4 (ids as the counter hands them out).
    for (int i = 0; i < 4; ++i) {
      lines.push_back(new vEdge(kKindNone, kKindNone, points[static_cast<std::size_t>(i)],
                                points[static_cast<std::size_t>(i) + 1], project.currentObject,
                                2, 0));
    }
    SetFactObserver([this](const std::string& text) { facts.push_back(text); });
  }
  void TearDown() override {
    // The observer captures this fixture, so it must be taken out before the fixture is destroyed.
    SetFactObserver(nullptr);
    if (RuleEngineState() == kRuleEngineLoaded) {
      EXPECT_TRUE(ClearRuleEngine());
    }
    InstallConstraintFactWriter(nullptr);
  }

  // Reads one record (code word first, as the project body does) through
  // the registered maker.
  vConstraint* Load(const std::string& bytes, int32_t projectVersion = vProject::kVersion) {
    vArchive ar = vArchive::FromString(bytes);
    const int16_t code = ar.ReadI16();
    const vConstraintMaker make = FindConstraintMaker(code);
    EXPECT_NE(make, nullptr) << code;
    if (!make) return nullptr;
    vConstraint* constraint = make();
    constraint->Serialize(ar, project.lines, projectVersion);
    // Leftover bytes would mean that Serialize read another layout than the test built.
    EXPECT_TRUE(ar.AtEnd());
    return constraint;
  }

  // The line list only fills the parameter: the storing branches write ids from members and do not
  // look at it.
  static std::string Store(vConstraint& constraint) {
    vArchive ar;
    constraint.Serialize(ar, *g_lines, vProject::kVersion);
    return ar.BytesAsString();
  }

  int32_t LineId(int i) const { return lines[static_cast<std::size_t>(i)]->Id(); }
  int32_t PointId(int i) const { return points[static_cast<std::size_t>(i)]->Id(); }

  // Asserts the constraint's facts and returns them.
  std::vector<std::string> FactsOf(vConstraint& constraint) {
    // Texts arrive through the observer during the next call, so the list is emptied first and
    // ends up holding this constraint's facts alone.
    facts.clear();
    GetConstraintFactWriter()->AssertFacts(constraint);
    return facts;
  }

  vProject project;
  std::vector<vPoint*> points;
  std::vector<vEdge*> lines;
  std::vector<std::string> facts;
};

// Lays out what SerializeMembers reads. The count covers ids without a line too, since they also
// take up bytes in the record.
tt::ByteBuilder Members(int32_t id, std::vector<int32_t> lineIds) {
  tt::ByteBuilder b;
  b.I32(id).U32(static_cast<uint32_t>(lineIds.size()));
  for (int32_t lineId : lineIds) b.I32(lineId);
  return b;
}

TEST_F(LineConstraintTest, RecordsRoundTripByteForByte) {
  const std::string m12 = Members(7, {LineId(0), LineId(1)}).Bytes();
  const std::string m123 = Members(8, {LineId(0), LineId(1), LineId(2)}).Bytes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The version words are the ones the classes write when storing; a record with another version
  // word could load but would not come back byte for byte.
  const std::vector<Case> cases = {
      {"perpendicular", tt::ByteBuilder().I16(50).U16(0).Bytes() + m123},
      {"parallel", tt::ByteBuilder().I16(51).U16(1).Bytes() + m12},
      {"colinear", tt::ByteBuilder().I16(52).U16(3).I16(0).Bytes() + m12 +
                       tt::ByteBuilder().U32(1).I32(PointId(5)).Bytes()},
      {"equal length", tt::ByteBuilder().I16(53).U16(2).F64(12.5).I16(1).Bytes() + m12},
      {"proportional", tt::ByteBuilder().I16(54).U16(0).F64(0.25).Bytes() + m12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vConstraint* constraint = Load(c.bytes);
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(Store(*constraint), c.bytes);
    // Equality would not hold: four cases load id 7 after the first has raised the counter to at
    // least 8.
    EXPECT_GE(g_constraintIdCounter, constraint->Id());
    delete constraint;
  }
  // Deleting the constraints let go of every link.
  for (vEdge* line : lines) {
    EXPECT_EQ(line->parallel, nullptr);
    EXPECT_EQ(line->colinear, nullptr);
    EXPECT_EQ(line->equalLength, nullptr);
    EXPECT_EQ(line->proportional, nullptr);
    EXPECT_TRUE(line->perpendiculars.IsEmpty());
  }
  EXPECT_TRUE(points[5]->colinearConstraints.IsEmpty());
  EXPECT_TRUE(project.constraints.IsEmpty());
}

TEST_F(LineConstraintTest, LoadingLinksMembersAndSkipsUnknownLines) {
  auto* perpendicular = static_cast<vPerpendicularConstraint*>(
      Load(tt::ByteBuilder().I16(50).U16(0).Bytes() + Members(3, {LineId(0), 999, LineId(1)}).Bytes()));
  EXPECT_EQ(perpendicular->GetMemberCount(), 2);
  EXPECT_TRUE(lines[0]->perpendiculars.Contains(perpendicular));
  EXPECT_TRUE(lines[1]->perpendiculars.Contains(perpendicular));

  auto* colinear = static_cast<vColinearConstraint*>(
      Load(tt::ByteBuilder().I16(52).U16(3).I16(2).Bytes() + Members(4, {LineId(2)}).Bytes() +
           tt::ByteBuilder().U32(2).I32(PointId(5)).I32(555).Bytes()));
  // lines[2] has no axis, so working it out from the members would give 0; the 2 shows that the
  // stored axis is kept as read.
  EXPECT_EQ(colinear->commonAxis, 2);
  EXPECT_EQ(colinear->GetPointCount(), 1);
  EXPECT_EQ(lines[2]->colinear, colinear);
  EXPECT_TRUE(points[5]->colinearConstraints.Contains(colinear));
  // One line and one point still make two members.
  EXPECT_EQ(colinear->IsIncomplete(), 0);

  // Deleting a member line deletes its perpendicular constraints, which
  // leave their other lines.
  delete lines[1];
  lines.erase(lines.begin() + 1);
  // The constraint is deleted by now, so the pointer serves as an address to look for and must not
  // be dereferenced.
  EXPECT_FALSE(project.constraints.Contains(perpendicular));
  EXPECT_TRUE(lines[0]->perpendiculars.IsEmpty());
}

TEST_F(LineConstraintTest, OlderRecordLayoutsLoad) {
  // Colinear before version 2: id, count, an unused word, line ids.
  auto* colinear = static_cast<vColinearConstraint*>(Load(
      tt::ByteBuilder().I16(52).U16(1).I32(40).U32(2).I32(-1).I32(LineId(0)).I32(LineId(1)).Bytes()));
  EXPECT_EQ(colinear->Id(), 40);
  EXPECT_EQ(colinear->GetMemberCount(), 2);
  EXPECT_EQ(colinear->commonAxis, 0);
  EXPECT_EQ(g_constraintIdCounter, 40);
  // Project version 2: parallel without its version word, equal length
  // without version and measured length.
  auto* parallel = static_cast<vParallelConstraint*>(
      Load(tt::ByteBuilder().I16(51).Bytes() + Members(41, {LineId(2), LineId(3)}).Bytes(), 2));
  EXPECT_EQ(parallel->GetMemberCount(), 2);
  auto* equal = static_cast<vEqualLengthConstraint*>(
      Load(tt::ByteBuilder().I16(53).Bytes() + Members(42, {LineId(2), LineId(3)}).Bytes(), 2));
  // With project version 2 no version word is read, so version is 0 and the measured fields keep
  // their defaults.
  EXPECT_EQ(equal->measuredSet, 0);
  // Both lines are in the parallel constraint as well. That kind uses a different link in the
  // edge, so FixUpLinks drops neither.
  EXPECT_EQ(equal->GetMemberCount(), 2);
}

TEST_F(LineConstraintTest, ALineAlreadyInAnotherConstraintOfTheKindIsDropped) {
  auto* first = static_cast<vEqualLengthConstraint*>(Load(
      tt::ByteBuilder().I16(53).U16(2).F64(0).I16(0).Bytes() + Members(1, {LineId(0), LineId(1)}).Bytes()));
  auto* second = static_cast<vEqualLengthConstraint*>(Load(
      tt::ByteBuilder().I16(53).U16(2).F64(0).I16(0).Bytes() + Members(2, {LineId(1), LineId(2)}).Bytes()));
  EXPECT_EQ(lines[1]->equalLength, first);
  // lines[1] was linked to first when second loaded, so FixUpLinks dropped it. One member makes
  // second incomplete, but loading does not delete it.
  EXPECT_EQ(second->GetMemberCount(), 1);
  EXPECT_EQ(second->members.First(), lines[2]);
  EXPECT_EQ(lines[2]->equalLength, second);
}

TEST_F(LineConstraintTest, ParallelAxisTypesAgreeOrConflict) {
  lines[0]->SetAxisType(kKindAxisX);
  lines[1]->SetAxisType(kKindAxisY);
  auto* parallel = new vParallelConstraint();
  parallel->AddLine(lines[2], true);
  EXPECT_EQ(parallel->UpdateAxisType(), 0);
  EXPECT_EQ(parallel->commonAxis, 0);
  parallel->AddLine(lines[0], true);
  EXPECT_EQ(parallel->UpdateAxisType(), 1);
  parallel->AddLine(lines[1], true);
  EXPECT_EQ(parallel->UpdateAxisType(), 2);
  // lines[0] comes before lines[1] among the members, so X is kept although Y conflicts with it.
  EXPECT_EQ(parallel->commonAxis, kKindAxisX);
  parallel->RemoveLine(lines[0]);
  EXPECT_EQ(lines[0]->parallel, nullptr);
  // Left are lines[2] without an axis and lines[1] with Y, so the conflict is gone and Y takes
  // over.
  EXPECT_EQ(parallel->commonAxis, kKindAxisY);
}

TEST_F(LineConstraintTest, LeavingAConstraintDeletesItWhenIncomplete) {
  // Made with new because LeaveParallel below ends in its deletion, which a local object could not
  // take.
  auto* parallel = new vParallelConstraint();
  parallel->AddLine(lines[0], true);
  parallel->AddLine(lines[1], true);
  auto* proportional = new vProportionalLengthConstraint(lines[2], lines[3], 2.0);
  EXPECT_EQ(project.constraints.Count(), 2);
  // Leaving takes the count from two to one, so the constraint is deleted and its destructor
  // clears the link of lines[1]. RemoveLine alone would only unlink.
  lines[0]->LeaveParallel();
  EXPECT_EQ(lines[1]->parallel, nullptr);
  EXPECT_EQ(project.constraints.Count(), 1);
  EXPECT_EQ(project.constraints.First(), proportional);
  // A proportion goes with either of its lines.
  delete lines[3];
  lines.pop_back();
  EXPECT_TRUE(project.constraints.IsEmpty());
  EXPECT_EQ(lines[2]->proportional, nullptr);
}

TEST_F(LineConstraintTest, EqualLengthStartsFromTheEnteredLength) {
  // A local object works here because no line is added that could lead to its deletion; its
  // destructor takes it off the constraint list.
  vEqualLengthConstraint equal;
  // The four values are nonzero, so a field that was not reset would show.
  equal.common = {3, 1, 9.0, 4.0};
  equal.ResetComputed();
  EXPECT_EQ(equal.common.length, 0.0);
  EXPECT_EQ(equal.common.gradient, 0.0);
  EXPECT_EQ(equal.common.axisState, 0);
  equal.measuredLength = 5.0;
  equal.measuredSet = 1;
  // The length 5.0 reaches common only because measuredSet was set along with it.
  equal.ResetComputed();
  EXPECT_EQ(equal.common.length, 5.0);
  EXPECT_EQ(equal.common.lengthKnown, 1);
}

TEST_F(LineConstraintTest, FactTextsNameTheRightMembersAndAssertIntoTheRuleBase) {
  ASSERT_TRUE(g_hookInstalled);
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  std::string error;
  ASSERT_TRUE(LoadRuleFile(RuleBasePath().string(), &error)) << error;

  auto* perpendicular = new vPerpendicularConstraint();
  for (int i = 0; i < 3; ++i) perpendicular->AddLine(lines[static_cast<std::size_t>(i)]);
  const std::string perpendicularFact = "(v130 (v131 " + std::to_string(LineId(0)) + ") (v132 " +
                                        std::to_string(LineId(2)) + ") (v39 0))";
  // Three lines give one fact that names the first and the last; lines[1] does not appear.
  EXPECT_EQ(FactsOf(*perpendicular), std::vector<std::string>{perpendicularFact});

  // A colinear constraint without a parallel group is its own group; the
  // point the two lines share is written once.
  auto* colinear = new vColinearConstraint();
  colinear->AddLine(lines[0]);
  colinear->AddLine(lines[1]);
  colinear->AddPoint(points[1]);
  colinear->AddPoint(points[5]);
  const std::string cid = std::to_string(colinear->Id());
  std::vector<std::string> expected = {"(v105 (v5 " + cid + ") (v53 0) (v107 0))",
                                       "(v109 (v5 " + cid + ") (v105 " + cid +
                                           ")  (v62 0) (v63 0) (v64 0))"};
  // The constraint's own points come first, 1 and 5, then the line ends not yet written: lines[0]
  // runs 0-1 and adds 0, lines[1] runs 1-2 and adds 2.
  for (int p : {1, 5, 0, 2}) {
    expected.push_back("(v140 (v6 " + std::to_string(PointId(p)) + ") (v98 " + cid + "))");
  }
  EXPECT_EQ(FactsOf(*colinear), expected);

  // With a parallel constraint on its last lines, that is its group.
  auto* parallel = new vParallelConstraint();
  parallel->AddLine(lines[1], true);
  parallel->AddLine(lines[3], true);
  // Only lines[1] is in both constraints, and one shared line is enough.
  EXPECT_EQ(GetConstraintFactWriter()->FindParallelGroup(*colinear), parallel);
  const std::vector<std::string> grouped = FactsOf(*colinear);
  ASSERT_FALSE(grouped.empty());
  // The fact that made the constraint its own group is no longer first; the v109 fact is, and it
  // carries the parallel constraint's id.
  EXPECT_EQ(grouped[0], "(v109 (v5 " + cid + ") (v105 " + std::to_string(parallel->Id()) +
                            ")  (v62 0) (v63 0) (v64 0))");

  auto* equal = new vEqualLengthConstraint();
  equal->AddLine(lines[2]);
  equal->AddLine(lines[3]);
  equal->measuredSet = 1;
  EXPECT_EQ(FactsOf(*equal), std::vector<std::string>{"(v111 (v5 " + std::to_string(equal->Id()) +
                                                      ") (v106 1))"});

  // A proportion with one line names it twice.
  auto* proportional = new vProportionalLengthConstraint();
  proportional->ratio = 0.5;
  proportional->AddLine(lines[0]);
  const std::vector<std::string> single = FactsOf(*proportional);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_NE(single[0].find("(v89 " + std::to_string(LineId(0)) + ") (v113 " +
                           std::to_string(LineId(0)) + ")"),
            std::string::npos)
      << single[0];

  // Every text is one the rule base's templates take.
  std::vector<std::string> all;
  for (vConstraint* constraint : project.constraints) {
    // FactsOf returns a copy, so clearing facts on the next call does not touch the texts being
    // gathered.
    for (const std::string& fact : FactsOf(*constraint)) all.push_back(fact);
  }
  // FactsOf has already sent these texts to the rule base, so it is loaded anew before they are
  // asserted one by one; seen skips repeats.
  ClearRuleEngine();
  ASSERT_TRUE(LoadRuleFile(RuleBasePath().string(), &error)) << error;
  std::set<std::string> seen;
  for (const std::string& fact : all) {
    if (seen.insert(fact).second) {
      EXPECT_TRUE(AssertFactString(fact)) << fact;
    }
  }
  EXPECT_EQ(log.str(), "");
  RedirectLogStream(nullptr);
}

TEST_F(LineConstraintTest, DeletingTheLastPointOfAColinearPairDeletesTheConstraint) {
  auto* colinear = new vColinearConstraint();
  colinear->AddLine(lines[0]);
  colinear->AddPoint(points[5]);
  EXPECT_EQ(colinear->IsIncomplete(), 0);
  // One line and one point are just enough for a colinear constraint. Without the point the count
  // is one, so the constraint goes with it and lets go of lines[0].
  delete points[5];
  points.pop_back();
  EXPECT_TRUE(project.constraints.IsEmpty());
  EXPECT_EQ(lines[0]->colinear, nullptr);
}

}  // namespace

}  // namespace line_constraint_test
