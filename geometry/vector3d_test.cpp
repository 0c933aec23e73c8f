/*
 * Checks the vector and point classes against numbers worked out by hand: arithmetic,
 * normalisation, text, DXF entities and the binary record. Small helpers bring objects into a
 * comparable form, as components within a tolerance, as text from a string buffer or as expected
 * bytes. A tolerance of 0 is passed where the result must match exactly, as after a copy or a
 * load. Tests share only the byte constants and build their own objects. The last one hands the
 * DXF text to an outside reader and is skipped when that Python module is absent.
 */
#include "geometry/vector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/archive.h"
#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace vector3d_test {

namespace {

void ExpectVector(const v3DVector& v, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// Reads through the virtual GetXYZ, so points and candidate points can both be checked.
void ExpectPoint(const v3DObject& p, double x, double y, double z, double tolerance = 1e-12) {
  double px, py, pz;
  p.GetXYZ(px, py, pz);
  EXPECT_NEAR(px, x, tolerance);
  EXPECT_NEAR(py, y, tolerance);
  EXPECT_NEAR(pz, z, tolerance);
}

// A unit vector with exactly these components, not normalised again.
v3DUnitVector Raw(double x, double y, double z) {
  // The fields are written one by one because the value constructor and SetXYZ would both rescale
  // them.
  v3DUnitVector u;
  u.x = x;
  u.y = y;
  u.z = z;
  return u;
}

std::string TextOf(const v3DObject& object) {
  std::stringbuf buffer;
  vTextStream out(&buffer);
  object.Write(out);
  return buffer.str();
}

// A vector is not a v3DObject, so it needs its own overload.
std::string TextOf(const v3DVector& vector) {
  std::stringbuf buffer;
  vTextStream out(&buffer);
  vector.Write(out);
  return buffer.str();
}

// The little-endian bytes of a record word 0 followed by three doubles, put
// together by hand from the IEEE bit patterns.
std::vector<uint8_t> Record(std::vector<std::vector<uint8_t>> doubles) {
  std::vector<uint8_t> bytes = {0x00, 0x00};
  // The doubles are appended in the order given, which must be x, y, z. Three of them make 2 + 3·8
  // = 26 bytes.
  for (const auto& d : doubles) bytes.insert(bytes.end(), d.begin(), d.end());
  return bytes;
}

const std::vector<uint8_t> kZero = {0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> kOne = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
const std::vector<uint8_t> kMinusTwo = {0, 0, 0, 0, 0, 0, 0, 0xC0};
const std::vector<uint8_t> kHalf = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
const std::vector<uint8_t> kTwo = {0, 0, 0, 0, 0, 0, 0, 0x40};

TEST(UnitVector, NormalisesWhenBuiltFromValues) {
  struct Case {
    double x, y, z;
    double ex, ey, ez;
  };
  // The length of (3, 0, 4) is 5 and that of (2, 3, 6) is 7. 1e-100 squares to 1e-200, which a
  // double still holds, so its length stays above zero.
  const Case cases[] = {
      {3, 0, 4, 0.6, 0, 0.8},
      {0, 0, 0, 0, 0, 0},  // a zero vector stays zero
      {0, -2, 0, 0, -1, 0},
      {1e-100, 0, 0, 1, 0, 0},  // tiny but positive length still normalises
      {2, 3, 6, 2.0 / 7, 3.0 / 7, 6.0 / 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    ExpectVector(v3DUnitVector(c.x, c.y, c.z), c.ex, c.ey, c.ez);
    ExpectVector(v3DUnitVector(v3DVector(c.x, c.y, c.z)), c.ex, c.ey, c.ez);
    ExpectVector(MakeUnitVector(v3DVector(c.x, c.y, c.z)), c.ex, c.ey, c.ez);
    // Starts as (1, 0, 0), so the zero case also shows that SetXYZ replaces the default with
    // zeros.
    v3DUnitVector set;
    v3DVector& asVector = set;
    asVector.SetXYZ(c.x, c.y, c.z);  // through the virtual slot
    ExpectVector(set, c.ex, c.ey, c.ez);
  }
  ExpectVector(v3DUnitVector(), 1, 0, 0);
}

TEST(UnitVector, CopyKeepsComponentsAsTheyAre) {
  // A length of 2 exposes any normalising in the copy or the assignment, which would give (1, 0,
  // 0).
  const v3DUnitVector u = Raw(2, 0, 0);
  const v3DUnitVector copy(u);
  ExpectVector(copy, 2, 0, 0, 0);
  v3DUnitVector assigned(0, 1, 0);
  assigned = u;
  ExpectVector(assigned, 2, 0, 0, 0);
}

TEST(UnitVector, NegatedIsUnit) {
  ExpectVector(v3DUnitVector(0, 3, 4).Negated(), 0, -0.6, -0.8);
  ExpectVector(v3DVector(1, -2, 3).Negated(), -1, 2, -3);
}

TEST(UnitVector, Perpendicular) {
  // Makes (0.5, 0, r) a unit vector, as 0.25 + 0.75 = 1. The cases near the threshold use Raw
  // because rounding in a normalisation could move x across 0.5 and change the axis. For (0.5, 0,
  // r), Y × v is (r, 0, -0.5).
  const double r = std::sqrt(0.75);
  struct Case {
    v3DUnitVector v;
    double ex, ey, ez;
  };
  // Expected values are e × v by hand, e = X when |v.x| < 0.5, else Y.
  const Case cases[] = {
      {v3DUnitVector(0, 0, 1), 0, -1, 0},
      {v3DUnitVector(1, 0, 0), 0, 0, -1},
      {v3DUnitVector(-1, 0, 0), 0, 0, 1},
      {v3DUnitVector(0, 1, 0), 0, 0, 1},
      {Raw(0.5, 0, r), r, 0, -0.5},  // |x| = 0.5 already takes Y
      {Raw(-0.5, 0, r), r, 0, 0.5},
      {Raw(0.4999999, 0, std::sqrt(1 - 0.4999999 * 0.4999999)), 0, -1, 0},  // just below: X
      {Raw(0, 0, 0), 0, 0, 0},  // zero in, zero out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
    // Starts with three nonzero components, so anything left over from before the call would show,
    // above all in the zero case.
    v3DUnitVector out(5, 5, 5);
    c.v.Perpendicular(out);
    ExpectVector(out, c.ex, c.ey, c.ez, 1e-12);
  }
  // Any direction: the result is of unit length and at right angles.
  for (const v3DUnitVector& v : {v3DUnitVector(1, 2, 3), v3DUnitVector(-0.3, 0.1, -7),
                                 v3DUnitVector(0.49, -0.8, 0.2)}) {
    // Both axes are covered here. The third direction is given with x = 0.49, but its length is
    // about 0.959, so the stored x is about 0.511 and takes Y.
    v3DUnitVector out;
    v.Perpendicular(out);
    EXPECT_NEAR(out.Length(), 1.0, 1e-12);
    EXPECT_NEAR(v3DVector::Dot(out, v), 0.0, 1e-12);
  }
}

TEST(Vector, Arithmetic) {
  const v3DVector a(1, 2, 3);
  const v3DVector b(-4, 0.5, 2);
  ExpectVector(v3DVector::Sum(a, b), -3, 2.5, 5);
  ExpectVector(a.Minus(b), 5, 1.5, 1);
  ExpectVector(v3DVector::Scaled(2, a), 2, 4, 6);
  ExpectVector(v3DVector::ScaledBy(a, -1), -1, -2, -3);
  ExpectVector(a.Divided(2), 0.5, 1, 1.5);
  EXPECT_DOUBLE_EQ(v3DVector::Dot(a, b), -4 + 1 + 6);
  EXPECT_DOUBLE_EQ(v3DVector(2, 3, 6).Length(), 7);
  EXPECT_DOUBLE_EQ(v3DVector(2, 3, 6).LengthSquared(), 49);
  ExpectPoint(a.PlusPoint(v3DPoint(1, 1, 1)), 2, 3, 4);
  // The operands are left as they were.
  ExpectVector(a, 1, 2, 3, 0);
  ExpectVector(b, -4, 0.5, 2, 0);
}

TEST(Vector, CrossFollowsTheRightHandRule) {
  struct Case {
    v3DVector a, b, expected;
  };
  // The first three cases run through the axes in cyclic order, the fourth swaps the operands of
  // the first, and the last has parallel operands.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Tolerance 0 works because products and differences of small integers are exact in a double.
    ExpectVector(v3DVector::Cross(c.a, c.b), c.expected.x, c.expected.y, c.expected.z, 0);
  }
}

TEST(Vector, NormalizeAndDivideByZero) {
  v3DVector zero;
  zero.Normalize();
  ExpectVector(zero, 0, 0, 0, 0);
  v3DVector v(0, 0, -5);
  v.Normalize();
  ExpectVector(v, 0, 0, -1, 0);
  // Each infinity takes the sign of its numerator, and 0/0 gives NaN. NaN compares unequal even to
  // itself, hence isnan.
  const v3DVector inf = v3DVector(1, -1, 0).Divided(0.0);
  EXPECT_EQ(inf.x, std::numeric_limits<double>::infinity());
  EXPECT_EQ(inf.y, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(inf.z));
}

TEST(Point, ArithmeticWithVectorsAndOtherPositions) {
  const v3DPoint p(1, 2, 3);
  const v3DVector v(0.5, -1, 2);
  ExpectPoint(p.Plus(v), 1.5, 1, 5);
  ExpectPoint(p.MinusAsPoint(v), 0.5, 3, 1);
  ExpectVector(p.Minus(v3DPoint(1, 0, 0)), 0, 2, 3);
  EXPECT_DOUBLE_EQ(p.DistanceTo(v3DPoint(3, 5, 9)), 7);

  v3DCandidatePoint candidate;
  candidate.SetXYZ(4, 6, 3);
  // The candidate binds to the v3DObject overload, since a conversion to a base class is preferred
  // over building a temporary v3DPoint. The differences are 3, 4 and 0, so the distance is 5 in
  // both directions.
  EXPECT_DOUBLE_EQ(p.DistanceTo(candidate), 5);
  EXPECT_DOUBLE_EQ(candidate.DistanceTo(p), 5);
  ExpectVector(candidate.Difference(p), 3, 4, 0);

  v3DPoint copy(candidate);
  ExpectPoint(copy, 4, 6, 3);
  // The source alternates between p and the candidate, so each assignment has to change all the
  // values that differ.
  copy.Assign(p);
  ExpectPoint(copy, 1, 2, 3);
  copy.AssignFrom(candidate);
  ExpectPoint(copy, 4, 6, 3);
  ExpectVector(v3DVector(candidate), 4, 6, 3);
}

TEST(CandidatePoint, StartsCleared) {
  const v3DCandidatePoint c;
  EXPECT_EQ(c.line, nullptr);
  EXPECT_EQ(c.raySurface, nullptr);
  EXPECT_EQ(c.lineParam, 0.0);
  EXPECT_EQ(c.itemParam, 0.0);
  EXPECT_EQ(c.rayParam, 0.0);
}

TEST(TextForm, SixSignificantDigitsSeparatedByBlanks) {
  struct Case {
    double x, y, z;
    const char* text;
  };
  // Default notation turns to an exponent when it is below -4 or reaches the precision of 6. So
  // 1e7 and -1.5e-5 are written with exponents, while 123456.7 rounds to 123457 and stays plain.
  const Case cases[] = {
      {1, 2.5, -3, "1 2.5 -3"},
      {0.1234567, 0, 0, "0.123457 0 0"},
      {1e7, -1.5e-5, 123456.7, "1e+07 -1.5e-05 123457"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextOf(v3DPoint(c.x, c.y, c.z)), c.text);
    EXPECT_EQ(TextOf(v3DVector(c.x, c.y, c.z)), c.text);
    v3DCandidatePoint candidate;
    candidate.SetXYZ(c.x, c.y, c.z);
    EXPECT_EQ(TextOf(candidate), c.text);
  }
}

TEST(Coordinates, AreSinglePrecision) {
  const vFloat3 f = v3DPoint(0.1, -2.5, 1e10).Coordinates();
  EXPECT_EQ(f.x, 0.1f);
  // 0.1 has no exact binary form, and its float and double roundings differ. The inequality shows
  // that the value really was narrowed.
  EXPECT_NE(static_cast<double>(f.x), 0.1);
  EXPECT_EQ(f.y, -2.5f);
  EXPECT_EQ(f.z, 1e10f);
}

TEST(VectorRecord, GoldenBytes) {
  vArchive out;
  v3DVector(1, -2, 0.5).Serialize(out);
  // Comparing whole byte strings catches a change in field order, width or byte order.
  EXPECT_EQ(out.Bytes(), Record({kOne, kMinusTwo, kHalf}));
  EXPECT_EQ(out.Bytes().size(), 26u);

  // A unit vector writes the same record form.
  vArchive unit;
  v3DUnitVector(0, 0, 1).Serialize(unit);
  EXPECT_EQ(unit.Bytes(), Record({kZero, kZero, kOne}));
}

TEST(VectorRecord, LoadsAndIgnoresTheVersion) {
  std::vector<uint8_t> bytes = Record({kHalf, kOne, kMinusTwo});
  // The low byte comes first, so the version word now reads as 7.
  bytes[0] = 7;  // a version we do not know is read over
  vArchive in(bytes);
  v3DVector v;
  v.Serialize(in);
  ExpectVector(v, 0.5, 1, -2, 0);
  EXPECT_TRUE(in.AtEnd());
}

TEST(VectorRecord, UnitVectorIsNormalisedAfterLoading) {
  // The stored vector has length 2, so a load without normalising would give (0, 2, 0).
  vArchive in(Record({kZero, kTwo, kZero}));
  v3DUnitVector u;
  u.Serialize(in);
  ExpectVector(u, 0, 1, 0, 0);
}

TEST(VectorRecord, ShortRecordIsAnErrorAndLeavesTheVector) {
  std::vector<uint8_t> bytes = Record({kHalf, kOne, kMinusTwo});
  // With one byte gone, the version, x and y can still be read in full and only z falls short. The
  // starting values 9, 8, 7 differ from the record's, so a partly updated vector would show.
  bytes.pop_back();
  vArchive in(bytes);
  v3DVector v(9, 8, 7);
  EXPECT_THROW(v.Serialize(in), vArchiveError);
  ExpectVector(v, 9, 8, 7, 0);
}

TEST(Dxf, PointAndLineText) {
  std::stringbuf buffer;
  vDxfStream out(&buffer);
  // Set once and used by both entities, since the layer belongs to the stream and not to the
  // object written.
  out.SetLayer("Walls");
  v3DPoint(1, 2.5, -3).ExportDxfPoint(out);
  v3DVector(0.1234567, 0, 4).ExportDxf(out);
  EXPECT_EQ(buffer.str(),
            "     0\nPOINT\n     8\nWalls\n 10\n1\n 20\n2.5\n 30\n-3\n"
            "     0\nLINE\n     8\nWalls\n 10\n0\n 20\n0\n 30\n0\n 11\n0.123457\n 21\n0\n 31\n4\n");
}

TEST(Dxf, IndependentReaderAcceptsPointsAndLines) {
  if (!tsy::testing::HasPythonModule("ezdxf")) {
    GTEST_SKIP() << "python3-ezdxf is not installed; the DXF text is not checked by a reader";
  }
  std::stringbuf buffer;
  vDxfStream out(&buffer);
  // Written before SetLayer, so this point takes the layer the stream starts with.
  v3DPoint(1, 2.5, -3).ExportDxfPoint(out);
  out.SetLayer("Model");
  v3DCandidatePoint candidate;
  // These values put exponent notation into the file, so the reader has to accept that form too.
  candidate.SetXYZ(1e7, -1.5e-5, 0);
  candidate.ExportDxfPoint(out);
  v3DVector(0.1234567, -8, 4).ExportDxf(out);
  v3DUnitVector(0, 0, 1).ExportDxf(out);

  tsy::testing::ScratchDir dir;
  const auto path = dir / "values.dxf";
  // The buffer holds bare entities, so they are wrapped before the reader gets the file.
  tsy::testing::WriteFile(path, tsy::testing::WrapDxfEntities(buffer.str()));
  const tsy::testing::CommandResult read = tsy::testing::ReadDxfEntities(path);
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // The expected output names the entity types in the order written. Coordinates are compared in
  // the text test above.
  EXPECT_EQ(read.output, "POINT\nPOINT\nLINE\nLINE\n");
}

}  // namespace

}  // namespace vector3d_test
