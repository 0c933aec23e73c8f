#pragma once
// The items of a list as they stand now, for walks during which items may
// leave the list or be deleted.

#include <vector>

#include "platform/linked_list.h"

template <class T>
std::vector<T*> Snapshot(const vLinkedList<T>& list) {
  std::vector<T*> items;
  for (T* item : list) items.push_back(item);
  return items;
}
