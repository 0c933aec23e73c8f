#pragma once
// Stand-ins for the curve objects and traces of the layer above the model:
// they answer every operation trivially, so that a model or solver test
// overrides only what it looks at.

#include <cstdint>

#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/entity_lists.h"

namespace tsy::testing {

class StandInCurveObject : public vCurveObject {
 public:
  // Unlisted, the object stays out of the project's curve list, so that a
  // test may keep it as a member without the project deleting it.
  explicit StandInCurveObject(int32_t code = kCodeCurve, bool listed = false) : vCurveObject(code) {
    if (!listed && g_curves) g_curves->Remove(this);
  }
  int16_t PlacePoint(vPointPosition&) override { return 0; }
  int16_t Fit(int32_t) override { return 0; }
  void ClearAccumulators() override {}
  void AddShapes(vLinkedList<vShape3d>&, int32_t) override {}
  vPlane* GetPlane(int32_t, vPlane&) override { return nullptr; }
  int16_t IsHeld(int32_t) override { return 0; }
  int16_t IsFitted(int32_t) override { return 0; }
  void Merge(vCurveObject*, int32_t) override {}
  void ResetSolution() override {}
  void Serialize(vArchive&) override {}
  v3DVector* TangentAt(int32_t, const v3DPoint&, v3DVector&) override { return nullptr; }
  int16_t IsEmpty() override { return 0; }
};

class StandInCurveTrace : public vCurveTrace {
 public:
  explicit StandInCurveTrace(vProjectImage* photo = nullptr) : vCurveTrace(photo) {}
  vCurve2d* GetCurve(int32_t) override { return nullptr; }
  void Refit(int32_t) override {}
  void Serialize(vArchive&, vProjectImage*) override {}
};

}  // namespace tsy::testing
