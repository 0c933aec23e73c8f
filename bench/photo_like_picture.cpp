#include "bench/photo_like_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <QImageWriter>
#include <QString>

namespace {

// Each pixel's grain: up to this much either way, the same on the three
// channels. Its bytes make a JPEG of the picture as large as a camera's, 4.3
// to 4.8 MB for 24 megapixels at quality 90: the decoder's time grows with
// the bytes it reads, and with less grain (2.7 to 3.4 MB) the benchmarks
// timed decodes quicker than a camera's files allow.
constexpr int kGrain = 6;

}  // namespace

QImage PhotoLikeScene(int width, int height, int seed, int greenBlueMost) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int cell = ((x / 97) + (y / 89) + seed) % 5;
      line[x] = qRgb(std::clamp(x * 255 / width + cell * 30, 0, 255),
                     std::clamp(y * 255 / height + (seed * 40) % 120, 0, greenBlueMost),
                     std::clamp((x + y) * 127 / (width + height) + cell * 20, 0, greenBlueMost));
    }
  }
  return image;
}

void AddCameraGrain(QImage& picture, int seed) {
  std::minstd_rand grain(static_cast<unsigned>(seed) * 7919u + 1u);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const int noise = static_cast<int>(grain() % (2 * kGrain + 1)) - kGrain;
      const QRgb pixel = line[x];
      line[x] = qRgb(std::clamp(qRed(pixel) + noise, 0, 255), std::clamp(qGreen(pixel) + noise, 0, 255),
                     std::clamp(qBlue(pixel) + noise, 0, 255));
    }
  }
}

QImage PhotoLikePicture(int width, int height, int seed) {
  QImage picture = PhotoLikeScene(width, height, seed);
  AddCameraGrain(picture, seed);
  return picture;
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
