#pragma once
// The Material dialog's values without its window: the name, the three
// colours as the screen shows them and the texture picture, with the
// name rules and the write-back into the material library on OK.

#include <string>

#include "geometry/color.h"

class vLibraryMaterial;
class vObjectEditHost;
class vPhotoImage;
class vProjectImage;

class vMaterialSettings {
 public:
  // Copies the material's values; null prepares a new material named
  // "matl-N" with N one more than the library's count.
  explicit vMaterialSettings(vLibraryMaterial* material);

  // Shows the refusal and returns false, changing nothing; or creates the
  // new material or writes the edited one (marking it and the library
  // changed when a colour or the name moved), makes it the current
  // material, has the material list refilled, sends hint 917 and returns
  // true.
  bool Commit(vObjectEditHost& host);
  // "New..." after its Commit, once the dialog has closed: the material
  // waits for the next rectangle the texture map tool is dragged over
  // (edit mode 17).
  static void WaitForTexture(vLibraryMaterial& material);
  // "Touch Up...": the texture's picture file in the desktop's paint
  // program, after a reminder not to resize it.
  void TouchUp() const;

  vLibraryMaterial* Material() const { return material_; }
  bool IsNew() const { return isNew_; }

  std::string name;
  vColor ambient;
  vColor diffuse;
  vColor specular;
  vPhotoImage* texture = nullptr;

 private:
  vLibraryMaterial* material_;
  bool isNew_;
};

// The first "matl-N" no library material has, counting from 1.
std::string FreeMaterialName();
// The last library material of that name, or null.
vLibraryMaterial* FindMaterialNamed(const std::string& name);
