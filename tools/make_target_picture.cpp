// make_target_picture: draws the calibration targets that the lens wizard's
// Print Targets sends to the printer ("target4.bmp"), from the calibration
// grid's own geometry: its four targets at their nominal places, a round dot
// at every lattice point of each, and target 1's origin marked with a ring,
// so the printed sheet and the grid the program fits agree point for point.
//
// Usage: make_target_picture <output.bmp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "model/calibration_grid.h"
#include "model/project.h"

namespace {

// Pixels per grid unit, and the white margin around the targets (in grid
// spacings) so that no dot touches the sheet's edge.
constexpr double kPixelsPerUnit = 1.0;
constexpr double kMarginSpacings = 1.0;
// Dot radius as a share of the spacing: large enough to click on at a
// distance, small enough that neighbours stay apart.
constexpr double kDotShare = 0.18;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;  // top row first; 0 black, 255 white
  void Disc(double cx, double cy, double outer, double inner) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= outer && d >= inner) grey[static_cast<std::size_t>(y * width + x)] = 0;
      }
    }
  }
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// An uncompressed 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> Bmp(const Picture& p) {
  const uint32_t rowBytes = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(p.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(p.width));
  Put32(out, static_cast<uint32_t>(p.height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) {
      const uint8_t g = p.grey[static_cast<std::size_t>(y * p.width + x)];
      out.insert(out.end(), {g, g, g});
    }
    for (uint32_t pad = static_cast<uint32_t>(p.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

Picture DrawTargets() {
  vProject project;
  auto* grid = new vCalibrationGrid();  // the project owns it
  const double across = grid->columnSpacing;
  const double down = grid->rowSpacing;
  const int columns = vCalibrationGrid::kTargetColumns;
  const int rows = vCalibrationGrid::kTargetRows;
  double right = 0.0;
  double bottom = 0.0;
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    right = std::max(right, grid->targetOriginX[k] + (columns - 1) * across);
    bottom = std::max(bottom, grid->targetOriginY[k] + (rows - 1) * down);
  }
  const double marginX = kMarginSpacings * across;
  const double marginY = kMarginSpacings * down;
  Picture picture;
  picture.width = static_cast<int>(std::lround((right + 2 * marginX) * kPixelsPerUnit));
  picture.height = static_cast<int>(std::lround((bottom + 2 * marginY) * kPixelsPerUnit));
  picture.grey.assign(static_cast<std::size_t>(picture.width * picture.height), 255);
  const double radius = kDotShare * std::min(across, down) * kPixelsPerUnit;
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        const double x = (marginX + grid->targetOriginX[k] + i * across) * kPixelsPerUnit;
        const double y = (marginY + grid->targetOriginY[k] + j * down) * kPixelsPerUnit;
        picture.Disc(x, y, radius, 0.0);
        // Target 1's origin: a ring around its dot tells the sheet's way up.
        if (k == 0 && i == 0 && j == 0) picture.Disc(x, y, 2.0 * radius, 1.6 * radius);
      }
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_target_picture <output.bmp>\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = Bmp(DrawTargets());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_target_picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
