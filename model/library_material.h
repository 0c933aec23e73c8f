#pragma once
// A record of the material library: a named appearance for faces, with an
// optional texture picture taken from a project image. The library list
// belongs to the application and outlives projects.

#include <cstdint>
#include <string>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vPhotoImage;
class vProblem;

class vLibraryMaterial : public vModelEntity {
 public:
  vLibraryMaterial() = default;
  vLibraryMaterial(const vLibraryMaterial&) = delete;
  vLibraryMaterial& operator=(const vLibraryMaterial&) = delete;
  ~vLibraryMaterial() override = default;

  void ShowProperties() override {}
  void Select(int32_t selector) override { (void)selector; }

  // The texture picture, found again by its file path among the project
  // images when none is bound.
  vPhotoImage* ResolveTextureImage();
  // Appends the problems the material's names give in an export format.
  void CheckExportNames(vLinkedList<vProblem>& problems, int32_t formatCode);

  std::string name;
  vPhotoImage* textureImage = nullptr;  // not owned
  int16_t changed = 0;
  std::string textureName;
};

extern vLinkedList<vLibraryMaterial> g_materials;
