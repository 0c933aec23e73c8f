/*
 * Keeps one map from tag to maker, created at first use so that registration during static
 * initialisation finds it ready; a second maker replaces the first.
 */
#include "model/curve_trace_registry.h"

#include <map>

namespace {

std::map<int16_t, vCurveTraceMaker>& Makers() {
  static std::map<int16_t, vCurveTraceMaker> makers;
  return makers;
}

}  // namespace

void RegisterCurveTraceMaker(int16_t tag, vCurveTraceMaker maker) {
  if (maker) {
    Makers()[tag] = maker;
  } else {
    Makers().erase(tag);
  }
}

vCurveTraceMaker FindCurveTraceMaker(int16_t tag) {
  const auto found = Makers().find(tag);
  return found == Makers().end() ? nullptr : found->second;
}
