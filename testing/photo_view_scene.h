#pragma once
// A small project for the photo view's tests: one photo of a painted picture
// of known size (four coloured quadrants on white), to which a test adds
// points with marks, lines and faces at picture positions of its choosing.

#include <filesystem>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "testing/test_support.h"

namespace tsy::testing {

// The picture: a dark grey field, so marks and labels stand out, with a
// lighter band across the middle.
inline QImage PaintViewPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(60, 60, 60));
  QPainter painter(&picture);
  painter.fillRect(0, height / 3, width, height / 3, QColor(110, 110, 110));
  return picture;
}

class PhotoViewScene {
 public:
  explicit PhotoViewScene(int width = 600, int height = 400) : PhotoViewScene(PaintViewPicture(width, height)) {}
  // The photo shows the given picture instead.
  explicit PhotoViewScene(const QImage& picture) {
    const std::filesystem::path path = dir_ / "view.png";
    picture.save(QString::fromStdString(path.string()));
    photo = new vPhoto(path.string(), nullptr, nullptr, 0);
  }

  // A new point with an exact mark (or of the given status) at (x, y).
  vPointMark* Mark(double x, double y, int32_t status = kMarkExact) {
    return CreatePointWithMark(photo, 0, status, x, y);
  }
  // A second photo for points seen twice.
  vPhoto* OtherPhoto() {
    if (!other) other = new vPhoto("other.png", nullptr, nullptr, 0);
    return other;
  }

  // A line between the marks' points, drawn in this photo.
  vPhotoEdge* Segment(vPointMark* a, vPointMark* b, int32_t axisKind = kKindNone,
                      int32_t representation = 2) {
    auto* line = new vEdge(axisKind, kKindNone, a->Point(), b->Point(), Owner(), representation, 0);
    return new vPhotoEdge(line->FindPosition(0), a, b, photo, 0);
  }

  // A four-corner face on the marks' points with its two triangles here.
  vFace* Face(vPointMark* m1, vPointMark* m2, vPointMark* m3, vPointMark* m4, int32_t planeKind = 0) {
    auto* face = new vFace(1, 0, 1, m1->Point(), m2->Point(), m3->Point(), m4->Point(), Owner());
    face->globalPlaneKind = planeKind;
    new vPhotoFaceTriangle(face, photo, m1, m2, m3);
    new vPhotoFaceTriangle(face, photo, m3, m4, m1);
    return face;
  }

  vObject* Owner() {
    if (!owner) owner = new vObject("box");
    return owner;
  }

  ScratchDir dir_;
  vProject project;
  vPhoto* photo = nullptr;
  vPhoto* other = nullptr;
  vObject* owner = nullptr;
};

}  // namespace tsy::testing
