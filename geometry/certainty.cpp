#include "geometry/certainty.h"

#include <cmath>

namespace {

// Below this a certainty is taken as a firm "no".
constexpr double kVetoBelow = 0.001;
// Above this sum both are as good as certain.
constexpr double kCertainAbove = 1.999;

}  // namespace

vCertainty vCertainty::Assign(const vCertainty& other) {
  value = other.value;
  return *this;
}

vCertainty vCertainty::Combine(const vCertainty& a, const vCertainty& b) {
  if (a.value < kVetoBelow || b.value < kVetoBelow) return vCertainty(0.0);
  const double sum = a.value + b.value;
  if (sum > kCertainAbove) return vCertainty(1.0);
  return vCertainty(std::pow(a.value * b.value, 1.0 - sum / 2.0));
}
