#include "model/library_material.h"

#include "model/entity_lists.h"
#include "model/project_image.h"

vLinkedList<vLibraryMaterial> g_materials;

vPhotoImage* vLibraryMaterial::ResolveTextureImage() {
  if (textureImage || textureName.empty() || !g_images) return textureImage;
  for (vProjectImage* image : *g_images) {
    if (image->Path() == textureName) {
      textureImage = image;
      break;
    }
  }
  return textureImage;
}

void vLibraryMaterial::CheckExportNames(vLinkedList<vProblem>& problems, int32_t formatCode) {
  (void)problems;
  (void)formatCode;
}
