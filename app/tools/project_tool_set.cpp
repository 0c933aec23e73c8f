/*
 * Forwards the tool host's calls to the program-wide tool id and mode.
 */
#include "app/tools/project_tool_set.h"

#include "app/edit_mode.h"

int32_t vEditModeToolHost::ToolId() const { return g_toolId; }

void vEditModeToolHost::SetToolId(int32_t id) { g_toolId = id; }

void vEditModeToolHost::SetEditMode(int32_t mode) { ::SetEditMode(mode); }
