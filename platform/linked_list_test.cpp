/*
 * Checks vLinkedList by comparing whole walks with the expected order. Walk reads the nodes back
 * through Head and Next, so broken links show even when the count is right. Items live on the
 * stack, except where DeleteAll must delete them.
 */
#include "platform/linked_list.h"

#include <vector>

#include <gtest/gtest.h>

namespace linked_list_test {

namespace {

struct Item {
  int32_t id;
  int32_t Id() const { return id; }
};

std::vector<Item*> Walk(const vLinkedList<Item>& list) {
  std::vector<Item*> items;
  auto cursor = list.Head();
  while (Item* item = vLinkedList<Item>::Next(cursor)) items.push_back(item);
  return items;
}

// With four items, &a takes Remove's head branch and &d its tail branch. &b and &c go through the
// inner loop, as its first and last node, since that loop stops before the tail.
TEST(LinkedList, RemoveTakesOneNodeFromAnyPlace) {
  Item a{1}, b{2}, c{3}, d{4};
  struct Case {
    Item* removed;
    std::vector<Item*> left;
  };
  const Case cases[] = {
      {&a, {&b, &c, &d}}, {&d, {&a, &b, &c}}, {&b, {&a, &c, &d}}, {&c, {&a, &b, &d}}};
  for (const Case& test : cases) {
    vLinkedList<Item> list;
    for (Item* i : {&a, &b, &c, &d}) list.AddTail(i);
    list.Remove(test.removed);
    EXPECT_EQ(Walk(list), test.left);
    EXPECT_EQ(list.Count(), 3);
  }
}

// From a, b, a the first Remove takes the head node and the second the tail node, as b is then the
// head.
TEST(LinkedList, ItemHeldTwiceIsRemovedOneNodeAtATime) {
  Item a{1}, b{2};
  vLinkedList<Item> list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&a);
  list.Remove(&a);
  EXPECT_EQ(Walk(list), (std::vector<Item*>{&b, &a}));
  list.Remove(&a);
  EXPECT_EQ(Walk(list), (std::vector<Item*>{&b}));
  list.Remove(&a);  // absent: quiet
  EXPECT_EQ(list.Count(), 1);
  list.Remove(&b);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
}

TEST(LinkedList, FindByIdTakesTheLastMatch) {
  Item a{7}, b{7}, c{8};
  vLinkedList<Item> list;
  for (Item* i : {&a, &b, &c}) list.AddTail(i);
  EXPECT_EQ(list.FindById(7), &b);
  EXPECT_EQ(list.FindById(8), &c);
  EXPECT_EQ(list.FindById(9), nullptr);
}

// DeleteAll unlinks an item before deleting it, so the Remove in this destructor finds nothing to
// take. The list has to outlive its items, because they keep a reference to it.
struct SelfUnlinking {
  explicit SelfUnlinking(vLinkedList<SelfUnlinking>& l) : list(l) { list.AddTail(this); }
  ~SelfUnlinking() { list.Remove(this); }
  vLinkedList<SelfUnlinking>& list;
};

TEST(LinkedList, DeleteAllCopesWithItemsThatUnlinkThemselves) {
  vLinkedList<SelfUnlinking> list;
  for (int i = 0; i < 5; ++i) new SelfUnlinking(list);
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

TEST(LinkedList, RangeForVisitsInOrder) {
  Item a{1}, b{2};
  vLinkedList<Item> list;
  list.AddTail(&a);
  list.AddTail(&b);
  std::vector<int> ids;
  for (Item* i : list) ids.push_back(i->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

}  // namespace

}  // namespace linked_list_test
