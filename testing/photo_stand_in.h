#pragma once
// Photos for dialog tests: an open project whose photos show small grey
// pictures of a chosen shape, written to a scratch folder.

#include <QImage>
#include <string>

#include "model/photo.h"
#include "model/project.h"
#include "testing/test_support.h"

namespace tsy::testing {

struct PhotoProjectStandIn {
  // A photo of a width x height picture, without camera or lens.
  vPhoto* AddPhoto(int width = 60, int height = 40) {
    const std::string path = (pictures / ("photo-" + std::to_string(++made) + ".png")).string();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF808080);
    image.save(QString::fromStdString(path));
    return new vPhoto(path, nullptr, nullptr, 0);
  }

  ScratchDir pictures;
  vProject project;
  int made = 0;
};

}  // namespace tsy::testing
