#include "model/photo_edge.h"

#include "model/edge.h"
#include "model/point_mark.h"
#include "model/project_image.h"

vPhotoEdge::vPhotoEdge(vEdgePosition* r, vPointMark* a, vPointMark* b, vProjectImage* p,
                       int16_t companionFlag)
    : record(r), markA(a), markB(b), companion(companionFlag), photo(p) {
  if (record) record->segments.AddTail(this);
  if (photo) photo->segments.AddTail(this);
}

vPhotoEdge::vPhotoEdge(vProjectImage* p) : photo(p) {
  if (photo) photo->segments.AddTail(this);
}

vPhotoEdge::~vPhotoEdge() {
  if (photo) {
    Invalidate(1);
    photo->segments.Remove(this);
  }
  if (record) record->segments.Remove(this);
}

vEdge* vPhotoEdge::Line() const { return record ? record->line : nullptr; }

bool vPhotoEdge::IsLineSelected() const {
  const vEdge* line = Line();
  return line && line->IsSelected();
}

void vPhotoEdge::SelectLine(int32_t selector) {
  if (vEdge* line = Line()) line->Select(selector);
}

void vPhotoEdge::DeselectLine(int32_t selector) {
  if (vEdge* line = Line()) line->Deselect(selector);
}

v2DRect vPhotoEdge::GetBounds(int32_t selector) const {
  v2DRect box;
  bool first = true;
  for (const vPointMark* mark : {markA, markB}) {
    if (!mark) continue;
    const v2DPoint p = mark->GetPosition(selector);
    if (first) {
      box = v2DRect(p.x, p.y, p.x, p.y);
      first = false;
    } else {
      box.Extend(p);
    }
  }
  box.Inflate(0.03);
  return box;
}

void vPhotoEdge::Invalidate(int32_t selector) {
  if (photo) photo->InvalidateImageRect(GetBounds(selector));
}
