#include "geometry/point_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "geometry/direction2d.h"
#include "geometry/rect2d.h"

namespace {

// Nothing of ours ever needs a diagonal this long: picture positions are
// fractions of the picture, so every ear of a drawn face is far shorter.
constexpr double kMaxSquaredDiagonal = 9999.0;
// A polygon takes this many points before it reduces itself to its hull.
constexpr int32_t kPointsBeforeReduction = 50;

// Releases the toolkit's triangle list, records included.
void ReleaseToolkitList(ll_list* list) {
  while (ll_count_items(list) > 0) std::free(ll_remove_item(list, LL_FIRST, LL_FIRST));
  ll_delete_list(list);
}

void AppendTriangle(vLinkedList<v2DTriangle>& result, const v2DPoint& p, const v2DPoint& q, const v2DPoint& r) {
  result.AddTail(new v2DTriangle(p, q, r));
}

}  // namespace

// ---- v2DPointList ----

v2DPointList::~v2DPointList() { points_.DeleteAll(); }

void v2DPointList::Export(std::ostream&) const {}

v2DRect v2DPointList::Bounds() const {
  // No refresh here: the only refresh that moves points, the polygon's hull
  // reduction, keeps the extreme points and so leaves the box unchanged.
  v2DRect box;
  for (const v2DPoint* p : points_) box.Extend(*p);
  return box;
}

int32_t v2DPointList::Add(v2DPoint* p) { return points_.AddTail(p); }

void v2DPointList::Refresh() { dirty_ = 0; }

void v2DPointList::RefreshIfDirty() {
  if (dirty_) Refresh();
}

double v2DPointList::Perimeter() {
  RefreshIfDirty();
  double length = 0.0;
  const v2DPoint* previous = nullptr;
  for (const v2DPoint* p : points_) {
    if (previous) length += previous->DistanceTo(*p);
    previous = p;
  }
  return length;
}

double v2DPointList::Area() {
  RefreshIfDirty();
  if (points_.Count() < 3) return 0.0;
  double twice = 0.0;
  const v2DPoint* first = points_.First();
  const v2DPoint* previous = nullptr;
  for (const v2DPoint* p : points_) {
    if (previous) twice += previous->x * p->y - previous->y * p->x;
    previous = p;
  }
  twice += previous->x * first->y - previous->y * first->x;
  return 0.5 * twice;
}

double v2DPointList::AbsArea() { return std::fabs(Area()); }

std::unique_ptr<vLinkedList<v2DTriangle>> v2DPointList::Triangulate() {
  RefreshIfDirty();
  return TriangulatePointList(*this);
}

// ---- v2DPolygon ----

int32_t v2DPolygon::Add(v2DPoint* p) {
  SetDirty(true);
  ++added_;
  const int32_t count = v2DPointList::Add(p);
  if (added_ <= kPointsBeforeReduction) return count;
  MakeConvex();
  return Count();
}

void v2DPolygon::MakeConvex() {
  const v2DPoint centre = PointListCentroid(*this);
  std::vector<std::pair<double, v2DPoint*>> keyed;
  keyed.reserve(static_cast<std::size_t>(Count()));
  while (v2DPoint* p = Points().First()) {
    Points().Remove(p);
    keyed.emplace_back(v2DDirection(FromPoints(*p, centre)).Angle(), p);
  }
  // Points at nearly the same angle may come in either order; a plain stable
  // sort is one such order and keeps the comparison a strict ordering.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : keyed) Points().AddTail(entry.second);
  ConvexHullPointList(*this);
  SetDirty(false);
  added_ = 0;
}

// ---- v2DTriangle ----

v2DTriangle::v2DTriangle(const v2DPoint& p, const v2DPoint& q, const v2DPoint& r) {
  v2DPointList::Add(new v2DPoint(p));
  v2DPointList::Add(new v2DPoint(q));
  v2DPointList::Add(new v2DPoint(r));
}

int32_t v2DTriangle::Add(v2DPoint* p) {
  if (Count() >= 3) return 0;
  return v2DPointList::Add(p);
}

// ---- bridges to the polygon toolkit ----

v2DPoint PointListCentroid(const v2DPointList& list) {
  const int32_t n = list.Count();
  if (n <= 0) return v2DPoint(0.0, 0.0);
  double sx = 0.0;
  double sy = 0.0;
  for (const v2DPoint* p : list.Points()) {
    sx += p->x;
    sy += p->y;
  }
  return v2DPoint(sx / n, sy / n);
}

std::vector<kpl_point_2d> PointListToArray(const v2DPointList& list) {
  std::vector<kpl_point_2d> array;
  array.reserve(static_cast<std::size_t>(list.Count()) + 1);
  for (const v2DPoint* p : list.Points()) array.push_back({p->x, p->y});
  if (array.empty()) return array;
  // A failed rotation has already been reported; the outline then keeps its
  // own order, which every caller can still work with.
  kpl_normalize_poly(KPL_COUNTER_CLOCKWISE, array.data(), static_cast<int32_t>(array.size()));
  array.push_back(array.front());
  return array;
}

std::unique_ptr<vLinkedList<v2DTriangle>> TriangulatePointList(const v2DPointList& list) {
  auto result = std::make_unique<vLinkedList<v2DTriangle>>();
  std::vector<kpl_point_2d> array = PointListToArray(list);
  const int32_t n = list.Count();

  if (ll_list* triangles = ll_create_list()) {
    kpl_decomposepoly(array.data(), n, kMaxSquaredDiagonal, triangles);
    if (ll_count_items(triangles) > 0) {
      ll_set_current(triangles, LL_FIRST);
      for (int32_t i = 0; i < ll_count_items(triangles); ++i) {
        const auto* record = static_cast<const kpl_triag_2d*>(ll_get_item_data(triangles));
        AppendTriangle(*result, v2DPoint(record->corner[0].x, record->corner[0].y),
                       v2DPoint(record->corner[1].x, record->corner[1].y),
                       v2DPoint(record->corner[2].x, record->corner[2].y));
        ll_set_current(triangles, LL_NEXT);
      }
    }
    ReleaseToolkitList(triangles);
  }

  if (result->IsEmpty() && n >= 4) {
    // The toolkit found no ear short enough; the first four points then
    // stand in for the outline as a quadrilateral.
    std::vector<const v2DPoint*> p;
    for (const v2DPoint* q : list.Points()) {
      p.push_back(q);
      if (p.size() == 4) break;
    }
    AppendTriangle(*result, *p[0], *p[1], *p[2]);
    AppendTriangle(*result, *p[2], *p[3], *p[0]);
  }
  return result;
}

void ConvexHullPointList(v2DPointList& list) {
  int32_t n = list.Count();
  if (n < 4) return;
  // The working array is sized to the list: a polygon reduced only after 50
  // new points can hold a hull of any size before it.
  std::vector<kpl_point_2d> array = PointListToArray(list);
  int32_t hull = 0;
  if (kpl_convexhull(array.data(), &n, &hull) != KPL_OK || hull >= n) return;
  list.Points().DeleteAll();
  for (int32_t i = 0; i < hull; ++i) {
    list.Points().AddTail(new v2DPoint(array[static_cast<std::size_t>(i)].x, array[static_cast<std::size_t>(i)].y));
  }
}
