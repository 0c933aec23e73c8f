#pragma once
// Draws what a synthetic scene's camera sees as a picture, so that textures,
// the picture code and the sample project have real photos to work on: each
// box face carries a procedural texture (a five by five checker in a colour
// of its own, one corner cell light) mapped by the face's perspective, and
// grids are light sheets with a dark square on each lattice point. No
// display is needed.

#include <filesystem>

#include <QColor>
#include <QImage>

#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

struct PaintOptions {
  QColor background = QColor(128, 128, 128);
  int textureSize = 250;  // pixels on a side of each face's texture
};

// The picture of the camera, camera.pictureWidth x camera.pictureHeight
// pixels, RGB32. Grids are drawn first, as the ground things stand on; then
// the faces that turn towards the camera, farthest first. A face or a grid
// square with a corner behind the camera is left out.
QImage DrawPhoto(const SyntheticScene& scene, int camera, const PaintOptions& options = {});

// The colour of a box face's texture at texture coordinates (u, v), both in
// 0..1 (see SceneFace for their corners): the face's own colour on the
// checker cells with an even sum of indices, a darker shade on the others,
// and near-white on the cell at texture corner 0.
QColor FaceTextureColor(int box, int side, double u, double v);
// The face's own colour: a hue of its own for each box and side.
QColor FaceColor(int box, int side);
QImage FaceTexture(int box, int side, int size);

// Saves by the file name's extension (.jpg or .jpeg at quality 90, .bmp,
// .png); false when the picture cannot be written.
bool SavePhoto(const QImage& picture, const std::filesystem::path& path);

}  // namespace tsy::testing
