/*
 * Writes a picked colour into the current material, flags the material and the library as changed,
 * and sends the host a hint.
 */
#include "dialogs/pick_color_settings.h"

#include "app/update_hints.h"
#include "dialogs/object_edit_host.h"
#include "model/library_material.h"

bool vPickColorSettings::ApplyPickedColor(const vColor& color, vObjectEditHost& host) const {
  vLibraryMaterial* material = g_currentMaterial;
  if (!material) return false;
  // kAll passes all three tests; kDiffuse, for example, passes just the second.
  if (target == kAll || target == kAmbient) material->ambient = color;
  if (target == kAll || target == kDiffuse) material->diffuse = color;
  if (target == kAll || target == kSpecular) material->specular = color;
  material->changed = 1;
  g_materialLibraryChanged = 1;
  host.SendHint(kHintMaterialsChanged);
  return true;
}
