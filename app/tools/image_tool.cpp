/*
 * Supplies the default behaviour and small helpers that the image tools share. Requests for the
 * document go through Document(), and do nothing when none is open.
 */
#include "app/tools/image_tool.h"

#include <algorithm>
#include <cstdlib>

#include "app/document.h"
#include "app/image_view_port.h"

int32_t vToolHost::ToolId() const { return g_toolId; }
void vToolHost::SetToolId(int32_t id) { g_toolId = id; }
// The :: reaches the program's function; without it the method would call itself forever.
void vToolHost::SetEditMode(int32_t mode) { ::SetEditMode(mode); }

vToolHost& ProgramToolHost() {
  static vToolHost host;
  return host;
}

void vImageTool::OnLButtonDown(vImageViewPort&, uint32_t, const vIntPoint&) {}
void vImageTool::OnMouseMove(vImageViewPort&, uint32_t, const vIntPoint&) {}
void vImageTool::OnLButtonUp(vImageViewPort&, uint32_t, const vIntPoint&) {}
int vImageTool::OnSetCursor(vImageViewPort&) { return kCursorArrow; }

// At a scale of 0.002 picture units per pixel this gives 0.01, so the reach on screen stays the
// same at any zoom.
double vImageTool::Tolerance(const vImageViewPort& view) { return 5.0 * view.GetImageScale(); }

vDoc* vImageTool::Document() { return vDoc::Current(); }

void vImageTool::MarkModified() {
  if (vDoc* doc = Document()) doc->SetModifiedFlag();
}

void vImageTool::UpdateAllViews(int hint, void* object) {
  if (vDoc* doc = Document()) doc->UpdateAllViews(nullptr, hint, object);
}

int CountingCursor(int32_t picks) {
  switch (picks) {
    case 0: return 232;
    case 1: return 231;
    case 2: return 230;
    case 3: return 234;
    default: return 235;
  }
}

// From (10, 20) to (13, 16) this is 3 + 4 = 7, not the straight distance of 5.
int32_t DragLength(const vIntPoint& a, const vIntPoint& b) {
  return std::abs(b.x - a.x) + std::abs(b.y - a.y);
}

vIntRect NormalizedRect(const vIntPoint& a, const vIntPoint& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
