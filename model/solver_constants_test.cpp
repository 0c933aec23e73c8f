#include "model/solver_constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/test_support.h"

namespace solver_constants_test {

namespace {

using C = vSolverConstants;
namespace tt = tsy::testing;

// The file's layout written out independently of the reader: the position (1
// to 54) of every value that lands in a constant.
struct IntPlace {
  int position;
  std::int32_t C::*member;
};
struct DoublePlace {
  int position;
  double C::*member;
};

const std::vector<IntPlace> kIntPlaces = {
    {3, &C::logAppend},       {4, &C::optimise},       {5, &C::minimiserTrace},
    {6, &C::reservedSwitch},  {7, &C::resectionTrace}, {8, &C::resectionSearchSize},
};

const std::vector<DoublePlace> kDoublePlaces = {
    {9, &C::resectionAcceptance},      {11, &C::minimiserTolerance},
    {12, &C::resectionTolerance},      {13, &C::unusedWeight},
    {15, &C::circleRatioTolerance},    {16, &C::freeFormTolerance},
    {17, &C::snapTolerance},           {18, &C::circleToolFinalTolerance},
    {19, &C::circleToolTolerance},     {20, &C::circleFitRadiusScale},
    {21, &C::rayParallelLimit},        {22, &C::vanishingFitTolerance},
    {23, &C::curveDistanceTolerance},  {24, &C::curveSineTolerance},
    {26, &C::markWeightAddend},        {27, &C::markWeightFactor},
    {28, &C::circleWeightFactor},      {29, &C::edgeLengthFactor},
    {30, &C::planeWeightAddend},       {31, &C::planeWeightFactor},
    {32, &C::perpendicularWeight},     {33, &C::axisLineWeight1},
    {34, &C::axisLineWeight2},         {35, &C::rotationScaleAddend},
    {36, &C::rotationScaleFactor},     {38, &C::focalVanishingLimit},
    {39, &C::vpAreaLimit1},            {40, &C::vpAreaLimit2},
    {41, &C::vpLengthLimit1},          {42, &C::vpLengthLimit2},
    {43, &C::vpDistanceLimit1},        {44, &C::vpDistanceLimit2},
    {45, &C::vpConvergenceLimit1},     {46, &C::vpConvergenceLimit2},
    {47, &C::vpConvergenceLimit3},     {48, &C::vpConvergenceLimit4},
    {49, &C::areaClassLimit1},         {50, &C::areaClassLimit2},
    {51, &C::spreadClassLimit1},       {52, &C::spreadClassLimit2},
    {53, &C::pairAreaLimit1},          {54, &C::pairAreaLimit2},
};

const int kMarkerPositions[5] = {1, 10, 14, 25, 37};

// Distinct values that no default has: integers 100 + position, reals
// position + 0.25 (some in exponent form).
std::int32_t IntValue(int position) { return 100 + position; }
double DoubleValue(int position) { return position + 0.25; }

std::string Token(int position, int wrongMarkerGroup) {
  for (int group = 0; group < 5; ++group) {
    if (kMarkerPositions[group] == position) {
      return std::to_string(kSolverConstantMarkers[group] + (group == wrongMarkerGroup ? 1 : 0));
    }
  }
  if (position == 2) return "-2147483648";  // read and ignored: any integer will do
  if (position <= 8) return std::to_string(IntValue(position));
  if (position % 3 == 0) return std::to_string(position) + ".25e+000";
  return std::to_string(position) + ".25";
}

// The first `count` values of a whole file, groups on lines of their own (CR
// LF line ends, blanks of any length between).
std::string ConstantsText(int count, int wrongMarkerGroup = -1) {
  std::string text;
  for (int position = 1; position <= count; ++position) {
    const bool opensGroup = position == 10 || position == 14 || position == 25 || position == 37;
    if (position > 1) text += opensGroup ? "\r\n" : (position % 2 ? "  " : "\t");
    text += Token(position, wrongMarkerGroup);
  }
  return text + "\r\n";
}

class SolverConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  static void Restore() {
    g_solverConstants = vSolverConstants{};
    g_curveTolerance[0] = kDefaultCurveDistanceTolerance;
    g_curveTolerance[1] = kDefaultCurveSineTolerance;
  }

  bool ReadText(const std::string& text) {
    tt::WriteFile(dir_ / "fact.dat", text);
    return ReadSolverConstants((dir_ / "fact.dat").string());
  }

  // Every value at a position up to `readUpTo` holds the file's value, every
  // later one its default.
  static void ExpectReadUpTo(int readUpTo) {
    const vSolverConstants defaults;
    for (const auto& place : kIntPlaces) {
      const std::int32_t expected =
          place.position <= readUpTo ? IntValue(place.position) : defaults.*place.member;
      EXPECT_EQ(g_solverConstants.*place.member, expected) << "value " << place.position;
    }
    for (const auto& place : kDoublePlaces) {
      const double expected =
          place.position <= readUpTo ? DoubleValue(place.position) : defaults.*place.member;
      EXPECT_EQ(g_solverConstants.*place.member, expected) << "value " << place.position;
    }
  }

  tt::ScratchDir dir_;
};

TEST_F(SolverConstantsTest, LayoutOfTheTestCoversEveryValue) {
  EXPECT_EQ(kIntPlaces.size() + kDoublePlaces.size() + 5 + 1, std::size_t{kSolverConstantCount});
}

TEST_F(SolverConstantsTest, FullFileReplacesEveryValue) {
  EXPECT_TRUE(ReadText(ConstantsText(kSolverConstantCount)));
  ExpectReadUpTo(kSolverConstantCount);
  // The tessellation tolerances start from values 23 and 24.
  EXPECT_EQ(g_curveTolerance[0], 23.25);
  EXPECT_EQ(g_curveTolerance[1], 24.25);
}

TEST_F(SolverConstantsTest, ExtraNumbersAfterTheLastAreNotRead) {
  EXPECT_TRUE(ReadText(ConstantsText(kSolverConstantCount) + "1 2 3 oops\n"));
  ExpectReadUpTo(kSolverConstantCount);
}

TEST_F(SolverConstantsTest, ShippedFileHoldsTheBuiltInValues) {
  g_solverConstants.optimise = 0;
  g_solverConstants.pairAreaLimit2 = 1.0;
  EXPECT_TRUE(ReadSolverConstants(tt::SourceDir() / "data" / "fact.dat"));
  EXPECT_EQ(g_solverConstants, vSolverConstants{});
}

TEST_F(SolverConstantsTest, WrongMarkerFailsButTheValuesAreInForce) {
  for (int group = 0; group < 5; ++group) {
    SCOPED_TRACE(group);
    Restore();
    EXPECT_FALSE(ReadText(ConstantsText(kSolverConstantCount, group)));
    ExpectReadUpTo(kSolverConstantCount);
  }
}

TEST_F(SolverConstantsTest, EarlyEndKeepsTheDefaultsOfWhatIsMissing) {
  // Cut before a marker, inside a group, right after the last marker and one
  // value before the end: each is a damaged file.
  for (const int count : {0, 9, 20, 37, 53}) {
    SCOPED_TRACE(count);
    Restore();
    EXPECT_FALSE(ReadText(ConstantsText(count)));
    ExpectReadUpTo(count);
  }
}

TEST_F(SolverConstantsTest, ReadingStopsAtATokenThatIsNotANumberOfItsKind) {
  struct Case {
    int position;
    std::string token;
  };
  const Case cases[] = {
      {30, "abc"},          // not a number
      {8, "2.5"},           // a real where an integer belongs
      {5, "99999999999"},   // an integer beyond 32 bits
      {1, "4711x"},         // a marker with trailing rubbish
      {45, "0,04"},         // a decimal comma
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    Restore();
    std::string text;
    for (int position = 1; position <= kSolverConstantCount; ++position) {
      text += (position == c.position ? c.token : Token(position, -1)) + " ";
    }
    EXPECT_FALSE(ReadText(text));
    ExpectReadUpTo(c.position - 1);
  }
}

TEST_F(SolverConstantsTest, MissingFileKeepsEveryDefault) {
  EXPECT_FALSE(ReadSolverConstants((dir_ / "nowhere" / "fact.dat").string()));
  EXPECT_FALSE(ReadSolverConstants(dir_.Path().string()));  // a folder
  EXPECT_EQ(g_solverConstants, vSolverConstants{});
  EXPECT_EQ(g_curveTolerance[0], kDefaultCurveDistanceTolerance);
}

}  // namespace

}  // namespace solver_constants_test
