#include "ui/cursor_pictures.h"

#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <array>

#include "app/tools/image_tool.h"

namespace {

// Where the marking cross's centre and the picking arrow's tip lie in
// every picture that has them.
constexpr int kCrossX = 10, kCrossY = 10;
constexpr int kArrowX = 1, kArrowY = 1;

constexpr std::array<vCursorPicture, 29> kCursors = {{
    {105, kCrossX, kCrossY},  // texture map: frame a region
    {209, kCrossX, kCrossY},  // a new point
    {210, kCrossX, kCrossY},  // merge with the first mark or trace
    {211, kCrossX, kCrossY},  // a further mark of the chosen point
    {212, 15, 15},            // drag the picture or the model
    {213, kCrossX, kCrossY},  // refused: the point is marked here already
    {226, kCrossX, kCrossY},  // the circle's centre, dragged until it fits
    {230, kCrossX, kCrossY},  // third corner or point
    {231, kCrossX, kCrossY},  // second
    {232, kCrossX, kCrossY},  // first
    {234, kCrossX, kCrossY},  // fourth
    {235, kCrossX, kCrossY},  // any further one
    {256, 2, 29},             // pick a colour
    {281, kCrossX, kCrossY},  // fiducial positions: top left,
    {282, kCrossX, kCrossY},  // top right,
    {283, kCrossX, kCrossY},  // bottom left,
    {284, kCrossX, kCrossY},  // bottom right,
    {285, kCrossX, kCrossY},  // (a point of the calibration grid)
    {286, kCrossX, kCrossY},  // bottom edge,
    {287, kCrossX, kCrossY},  // top edge,
    {288, kCrossX, kCrossY},  // left edge,
    {289, kCrossX, kCrossY},  // right edge
    {290, kArrowX, kArrowY},  // pick the extrusion's base
    {291, kCrossX, kCrossY},  // draw the extrusion's path
    {292, kArrowX, kArrowY},  // pick the revolution's profile
    {293, kCrossX, kCrossY},  // draw the revolution's axis
    {320, kCrossX, kCrossY},  // a mark being dragged
    {348, kArrowX, kArrowY},  // take a mark to move it
    {356, 12, 12},            // zoom to a rectangle
}};

// Looked up by halving: in order of number, each once.
static_assert(std::adjacent_find(kCursors.begin(), kCursors.end(), [](const vCursorPicture& a,
                                                                      const vCursorPicture& b) {
                return a.number >= b.number;
              }) == kCursors.end());

const vCursorPicture* Find(int number) {
  const auto it = std::lower_bound(kCursors.begin(), kCursors.end(), number,
                                   [](const vCursorPicture& c, int n) { return c.number < n; });
  return it != kCursors.end() && it->number == number ? &*it : nullptr;
}

}  // namespace

std::span<const vCursorPicture> CursorPictures() { return kCursors; }

QString CursorPicturePath(int number) { return QStringLiteral(":/cursors/%1.png").arg(number); }

QCursor ToolCursor(int number) {
  if (number == kCursorArrow) return QCursor(Qt::ArrowCursor);
  if (number == kCursorWait) return QCursor(Qt::WaitCursor);
  const vCursorPicture* drawn = Find(number);
  if (!drawn) return QCursor(Qt::CrossCursor);
  // The view asks again after every mouse event: the cache keeps each
  // picture decoded.
  QPixmap picture;
  if (!QPixmapCache::find(CursorPicturePath(number), &picture)) {
    if (!picture.load(CursorPicturePath(number))) return QCursor(Qt::CrossCursor);
    QPixmapCache::insert(CursorPicturePath(number), picture);
  }
  return QCursor(picture, drawn->hotX, drawn->hotY);
}
