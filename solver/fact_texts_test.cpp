// The fact texts: each template printed exactly, 16-bit slots as their low
// 16 bits, ids in full where the rule base needs them, reals in exponent
// notation whatever the locale.

#include "solver/fact_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>

namespace fact_texts_test {

namespace {

// Numbers the eighteen codes 1 to 18 in the order the photo facts print them, so a code in the
// wrong slot shows as a number out of sequence. Tilt holds 14, 15 and 16, which must appear in
// v25, v29 and v30.
vPhotoFactCodes CountingCodes() {
  vPhotoFactCodes c;
  c.axisStatus[0] = 1;
  c.axisStatus[1] = 2;
  c.axisStatus[2] = 3;
  c.pointMode[0] = 4;
  c.pointMode[1] = 5;
  c.pointMode[2] = 6;
  c.grade[0] = 7;
  c.grade[1] = 8;
  c.grade[2] = 9;
  c.pairGrade[0] = 10;
  c.pairGrade[1] = 11;
  c.pairGrade[2] = 12;
  c.smallestGrade = 13;
  c.tilt[0] = 14;
  c.tilt[1] = 15;
  c.tilt[2] = 16;
  c.spreadClass = 17;
  c.areaClass = 18;
  return c;
}

struct TextCase {
  const char* name;
  // Filled in while the table is built, so all templates are printed before the first comparison.
  // A logic_error from Format would end the test there, with no case compared.
  std::string text;
  const char* expected;
};

// The values within a case differ, so two swapped arguments change the text. The photo's own
// arguments are 99 and 101 to 106 to stay clear of the codes 1 to 18.
TEST(FactTexts, EveryTemplateWithDistinctValues) {
  vLineFactValues line;
  line.lineId = 1;
  line.ownerId = 2;
  line.firstEndId = 3;
  line.secondEndId = 4;
  line.axisKind = 5;
  line.sensed = 6;
  line.plainLine = 7;
  line.planeKind = 8;
  line.key = 9;
  line.lengthKnown = 10;
  line.directionFactorSet = 11;
  line.parallelGroupId = 12;
  line.equalLengthId = 13;
  line.proportionalId = 14;
  line.colinearId = 15;
  line.inPerpendicular = 16;
  const TextCase cases[] = {
      {"start", StartFactText(), "(v0 (v1 0) (v2 0) (v3 0))"},
      {"object frame", ObjectFrameFactText(1, 2, 3, 4, 5, 6, 7, 8, 9),
       "(v42 (v5 1) (v43 2) (v44 3) (v45 4) (v46 5) (v47 6) (v48 7) (v49 8) (v50 0) (v51 0) "
       "(v52 0) (v53 9))"},
      {"grid", GridFactText(1, 2, 3, 4, 5, 6, 7),
       "(v135 (v5 1) (v43 2) (v44 3) (v46 0) (v116 4)  (v62 0) (v63 0) (v64 0)  (v141 5) "
       "(v142 6) (v139 7))"},
      {"calibration grid", CalibrationGridFactText(1), "(v133 (v5 1) (v143 0))"},
      {"position", PositionFactText(1, 2, 3, 4, 5, 6),
       "(v6 (v5 1) (v46 2) (v62 3) (v63 4) (v64 5) (v61 6) (v69 1) (v65 0) (v66 0) (v67 0) "
       "(v68 0))"},
      {"object point", ObjectPointFactText(1, 2, 3, 4, 5),
       "(v83 (v6 1) (v42 2) (v62 3) (v63 4) (v64 5))"},
      {"grid point", GridPointFactText(1, 2, 3, 4), "(v136 (v6 1) (v135 2) (v137 3) (v138 4))"},
      {"line", LineFactText(line),
       "(v89 (v5 1) (v42 2) (v92 3) (v93 4)   (v90 5) (v101 6) (v88 7) (v91 8)   (v46 9) "
       "(v94 10) (v100 11)   (v95 0) (v99 0)   (v96 12) (v97 13) (v84 14)   (v98 15) (v130 16))"},
      {"perpendicular", PerpendicularFactText(1, 2), "(v130 (v131 1) (v132 2) (v39 0))"},
      {"parallel", ParallelFactText(1), "(v105 (v5 1) (v53 0) (v107 0))"},
      {"colinear", ColinearFactText(1, 2), "(v109 (v5 1) (v105 2)  (v62 0) (v63 0) (v64 0))"},
      {"colinear point", ColinearPointFactText(1, 2), "(v140 (v6 1) (v98 2))"},
      {"equal length", EqualLengthFactText(1, 2), "(v111 (v5 1) (v106 2))"},
      {"proportional", ProportionalLengthFactText(0.5, 2, 3),
       "(v112 (v117 5.000000e-01) (v89 2) (v113 3))"},
      {"plane", PlaneFactText(1, 2, 3), "(v123 (v5 1) (v90 2) (v115 3) (v53 0))"},
      {"point on plane", PointOnPlaneFactText(1, 2), "(v120 (v6 1) (v124 2) (v39 0))"},
      {"line in plane", LineInPlaneFactText(1, 2), "(v126 (v89 1) (v124 2))"},
      {"plane estimated", PlaneEstimatedFactText(1), "(v118 (v5 1) (v39 0))"},
      {"photo", PhotoFactText(101, 102, 103, 99, 104, 105, 106, CountingCodes()),
       "(v4 (v5 101)  (v6 102)  (v7 103)  (v8 99)  (v9 104)  (v10 105)  (v11 106)  (v12 1)  "
       "(v13 2)  (v14 3)  (v15 4)  (v16 5)  (v17 6)  (v18 7)  (v19 8)  (v20 9)  (v21 10)  "
       "(v22 11)  (v23 12)  (v24 13)  (v25 14) (v29 15) (v30 16)  (v26 17)  (v27 18) (v28 0))"},
      {"photo status", PhotoStatusFactText(101, CountingCodes()),
       "(v38 (v5 101) (v39 0)  (v12 1)  (v13 2)  (v14 3)  (v15 4)  (v16 5)  (v17 6)  (v18 7)  "
       "(v19 8)  (v20 9)  (v21 10)  (v22 11)  (v23 12)  (v24 13)  (v25 14) (v29 15) (v30 16)  "
       "(v26 17) (v27 18))"},
      {"photo pair", PhotoPairFactText(1, 2, 3, 4), "(v32 (v33 1)  (v34 2) (v35 3) (v36 4))"},
      {"face", FaceFactText(1, 2, 3, 4, 5),
       "(v114 (v5 1) (v42 2) (v90 3) (v91 4) (v115 0) (v53 0) (v116 5))"},
      {"opposite sides", OppositeSidesFactText(1, 2), "(v134 (v131 1) (v132 2))"},
      {"face boundary", FaceBoundaryFactText(1, 2), "(v127 (v114 1) (v89 2))"},
      {"point changed", PointChangedFactText(1), "(v77 (v5 1) (v78 2) (v39 0))"},
      {"triangulate", TriangulateFactText(1, 2, 3, 4), "(triangulate 1 2 3 0 4)"},
  };
  // A mismatch does not stop the loop, and the name tells which template failed.
  for (const TextCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// The word slots keep their low 16 bits, signed; the id slots keep all 32.
TEST(FactTexts, WordSlotsPrintTheirLow16BitsAndIdSlotsPrintInFull) {
  // The id and the key print whole, even at the largest int32_t and below zero. The word slots
  // wrap: 65537 is 65536 + 1 and prints 1, 32768 prints -32768, 65535 prints -1.
  EXPECT_EQ(PositionFactText(2147483647, -7, 65537, 32768, -1, 65535),
            "(v6 (v5 2147483647) (v46 -7) (v62 1) (v63 -32768) (v64 -1) (v61 -1) (v69 1) (v65 0) "
            "(v66 0) (v67 0) (v68 0))");
  // v116 must not be cut to a word: that would have printed 70000 - 65536 = 4464.
  EXPECT_EQ(GridFactText(40000, 50000, 0, 70000, 1, 0, 1),
            "(v135 (v5 40000) (v43 50000) (v44 0) (v46 0) (v116 70000)  (v62 0) (v63 0) (v64 0)  "
            "(v141 1) (v142 0) (v139 1))");
  // The smallest int32_t is written as a difference because the literal 2147483648 does not fit a
  // 32-bit int.
  EXPECT_EQ(TriangulateFactText(-2147483647 - 1, 40000, 1, 70000),
            "(triangulate -2147483648 40000 1 0 70000)");
}

TEST(FactTexts, ProportionalLengthPrintsTheRatioInExponentNotationAndTheLastLineInFull) {
  EXPECT_EQ(ProportionalLengthFactText(2.0, 1, 2), "(v112 (v117 2.000000e+00) (v89 1) (v113 2))");
  // A 16-bit slot would have printed -25536.
  EXPECT_EQ(ProportionalLengthFactText(1.0, 3, 40000),
            "(v112 (v117 1.000000e+00) (v89 3) (v113 40000))");
  // Six digits after the point means rounding, not cutting: 1.23456789 becomes 1.234568.
  EXPECT_EQ(ProportionalLengthFactText(-1234.56789, 1, 2),
            "(v112 (v117 -1.234568e+03) (v89 1) (v113 2))");
  // The exponent has at least two digits and takes a third when it needs one.
  EXPECT_EQ(ProportionalLengthFactText(1e-300, 1, 2),
            "(v112 (v117 1.000000e-300) (v89 1) (v113 2))");
  EXPECT_EQ(ProportionalLengthFactText(0.0, 1, 2), "(v112 (v117 0.000000e+00) (v89 1) (v113 2))");
}

TEST(FactTexts, RatioThatIsNoNumberGivesNoText) {
  // All three inputs are turned away before Format runs; otherwise v117 would carry nan or inf.
  EXPECT_EQ(ProportionalLengthFactText(std::nan(""), 1, 2), "");
  EXPECT_EQ(ProportionalLengthFactText(std::numeric_limits<double>::infinity(), 1, 2), "");
  EXPECT_EQ(ProportionalLengthFactText(-std::numeric_limits<double>::infinity(), 1, 2), "");
}

// A user's locale that writes numbers with a decimal comma and grouped
// thousands, installed as the program's global one.
class CommaNumbers : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One group size, the character with the value 3, which repeats for the further groups: 1000000
  // would read 1.000.000.
  std::string do_grouping() const override { return "\3"; }
};

TEST(FactTexts, NumbersIgnoreTheUsersLocale) {
  // The new locale owns the facet and deletes it with its last copy, so the test needs no delete.
  // The call returns the locale it replaces, kept here to be put back.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  // Printed while the comma locale is in force. The inputs bring out both of its effects: a stream
  // would write 2,500000e+00 and 1.000.000.
  const std::string text = ProportionalLengthFactText(2.5, 1000000, 2);
  // Put back before the comparison, so that the check and the tests that follow run under the old
  // locale.
  std::locale::global(previous);
  EXPECT_EQ(text, "(v112 (v117 2.500000e+00) (v89 1000000) (v113 2))");
}

}  // namespace

}  // namespace fact_texts_test
