/*
 * Holds one process-wide factory pointer, null until installed; ownership stays outside.
 */
#include "model/scene_node.h"

namespace {

vMeshNodeFactory* g_meshNodeFactory = nullptr;

}  // namespace

void InstallMeshNodeFactory(vMeshNodeFactory* factory) { g_meshNodeFactory = factory; }

vMeshNodeFactory* GetMeshNodeFactory() { return g_meshNodeFactory; }
