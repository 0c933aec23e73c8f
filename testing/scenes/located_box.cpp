/*
 * Enters points with computed coordinates and builds boxes from them, without running a
 * calculation. AddBoxFaces makes eight points through LocatedPoint and shares each among the three
 * faces that meet there, so neighbouring faces join at the same points.
 */
#include "testing/scenes/located_box.h"

#include "model/axis_state_coord.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/point.h"
#include "model/point_position.h"

namespace tsy::testing {

vPoint* LocatedPoint(const v3DPoint& at) {
  auto* point = new vPoint(NextId(g_pointIdCounter));
  point->GetPosition(0)->SetCoordFromPoint(at, kAxisComputed);
  return point;
}

// Each coordinate of low must be below that of high: swapping one axis would turn the winding
// inward.
std::array<vFace*, 6> AddBoxFaces(vObject* owner, const v3DPoint& low, const v3DPoint& high,
                                  const std::array<vLibraryMaterial*, 6>& materials) {
  // Corner k takes the high x when bit 0 is set, the high y for bit 1 and
  // the high z for bit 2.
  vPoint* corner[8];
  for (int k = 0; k < 8; ++k) {
    corner[k] = LocatedPoint(v3DPoint((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y,
                                      (k & 4) ? high.z : low.z));
  }
  // The rows follow BoxSide, which also indexes materials. Row 0 has bit 2 clear in 0, 2, 3 and 1,
  // so it is the low z side.
  const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::array<vFace*, 6> faces{};
  for (int s = 0; s < 6; ++s) {
    const int* c = sides[s];
    faces[s] = new vFace(1, 1, 1, corner[c[0]], corner[c[1]], corner[c[2]], corner[c[3]], owner);
    faces[s]->material = materials[static_cast<std::size_t>(s)];
  }
  return faces;
}

}  // namespace tsy::testing
