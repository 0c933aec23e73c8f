#pragma once
// What the main frame's object and material lists hold, and what a
// person's pick in them does. The lists are filled from the open project
// and the material library; only a pick (never a refill) changes the
// current object or material, and in Select mode it also moves the
// selected lines and faces into the object or gives the selected faces the
// material.

#include <optional>
#include <string>
#include <vector>

struct vComboContents {
  std::vector<std::string> entries;
  int selected = -1;  // -1: no entry selected
};

class vFrameCombos {
 public:
  // The material list: mode 1 a blank entry first, 0 none (a material is
  // then always current: the first of the library when none was), 2 as
  // the last refill.
  vComboContents MaterialEntries(int blankMode);
  int LastBlankMode() const { return blankMode_; }
  // The object list: a blank entry, then every object of the open project;
  // the first object becomes current when none is. Empty without a project.
  static vComboContents ObjectEntries();

  // The person picked a material (the blank entry: none).
  static void MaterialPicked(const std::string& name);
  // The person picked an object. The blank entry keeps the current object:
  // its name is returned to be selected again, and the selection's object
  // is shown again at the next idle pass.
  static std::optional<std::string> ObjectPicked(const std::string& name);

 private:
  int blankMode_ = 1;
};

// The blank entry " ".
std::string BlankComboEntry();
