#pragma once
// The photo chooser that returns several files: the person-facing file
// chooser with more than one file allowed, read back as a folder and the
// names chosen in it. One chosen file gives its folder (with its trailing
// separator), its title (the name without extension) and its full path;
// several give the folder, each name, and each name's path in the folder.

#include <string>
#include <vector>

#include "app/person_interface.h"

class vMultiFileDialog {
 public:
  explicit vMultiFileDialog(vFileRequest request);

  // Runs the chooser; false when the person cancelled.
  bool DoModal();
  const vFileAnswer& Answer() const { return answer_; }

  int GetFileCount() const { return static_cast<int>(answer_.paths.size()); }
  std::string GetFolder() const;
  // Empty for an index that is not below the count.
  std::string GetFileName(int index) const;
  std::string GetFilePath(int index) const;

 private:
  vFileRequest request_;
  vFileAnswer answer_;
};
