/*
 * Checks how a frame is built from a normal and how it is stored. Construction is compared with
 * fixed axes and with the general properties of a right-handed orthonormal frame. Record tests
 * assemble bytes by hand from word and double constants, so they pin the layout independently of
 * the storing code.
 */
#include "geometry/frame3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/archive.h"

namespace frame3d_test {

namespace {

// A tolerance of 0 demands exact equality, used for values that should be copied untouched.
void ExpectVector(const v3DVector& v, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// Eight little-endian bytes of the doubles the records use.
const std::vector<uint8_t> kZero = {0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> kOne = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
const std::vector<uint8_t> kTwo = {0, 0, 0, 0, 0, 0, 0, 0x40};
const std::vector<uint8_t> kMinusThree = {0, 0, 0, 0, 0, 0, 0x08, 0xC0};

std::vector<uint8_t> Words(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& p : parts) bytes.insert(bytes.end(), p.begin(), p.end());
  return bytes;
}

// Opens the frame record and again each of the four vectors inside it.
const std::vector<uint8_t> kWord0 = {0, 0};

TEST(Frame, DefaultIsTheModelFrame) {
  const v3DFrame f;
  ExpectVector(v3DVector(f.origin), 0, 0, 0, 0);
  ExpectVector(f.xAxis, 1, 0, 0, 0);
  ExpectVector(f.yAxis, 0, 1, 0, 0);
  ExpectVector(f.zAxis, 0, 0, 1, 0);
}

TEST(Frame, BuiltOnANormal) {
  const v3DFrame f(v3DPoint(1, 2, 3), v3DUnitVector(0, 0, 1));
  ExpectVector(v3DVector(f.origin), 1, 2, 3, 0);
  // With z = (0, 0, 1) and x = (0, -1, 0), z × x gives y = (1, 0, 0).
  ExpectVector(f.xAxis, 0, -1, 0);
  ExpectVector(f.yAxis, 1, 0, 0);
  ExpectVector(f.zAxis, 0, 0, 1, 0);

  const v3DFrame g(v3DPoint(), v3DUnitVector(1, 0, 0));
  ExpectVector(g.xAxis, 0, 0, -1);
  ExpectVector(g.yAxis, 0, 1, 0);
}

TEST(Frame, AnyNormalGivesARightHandedOrthonormalFrame) {
  for (const v3DUnitVector& n : {v3DUnitVector(1, 2, 3), v3DUnitVector(-0.2, 0.9, 0.1),
                                 v3DUnitVector(0.6, 0, -0.8), v3DUnitVector(0, -1, 0)}) {
    SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z);
    const v3DFrame f(v3DPoint(), n);
    EXPECT_NEAR(f.xAxis.Length(), 1, 1e-12);
    EXPECT_NEAR(f.yAxis.Length(), 1, 1e-12);
    EXPECT_NEAR(v3DVector::Dot(f.xAxis, f.zAxis), 0, 1e-12);
    EXPECT_NEAR(v3DVector::Dot(f.yAxis, f.zAxis), 0, 1e-12);
    EXPECT_NEAR(v3DVector::Dot(f.xAxis, f.yAxis), 0, 1e-12);
    // Only a right-handed frame gives x × y = z; a left-handed one would give -z. The product has
    // length 1, so the comparison also needs n to have been normalised when constructed.
    const v3DVector z = v3DVector::Cross(f.xAxis, f.yAxis);
    ExpectVector(z, n.x, n.y, n.z);
  }
}

TEST(Frame, NormalIsTakenAsGiven) {
  // Setting the fields one by one avoids the normalising constructor.
  v3DUnitVector n;
  n.x = 0;
  n.y = 0;
  n.z = 2;  // not of unit length: kept as it is
  const v3DFrame f(v3DPoint(), n);
  ExpectVector(f.zAxis, 0, 0, 2, 0);
  ExpectVector(f.xAxis, 0, -1, 0);
  // z × x has length 2 here, so the y axis is unit only because the frame normalises it.
  ExpectVector(f.yAxis, 1, 0, 0);
}

TEST(FrameRecord, DefaultFrameGoldenBytes) {
  vArchive out;
  v3DFrame().Serialize(out);
  const std::vector<uint8_t> expected =
      Words({kWord0, kWord0, kZero, kZero, kZero, kWord0, kOne, kZero, kZero, kWord0, kZero, kOne,
             kZero, kWord0, kZero, kZero, kOne});
  // The version word plus four vectors of 26 bytes each.
  EXPECT_EQ(out.Bytes().size(), 106u);
  EXPECT_EQ(out.Bytes(), expected);
}

TEST(FrameRecord, LoadingNormalisesTheAxesButNotTheOrigin) {
  const std::vector<uint8_t> bytes =
      Words({kWord0, kWord0, kTwo, kMinusThree, kOne, kWord0, kTwo, kZero, kZero, kWord0, kZero,
             kZero, kMinusThree, kWord0, kZero, kTwo, kZero});
  vArchive in(bytes);
  v3DFrame f;
  f.Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  ExpectVector(v3DVector(f.origin), 2, -3, 1, 0);
  // Each axis is scaled on its own: (2, 0, 0) becomes (1, 0, 0), while the origin keeps its
  // length.
  ExpectVector(f.xAxis, 1, 0, 0, 0);
  ExpectVector(f.yAxis, 0, 0, -1, 0);
  ExpectVector(f.zAxis, 0, 1, 0, 0);
}

TEST(FrameRecord, RoundTrip) {
  const v3DFrame f(v3DPoint(-1.25, 7, 1e6), v3DUnitVector(0.3, -0.4, 2));
  vArchive out;
  // Serialize is not const, so a copy of f is stored.
  v3DFrame(f).Serialize(out);
  vArchive in(out.Bytes());
  v3DFrame g;
  g.Serialize(in);
  ExpectVector(v3DVector(g.origin), -1.25, 7, 1e6, 0);
  ExpectVector(g.xAxis, f.xAxis.x, f.xAxis.y, f.xAxis.z);
  ExpectVector(g.yAxis, f.yAxis.x, f.yAxis.y, f.yAxis.z);
  ExpectVector(g.zAxis, f.zAxis.x, f.zAxis.y, f.zAxis.z);
}

TEST(FrameRecord, ShortRecordIsAnErrorAndLeavesTheFrame) {
  vArchive out;
  v3DFrame(v3DPoint(1, 2, 3), v3DUnitVector(1, 0, 0)).Serialize(out);
  std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_GT(bytes.size(), 3u);
  // The cut falls in the last double of the z axis, when the origin and the other axes have
  // already been read.
  bytes.erase(bytes.end() - 3, bytes.end());
  vArchive in(bytes);
  v3DFrame f;
  EXPECT_THROW(f.Serialize(in), vArchiveError);
  ExpectVector(v3DVector(f.origin), 0, 0, 0, 0);
  ExpectVector(f.xAxis, 1, 0, 0, 0);
  ExpectVector(f.zAxis, 0, 0, 1, 0);
}

}  // namespace

}  // namespace frame3d_test
