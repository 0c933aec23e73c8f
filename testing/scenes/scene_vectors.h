#pragma once
// Between the synthetic scenes' vectors and the model's points and vectors,
// for the test rigs that enter a scene's shapes in a project.

#include "geometry/vector3d.h"
#include "testing/scenes/scene_math.h"

namespace tsy::testing {

inline Vec3 ToVec(const v3DPoint& p) { return {p.x, p.y, p.z}; }
inline Vec3 ToVec(const v3DVector& v) { return {v.x, v.y, v.z}; }
inline v3DPoint ToModel(const Vec3& v) { return v3DPoint(v.x, v.y, v.z); }

}  // namespace tsy::testing
