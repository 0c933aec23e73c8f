/*
 * Paints a synthetic photo of a scene as one of its cameras sees it and saves pictures to disk.
 * DrawPhoto lays the grids down first, then the box faces that look towards the camera, from the
 * farthest to the nearest, so that later faces cover earlier ones. Points reach the picture
 * through the camera's own projection, and a shape with a corner not in front of the camera is
 * left out whole. Face colours and checker textures depend only on box, side and place on the
 * face, so they can be computed again for comparison.
 */
#include "testing/scenes/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

namespace tsy::testing {

namespace {

constexpr int kCheckerCells = 5;  // odd, so that a face's centre is a cell's centre

// The picture's pixel position of a point the camera has in front of it
// (projections outside the picture are fine: the painter clips them).
bool ToPixels(const SceneCamera& camera, const Vec3& point, QPointF& out) {
  // On false, out is left as it was.
  const ScenePicturePoint p = camera.Project(point);
  if (!p.inFront) return false;
  out = QPointF(camera.PixelX(p.x), camera.PixelY(p.y));
  return true;
}

// One corner that is not in front spoils the whole polygon, as its projection has no meaning. The
// polygon is then only partly filled, and callers must drop it.
bool ToPixels(const SceneCamera& camera, const std::vector<Vec3>& corners, QPolygonF& out) {
  out.clear();
  for (const Vec3& c : corners) {
    QPointF p;
    if (!ToPixels(camera, c, p)) return false;
    out << p;
  }
  return true;
}

void FillPolygon(QPainter& painter, const SceneCamera& camera, const std::vector<Vec3>& corners,
                 const QColor& color) {
  QPolygonF polygon;
  if (!ToPixels(camera, corners, polygon)) return;
  // An outline would widen the shape beyond its projected edges.
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(polygon);
}

// A grid's own in-plane directions at a lattice point: the grid axes, turned
// by the target's angle on the calibration grid.
void GridDirections(const SceneGrid& grid, const SceneGridPoint& gp, Vec3& u, Vec3& v) {
  u = AxisVector(FirstAxisOf(grid.planeKind));
  v = AxisVector(SecondAxisOf(grid.planeKind));
  if (!grid.calibration) return;
  // Each target covers 6 by 4 lattice points, with two targets side by side: i = 7, j = 5 gives 1
  // + 2 * 1 = target 3.
  const double a = grid.targets[static_cast<std::size_t>(gp.i / 6 + 2 * (gp.j / 4))].angle;
  // The old u is kept because v is turned from it as well. At a quarter turn u becomes the old v
  // and v the old u reversed.
  const Vec3 u0 = u;
  u = u0 * std::cos(a) + v * std::sin(a);
  v = v * std::cos(a) - u0 * std::sin(a);
}

void DrawGrid(QPainter& painter, const SyntheticScene& scene, const SceneGrid& grid,
              const SceneCamera& camera) {
  const Vec3 u = AxisVector(FirstAxisOf(grid.planeKind));
  const Vec3 v = AxisVector(SecondAxisOf(grid.planeKind));
  // The sheet: the lattice points' extent in the plane, one spacing wider
  // all round.
  double lo[2] = {1e300, 1e300};
  // The limits start the wrong way round so that the first point sets both.
  double hi[2] = {-1e300, -1e300};
  for (const SceneGridPoint& gp : grid.points) {
    const Vec3& p = scene.Position(gp.point);
    const double c[2] = {p.Dot(u), p.Dot(v)};
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  const Vec3 normal = u.Cross(v);
  // The first point gives the level for the whole sheet, so the grid must have a point and its
  // points must share one plane.
  const double level = scene.Position(grid.points.front().point).Dot(normal);
  lo[0] -= grid.firstSpacing;
  hi[0] += grid.firstSpacing;
  lo[1] -= grid.secondSpacing;
  hi[1] += grid.secondSpacing;
  const Vec3 base = normal * level;
  // The sheet goes down before the squares, which it would otherwise cover.
  FillPolygon(painter, camera,
              {base + u * lo[0] + v * lo[1], base + u * hi[0] + v * lo[1],
               base + u * hi[0] + v * hi[1], base + u * lo[0] + v * hi[1]},
              QColor(235, 235, 230));
  // A square's side is 0.4 of the smaller spacing, so neighbours stay apart even when turned: at
  // spacing 10 the half diagonal is about 2.8, less than half the spacing.
  const double half = 0.2 * std::min(grid.firstSpacing, grid.secondSpacing);
  for (const SceneGridPoint& gp : grid.points) {
    Vec3 du;
    Vec3 dv;
    GridDirections(grid, gp, du, dv);
    du = du * half;
    dv = dv * half;
    const Vec3& c = scene.Position(gp.point);
    FillPolygon(painter, camera, {c - du - dv, c + du - dv, c + du + dv, c - du + dv},
                QColor(20, 20, 20));
  }
}

void DrawFace(QPainter& painter, const SyntheticScene& scene, const SceneFace& face,
              const SceneCamera& camera, int textureSize) {
  std::vector<Vec3> corners;
  for (int index : face.corners) corners.push_back(scene.Position(index));
  QPolygonF target;
  if (!ToPixels(camera, corners, target)) return;
  const double s = textureSize;
  // Texture corners run in the order of face.corners, so the light cell at (0, 0) lands at the
  // face's first corner.
  const QPolygonF source({QPointF(0, 0), QPointF(s, 0), QPointF(s, s), QPointF(0, s)});
  QTransform transform;
  // The perspective map fixed by four corners is exact inside a flat rectangular face for a plain
  // pinhole; with distortion only the corners are matched. It fails for a degenerate outline, such
  // as a face seen edge on, and the face is skipped.
  if (!QTransform::quadToQuad(source, target, transform)) return;
  // Without save and restore the next shape would be drawn through this face's transform.
  painter.save();
  painter.setTransform(transform);
  painter.drawImage(QPointF(0, 0), FaceTexture(face.box, face.side, textureSize));
  painter.restore();
}

Vec3 FaceCentre(const SyntheticScene& scene, const SceneFace& face) {
  Vec3 sum;
  for (int index : face.corners) sum += scene.Position(index);
  return sum / 4.0;
}

}  // namespace

// The remainder keeps the hue within the circle: side 5 of box 3 gives 300 + 69 = 369, which
// becomes 9.
QColor FaceColor(int box, int side) {
  // Hues a good step apart for the six sides, shifted a little per box.
  const int hue = (side * 60 + box * 23) % 360;
  return QColor::fromHsv(hue, 200, 230);
}

QColor FaceTextureColor(int box, int side, double u, double v) {
  // The clamp puts the far edge in the last cell: u = 1 gives 5 and becomes 4.
  const int i = std::clamp(static_cast<int>(u * kCheckerCells), 0, kCheckerCells - 1);
  const int j = std::clamp(static_cast<int>(v * kCheckerCells), 0, kCheckerCells - 1);
  const QColor base = FaceColor(box, side);
  // The corner cell of texture corner 0 is light, so that the way a texture
  // is turned on its face can be seen.
  if (i == 0 && j == 0) return QColor(245, 245, 245);
  // The centre cell (2, 2) has an even sum, so the middle of a face shows FaceColor itself.
  return (i + j) % 2 == 0 ? base : base.darker(220);
}

QImage FaceTexture(int box, int side, int size) {
  QImage texture(size, size, QImage::Format_RGB32);
  for (int y = 0; y < size; ++y) {
    // A row can be written as QRgb values because Format_RGB32 keeps each pixel in 32 bits.
    auto* line = reinterpret_cast<QRgb*>(texture.scanLine(y));
    for (int x = 0; x < size; ++x) {
      // Half a pixel is added to take the colour at the pixel's centre; in a texture of size 100
      // the first pixel stands for 0.005.
      line[x] = FaceTextureColor(box, side, (x + 0.5) / size, (y + 0.5) / size).rgb();
    }
  }
  return texture;
}

QImage DrawPhoto(const SyntheticScene& scene, int cameraIndex, const PaintOptions& options) {
  // An index out of range, a negative one included, makes at() throw.
  const SceneCamera& camera = scene.cameras.at(static_cast<std::size_t>(cameraIndex));
  QImage picture(camera.pictureWidth, camera.pictureHeight, QImage::Format_RGB32);
  picture.fill(options.background);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Grids are painted without regard to depth, so a box face covers a grid even where the grid is
  // nearer.
  for (const SceneGrid& grid : scene.grids) DrawGrid(painter, scene, grid, camera);

  struct Queued {
    double depth;
    const SceneFace* face;
  };
  std::vector<Queued> queue;
  for (const SceneFace& face : scene.faces) {
    const Vec3 centre = FaceCentre(scene, face);
    const Vec3& c0 = scene.Position(face.corners[0]);
    // The normal points out of the box only if the corners run counter-clockwise seen from
    // outside; the other order would keep the hidden faces and drop the visible ones.
    const Vec3 normal = (scene.Position(face.corners[1]) - c0).Cross(scene.Position(face.corners[3]) - c0);
    if (normal.Dot(camera.position - centre) <= 0.0) continue;  // turned away
    queue.push_back({camera.ToCameraFrame(centre).z, &face});
  }
  // Depth is taken at the centres along the viewing axis, which suits separate convex boxes but is
  // no per-pixel test. Faces of equal depth keep their scene order, so the picture is repeatable.
  std::stable_sort(queue.begin(), queue.end(),
                   [](const Queued& a, const Queued& b) { return a.depth > b.depth; });
  for (const Queued& q : queue) DrawFace(painter, scene, *q.face, camera, options.textureSize);
  // The painter must let go of the picture before it is returned.
  painter.end();
  return picture;
}

bool SavePhoto(const QImage& picture, const std::filesystem::path& path) {
  // The extension picks the format in either case, so .JPG works like .jpg. Any other extension
  // writes nothing and returns false.
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string file = path.string();
  if (ext == ".jpg" || ext == ".jpeg") return picture.save(QString::fromStdString(file), "JPG", 90);
  if (ext == ".bmp") return picture.save(QString::fromStdString(file), "BMP");
  if (ext == ".png") return picture.save(QString::fromStdString(file), "PNG");
  return false;
}

}  // namespace tsy::testing
