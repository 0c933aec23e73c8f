/*
 * Keeps a fiducial mark in its photo's list and holds its selection state. Selecting and
 * deselecting set the state first and then ask the photo to repaint, so the redraw sees the new
 * value.
 */
#include "model/fiducial_mark.h"

#include "geometry/rect2d.h"
#include "model/project_image.h"
#include "platform/archive.h"

vFiducialMark::vFiducialMark(vProjectImage* p) : photo(p) {
  if (photo) photo->fiducials.AddTail(this);
}

vFiducialMark::vFiducialMark(vProjectImage* p, const v2DPoint& at, int32_t i)
    : v2DPoint(at), photo(p), index(i) {
  if (photo) photo->fiducials.AddTail(this);
}

vFiducialMark::~vFiducialMark() {
  if (photo) photo->fiducials.Remove(this);
}

void vFiducialMark::Invalidate() {
  if (photo) photo->InvalidateImageRect(v2DRect(x - 0.1, y - 0.1, x + 0.1, y + 0.1));
}

void vFiducialMark::Select() {
  state = 2;
  Invalidate();
}

void vFiducialMark::Deselect() {
  state = 0;
  Invalidate();
}

void vFiducialMark::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    ar.WriteDouble(x);
    ar.WriteDouble(y);
    // Stored as an unsigned word, so indices from 0 to 65535 come back unchanged.
    ar.WriteU16(static_cast<uint16_t>(index));
    ar.WriteI16(extraWord);
    return;
  }
  ar.ReadU16();
  x = ar.ReadDouble();
  y = ar.ReadDouble();
  index = ar.ReadU16();
  extraWord = ar.ReadI16();
}
