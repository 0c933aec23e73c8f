#pragma once
// What the material, texture map and pick colour dialogs ask of the open
// document and the project window besides the modified flag and the hints:
// the edit mode, which the Material dialog's "New..." switches to the
// texture map tool.

#include "dialogs/object_edit_host.h"

class vMaterialEditHost : public vObjectEditHost {
 public:
  virtual void SetEditMode(int mode) = 0;
};
