#pragma once
// The face tool (tool 7): clicks collect the corners of a flat face in the
// photo view's picks (three, four, a rectangle's four or up to fifty), and
// the last one builds the face. The area wizard's polygon page drives it
// too.

#include <cstdint>

#include "app/tools/image_tool.h"

// g_faceMode values.
enum vFaceMode : int32_t {
  kFaceThreePoint = 0,
  kFaceFourPoint = 1,
  kFaceRectangular = 2,
  kFaceManyPoint = 3,
};

extern int32_t g_faceMode;
// The plane of new faces: 0 none, 4 XY, 5 YZ, 6 ZX.
extern int32_t g_facePlaneKind;

// The most corners a many-point face takes.
inline constexpr int32_t kMostFaceCorners = 50;

class vFaceTool : public vImageTool {
 public:
  explicit vFaceTool(vToolHost& host);

  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;
  static void SetMode(int32_t mode) { g_faceMode = mode; }

 private:
  void RegisterCommands();
  // Closes the ring of picks and makes the face of it; the picks are gone
  // afterwards either way.
  void BuildFace(vImageViewPort& view);
};
