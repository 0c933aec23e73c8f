#pragma once
// The dialogs as the program installs them at its start: the document's
// dialogs, each entity's property dialog and the lens wizards' shared
// pages, with the 3D preview's mesh nodes beside them; uninstalled when it
// goes. The program, its window tests and its benchmarks start alike.

#include "dialogs/entity_dialog_registry.h"
#include "dialogs/qt_document_dialogs.h"
#include "export/mesh_node.h"

class vProgramDialogs {
 public:
  vProgramDialogs();
  ~vProgramDialogs();
  vProgramDialogs(const vProgramDialogs&) = delete;
  vProgramDialogs& operator=(const vProgramDialogs&) = delete;

  vSceneNodeFactory meshes;
  vQtDocumentDialogs dialogs;
  vEntityDialogRegistry entityDialogs;
};
