#include "bench/photo_like_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QImageWriter>
#include <QString>

QImage PhotoLikePicture(int width, int height, int seed, int greenBlueMost) {
  QImage image(width, height, QImage::Format_RGB32);
  std::minstd_rand grain(static_cast<unsigned>(seed) * 7919u + 1u);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int cell = ((x / 97) + (y / 89) + seed) % 5;
      const int noise = static_cast<int>(grain() % 9) - 4;
      line[x] = qRgb(std::clamp(x * 255 / width + cell * 30 + noise, 0, 255),
                     std::clamp(y * 255 / height + (seed * 40) % 120 + noise, 0, greenBlueMost),
                     std::clamp((x + y) * 127 / (width + height) + cell * 20 + noise, 0, greenBlueMost));
    }
  }
  return image;
}

void WriteBenchmarkJpeg(const QImage& picture, const std::filesystem::path& path) {
  const std::filesystem::path part = path.string() + ".part";
  QImageWriter writer(QString::fromStdString(part.string()), "jpeg");
  writer.setQuality(90);
  if (!writer.write(picture)) {
    std::fprintf(stderr, "cannot write %s\n", part.c_str());
    std::exit(1);
  }
  std::filesystem::rename(part, path);
}
