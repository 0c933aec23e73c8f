/*
 * Exercises the polygon toolkit through its public functions, mostly by running tables of cases
 * against expected values. The fixture installs a host that records message boxes and error
 * reports and can refuse one numbered allocation, so failure paths are steered by counting
 * allocations in the order the toolkit makes them. The list tests store addresses of local
 * integers as item data, which lets a list's order be read back as array indices. The hull is
 * checked twice, against fixed answers and against a separately written hull algorithm run on
 * seeded random, circular and grid points.
 */
#include "geometry/polygon_toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace polygon_toolkit_test {

namespace {

using Points = std::vector<kpl_point_2d>;

// Records what the toolkit shows and reports, and can refuse one allocation.
class RecordingHost : public vPolygonToolkitHost {
 public:
  // Text and caption are stored in step, so the last entry of both vectors belongs to the same
  // message box.
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
  }
  void ReportError(const std::string& message, int32_t code, const std::string& operation) override {
    errors.emplace_back(message, code, operation);
  }
  // The count goes up before the comparison, so the first request is number 1 and the default of
  // -1 never matches. Just one request fails and later ones succeed again, which lets the
  // toolkit's clean-up after a failure run normally. The memory comes from malloc because the host
  // contract says that std::free releases it.
  void* Allocate(std::size_t bytes) override {
    ++allocations;
    if (allocations == refuse) return nullptr;
    return std::malloc(bytes);
  }

  std::vector<std::string> messages;
  std::vector<std::string> captions;
  std::vector<std::tuple<std::string, int32_t, std::string>> errors;
  // Counts over the whole life of the host object, including what a test allocates while setting
  // up. A test that numbers its refusals must either include those or assign a new host first.
  int allocations = 0;
  int refuse = -1;  // the allocation (counted from 1) to refuse
};

// The host has to outlive its installation, so TearDown puts the default one back before host_ is
// destroyed. GoogleTest builds a new fixture for each test, so the records start out empty.
class PolygonToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { kpl_set_host(&host_); }
  void TearDown() override { kpl_set_host(nullptr); }
  RecordingHost host_;
};

// Compares exactly and in order, with no tolerance. That suits results whose points are only moved
// about, as a recomputed coordinate could differ in its last bits.
bool Same(const Points& a, const Points& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

// Used for failure output only. std::to_string prints six decimals, so two points that Same calls
// different can look alike here.
std::string Text(const Points& points) {
  std::string s;
  for (const auto& p : points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

// Takes every triangle record out of the list and frees it.
std::vector<kpl_triag_2d> DrainTriangles(ll_list* list) {
  // Removing the head each time keeps the list order in the result. The record is copied before it
  // is freed, and the list itself stays alive for the caller to delete. It must hold nothing but
  // heap-allocated triangle records, since the type code is not checked.
  std::vector<kpl_triag_2d> triangles;
  while (ll_count_items(list) > 0) {
    auto* record = static_cast<kpl_triag_2d*>(ll_remove_item(list, LL_FIRST, LL_FIRST));
    triangles.push_back(*record);
    std::free(record);
  }
  return triangles;
}

// Twice the signed area of the triangle a, b, c: positive for a left turn with y upward, zero when
// the three are on one line. For (0,0), (1,0), (0,1) it gives 1 * 1 - 0 * 0 = 1.
double Cross(const kpl_point_2d& a, const kpl_point_2d& b, const kpl_point_2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// ---- the list ----

// The data pointers of the list from head to tail, as indices into `values`.
std::vector<int> Order(const ll_list* list, const int* values) {
  // The index comes from pointer subtraction, so the data of each item must point into the array
  // passed as values; the integers stored there play no part.
  std::vector<int> order;
  for (const ll_item* item = list->first; item; item = item->next) {
    order.push_back(static_cast<int>(static_cast<const int*>(item->data) - values));
  }
  return order;
}

int CurrentIndex(const ll_list* list, const int* values) {
  // Null data is mapped to -1, which the case tables use for a list without a current item.
  const void* data = ll_get_item_data(list);
  return data ? static_cast<int>(static_cast<const int*>(data) - values) : -1;
}

// Checks the back links against the forward links.
void ExpectConsistent(const ll_list* list) {
  // On an empty list the loop does not run, so the final checks demand a null tail and a count of
  // 0. Otherwise the last item reached by the forward links has to be the one the list calls its
  // tail.
  int count = 0;
  const ll_item* previous = nullptr;
  for (const ll_item* item = list->first; item; item = item->next) {
    EXPECT_EQ(item->previous, previous);
    previous = item;
    ++count;
  }
  EXPECT_EQ(list->last, previous);
  EXPECT_EQ(list->count, count);
}

// The data here are addresses of integers that were not allocated on the heap, so the removed
// pointers are dropped rather than freed. The list has to be emptied first because ll_delete_list
// answers LL_LIST_NOT_EMPTY while items remain.
void EmptyWithoutFreeingData(ll_list* list) {
  while (ll_count_items(list) > 0) ll_remove_item(list, LL_FIRST, LL_FIRST);
  EXPECT_EQ(ll_delete_list(list), KPL_OK);
}

TEST_F(PolygonToolkitTest, AddingPlacesItemsRelativeToTheCurrentOne) {
  // Only the addresses matter, so the zeros are enough. Step i adds &values[i], which makes the
  // expected orders read as step numbers.
  static const int values[8] = {};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> steps;  // (set current to, add where); -1: no set
    std::vector<int> order;
    int current;
  };
  // In "after the current", steps 0 and 1 build the order 0, 1; the cursor then goes to the first
  // item and step 2 is inserted behind it, giving 0, 2, 1. In all cases the cursor ends on the
  // item added last.
  const Case cases[] = {
      {"at the tail", {{-1, LL_LAST}, {-1, LL_LAST}, {-1, 7}}, {0, 1, 2}, 2},
      {"at the head", {{-1, LL_LAST}, {-1, LL_FIRST}, {-1, LL_FIRST}}, {2, 1, 0}, 2},
      {"after the current", {{-1, LL_LAST}, {-1, LL_LAST}, {LL_FIRST, LL_NEXT}}, {0, 2, 1}, 2},
      {"after the last is the tail", {{-1, LL_LAST}, {-1, LL_LAST}, {LL_LAST, LL_NEXT}}, {0, 1, 2}, 2},
      {"before the current", {{-1, LL_LAST}, {-1, LL_LAST}, {LL_LAST, LL_PREVIOUS}}, {0, 2, 1}, 2},
      {"before the first is the head", {{-1, LL_LAST}, {-1, LL_LAST}, {LL_FIRST, LL_PREVIOUS}}, {2, 0, 1}, 2},
      {"into an empty list", {{-1, LL_PREVIOUS}}, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ll_list* list = ll_create_list();
    ASSERT_NE(list, nullptr);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      // With -1 the cursor stays where the previous add left it, which is on the item just added.
      if (c.steps[i].first >= 0) ll_set_current(list, c.steps[i].first);
      // Adding reports success as 1, not as KPL_OK, which is 0; a failed add returns 0.
      EXPECT_EQ(ll_add_list_item(list, c.steps[i].second, const_cast<int*>(&values[i]), 5), 1);
    }
    EXPECT_EQ(Order(list, values), c.order);
    EXPECT_EQ(CurrentIndex(list, values), c.current);
    ExpectConsistent(list);
    EmptyWithoutFreeingData(list);
  }
}

TEST_F(PolygonToolkitTest, RemovingRelinksAndMovesTheCurrentItem) {
  static const int values[4] = {};
  struct Case {
    const char* name;
    // Must be below 4, because the test walks here from the head and a further step past the tail
    // would wrap around to the first item.
    int current_before;  // index of the current item before the removal
    int which;
    int then;
    int removed;  // -1: nothing
    std::vector<int> order;
    int current_after;  // -1: none
  };
  // The closing cursor move is made on the list as it is after the removal. With the cursor on 1,
  // removing the item after it takes out 2, and moving to the next then lands on 3. When there is
  // nothing to remove, the cursor stays put even though a move to the first item was asked for.
  const Case cases[] = {
      {"head, then first", 2, LL_FIRST, LL_FIRST, 0, {1, 2, 3}, 1},
      {"tail, then last", 1, LL_LAST, LL_LAST, 3, {0, 1, 2}, 2},
      {"after current, then next", 1, LL_NEXT, LL_NEXT, 2, {0, 1, 3}, 3},
      {"before current, then previous", 2, LL_PREVIOUS, LL_PREVIOUS, 1, {0, 2, 3}, 0},
      {"current, then next", 1, LL_CURRENT, LL_NEXT, 1, {0, 2, 3}, 2},
      {"current last, then next wraps", 3, LL_CURRENT, LL_NEXT, 3, {0, 1, 2}, 0},
      {"current first, then previous wraps", 0, LL_CURRENT, LL_PREVIOUS, 0, {1, 2, 3}, 3},
      {"another item, current kept", 1, LL_LAST, LL_CURRENT, 3, {0, 1, 2}, 1},
      {"current itself, cursor dropped", 1, LL_CURRENT, LL_CURRENT, 1, {0, 2, 3}, -1},
      {"nothing after the last", 3, LL_NEXT, LL_FIRST, -1, {0, 1, 2, 3}, 3},
      {"nothing before the first", 0, LL_PREVIOUS, LL_FIRST, -1, {0, 1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ll_list* list = ll_create_list();
    for (const int& v : values) ll_add_list_item(list, LL_LAST, const_cast<int*>(&v), 5);
    ll_set_current(list, LL_FIRST);
    for (int i = 0; i < c.current_before; ++i) ll_set_current(list, LL_NEXT);
    void* removed = ll_remove_item(list, c.which, c.then);
    // Compares addresses, since all four integers hold 0 and their values could not tell the items
    // apart.
    EXPECT_EQ(removed, c.removed < 0 ? nullptr : &values[c.removed]);
    EXPECT_EQ(Order(list, values), c.order);
    EXPECT_EQ(CurrentIndex(list, values), c.current_after);
    ExpectConsistent(list);
    EmptyWithoutFreeingData(list);
  }
}

TEST_F(PolygonToolkitTest, RemovingTheOnlyItemEmptiesTheList) {
  int value = 0;
  ll_list* list = ll_create_list();
  ll_add_list_item(list, LL_LAST, &value, 5);
  // The only item has no neighbour to wrap to, so the cursor must become null along with both ends
  // instead of pointing at the removed item.
  EXPECT_EQ(ll_remove_item(list, LL_CURRENT, LL_NEXT), &value);
  EXPECT_EQ(ll_count_items(list), 0);
  EXPECT_EQ(list->first, nullptr);
  EXPECT_EQ(list->last, nullptr);
  EXPECT_EQ(list->current, nullptr);
  // Removing from an empty list gives null and must leave the count at 0 instead of taking it to
  // -1.
  EXPECT_EQ(ll_remove_item(list, LL_FIRST, LL_FIRST), nullptr);
  EXPECT_EQ(ll_count_items(list), 0);
  EXPECT_EQ(ll_delete_list(list), KPL_OK);
}

TEST_F(PolygonToolkitTest, SettingTheCurrentItemReportsWhereItWent) {
  static const int values[3] = {};
  ll_list* list = ll_create_list();
  EXPECT_EQ(ll_set_current(list, LL_FIRST), LL_LAST);  // empty list
  EXPECT_EQ(ll_set_current(nullptr, LL_NEXT), LL_LAST);
  for (const int& v : values) ll_add_list_item(list, LL_LAST, const_cast<int*>(&v), 5);

  // The steps run one after another on the same list, so each starts where the one before it
  // ended; reordering them changes the expected values. The result names the place reached and not
  // the one asked for: LL_NEXT from the last item returns LL_FIRST.
  struct Step {
    int where;
    int result;
    int current;
  };
  // Starts on the last item, where the last add left the cursor.
  const Step steps[] = {
      {LL_NEXT, LL_FIRST, 0},      // past the last: to the first
      {LL_NEXT, LL_NEXT, 1},       //
      {LL_PREVIOUS, LL_PREVIOUS, 0},
      {LL_PREVIOUS, LL_LAST, 2},   // before the first: to the last
      {LL_FIRST, LL_FIRST, 0},
      {LL_LAST, LL_LAST, 2},
      {17, 17, 2},                 // unknown: nothing changes
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.where);
    EXPECT_EQ(ll_set_current(list, s.where), s.result);
    EXPECT_EQ(CurrentIndex(list, values), s.current);
  }
  EXPECT_EQ(ll_get_item_type(list), 5);
  // A refused deletion must leave the list usable, as the next line still empties it and deletes
  // it properly.
  EXPECT_EQ(ll_delete_list(list), LL_LIST_NOT_EMPTY);
  EmptyWithoutFreeingData(list);
}

TEST_F(PolygonToolkitTest, FreeingAListFreesVertexRecordsButRefusesTriangles) {
  ll_list* vertices = ll_create_list();
  for (int i = 0; i < 3; ++i) ll_add_list_item(vertices, LL_LAST, kpl_create_poly_2d(), KPL_TYPE_POLY_2D);
  // Here the list releases the vertex records along with itself, so nothing is left for the test
  // to free.
  EXPECT_EQ(ll_free_list(vertices), KPL_OK);

  ll_list* triangles = ll_create_list();
  kpl_triag_2d* record = kpl_create_triag_2d();
  ll_add_list_item(triangles, LL_LAST, record, KPL_TYPE_TRIAG_2D);
  // The refusal has to leave both the list and its record untouched: the count and the data
  // pointer are checked next, and DrainTriangles then reads and frees that same record. Only the
  // emptied list can be freed.
  EXPECT_EQ(ll_free_list(triangles), LL_LIST_NOT_FREED);
  EXPECT_EQ(ll_count_items(triangles), 1);
  EXPECT_EQ(ll_get_item_data(triangles), record);
  DrainTriangles(triangles);
  EXPECT_EQ(ll_free_list(triangles), KPL_OK);
  // The refusal reaches the caller through the return code alone, without a message box.
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(PolygonToolkitTest, NewRecordsAreZeroed) {
  kpl_poly_2d* vertex = kpl_create_poly_2d();
  kpl_triag_2d* triangle = kpl_create_triag_2d();
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(vertex->index, 0);
  EXPECT_EQ(vertex->x, 0.0);
  EXPECT_EQ(vertex->y, 0.0);
  for (const kpl_point_2d& c : triangle->corner) {
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 0.0);
  }
  // A record that was never put in a list belongs to the caller, who releases it with std::free.
  std::free(vertex);
  std::free(triangle);
}

// ---- exhausted memory ----

TEST_F(PolygonToolkitTest, ExhaustedMemoryShowsTheOperationInTheMessage) {
  struct Case {
    const char* name;
    // Counts from the host reset at the top of each round. For "list item" the list header is
    // allocation 1, so refusing number 2 hits the item.
    int refuse;
    const char* last_message;
  };
  const Case cases[] = {
      {"list header", 1, "Memory Error: ll_create_list"},
      {"record", 1, "Memory Error: kpl_create_poly_2d"},
      {"list item", 2, "Memory Error: ll_add_list_item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning over host_ clears the records and sets the count back to 0 while the object keeps
    // its address, so the pointer installed in SetUp stays valid.
    host_ = RecordingHost();
    host_.refuse = c.refuse;
    // Comparing the const char* directly with a literal would compare addresses; a std::string
    // compares the characters.
    const std::string name = c.name;
    if (name == "list header") {
      EXPECT_EQ(ll_create_list(), nullptr);
    } else if (name == "record") {
      EXPECT_EQ(kpl_create_poly_2d(), nullptr);
    } else {
      ll_list* list = ll_create_list();
      int value = 0;
      // A failed add returns 0 and must leave the list as it was, with a count of 0 and no head.
      EXPECT_EQ(ll_add_list_item(list, LL_LAST, &value, 5), 0);
      EXPECT_EQ(ll_count_items(list), 0);
      EXPECT_EQ(list->first, nullptr);
      ll_delete_list(list);
    }
    // An ASSERT leaves the test here if nothing was shown; calling back() on an empty vector would
    // be undefined behaviour.
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_EQ(host_.messages.back(), c.last_message);
    EXPECT_EQ(host_.captions.back(), "KPL-CAD Message");
  }
}

TEST_F(PolygonToolkitTest, ConvexHullOutOfMemoryGives80AndNamesTheStep) {
  // Allocation order: interior list, candidate list, then per point a record
  // and its list item.
  struct Case {
    // Counting points from 0, point k takes allocation 3 + 2k for its record and 4 + 2k for its
    // list item. So 7 and 8 are the record and the item of the third point, reached when two
    // points are already in a list.
    int refuse;
    const char* message;
  };
  const Case cases[] = {
      {1, "Memory Error: kpl_convexhull - rootin"},
      {2, "Memory Error: kpl_convexhull - rootout"},
      {3, "Memory Error: kpl_convexhull - polyrec"},
      {7, "Memory Error: kpl_convexhull - polyrec"},
      {8, "Memory Error: ll_add_list_item"},
  };
  const Points input = {{0, 0}, {4, 1}, {5, 5}, {1, 4}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    host_ = RecordingHost();
    host_.refuse = c.refuse;
    Points points = input;
    const int32_t n = static_cast<int32_t>(points.size());
    int32_t hull = -1;
    EXPECT_EQ(kpl_convexhull(points.data(), &n, &hull), KPL_NO_MEMORY);
    ASSERT_FALSE(host_.messages.empty());
    // The last message is compared, so a failed list item must end with the text of
    // ll_add_list_item and no further box from the hull function after it.
    EXPECT_EQ(host_.messages.back(), c.message);
    EXPECT_EQ(host_.captions.back(), "KPL-CAD Message");
    EXPECT_TRUE(Same(points, input));  // nothing was moved
  }
}

TEST_F(PolygonToolkitTest, DecompositionOutOfMemoryEmptiesTheList) {
  // Allocation order: the index buffer, then per triangle a record and its
  // list item; a pentagon makes three triangles.
  struct Case {
    // Triangle t, counted from 1, takes allocation 2t for its record and 2t + 1 for its list item.
    // Refusing 4 or 5 therefore fails on the second triangle, and 6 on the record of the last one,
    // which has a message of its own.
    int refuse;
    const char* message;
  };
  const Case cases[] = {
      {1, "Memory Error: kpl_decomposepoly - 6"},
      {2, "Memory Error: kpl_decomposepoly - 1"},
      {4, "Memory Error: kpl_decomposepoly - 1"},
      {5, "Memory Error: ll_add_list_item"},
      {6, "Memory Error: decomposepoly - 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refuse);
    Points pentagon = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}};
    ll_list* list = ll_create_list();
    // Done after the list is created, so that the list header does not count and the index buffer
    // is allocation 1.
    host_ = RecordingHost();
    host_.refuse = c.refuse;
    EXPECT_EQ(kpl_decomposepoly(pentagon.data(), 5, 9999.0, list), KPL_NO_MEMORY);
    // From refusal 4 onward at least one triangle was already finished, so this also checks that
    // earlier results are taken back out. The list itself survives and is still the caller's to
    // delete.
    EXPECT_EQ(ll_count_items(list), 0);
    ASSERT_FALSE(host_.messages.empty());
    EXPECT_EQ(host_.messages.back(), c.message);
    EXPECT_EQ(ll_delete_list(list), KPL_OK);
  }
}

TEST_F(PolygonToolkitTest, NormalizingOutOfMemoryGives80) {
  Points points = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};  // lowest vertex not first
  host_.refuse = 2;  // the first vertex record of the rotation
  EXPECT_EQ(kpl_normalize_poly(KPL_COUNTER_CLOCKWISE, points.data(), 4), KPL_NO_MEMORY);
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_EQ(host_.messages.back(), "Memory Error: kpl_create_poly_2d");
}

// ---- small functions ----

TEST_F(PolygonToolkitTest, TolerantComparisons) {
  // The two checks bracket the limit for equal points: an offset of 0.9e-7 in both coordinates
  // still counts as equal, while 2e-7 in one coordinate is enough to make them differ.
  EXPECT_TRUE(kpl_points_equal({1, 2}, {1 + 0.9e-7, 2 - 0.9e-7}));
  EXPECT_FALSE(kpl_points_equal({1, 2}, {1 + 2e-7, 2}));

  // tol(w) = (|w| + 1) * 1e-7: 2e-7 at w = 1, about 1e-3 at w = 9999.
  EXPECT_EQ(kpl_min_tol(0.5, 1.0), 0.5);
  // The tolerance at w = 1 is 2e-7, so a gap of 1.5e-7 counts as equal and yields w, while a gap
  // of 3e-7 yields the true minimum.
  EXPECT_EQ(kpl_min_tol(1.0 - 1.5e-7, 1.0), 1.0);  // within tol: w
  EXPECT_EQ(kpl_min_tol(1.0 - 3e-7, 1.0), 1.0 - 3e-7);
  EXPECT_EQ(kpl_max_tol(1.0 + 1.5e-7, 1.0), 1.0);
  EXPECT_EQ(kpl_max_tol(1.0 + 3e-7, 1.0), 1.0 + 3e-7);
  // The tolerance grows with w: at 9999 it is 1e-3, so a value larger by 5e-4 still gives back w.
  EXPECT_EQ(kpl_max_tol(9999.0005, 9999.0), 9999.0);

  // Each coordinate is snapped on its own: x at -1e-7 becomes zero while y at 2e-7 is kept.
  kpl_point_2d p{-1e-7, 2e-7};
  kpl_snap_zero(p);
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 2e-7);
}

TEST_F(PolygonToolkitTest, SegmentsTouchAndIntersect) {
  struct Case {
    const char* name;
    kpl_segment_2d s;
    kpl_segment_2d t;
    bool touch;
    bool intersect;
    // Compared only when intersect is true, so the other cases leave it empty.
    kpl_point_2d at;
  };
  // Two segments touch only if both reach the line of the other. In "would cross beyond an end", t
  // spans y = 0 at x = 2, but s stops at x = 1 and so lies wholly on one side of t.
  const Case cases[] = {
      {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, true, {1, 1}},
      {"apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 2}}, false, false, {}},
      {"meeting at an end", {{0, 0}, {1, 1}}, {{1, 1}, {2, 0}}, true, true, {1, 1}},
      {"T junction", {{0, 0}, {2, 0}}, {{1, 0}, {1, 5}}, true, true, {1, 0}},
      {"would cross beyond an end", {{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, false, false, {}},
      {"parallel", {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false, false, {}},
      // On one line: the sides test cannot tell them apart; no crossing point.
      {"collinear apart", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, true, false, {}},
      {"crossing near the origin snaps", {{-1, -1e-8}, {1, 1e-8}}, {{1e-8, -1}, {-1e-8, 1}}, true, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kpl_segments_touch(c.s, c.t), c.touch);
    // Swapping the segments must not change the answer.
    EXPECT_EQ(kpl_segments_touch(c.t, c.s), c.touch);
    kpl_point_2d at{99, 99};
    EXPECT_EQ(kpl_segment_intersection(c.s, c.t, &at), c.intersect);
    if (c.intersect) {
      // The crossing point is computed, so it is compared within a small margin and not exactly.
      EXPECT_NEAR(at.x, c.at.x, 1e-12);
      EXPECT_NEAR(at.y, c.at.y, 1e-12);
    }
  }
  // A point segment touches exactly when it lies on the other's line.
  EXPECT_TRUE(kpl_segments_touch({{5, 0}, {5, 0}}, {{0, 0}, {1, 0}}));
  // The previous check passes although (5,0) is far beyond the segment from (0,0) to (1,0),
  // because only the line counts; (5,1) is off that line.
  EXPECT_FALSE(kpl_segments_touch({{5, 1}, {5, 1}}, {{0, 0}, {1, 0}}));
}

TEST_F(PolygonToolkitTest, AnglesGrowWithTheDirectionAngle) {
  struct Case {
    kpl_point_2d d;
    double pseudo;
    double hull;
  };
  const double h1 = std::sqrt(2.0) - 1.0;  // tan(22.5 degrees)
  // The pseudo angle is the number of full quadrants plus the tangent of half the remaining angle.
  // For (-1,1), at 135 degrees, that is one quadrant and 45 degrees, so 1 + tan(22.5 degrees),
  // about 1.414. The zero vector has no direction and gives 0 in both measures.
  const Case cases[] = {
      {{0, 0}, 0.0, 0.0},        {{2, 0}, 0.0, 0.0},         {{1, 1}, h1, 45.0},
      {{0, 3}, 1.0, 90.0},       {{-1, 1}, 1.0 + h1, 135.0}, {{-2, 0}, 2.0, 180.0},
      {{-1, -1}, 2.0 + h1, 225.0}, {{0, -5}, 3.0, 270.0},  {{1, -1}, 3.0 + h1, 315.0},
  };
  // Kept away from (0,0) so that a function that forgot to subtract the start point would give
  // wrong angles.
  const kpl_point_2d origin{1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d.x) + "," + std::to_string(c.d.y));
    const kpl_point_2d b{origin.x + c.d.x, origin.y + c.d.y};
    EXPECT_NEAR(kpl_pseudo_angle(origin, b), c.pseudo, 1e-12);
    // A squared length cannot be negative, so -1 would show up if the output were not written.
    double length2 = -1;
    EXPECT_NEAR(kpl_hull_angle(origin, b, &length2), c.hull, 1e-12);
    EXPECT_NEAR(length2, c.d.x * c.d.x + c.d.y * c.d.y, 1e-12);
  }

  // Against the true angle all round the circle: both are strictly increasing.
  double last_pseudo = -1.0;
  double last_hull = -1.0;
  for (int k = 0; k < 720; ++k) {
    // Half-degree steps shifted by a quarter degree, from 0.25 to 359.75. The samples miss the
    // axes and do not pass the jump from the top of the range back to 0, where the increase would
    // break.
    const double theta = (k + 0.5) * M_PI / 360.0;
    const kpl_point_2d b{origin.x + 3 * std::cos(theta), origin.y + 3 * std::sin(theta)};
    const double pseudo = kpl_pseudo_angle(origin, b);
    // The squared length is optional; null skips it.
    const double hull = kpl_hull_angle(origin, b, nullptr);
    EXPECT_GT(pseudo, last_pseudo) << theta;
    EXPECT_GT(hull, last_hull) << theta;
    EXPECT_LT(pseudo, 4.0);
    EXPECT_LT(hull, 360.0);
    last_pseudo = pseudo;
    last_hull = hull;
  }
}

TEST_F(PolygonToolkitTest, ConvexVertexIsALeftTurnAndSnapsTheCorners) {
  // Not const, because the convexity test writes snapped coordinates back into the array.
  Points points = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {4e-8, -3e-8}};
  const int32_t index[] = {0, 1, 2, 3, 4, 5};
  EXPECT_TRUE(kpl_is_convex(points.data(), index, 0, 1, 2));   // left turn
  // From (1,0) over (1,1) to (2,0) the cross product is 0 * 0 - 1 * 1 = -1, a right turn. In the
  // next line all three points have y = 0, so it is 0, which does not count as convex either.
  EXPECT_FALSE(kpl_is_convex(points.data(), index, 1, 2, 3));  // right turn
  EXPECT_FALSE(kpl_is_convex(points.data(), index, 0, 3, 4));  // straight on
  // The last point is within the snapping tolerance of the origin, so after snapping it coincides
  // with points[0] and there is no turn left to measure.
  EXPECT_FALSE(kpl_is_convex(points.data(), index, 4, 5, 0));
  EXPECT_EQ(points[5].x, 0.0);  // snapped in place
  EXPECT_EQ(points[5].y, 0.0);
}

TEST_F(PolygonToolkitTest, PointInPolygonCountsCornersOnTheRayOnce) {
  const Points diamond = {{0, 1}, {1, 0}, {2, 1}, {1, 2}};
  const Points lshape = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  const Points peak = {{0, 0}, {4, 0}, {2, 2}};
  // The doubled corner and the closing copy of the first corner create edges of length zero, which
  // must not add crossings.
  const Points repeated = {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  struct Case {
    const char* name;
    const Points* polygon;
    kpl_point_2d p;
    bool inside;
  };
  // For a ray to the right, an odd number of crossings means inside. From (-1,1) it meets the
  // diamond at (0,1) and (2,1), each shared by two edges; counting a corner once gives 2, hence
  // outside. At the peak both edges end on the ray from the same side, so together they must add
  // an even number.
  const Case cases[] = {
      {"diamond centre", &diamond, {1, 1}, true},
      {"ray through the far corner", &diamond, {0.5, 1}, true},
      {"ray through both side corners", &diamond, {-1, 1}, false},
      {"right of the diamond", &diamond, {3, 1}, false},
      {"ray along an edge, inside", &lshape, {1, 2}, true},
      {"in the notch", &lshape, {3, 3}, false},
      {"ray along an edge, outside", &lshape, {-1, 2}, false},
      {"ray touching a peak", &peak, {-1, 2}, false},
      {"below the peak", &peak, {2, 1}, true},
      {"repeated corners", &repeated, {2, 2}, true},
      {"repeated corners, outside", &repeated, {5, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back to 0 for each case because the cached corner belongs to one polygon; an index left
    // from another would name the wrong corner.
    int32_t cached = 0;
    EXPECT_EQ(kpl_point_in_polygon(c.p, c.polygon->data(), static_cast<int32_t>(c.polygon->size()), &cached),
              c.inside);
  }
}

TEST_F(PolygonToolkitTest, PointInTriangleCountsItsEdgesAsInside) {
  const kpl_point_2d counter_clockwise[3] = {{0, 0}, {6, 1}, {2, 5}};
  const kpl_point_2d clockwise[3] = {{0, 0}, {2, 5}, {6, 1}};
  struct Case {
    const char* name;
    kpl_point_2d p;
    bool inside;
  };
  // The edge from (0,0) to (6,1) passes exactly through (3, 0.5), and these values have exact
  // binary forms, so the point is truly on the edge; moving it down by 1e-6 must already put it
  // outside. (5,3) lies beyond the edge x + y = 7, since its sum is 8.
  const Case cases[] = {
      {"inside", {2, 2}, true},
      {"inside", {3, 1.5}, true},
      {"inside, level with a corner", {3, 1}, true},
      {"outside, level with a corner", {-1, 1}, false},
      {"outside, level with the top", {1, 5}, false},
      {"on an edge", {3, 0.5}, true},
      {"at a corner", {6, 1}, true},
      {"just outside an edge", {3, 0.5 - 1e-6}, false},
      {"beyond an edge", {5, 3}, false},
      {"above", {2, 6}, false},
      {"below", {3, -1}, false},
  };
  for (const Case& c : cases) {
    // Two cases share the name "inside", so the point is added to tell them apart in a failure.
    SCOPED_TRACE(c.name + (" " + std::to_string(c.p.x) + "," + std::to_string(c.p.y)));
    EXPECT_EQ(kpl_point_in_triangle(c.p, counter_clockwise, 3, nullptr), c.inside);
    EXPECT_EQ(kpl_point_in_triangle(c.p, clockwise, 3, nullptr), c.inside);
  }
  // (1,1) is inside this triangle, so only the corner count of 2 can make the answer false.
  EXPECT_FALSE(kpl_point_in_triangle({1, 1}, counter_clockwise, 2, nullptr));
  const kpl_point_2d flat[3] = {{0, 0}, {1, 0}, {2, 0}};
  // The point is even a corner here, but a triangle without area contains nothing.
  EXPECT_FALSE(kpl_point_in_triangle({1, 0}, flat, 3, nullptr));
}

// ---- normalising ----

TEST_F(PolygonToolkitTest, NormalizingPutsTheLowestVertexFirstInTheAskedOrder) {
  struct Case {
    const char* name;
    int32_t type;
    Points in;
    Points out;
  };
  // In "rotated, then reversed" the lowest vertex (3,0) moves to the front, giving (3,0), (0,4),
  // (4,8), (5,5). That runs clockwise, so everything after the first vertex is reversed to (5,5),
  // (4,8), (0,4). Types other than 1 and 2 keep the sense of the input. When two vertices are
  // equally low the smaller x leads, whereas the hull starts at the larger x.
  const Case cases[] = {
      {"square counter-clockwise", 2, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"square clockwise", 1, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"square rotate only", 0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"type 3 rotates only", 3, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"two lowest: smaller x first", 0, {{2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"rotated, then reversed", 2, {{5, 5}, {3, 0}, {0, 4}, {4, 8}},
       {{3, 0}, {5, 5}, {4, 8}, {0, 4}}},
      {"triangle", 2, {{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}}},
      {"triangle already clockwise", 1, {{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Normalising works in place, so the table entry is copied first.
    Points points = c.in;
    EXPECT_EQ(kpl_normalize_poly(c.type, points.data(), static_cast<int32_t>(points.size())), KPL_OK);
    EXPECT_TRUE(Same(points, c.out)) << Text(points);
  }
}

// ---- ear clipping ----

TEST_F(PolygonToolkitTest, DecompositionCounts) {
  const Points pentagon = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}};
  const Points square10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Points square200 = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
  struct Case {
    const char* name;
    Points polygon;
    // A limit on the squared length. The square of side 10 has a squared diagonal of 200 and
    // passes 9999; side 200 gives 80000 and fails, although its plain length of about 283 would be
    // under the limit.
    double max_diagonal;
    int32_t result;
  };
  // A simple polygon with n corners splits into n - 2 triangles, so the pentagon gives 3 and the
  // squares 2. Fewer than three corners give 0, the same result as when no ear is short enough.
  const Case cases[] = {
      {"convex pentagon", pentagon, 9999.0, 3},
      {"square of side 10", square10, 9999.0, 2},
      {"square of side 200: no diagonal short enough", square200, 9999.0, 0},
      {"a single triangle", {{0, 0}, {1, 0}, {0, 1}}, 9999.0, 1},
      {"two points", {{0, 0}, {1, 0}}, 9999.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points points = c.polygon;
    ll_list* list = ll_create_list();
    EXPECT_EQ(kpl_decomposepoly(points.data(), static_cast<int32_t>(points.size()), c.max_diagonal, list), c.result);
    // Draining frees the records and leaves the list empty, without which ll_delete_list would
    // refuse.
    const auto triangles = DrainTriangles(list);
    EXPECT_EQ(static_cast<int32_t>(triangles.size()), c.result);
    ll_delete_list(list);
  }
  Points points = pentagon;
  EXPECT_EQ(kpl_decomposepoly(points.data(), 5, 9999.0, nullptr), KPL_NO_LIST);
}

TEST_F(PolygonToolkitTest, ShortestDiagonalWinsAndTrianglesTurnLeft) {
  // An arrow: the reflex vertex (3, 5) must stay a corner of every triangle
  // that reaches it and lie inside none.
  Points arrow = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
  ll_list* list = ll_create_list();
  ASSERT_EQ(kpl_decomposepoly(arrow.data(), 4, 9999.0, list), 2);
  const auto triangles = DrainTriangles(list);
  ll_delete_list(list);
  // Ears at (0, 0) and (0, 10) have the diagonal from (3, 5) to (10, 5),
  // 49 squared; the earlier position wins the tie.
  ASSERT_EQ(triangles.size(), 2u);
  // The corners come as previous vertex, ear tip, next vertex. For the ear at position 0 the
  // previous one wraps around to position 3, which is (3,5).
  const kpl_point_2d first[3] = {{3, 5}, {0, 0}, {10, 5}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(triangles[0].corner[k].x, first[k].x);
    EXPECT_EQ(triangles[0].corner[k].y, first[k].y);
  }
  for (const auto& t : triangles) {
    // For the first triangle this is (-3) * 0 - (-5) * 7 = 35, a left turn.
    EXPECT_GT(Cross(t.corner[0], t.corner[1], t.corner[2]), 0.0);
  }
}

TEST_F(PolygonToolkitTest, ClockwiseOutlineHasNoEars) {
  // Ears are left turns, so an outline must come counter-clockwise (y up);
  // callers normalise it first.
  Points clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  ll_list* list = ll_create_list();
  // All four corners are right turns, so no ear is found. This shows as a count of 0 with nothing
  // added to the list, not as a separate error code.
  EXPECT_EQ(kpl_decomposepoly(clockwise.data(), 4, 9999.0, list), 0);
  EXPECT_EQ(ll_count_items(list), 0);
  ll_delete_list(list);
}

// ---- extreme points and the hull ----

TEST_F(PolygonToolkitTest, ExtremePointsAndTheirQuadrilateral) {
  const Points diamond = {{0, 1}, {1, 0}, {2, 1}, {1, 2}, {1, 1}};
  int32_t max_x = -1, max_y = -1, min_x = -1, min_y = -1;
  kpl_point_2d quad[4];
  // The second argument is the index of the last point, not the number of points: 4 for five
  // points.
  EXPECT_EQ(kpl_extremepnts(diamond.data(), 4, &max_x, &max_y, &min_x, &min_y, quad), KPL_OK);
  EXPECT_EQ(max_x, 2);
  EXPECT_EQ(max_y, 3);
  EXPECT_EQ(min_x, 0);
  EXPECT_EQ(min_y, 1);
  // The order is smallest y, largest x, largest y, smallest x, which are the points at indices 1,
  // 2, 3 and 0 and run counter-clockwise.
  const Points expected = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  EXPECT_TRUE(Same(Points(quad, quad + 4), expected));
  EXPECT_TRUE(host_.errors.empty());

  // Ties: the largest x takes the larger y, the smallest y the larger x, the
  // smallest x the larger y, the largest y the larger x.
  const Points octagon = {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}};
  // Points 2 and 3 share x = 3 and the larger y picks 3; points 0 and 1 share y = 0 and the larger
  // x picks 1. In the same way 6 beats 7 for the smallest x and 4 beats 5 for the largest y.
  EXPECT_EQ(kpl_extremepnts(octagon.data(), 7, &max_x, &max_y, &min_x, &min_y, quad), KPL_OK);
  EXPECT_EQ(max_x, 3);
  EXPECT_EQ(min_y, 1);
  EXPECT_EQ(min_x, 6);
  EXPECT_EQ(max_y, 4);

  // The largest-x point is also the lowest.
  const Points leaning = {{0, 1}, {3, 0}, {1, 3}, {1, 1}};
  // (3,0) is extreme in two directions at once, so the four extreme points would not span a proper
  // quadrilateral.
  EXPECT_EQ(kpl_extremepnts(leaning.data(), 3, &max_x, &max_y, &min_x, &min_y, quad), KPL_BAD_POINTS);
  // Exactly one entry also shows that the two successful calls before it reported nothing.
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], std::make_tuple(std::string("BADPNTS"), 42, std::string("kpl_extremepnts")));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(PolygonToolkitTest, HullKnownAnswers) {
  struct Case {
    const char* name;
    Points in;
    int32_t hull_count;
    Points out;  // the whole array afterwards
  };
  // Both (0,0) and (1,0) are lowest in the first case. The larger x starts, so the hull begins at
  // (1,0) and its walk ends at (0,0).
  const Case cases[] = {
      // The square's corners are their own extreme points twice over, so
      // every point is a candidate; the centre ends up after the hull.
      {"square and centre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}, 4,
       {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0.5}}},
      // Points on the hull's edges join it nearer first, those on the edge
      // that closes the walk along the bottom too.
      {"square with its edge middles",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}},
       8,
       {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}}},
      // Candidates inside the hull near the closing edge stay out of it: the
      // walk closes on the start.
      {"inner candidate by the closing edge",
       {{0.533904, 0.157471}, {0.545598, 0.477665}, {0.417374, 0.531931}, {0.034169, 0.484585},
        {0.097201, 0.225529}, {0.330475, 0.196744}},
       5,
       {{0.533904, 0.157471}, {0.545598, 0.477665}, {0.417374, 0.531931}, {0.034169, 0.484585},
        {0.097201, 0.225529}, {0.330475, 0.196744}}},
      // A diamond: its extreme points make the quadrilateral, the inner
      // point goes to the interior list and comes last.
      {"diamond and an inner point", {{1, 1}, {0, 1}, {1, 0}, {2, 1}, {1, 2}}, 4,
       {{1, 0}, {2, 1}, {1, 2}, {0, 1}, {1, 1}}},
      {"two points", {{0, 0}, {1, 1}}, 2, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Points points = c.in;
    const int32_t n = static_cast<int32_t>(points.size());
    int32_t hull = -1;
    EXPECT_EQ(kpl_convexhull(points.data(), &n, &hull), KPL_OK);
    EXPECT_EQ(hull, c.hull_count);
    EXPECT_TRUE(Same(points, c.out)) << Text(points);
  }
}

// ---- the hull against an independent one ----

// Andrew's monotone chain, strictly convex (collinear points dropped),
// counter-clockwise with y up, starting at the lowest point (larger x first).
Points MonotoneChainHull(Points points) {
  // The chain needs the points ordered by x and then by y. The sort also puts equal points side by
  // side, as std::unique removes only neighbouring duplicates.
  std::sort(points.begin(), points.end(),
            [](const kpl_point_2d& a, const kpl_point_2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const kpl_point_2d& a, const kpl_point_2d& b) { return a.x == b.x && a.y == b.y; }),
               points.end());
  // Duplicates are gone by now, so this counts distinct points; with fewer than three there is
  // nothing to walk round.
  if (points.size() < 3) return points;
  // A point is pushed at most once in each of the two passes, so twice the number of points is
  // enough room.
  Points hull(2 * points.size());
  std::size_t k = 0;
  // First pass, left to right along the bottom. Earlier points are dropped until the last two and
  // p turn left; a cross product of 0 drops them too, so (0,0), (1,0), (2,0) loses (1,0).
  for (const auto& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Second pass, right to left along the top. The condition decrements i before the body runs, so
  // it begins with the second-last point, the rightmost one being already on the hull. The value k
  // + 1 keeps the pops from reaching back into the finished lower chain.
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The second pass ends by pushing the leftmost point again, so the last entry is cut off. Points
  // that all lie on one line leave just two entries.
  hull.resize(k - 1);
  // Turned to begin where the toolkit's hull begins, at the lowest point and, among equals, the
  // one with the larger x, so that the two can be compared entry by entry.
  const auto start = std::min_element(hull.begin(), hull.end(), [](const kpl_point_2d& a, const kpl_point_2d& b) {
    return a.y < b.y || (a.y == b.y && a.x > b.x);
  });
  std::rotate(hull.begin(), start, hull.end());
  return hull;
}

// Demands a cross product of exactly 0, so it fits whole-number coordinates, where the arithmetic
// does not round. The range checks then limit the line to the stretch between a and b.
bool OnSegment(const kpl_point_2d& a, const kpl_point_2d& b, const kpl_point_2d& p) {
  return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Sorted copies compare equal as multisets.
bool SameMultiset(Points a, Points b) {
  // Orders by x and then y, so different points never tie and equal multisets sort into the same
  // sequence. The arguments are copies, which leaves the caller's order alone.
  auto less = [](const kpl_point_2d& p, const kpl_point_2d& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  return Same(a, b);
}

// Pass exact as true only for input without collinear or repeated points, where the hull is a
// single definite sequence; otherwise points on its edges may also appear.
void ExpectHullMatches(const Points& input, bool exact) {
  Points points = input;
  const int32_t n = static_cast<int32_t>(points.size());
  int32_t count = -1;
  ASSERT_EQ(kpl_convexhull(points.data(), &n, &count), KPL_OK);
  const Points expected = MonotoneChainHull(input);
  const Points hull(points.begin(), points.begin() + count);
  EXPECT_TRUE(SameMultiset(points, input)) << "the array must still hold every point";
  if (exact) {
    EXPECT_TRUE(Same(hull, expected)) << "got " << Text(hull) << "\nexpected " << Text(expected);
    return;
  }
  // With collinear points about, our hull may keep some of the points on its
  // edges: it must visit the strict hull's corners in order, starting at the
  // lowest, and hold nothing off its boundary.
  ASSERT_FALSE(hull.empty());
  // Walks the expected corners as a subsequence of the hull. With corners (2,0), (2,2), ... and
  // the hull (2,0), (2,1), (2,2), ..., next stays at 1 on the edge point (2,1) and moves on at
  // (2,2). Reaching the full size means that all corners came in the right order.
  std::size_t next = 0;
  for (const auto& p : hull) {
    if (next < expected.size() && p.x == expected[next].x && p.y == expected[next].y) ++next;
  }
  EXPECT_EQ(next, expected.size()) << "got " << Text(hull) << "\nexpected " << Text(expected);
  // The walk above would accept extra points ahead of the first corner, so the start is checked
  // separately.
  EXPECT_EQ(hull[0].x, expected[0].x);
  EXPECT_EQ(hull[0].y, expected[0].y);
  for (const auto& p : hull) {
    bool on_boundary = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The remainder joins the last corner to the first, so the closing edge is tested as well.
      on_boundary = on_boundary || OnSegment(expected[i], expected[(i + 1) % expected.size()], p);
    }
    EXPECT_TRUE(on_boundary) << p.x << "," << p.y;
  }
}

TEST_F(PolygonToolkitTest, HullEqualsAnIndependentHullOfScatteredPoints) {
  // A fixed seed makes the runs repeatable with a given standard library.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    // Sizes run from 3 to 152; the last 50 trials use sizes 3 to 52 again with new points.
    const int n = 3 + trial % 150;
    Points points;
    for (int i = 0; i < n; ++i) points.push_back({unit(random), unit(random)});
    ExpectHullMatches(points, true);
  }
}

TEST_F(PolygonToolkitTest, HullOfPointsOnACircleKeepsThemAll) {
  for (int n : {4, 7, 49, 100, 250}) {
    SCOPED_TRACE(n);
    Points points;
    for (int i = 0; i < n; ++i) {
      // 37 is prime and divides none of the sizes, so (i * 37) % n visits each position once; for
      // n = 7 the order starts 0, 2, 4. The product with M_PI is a double, so dividing by n does
      // not truncate.
      const double a = 2 * M_PI * ((i * 37) % n) / n + 0.1;  // shuffled order
      points.push_back({0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a)});
    }
    // No three points of a circle are on one line and each is a corner of the hull, so the exact
    // comparison applies.
    ExpectHullMatches(points, true);
  }
}

TEST_F(PolygonToolkitTest, HullOfGridPointsWithCollinearAndRepeatedPoints) {
  std::mt19937 random(7);
  // There are only 49 grid points for up to 42 draws, so repeats and collinear runs are common.
  std::uniform_int_distribution<int> cell(0, 6);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const int n = 3 + trial % 40;
    Points points;
    for (int i = 0; i < n; ++i) points.push_back({static_cast<double>(cell(random)), static_cast<double>(cell(random))});
    // Fewer than three corners means that the points have no area around them, and the boundary
    // checks need a real polygon.
    if (MonotoneChainHull(points).size() < 3) continue;  // all on one line
    ExpectHullMatches(points, false);
  }
}

}  // namespace

}  // namespace polygon_toolkit_test
