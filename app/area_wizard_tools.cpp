/*
 * Keeps the installed tools in one global pointer, which is null until the first install.
 */
#include "app/area_wizard_tools.h"

namespace {

vAreaWizardTools* g_tools = nullptr;

}  // namespace

void InstallAreaWizardTools(vAreaWizardTools* tools) { g_tools = tools; }
vAreaWizardTools* AreaWizardTools() { return g_tools; }
