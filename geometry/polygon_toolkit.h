#pragma once
// A small plane-geometry toolkit in C style: arrays of (x, y) pairs, integer
// result codes and records on the C heap, handed around in a typed doubly
// linked list. It splits simple polygons into triangles by ear clipping and
// reduces point sets to their convex hulls.

#include <cstddef>
#include <cstdint>
#include <string>

// Result codes.
inline constexpr int32_t KPL_OK = 0;
inline constexpr int32_t LL_LIST_NOT_EMPTY = 8;
inline constexpr int32_t LL_LIST_NOT_FREED = 9;
inline constexpr int32_t KPL_NO_LIST = 40;
inline constexpr int32_t KPL_BAD_POINTS = 42;
inline constexpr int32_t KPL_NO_MEMORY = 80;

// Type codes of list item data.
inline constexpr int32_t KPL_TYPE_POLY_2D = 62;
inline constexpr int32_t KPL_TYPE_TRIAG_2D = 64;

// Positions in a list: the head, the tail, and the items after and before the
// current one; any other value means the current item itself.
inline constexpr int32_t LL_FIRST = 0;
inline constexpr int32_t LL_LAST = 1;
inline constexpr int32_t LL_NEXT = 2;
inline constexpr int32_t LL_PREVIOUS = 3;
inline constexpr int32_t LL_CURRENT = 4;

// Orders asked of kpl_normalize_poly: rotate only, clockwise, counter-clockwise.
inline constexpr int32_t KPL_ROTATE_ONLY = 0;
inline constexpr int32_t KPL_CLOCKWISE = 1;
inline constexpr int32_t KPL_COUNTER_CLOCKWISE = 2;

// The caption of every message box the toolkit shows.
inline constexpr const char* KPL_MESSAGE_CAPTION = "KPL-CAD Message";

struct kpl_point_2d {
  double x;
  double y;
};

struct kpl_segment_2d {
  kpl_point_2d a;
  kpl_point_2d b;
};

// A vertex record (type 62).
struct kpl_poly_2d {
  int32_t index;
  double x;
  double y;
};

// A triangle record (type 64): the corners in order.
struct kpl_triag_2d {
  kpl_point_2d corner[3];
};

struct ll_item {
  void* data;  // owned by whoever created the item
  int32_t type;
  ll_item* previous;
  ll_item* next;
};

struct ll_list {
  ll_item* first;
  ll_item* last;
  ll_item* current;
  int32_t count;
};

// What the toolkit needs of the window system and the C heap. The program
// installs one that shows message boxes; tests install one that records.
class vPolygonToolkitHost {
 public:
  virtual ~vPolygonToolkitHost() = default;
  // A message box with one OK button. The default writes the text to stderr.
  virtual void ShowMessage(const std::string& text, const std::string& caption);
  // The toolkit's error hook; the default does nothing (the caller gets the
  // code as well).
  virtual void ReportError(const std::string& message, int32_t code, const std::string& operation);
  // Memory that std::free releases, or null when exhausted. The default is
  // std::malloc.
  virtual void* Allocate(std::size_t bytes);
};

// Installs the host for later calls; null restores the default one. The
// host must outlive its installation.
void kpl_set_host(vPolygonToolkitHost* host);

// Messages and the error hook.
void kpl_memory_error(const char* operation);
void kpl_error_hook(const char* message, int32_t code, const char* operation);

// The list. Every function accepts a null list and then does nothing.
ll_list* ll_create_list();
int32_t ll_add_list_item(ll_list* list, int32_t where, void* data, int32_t type);
void* ll_remove_item(ll_list* list, int32_t which, int32_t then);
int32_t ll_set_current(ll_list* list, int32_t where);
void* ll_get_item_data(const ll_list* list);
int32_t ll_get_item_type(const ll_list* list);
int32_t ll_count_items(const ll_list* list);
int32_t ll_delete_list(ll_list* list);
int32_t ll_free_list(ll_list* list);

// Zeroed records, or null after the memory message.
kpl_poly_2d* kpl_create_poly_2d();
kpl_triag_2d* kpl_create_triag_2d();

// Small geometric functions.
bool kpl_points_equal(const kpl_point_2d& p, const kpl_point_2d& q);
// The relative tolerance (|w| + 1) * 1e-7 decides these comparisons.
double kpl_min_tol(double v, double w);
double kpl_max_tol(double v, double w);
void kpl_snap_zero(kpl_point_2d& p);
bool kpl_segments_touch(const kpl_segment_2d& s, const kpl_segment_2d& t);
bool kpl_segment_intersection(const kpl_segment_2d& s, const kpl_segment_2d& t, kpl_point_2d* out);
// A number in [0, 4) that grows with the direction angle from a to b.
double kpl_pseudo_angle(const kpl_point_2d& a, const kpl_point_2d& b);
// A number in [0, 360) that grows with the direction angle from a to b, and
// the squared distance.
double kpl_hull_angle(const kpl_point_2d& a, const kpl_point_2d& b, double* squared_length);
// Whether the polygon turns left at the current vertex; prev, cur and next
// are positions in the index buffer. Snaps the three vertices to zero first.
bool kpl_is_convex(kpl_point_2d* points, const int32_t* index, int32_t prev, int32_t cur, int32_t next);
// Whether p lies inside the triangle or on its edges (either turning sense;
// nothing lies inside a degenerate one). The cached index is not needed.
bool kpl_point_in_triangle(const kpl_point_2d& p, const kpl_point_2d* triangle, int32_t n,
                           int32_t* cached_index);
// Crossing-number test; the cached index keeps the corner with the largest x
// and is filled in when it is 0 on entry.
bool kpl_point_in_polygon(const kpl_point_2d& p, const kpl_point_2d* polygon, int32_t n,
                          int32_t* cached_index);

// Puts the lowest vertex first and, for types 1 and 2, the vertices in
// clockwise or counter-clockwise order (y upward). 0 or 80.
int32_t kpl_normalize_poly(int32_t type, kpl_point_2d* points, int32_t n);
// Ear clipping: appends one triangle record per triangle to the list and
// returns their number; 0 when no ear short enough is left, 40 without a
// list, 80 when memory ran out (the list is then emptied).
int32_t kpl_decomposepoly(kpl_point_2d* points, int32_t n, double max_diagonal, ll_list* list);
// Reorders the points so that the first hull-count entries are the hull,
// counter-clockwise from the lowest point, and every other point follows.
int32_t kpl_convexhull(kpl_point_2d* points, const int32_t* n, int32_t* hull_count);
// The extreme points of points[0 .. last] and the quadrilateral they span
// (smallest y, largest x, largest y, smallest x). 0 or 42.
int32_t kpl_extremepnts(const kpl_point_2d* points, int32_t last, int32_t* max_x, int32_t* max_y,
                        int32_t* min_x, int32_t* min_y, kpl_point_2d* quadrilateral);
