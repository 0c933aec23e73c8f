/*
 * Keeps one map from record code to maker for each maker type, so the same code in two families
 * cannot collide; the public functions only choose the map.
 */
#include "model/record_registry.h"

#include <map>

namespace {

template <class Maker>
std::map<int16_t, Maker>& Makers() {
  // Built on first use, so makers may register during static initialisation, whatever the order of
  // the source files.
  static std::map<int16_t, Maker> makers;
  return makers;
}

template <class Maker>
void Register(int16_t code, Maker maker) {
  if (maker) {
    // Registering a code again replaces its earlier maker.
    Makers<Maker>()[code] = maker;
  } else {
    Makers<Maker>().erase(code);
  }
}

template <class Maker>
Maker Find(int16_t code) {
  const auto found = Makers<Maker>().find(code);
  return found == Makers<Maker>().end() ? nullptr : found->second;
}

}  // namespace

void RegisterCurveObjectMaker(int16_t code, vCurveObjectMaker maker) { Register(code, maker); }
void RegisterConstraintMaker(int16_t code, vConstraintMaker maker) { Register(code, maker); }
void RegisterPlaneObjectMaker(int16_t code, vPlaneObjectMaker maker) { Register(code, maker); }

vCurveObjectMaker FindCurveObjectMaker(int16_t code) { return Find<vCurveObjectMaker>(code); }
vConstraintMaker FindConstraintMaker(int16_t code) { return Find<vConstraintMaker>(code); }
vPlaneObjectMaker FindPlaneObjectMaker(int16_t code) { return Find<vPlaneObjectMaker>(code); }
