#pragma once
// The while library saves wait for another program's lock, for as long as
// it lives: a test whose save is to be refused waits a moment, not 15 s.

#include <chrono>

#include "model/library_line.h"

namespace tsy::testing {

class LibraryLockWaitOf {
 public:
  explicit LibraryLockWaitOf(std::chrono::milliseconds wait) { SetLibraryLockWait(wait); }
  ~LibraryLockWaitOf() { SetLibraryLockWait(wait_); }
  LibraryLockWaitOf(const LibraryLockWaitOf&) = delete;
  LibraryLockWaitOf& operator=(const LibraryLockWaitOf&) = delete;

 private:
  std::chrono::milliseconds wait_ = LibraryLockWait();
};

}  // namespace tsy::testing
