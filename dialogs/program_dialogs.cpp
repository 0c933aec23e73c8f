/*
 * Installs its own mesh factory and document dialogs for the program. The destructor withdraws
 * them before the members themselves are destroyed, so neither installed pointer outlives its
 * object.
 */
#include "dialogs/program_dialogs.h"

#include "app/document_dialogs.h"
#include "dialogs/entity_dialogs.h"
#include "dialogs/lens_wizard_shared_pages.h"
#include "dialogs/lens_wizard_sheet.h"
#include "model/scene_node.h"

vProgramDialogs::vProgramDialogs() {
  InstallMeshNodeFactory(&meshes);
  InstallDocumentDialogs(&dialogs);
  RegisterEntityDialogs(entityDialogs, dialogs.EditHost());
  entityDialogs.Install();
  InstallLensWizardSharedPages();
}

// The entity dialogs' registry uninstalls itself.
vProgramDialogs::~vProgramDialogs() {
  vLensWizardSheet::InstallSharedPageMaker(nullptr);
  InstallDocumentDialogs(nullptr);
  InstallMeshNodeFactory(nullptr);
}
