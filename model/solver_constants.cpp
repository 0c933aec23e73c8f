/*
 * Walks the file's whitespace-separated tokens in step with a table that gives each place its
 * meaning: a group marker, an ignored integer, or the member of g_solverConstants to overwrite. A
 * value is stored as soon as its token parses, and nothing is rolled back when a later one fails.
 * Markers are only collected on the way and compared once the whole table has been read, so a
 * wrong marker changes the result but not the values.
 */
#include "model/solver_constants.h"

#include <fstream>
#include <limits>
#include <optional>
#include <variant>

#include "platform/number_text.h"

vSolverConstants g_solverConstants;

namespace {

struct Marker {
  int group;  // 0 to 4
};
struct Ignored {};
using Field = std::variant<Marker, Ignored, std::int32_t vSolverConstants::*, double vSolverConstants::*>;

using C = vSolverConstants;

// The file's values in order.
const Field kLayout[kSolverConstantCount] = {
    Marker{0}, Ignored{}, &C::logAppend, &C::optimise, &C::minimiserTrace, &C::reservedSwitch,
    &C::resectionTrace, &C::resectionSearchSize, &C::resectionAcceptance,
    Marker{1}, &C::minimiserTolerance, &C::resectionTolerance, &C::unusedWeight,
    Marker{2}, &C::circleRatioTolerance, &C::freeFormTolerance, &C::snapTolerance,
    &C::circleToolFinalTolerance, &C::circleToolTolerance, &C::circleFitRadiusScale,
    &C::rayParallelLimit, &C::vanishingFitTolerance, &C::curveDistanceTolerance,
    &C::curveSineTolerance,
    Marker{3}, &C::markWeightAddend, &C::markWeightFactor, &C::circleWeightFactor,
    &C::edgeLengthFactor, &C::planeWeightAddend, &C::planeWeightFactor, &C::perpendicularWeight,
    &C::axisLineWeight1, &C::axisLineWeight2, &C::rotationScaleAddend, &C::rotationScaleFactor,
    Marker{4}, &C::focalVanishingLimit, &C::vpAreaLimit1, &C::vpAreaLimit2, &C::vpLengthLimit1,
    &C::vpLengthLimit2, &C::vpDistanceLimit1, &C::vpDistanceLimit2, &C::vpConvergenceLimit1,
    &C::vpConvergenceLimit2, &C::vpConvergenceLimit3, &C::vpConvergenceLimit4,
    &C::areaClassLimit1, &C::areaClassLimit2, &C::spreadClassLimit1, &C::spreadClassLimit2,
    &C::pairAreaLimit1, &C::pairAreaLimit2,
};

std::optional<std::int32_t> ParseInt32(const std::string& token) {
  const auto value = ParseInteger(token);
  // Checked before the cast, so that 99999999999 is refused instead of being narrowed to some
  // other number.
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

// Takes one value of the file; false when the token is not a number of the
// field's kind, which ends the reading with the field unchanged.
bool TakeValue(const Field& field, const std::string& token, std::optional<std::int32_t>* markers) {
  // The field's type selects the overload and so the parser: "2.5" fits a double member but ends
  // the reading at an int32 one.
  struct Visitor {
    const std::string& token;
    std::optional<std::int32_t>* markers;
    bool operator()(Marker marker) const {
      const auto value = ParseInt32(token);
      // Any 32-bit integer passes here; 4712 in group 0 does not stop the reading.
      markers[marker.group] = value;
      return value.has_value();
    }
    bool operator()(Ignored) const { return ParseInt32(token).has_value(); }
    bool operator()(std::int32_t C::*member) const {
      const auto value = ParseInt32(token);
      if (value) g_solverConstants.*member = *value;
      return value.has_value();
    }
    bool operator()(double C::*member) const {
      const auto value = ParseNumber(token);
      if (value) g_solverConstants.*member = *value;
      return value.has_value();
    }
  };
  return std::visit(Visitor{token, markers}, field);
}

}  // namespace

bool ReadSolverConstants(const std::string& path) {
  std::ifstream in(path);
  if (!in.is_open()) return false;
  std::optional<std::int32_t> markers[5];
  std::string token;
  int read = 0;
  for (const Field& field : kLayout) {
    // Only accepted tokens are counted: "abc" at place 30 leaves the count at 29.
    if (!(in >> token) || !TakeValue(field, token, markers)) break;
    ++read;
  }
  // Copied before the failure returns below, so both globals agree even after a damaged file.
  g_curveTolerance[0] = g_solverConstants.curveDistanceTolerance;
  g_curveTolerance[1] = g_solverConstants.curveSineTolerance;
  // A file cut short after its last marker is damaged all the same.
  if (read < kSolverConstantCount) return false;
  for (int group = 0; group < 5; ++group) {
    // An empty optional would compare unequal too.
    if (markers[group] != kSolverConstantMarkers[group]) return false;
  }
  return true;
}
