#pragma once
// The benchmarks' photos: pictures that decode and compress as a camera's
// JPEG does, made anew in a scratch folder for each run.

#include <filesystem>

#include <QImage>

// Soft gradients and a grid of shapes, without grain; green and blue stay at
// most `greenBlueMost`, so that a colour above it can mark a patch of the
// picture.
QImage PhotoLikeScene(int width, int height, int seed, int greenBlueMost = 255);

// The grain of a camera's sensor over every pixel, marks painted on the
// scene included (a camera's photo of a flat patch is grainy too).
void AddCameraGrain(QImage& picture, int seed);

// The scene with its grain: written by WriteBenchmarkJpeg it takes as many
// bytes as a camera's JPEG of as many pixels (4.3 to 4.8 MB for 24 megapixels).
QImage PhotoLikePicture(int width, int height, int seed);

// Writes the picture as a JPEG of quality 90, whole or not at all (beside
// it first, then renamed); the benchmark ends when it cannot.
void WriteBenchmarkJpeg(const QImage& picture, const std::filesystem::path& path);
