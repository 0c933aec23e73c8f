/*
 * Defines the wizards' shared state, starting at target 1 without a lens.
 */
#include "app/wizard_globals.h"

int32_t g_refPointIndex = 1;
vLens* g_wizardLens = nullptr;
