#pragma once
// The point tool and the face tool of the project window a click was in, as
// the Area Wizard's controller and pages use them. The window layer
// installs the program's own while the wizard runs.

#include <cstdint>

#include "geometry/int_rect.h"

class vImageViewPort;
class vPointMark;

class vAreaWizardTools {
 public:
  virtual ~vAreaWizardTools() = default;
  virtual void PointDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual void PointUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual int PointCursor(vImageViewPort& view) = 0;
  virtual void SetPointMode(int32_t mode, vPointMark* mark) = 0;
  // The mark the point tool last placed or worked with, or null.
  virtual vPointMark* PointMark() const = 0;
  virtual void FaceUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual int FaceCursor(vImageViewPort& view) = 0;
  virtual void SetFaceMode(int32_t mode) = 0;
};

// Installs the tools the wizard forwards to (null: none, clicks are
// ignored); the caller keeps ownership.
void InstallAreaWizardTools(vAreaWizardTools* tools);
vAreaWizardTools* AreaWizardTools();
