#pragma once
// The Pick Material Color window's values without its window: which of the
// current material's colours a colour picked from a photo replaces.

#include "geometry/color.h"

class vObjectEditHost;

class vPickColorSettings {
 public:
  enum Target { kAll = 0, kAmbient = 1, kDiffuse = 2, kSpecular = 3 };

  // The picked colour goes into the current material's chosen colours,
  // which it marks changed with the library, and hint 917 follows. Without
  // a current material nothing changes; false then.
  bool ApplyPickedColor(const vColor& color, vObjectEditHost& host) const;

  int target = kAll;
};
