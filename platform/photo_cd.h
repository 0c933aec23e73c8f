#pragma once
// PhotoCD image packs, which Qt cannot read: recognising them, their shown
// size, and decoding the three base resolutions (plain luminance with
// half-resolution chroma). The two higher resolutions are Huffman-coded
// residuals that we do not decode; asking for them fails.

#include <cstdint>

#include <QImage>
#include <QSize>

class QIODevice;

// What the image pack's header tells about the scan.
struct vPhotoCdInfo {
  int32_t width = 0;         // of the base resolution, as the scan is to be shown
  int32_t height = 0;
  int32_t quarterTurns = 0;  // clockwise quarter turns from the stored to the shown picture
};

// True when the device (open, seekable) holds a PhotoCD image pack. Leaves the
// device's position at the start.
bool IsPhotoCd(QIODevice& device);

// Reads the header; returns a picture code (platform/picture_file.h).
int32_t ProbePhotoCd(QIODevice& device, vPhotoCdInfo& info);

// The stored size of a resolution level (landscape; the scan's quarter turns
// may swap it); empty for the levels we do not decode.
QSize PhotoCdLevelSize(int32_t level);

// Decodes one resolution, turned as the scan is to be shown: level 0 is the
// base (768 x 512), 1 a quarter of it (384 x 256), 2 a sixteenth (192 x 128).
// Levels 3 and 4 (1536 x 1024, 3072 x 2048) give
// picture_code::kResolutionUnavailable. Returns a picture code; `out` is an
// RGB32 picture on success.
int32_t DecodePhotoCd(QIODevice& device, int32_t level, QImage& out);
