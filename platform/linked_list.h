#pragma once
// The program's own doubly linked list of object pointers. Every entity list,
// library list and member list is one. The list owns its nodes, never its
// items; an item may be held more than once, and a null item is never held,
// so walks stop at the end or at a null item.

#include <cstdint>

template <class T>
class vLinkedList {
 public:
  struct Node {
    Node* next = nullptr;
    Node* previous = nullptr;
    T* item = nullptr;
  };
  using Cursor = Node*;

  vLinkedList() = default;
  vLinkedList(const vLinkedList&) = delete;
  vLinkedList& operator=(const vLinkedList&) = delete;
  ~vLinkedList() { FreeNodes(); }

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ <= 0; }
  Cursor Head() const { return head_; }
  Cursor Tail() const { return tail_; }

  // Appends a node at the tail and returns the new count.
  int32_t AddTail(T* item) {
    Node* node = new Node{nullptr, tail_, item};
    if (tail_) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node;
    return ++count_;
  }

  // Unlinks and frees one node that holds the item; the item stays alive.
  void Remove(const T* item) {
    if (count_ <= 0) return;
    if (count_ == 1) {
      if (head_->item != item) return;
      delete head_;
      head_ = tail_ = nullptr;
      count_ = 0;
      return;
    }
    if (head_->item == item) {
      Node* old = head_;
      head_ = old->next;
      head_->previous = nullptr;
      delete old;
      --count_;
      return;
    }
    if (tail_->item == item) {
      Node* old = tail_;
      tail_ = old->previous;
      tail_->next = nullptr;
      delete old;
      --count_;
      return;
    }
    if (count_ <= 2) return;
    for (Node* node = head_->next; node && node->next; node = node->next) {
      if (node->item != item) continue;
      node->previous->next = node->next;
      node->next->previous = node->previous;
      delete node;
      --count_;
      return;
    }
  }

  T* First() const { return head_ ? head_->item : nullptr; }

  // Returns the cursor's item and advances the cursor; null at the end.
  static T* Next(Cursor& cursor) {
    if (!cursor) return nullptr;
    T* item = cursor->item;
    cursor = cursor->next;
    return item;
  }

  bool Contains(const T* item) const {
    for (Node* node = head_; node && node->item; node = node->next) {
      if (node->item == item) return true;
    }
    return false;
  }

  // The last item whose Id() equals id, or null; walks the whole list.
  T* FindById(int32_t id) const {
    T* found = nullptr;
    for (Node* node = head_; node && node->item; node = node->next) {
      if (node->item->Id() == id) found = node->item;
    }
    return found;
  }

  // Frees the nodes without touching the items, the count or the ends; only
  // for a list that is itself being destroyed.
  void FreeNodes() {
    Node* node = head_;
    while (node) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    head_ = tail_ = nullptr;
  }

  // Removes and deletes every item. An item's destructor may unlink itself
  // from this list too; Remove of an absent item is quiet.
  void DeleteAll() {
    while (T* item = First()) {
      Remove(item);
      delete item;
    }
    count_ = 0;
    head_ = tail_ = nullptr;
  }

  // Range iteration over the items, for walks that do not change the list.
  class Iterator {
   public:
    explicit Iterator(Node* node) : node_(node) {}
    T* operator*() const { return node_->item; }
    Iterator& operator++() {
      node_ = node_->next;
      if (node_ && !node_->item) node_ = nullptr;
      return *this;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    Node* node_;
  };
  Iterator begin() const { return Iterator(head_ && head_->item ? head_ : nullptr); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  int32_t count_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};
