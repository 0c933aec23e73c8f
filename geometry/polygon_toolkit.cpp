#include "geometry/polygon_toolkit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace {

// Coincidence and orientation tolerance, in the units of the coordinates.
constexpr double kTolerance = 1e-7;
// Start value of the extreme searches: beyond any coordinate of a picture.
constexpr double kHuge = 1.7e200;
// How far beyond the polygon a crossing ray reaches.
constexpr double kRayReach = 1000.0;
// Full turn in the units of kpl_hull_angle: no hull edge reaches it.
constexpr double kFullTurn = 360.0;
// The crossing parameters allow this much beyond an end of a segment.
constexpr double kSegmentEndSlack = 1.0000002;

vPolygonToolkitHost g_defaultHost;
vPolygonToolkitHost* g_host = &g_defaultHost;

// The relative tolerance for comparing a value with w.
double Tol(double w) { return (std::fabs(w) + 1.0) * kTolerance; }

void* AllocateZeroed(std::size_t bytes) {
  void* memory = g_host->Allocate(bytes);
  if (memory) std::memset(memory, 0, bytes);
  return memory;
}

// o(s, r): positive when r lies left of the segment from a to b.
double Orientation(const kpl_point_2d& a, const kpl_point_2d& b, const kpl_point_2d& r) {
  return (b.x - a.x) * (r.y - a.y) - (b.y - a.y) * (r.x - a.x);
}

// The tangent of half the angle whose tangent is s.
double HalfAngleTangent(double s) {
  if (std::fabs(s) <= kTolerance) return 0.0;
  return (std::sqrt(s * s + 1.0) - 1.0) / s;
}

// Index of the corner with the largest x; a later corner wins a tie.
int32_t LargestXCorner(const kpl_point_2d* corners, int32_t n) {
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i) {
    if (corners[i].x >= corners[best].x - Tol(corners[best].x)) best = i;
  }
  return best;
}

// Removes every item from the head, freeing each item's data.
void EmptyList(ll_list* list) {
  while (ll_count_items(list) > 0) std::free(ll_remove_item(list, LL_FIRST, LL_FIRST));
}

// Appends a record and takes it back (freed) when the list cannot hold it.
bool AppendRecord(ll_list* list, void* record, int32_t type) {
  if (ll_add_list_item(list, LL_LAST, record, type) == 1) return true;
  std::free(record);
  return false;
}

kpl_poly_2d* NewVertexRecord(const char* operation) {
  auto* record = static_cast<kpl_poly_2d*>(AllocateZeroed(sizeof(kpl_poly_2d)));
  if (!record) kpl_memory_error(operation);
  return record;
}

kpl_triag_2d* NewTriangleRecord(const char* operation) {
  auto* record = static_cast<kpl_triag_2d*>(AllocateZeroed(sizeof(kpl_triag_2d)));
  if (!record) kpl_memory_error(operation);
  return record;
}

// ---- normalising a polygon ----

int32_t LowestVertex(const kpl_point_2d* points, int32_t n) {
  int32_t lowest = 0;
  double low_x = kHuge;
  double low_y = kHuge;
  for (int32_t i = 0; i < n; ++i) {
    const kpl_point_2d& p = points[i];
    const bool below = p.y < low_y - Tol(low_y);
    const bool level = std::fabs(p.y - low_y) <= Tol(low_y);
    if (below || (level && !(p.x > low_x + Tol(low_x)))) {
      lowest = i;
      low_x = p.x;
      low_y = p.y;
    }
  }
  return lowest;
}

// Rotates the cyclic order so that `start` comes first, through a list of
// vertex records. 0 or 80.
int32_t RotateToFront(kpl_point_2d* points, int32_t n, int32_t start) {
  ll_list* list = ll_create_list();
  if (!list) return KPL_NO_MEMORY;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = (start + k) % n;
    kpl_poly_2d* record = kpl_create_poly_2d();
    if (!record || !AppendRecord(list, record, KPL_TYPE_POLY_2D)) {
      ll_free_list(list);
      return KPL_NO_MEMORY;
    }
    record->index = i;
    record->x = points[i].x;
    record->y = points[i].y;
  }
  ll_set_current(list, LL_FIRST);
  for (int32_t k = 0; k < n; ++k) {
    const auto* record = static_cast<const kpl_poly_2d*>(ll_get_item_data(list));
    points[k] = {record->x, record->y};
    ll_set_current(list, LL_NEXT);
  }
  ll_free_list(list);
  return KPL_OK;
}

// Whether the polygon, lowest vertex first, runs counter-clockwise (y up).
bool IsCounterClockwise(const kpl_point_2d* points, int32_t n) {
  if (n == 3) return Orientation(points[0], points[1], points[2]) > kTolerance;
  // The lowest vertex sees all others within a half turn, so the angles to
  // its two neighbours decide the turning sense.
  const double to_next = kpl_pseudo_angle(points[0], points[1]);
  const double to_previous = kpl_pseudo_angle(points[0], points[n - 1]);
  return to_next < to_previous - Tol(to_previous);
}

// ---- ear clipping ----

struct Box {
  double min_x;
  double min_y;
  double max_x;
  double max_y;

  bool Holds(const kpl_point_2d& p) const {
    return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y;
  }
};

// The box of the three corners, widened by the relative tolerance.
Box EarBox(const kpl_point_2d (&corner)[3]) {
  Box box{kHuge, kHuge, -kHuge, -kHuge};
  for (const kpl_point_2d& c : corner) {
    box.min_x = kpl_min_tol(box.min_x, c.x);
    box.min_y = kpl_min_tol(box.min_y, c.y);
    box.max_x = kpl_max_tol(box.max_x, c.x);
    box.max_y = kpl_max_tol(box.max_y, c.y);
  }
  box.min_x -= Tol(box.min_x);
  box.min_y -= Tol(box.min_y);
  box.max_x += Tol(box.max_x);
  box.max_y += Tol(box.max_y);
  return box;
}

// Whether no other remaining vertex lies inside the ear at position j.
bool EarIsEmpty(const kpl_point_2d* points, const int32_t* index, int32_t last, int32_t prev, int32_t j,
                int32_t next) {
  const kpl_point_2d corner[3] = {points[index[prev]], points[index[j]], points[index[next]]};
  const Box box = EarBox(corner);
  // Copies of a corner (a point entered twice) lie on the ear, not in it,
  // and do not block it.
  auto is_corner = [&](int32_t k) {
    const kpl_point_2d& p = points[index[k]];
    return k == prev || k == j || k == next || kpl_points_equal(p, corner[0]) ||
           kpl_points_equal(p, corner[1]) || kpl_points_equal(p, corner[2]);
  };

  // The full test runs only when some other vertex comes near the ear at all.
  bool near = false;
  for (int32_t k = 0; k <= last && !near; ++k) near = !is_corner(k) && box.Holds(points[index[k]]);
  if (!near) return true;

  for (int32_t k = 0; k <= last; ++k) {
    if (!is_corner(k) && kpl_point_in_triangle(points[index[k]], corner, 3, nullptr)) return false;
  }
  return true;
}

// The position of the ear with the shortest diagonal below max_diagonal, or
// -1 when there is none.
int32_t ShortestEar(kpl_point_2d* points, const int32_t* index, int32_t last, double max_diagonal) {
  double best = max_diagonal;
  int32_t chosen = -1;
  for (int32_t j = 0; j <= last; ++j) {
    const int32_t prev = j == 0 ? last : j - 1;
    const int32_t next = j == last ? 0 : j + 1;
    const kpl_point_2d& p = points[index[prev]];
    const kpl_point_2d& q = points[index[next]];
    const double g = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    if (!kpl_is_convex(points, index, prev, j, next) || !(g < best - Tol(best))) continue;
    if (!EarIsEmpty(points, index, last, prev, j, next)) continue;
    best = g;
    chosen = j;
  }
  return chosen;
}

bool AddTriangle(ll_list* list, const kpl_point_2d& a, const kpl_point_2d& b, const kpl_point_2d& c,
                 const char* operation) {
  kpl_triag_2d* record = NewTriangleRecord(operation);
  if (!record) return false;
  record->corner[0] = a;
  record->corner[1] = b;
  record->corner[2] = c;
  return AppendRecord(list, record, KPL_TYPE_TRIAG_2D);
}

// ---- convex hull ----

// Fills the candidate and interior lists; false when memory ran out.
bool SortIntoLists(const kpl_point_2d* points, int32_t n, ll_list* candidates, ll_list* interior) {
  int32_t extreme[4] = {0, 0, 0, 0};
  kpl_point_2d quadrilateral[4];
  const int32_t found = kpl_extremepnts(points, n - 1, &extreme[1], &extreme[2], &extreme[3], &extreme[0],
                                        quadrilateral);
  std::vector<bool> placed(static_cast<std::size_t>(n), false);
  auto add = [&](ll_list* list, int32_t i) {
    placed[static_cast<std::size_t>(i)] = true;
    kpl_poly_2d* record = NewVertexRecord("kpl_convexhull - polyrec");
    if (!record) return false;
    *record = {i, points[i].x, points[i].y};
    return AppendRecord(list, record, KPL_TYPE_POLY_2D);
  };

  if (found != KPL_OK) {
    // Without a usable quadrilateral every point is a candidate, the lowest
    // one first so that the wrapping starts on the hull.
    if (!add(candidates, extreme[0])) return false;
    for (int32_t i = 0; i < n; ++i) {
      if (!placed[static_cast<std::size_t>(i)] && !add(candidates, i)) return false;
    }
    return true;
  }
  for (int32_t e : extreme) {
    if (!placed[static_cast<std::size_t>(e)] && !add(candidates, e)) return false;
  }
  int32_t cached = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (placed[static_cast<std::size_t>(i)]) continue;
    ll_list* target = kpl_point_in_polygon(points[i], quadrilateral, 4, &cached) ? interior : candidates;
    if (!add(target, i)) return false;
  }
  return true;
}

// Copies the list's points into points[start ..] in list order and returns
// how many there were.
int32_t CopyBack(ll_list* list, kpl_point_2d* points, int32_t start) {
  int32_t k = start;
  if (ll_count_items(list) == 0) return 0;
  ll_set_current(list, LL_FIRST);
  for (int32_t i = 0; i < ll_count_items(list); ++i) {
    const auto* record = static_cast<const kpl_poly_2d*>(ll_get_item_data(list));
    points[k++] = {record->x, record->y};
    ll_set_current(list, LL_NEXT);
  }
  return k - start;
}

// Gift wrapping by increasing angle from the lowest point (entry 0) over the
// first m entries; returns the number of hull entries.
int32_t WrapHull(kpl_point_2d* points, int32_t m) {
  int32_t pos = 0;
  double previous_angle = 0.0;
  for (;;) {
    double best_angle = kFullTurn;
    double best_distance = 0.0;
    int32_t chosen = -1;
    auto consider = [&](int32_t i) {
      double distance = 0.0;
      double angle = kpl_hull_angle(points[pos], points[i], &distance);
      // Once the walk has left the start, a point straight to the right can
      // only lie on the closing edge along the bottom: it comes last.
      if (pos > 0 && std::fabs(angle) <= Tol(0.0)) angle = kFullTurn;
      if (angle < previous_angle - Tol(previous_angle)) return;
      if (angle > best_angle + Tol(best_angle)) return;
      const bool smaller = std::fabs(angle - best_angle) > Tol(best_angle);
      // On one line from the current point the nearer point comes first, so
      // collinear hull points stay in order along the edge.
      const bool nearer = chosen < 0 || distance < best_distance - Tol(best_distance);
      if (!smaller && !nearer) return;
      if (smaller) best_angle = angle;
      best_distance = distance;
      chosen = i;
    };
    // The start competes too: the walk closes when the edge back to it turns
    // least, and the points inside the hull near that edge stay out.
    if (pos > 0) consider(0);
    for (int32_t i = pos + 1; i < m; ++i) consider(i);
    if (chosen <= 0) return pos + 1;
    ++pos;
    std::swap(points[pos], points[chosen]);
    previous_angle = best_angle;
  }
}

}  // namespace

// ---- host ----

void vPolygonToolkitHost::ShowMessage(const std::string& text, const std::string& caption) {
  std::cerr << caption << ": " << text << '\n';
}

void vPolygonToolkitHost::ReportError(const std::string&, int32_t, const std::string&) {}

void* vPolygonToolkitHost::Allocate(std::size_t bytes) { return std::malloc(bytes); }

void kpl_set_host(vPolygonToolkitHost* host) { g_host = host ? host : &g_defaultHost; }

void kpl_memory_error(const char* operation) {
  g_host->ShowMessage(std::string("Memory Error: ") + operation, KPL_MESSAGE_CAPTION);
}

void kpl_error_hook(const char* message, int32_t code, const char* operation) {
  g_host->ReportError(message, code, operation);
}

// ---- list ----

ll_list* ll_create_list() {
  auto* list = static_cast<ll_list*>(AllocateZeroed(sizeof(ll_list)));
  if (!list) kpl_memory_error("ll_create_list");
  return list;
}

int32_t ll_add_list_item(ll_list* list, int32_t where, void* data, int32_t type) {
  if (!list) return 0;
  auto* item = static_cast<ll_item*>(AllocateZeroed(sizeof(ll_item)));
  if (!item) {
    kpl_memory_error("ll_add_list_item");
    return 0;
  }
  item->data = data;
  item->type = type;
  ll_item* before = nullptr;  // the item the new one follows
  ll_item* after = nullptr;   // the item the new one precedes
  if (list->count > 0) {
    if (where == LL_FIRST || (where == LL_PREVIOUS && !list->current)) {
      after = list->first;
    } else if (where == LL_NEXT && list->current) {
      before = list->current;
      after = list->current->next;
    } else if (where == LL_PREVIOUS) {
      before = list->current->previous;
      after = list->current;
    } else {
      before = list->last;
    }
  }
  item->previous = before;
  item->next = after;
  if (before) {
    before->next = item;
  } else {
    list->first = item;
  }
  if (after) {
    after->previous = item;
  } else {
    list->last = item;
  }
  list->current = item;
  ++list->count;
  return 1;
}

void* ll_remove_item(ll_list* list, int32_t which, int32_t then) {
  if (!list || list->count <= 0) return nullptr;
  ll_item* current = list->current;
  ll_item* item = nullptr;
  switch (which) {
    case LL_FIRST: item = list->first; break;
    case LL_LAST: item = list->last; break;
    case LL_NEXT: item = current ? current->next : nullptr; break;
    case LL_PREVIOUS: item = current ? current->previous : nullptr; break;
    default: item = current; break;
  }
  if (!item) return nullptr;

  ll_item* previous = item->previous;
  ll_item* next = item->next;
  if (previous) {
    previous->next = next;
  } else {
    list->first = next;
  }
  if (next) {
    next->previous = previous;
  } else {
    list->last = previous;
  }

  switch (then) {
    case LL_FIRST: list->current = list->first; break;
    case LL_LAST: list->current = list->last; break;
    case LL_NEXT: {
      ll_item* after = current == item ? next : (current ? current->next : nullptr);
      list->current = after ? after : list->first;
      break;
    }
    case LL_PREVIOUS: {
      ll_item* before = current == item ? previous : (current ? current->previous : nullptr);
      list->current = before ? before : list->last;
      break;
    }
    default:
      // Never leave the cursor on a freed item.
      if (current == item) list->current = nullptr;
      break;
  }

  void* data = item->data;
  std::free(item);
  list->count = list->count > 0 ? list->count - 1 : 0;
  if (list->count == 0) list->first = list->last = list->current = nullptr;
  return data;
}

int32_t ll_set_current(ll_list* list, int32_t where) {
  if (!list || list->count <= 0) return LL_LAST;
  switch (where) {
    case LL_FIRST:
      list->current = list->first;
      return LL_FIRST;
    case LL_LAST:
      list->current = list->last;
      return LL_LAST;
    case LL_NEXT:
      if (list->current && list->current->next) {
        list->current = list->current->next;
        return LL_NEXT;
      }
      list->current = list->first;
      return LL_FIRST;
    case LL_PREVIOUS:
      if (list->current && list->current->previous) {
        list->current = list->current->previous;
        return LL_PREVIOUS;
      }
      list->current = list->last;
      return LL_LAST;
    default:
      return where;
  }
}

void* ll_get_item_data(const ll_list* list) {
  return list && list->current ? list->current->data : nullptr;
}

int32_t ll_get_item_type(const ll_list* list) {
  return list && list->current ? list->current->type : 0;
}

int32_t ll_count_items(const ll_list* list) { return list ? list->count : 0; }

int32_t ll_delete_list(ll_list* list) {
  if (ll_count_items(list) > 0) return LL_LIST_NOT_EMPTY;
  std::free(list);
  return KPL_OK;
}

int32_t ll_free_list(ll_list* list) {
  if (ll_count_items(list) > 0) {
    switch (ll_get_item_type(list)) {
      case 50: case 51: case KPL_TYPE_POLY_2D: case 63: case 81: case 82:
        EmptyList(list);
        break;
      default:
        return LL_LIST_NOT_FREED;
    }
  }
  return ll_delete_list(list) == KPL_OK ? KPL_OK : LL_LIST_NOT_FREED;
}

kpl_poly_2d* kpl_create_poly_2d() { return NewVertexRecord("kpl_create_poly_2d"); }

kpl_triag_2d* kpl_create_triag_2d() { return NewTriangleRecord("kpl_create_triag_2d"); }

// ---- small geometric functions ----

bool kpl_points_equal(const kpl_point_2d& p, const kpl_point_2d& q) {
  return std::fabs(p.x - q.x) <= kTolerance && std::fabs(p.y - q.y) <= kTolerance;
}

double kpl_min_tol(double v, double w) { return v >= w - Tol(w) ? w : v; }

double kpl_max_tol(double v, double w) { return v > w + Tol(w) ? v : w; }

void kpl_snap_zero(kpl_point_2d& p) {
  if (std::fabs(p.x) <= kTolerance) p.x = 0.0;
  if (std::fabs(p.y) <= kTolerance) p.y = 0.0;
}

bool kpl_segments_touch(const kpl_segment_2d& s, const kpl_segment_2d& t) {
  return Orientation(s.a, s.b, t.a) * Orientation(s.a, s.b, t.b) <= kTolerance &&
         Orientation(t.a, t.b, s.a) * Orientation(t.a, t.b, s.b) <= kTolerance;
}

bool kpl_segment_intersection(const kpl_segment_2d& s, const kpl_segment_2d& t, kpl_point_2d* out) {
  const kpl_point_2d ds{s.b.x - s.a.x, s.b.y - s.a.y};
  const kpl_point_2d dt{t.b.x - t.a.x, t.b.y - t.a.y};
  const double den = ds.y * dt.x - ds.x * dt.y;
  if (std::fabs(den) <= kTolerance) return false;
  const double ex = t.a.x - s.a.x;
  const double ey = t.a.y - s.a.y;
  const double lambda = (dt.x * ey - dt.y * ex) / den;
  const double mu = (ey * ds.x - ex * ds.y) / den;
  if (lambda < -kTolerance || lambda > kSegmentEndSlack || mu < -kTolerance || mu > kSegmentEndSlack) {
    return false;
  }
  if (out) {
    *out = {s.a.x + lambda * ds.x, s.a.y + lambda * ds.y};
    kpl_snap_zero(*out);
  }
  return true;
}

double kpl_pseudo_angle(const kpl_point_2d& a, const kpl_point_2d& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (std::fabs(dx) <= kTolerance && std::fabs(dy) <= kTolerance) return 0.0;
  const bool right = dx >= -kTolerance;
  const bool up = dy >= -kTolerance;
  if (right && up) return dx > kTolerance ? HalfAngleTangent(dy / dx) : 1.0;
  if (!right && up) return dy > kTolerance ? 1.0 + HalfAngleTangent(-dx / dy) : 2.0;
  if (!right) return 2.0 + HalfAngleTangent(dy / dx);
  return dy < -kTolerance ? 3.0 + HalfAngleTangent(-dx / dy) : 0.0;
}

double kpl_hull_angle(const kpl_point_2d& a, const kpl_point_2d& b, double* squared_length) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (squared_length) *squared_length = dx * dx + dy * dy;
  double angle = 0.0;
  if (std::fabs(dx) > kTolerance || std::fabs(dy) > kTolerance) angle = dy / (std::fabs(dx) + std::fabs(dy));
  if (dx < -kTolerance) {
    angle = 2.0 - angle;
  } else if (dy < -kTolerance) {
    angle += 4.0;
  }
  return angle * 90.0;
}

bool kpl_is_convex(kpl_point_2d* points, const int32_t* index, int32_t prev, int32_t cur, int32_t next) {
  kpl_point_2d& p = points[index[prev]];
  kpl_point_2d& q = points[index[cur]];
  kpl_point_2d& r = points[index[next]];
  kpl_snap_zero(p);
  kpl_snap_zero(q);
  kpl_snap_zero(r);
  return Orientation(p, q, r) > kTolerance;
}

bool kpl_point_in_triangle(const kpl_point_2d& p, const kpl_point_2d* triangle, int32_t n, int32_t*) {
  if (n < 3) return false;
  // Side tests rather than a crossing count: a ray through a corner, common
  // with positions on one pixel row, would count an edge twice. A point on
  // an edge counts as inside, so an ear whose diagonal touches another
  // vertex is never clipped.
  const double area = Orientation(triangle[0], triangle[1], triangle[2]);
  if (std::fabs(area) <= kTolerance) return false;
  const double sense = area > 0.0 ? 1.0 : -1.0;
  for (int32_t i = 0; i < 3; ++i) {
    if (sense * Orientation(triangle[i], triangle[(i + 1) % 3], p) < -kTolerance) return false;
  }
  return true;
}

bool kpl_point_in_polygon(const kpl_point_2d& p, const kpl_point_2d* polygon, int32_t n,
                          int32_t* cached_index) {
  if (n < 3) return false;
  int32_t local_index = 0;
  int32_t& rightmost = cached_index ? *cached_index : local_index;
  if (rightmost == 0 || rightmost >= n) rightmost = LargestXCorner(polygon, n);
  const kpl_segment_2d ray{p, {polygon[rightmost].x + kRayReach, p.y}};
  const double tol_x = Tol(p.x);
  const double tol_y = Tol(p.y);

  // The working copies live on the stack for the small polygons this is
  // mostly asked about (the hull's quadrilateral, once for every point of
  // every hull): two heap blocks per call were most of its cost.
  constexpr int32_t kStackCorners = 16;
  kpl_point_2d corner_stack[kStackCorners];
  int side_stack[kStackCorners];
  std::vector<kpl_point_2d> corner_heap;
  std::vector<int> side_heap;
  kpl_point_2d* corner = corner_stack;
  int* side = side_stack;
  if (n > kStackCorners) {
    corner_heap.resize(static_cast<std::size_t>(n));
    side_heap.resize(static_cast<std::size_t>(n));
    corner = corner_heap.data();
    side = side_heap.data();
  }

  // Coinciding consecutive corners count as one.
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (m == 0 || !kpl_points_equal(corner[m - 1], polygon[i])) corner[m++] = polygon[i];
  }
  while (m > 1 && kpl_points_equal(corner[m - 1], corner[0])) --m;

  // Side of each corner against the ray's line: 1 above, -1 below, 0 on it.
  int32_t start = -1;
  for (int32_t i = 0; i < m; ++i) {
    const double y = corner[i].y;
    side[i] = y > p.y + tol_y ? 1 : (y < p.y - tol_y ? -1 : 0);
    if (start < 0 && side[i] != 0) start = i;
  }
  if (start < 0) return false;

  auto at = [&](int32_t i) -> const kpl_point_2d& { return corner[i % m]; };
  auto side_of = [&](int32_t i) { return side[i % m]; };
  int32_t crossings = 0;
  // Walks from off-line corner to off-line corner once round the polygon.
  for (int32_t i = start; i < start + m;) {
    int32_t k = i + 1;
    while (side_of(k) == 0) ++k;
    if (side_of(i) != side_of(k)) {
      if (k == i + 1) {
        const bool left_of_p = at(i).x < p.x - tol_x && at(k).x < p.x - tol_x;
        if (!left_of_p && kpl_segment_intersection({at(i), at(k)}, ray, nullptr)) ++crossings;
      } else if (at(i + 1).x > p.x - tol_x) {
        // The boundary passes the line at the corner where it arrives on it;
        // a run that merely touches the line or turns back does not count.
        ++crossings;
      }
    }
    i = k;
  }
  return crossings % 2 == 1;
}

// ---- polygon operations ----

int32_t kpl_normalize_poly(int32_t type, kpl_point_2d* points, int32_t n) {
  if (!points || n < 1) return KPL_OK;
  if (type >= 3) type = KPL_ROTATE_ONLY;
  const int32_t lowest = LowestVertex(points, n);
  if (lowest != 0 && RotateToFront(points, n, lowest) != KPL_OK) return KPL_NO_MEMORY;
  if (n < 3 || (type != KPL_CLOCKWISE && type != KPL_COUNTER_CLOCKWISE)) return KPL_OK;
  const bool counter_clockwise = IsCounterClockwise(points, n);
  if (counter_clockwise != (type == KPL_COUNTER_CLOCKWISE)) {
    for (int32_t i = 1, j = n - 1; i < j; ++i, --j) std::swap(points[i], points[j]);
  }
  return KPL_OK;
}

int32_t kpl_decomposepoly(kpl_point_2d* points, int32_t n, double max_diagonal, ll_list* list) {
  if (!list) return KPL_NO_LIST;
  // Fewer than three vertices make no triangle; reading a closing copy that
  // the caller may not have placed is not worth a degenerate one.
  if (!points || n < 3) return 0;
  auto* index = static_cast<int32_t*>(AllocateZeroed(sizeof(int32_t) * static_cast<std::size_t>(n)));
  if (!index) {
    kpl_memory_error("kpl_decomposepoly - 6");
    return KPL_NO_MEMORY;
  }
  for (int32_t i = 0; i < n; ++i) index[i] = i;

  int32_t triangles = 0;
  int32_t last = n - 1;
  while (last > 2) {
    const int32_t j = ShortestEar(points, index, last, max_diagonal);
    if (j < 0) {
      std::free(index);
      return 0;
    }
    const int32_t prev = j == 0 ? last : j - 1;
    const int32_t next = j == last ? 0 : j + 1;
    if (!AddTriangle(list, points[index[prev]], points[index[j]], points[index[next]], "kpl_decomposepoly - 1")) {
      EmptyList(list);
      std::free(index);
      return KPL_NO_MEMORY;
    }
    ++triangles;
    for (int32_t k = j; k < last; ++k) index[k] = index[k + 1];
    --last;
  }

  // The last triangle takes the turning sense of the others.
  const bool left_turn = kpl_is_convex(points, index, 2, 0, 1);
  const kpl_point_2d& first = points[index[left_turn ? 2 : 1]];
  const kpl_point_2d& third = points[index[left_turn ? 1 : 2]];
  const bool added = AddTriangle(list, first, points[index[0]], third, "decomposepoly - 3");
  std::free(index);
  if (!added) {
    EmptyList(list);
    return KPL_NO_MEMORY;
  }
  return triangles + 1;
}

int32_t kpl_extremepnts(const kpl_point_2d* points, int32_t last, int32_t* max_x, int32_t* max_y,
                        int32_t* min_x, int32_t* min_y, kpl_point_2d* quadrilateral) {
  int32_t i_max_x = 0, i_max_y = 0, i_min_x = 0, i_min_y = 0;
  kpl_point_2d hi_x{-kHuge, -kHuge}, hi_y{-kHuge, -kHuge}, lo_x{kHuge, -kHuge}, lo_y{-kHuge, kHuge};
  for (int32_t i = 0; i <= last; ++i) {
    const kpl_point_2d& p = points[i];
    auto beyond = [](double v, double w) { return v > w + Tol(w); };
    auto short_of = [](double v, double w) { return v < w - Tol(w); };
    auto level = [](double v, double w) { return std::fabs(v - w) <= Tol(w); };
    if (beyond(p.x, hi_x.x) || (level(p.x, hi_x.x) && beyond(p.y, hi_x.y))) { hi_x = p; i_max_x = i; }
    if (short_of(p.y, lo_y.y) || (level(p.y, lo_y.y) && beyond(p.x, lo_y.x))) { lo_y = p; i_min_y = i; }
    if (short_of(p.x, lo_x.x) || (level(p.x, lo_x.x) && beyond(p.y, lo_x.y))) { lo_x = p; i_min_x = i; }
    if (beyond(p.y, hi_y.y) || (level(p.y, hi_y.y) && beyond(p.x, hi_y.x))) { hi_y = p; i_max_y = i; }
  }
  if (max_x) *max_x = i_max_x;
  if (max_y) *max_y = i_max_y;
  if (min_x) *min_x = i_min_x;
  if (min_y) *min_y = i_min_y;
  if (i_max_y == i_max_x || i_max_y == i_min_x || i_min_y == i_max_x || i_min_y == i_min_x) {
    kpl_error_hook("BADPNTS", KPL_BAD_POINTS, "kpl_extremepnts");
    return KPL_BAD_POINTS;
  }
  if (quadrilateral) {
    quadrilateral[0] = lo_y;
    quadrilateral[1] = hi_x;
    quadrilateral[2] = hi_y;
    quadrilateral[3] = lo_x;
  }
  return KPL_OK;
}

int32_t kpl_convexhull(kpl_point_2d* points, const int32_t* n_pointer, int32_t* hull_count) {
  const int32_t n = n_pointer ? *n_pointer : 0;
  if (!points || n < 3) {
    if (hull_count) *hull_count = n;
    return KPL_OK;
  }
  ll_list* interior = ll_create_list();
  if (!interior) {
    kpl_memory_error("kpl_convexhull - rootin");
    return KPL_NO_MEMORY;
  }
  ll_list* candidates = ll_create_list();
  if (!candidates) {
    kpl_memory_error("kpl_convexhull - rootout");
    ll_free_list(interior);
    return KPL_NO_MEMORY;
  }
  if (!SortIntoLists(points, n, candidates, interior)) {
    ll_free_list(candidates);
    ll_free_list(interior);
    return KPL_NO_MEMORY;
  }

  const int32_t m = CopyBack(candidates, points, 0);
  ll_free_list(candidates);
  const int32_t hull = WrapHull(points, m);
  // The interior points follow the candidates that did not join the hull,
  // so the array still holds every point.
  CopyBack(interior, points, m);
  ll_free_list(interior);
  if (hull_count) *hull_count = hull;
  return KPL_OK;
}
