#pragma once
// The benchmarks' photos: pictures that decode and compress as a camera's
// JPEG does, made anew in a scratch folder for each run.

#include <filesystem>

#include <QImage>

// Soft gradients, a grid of shapes and a little grain, which compresses to
// about as many bytes as a camera's JPEG; green and blue stay at most
// `greenBlueMost`, so that a colour above it can mark a patch of the picture.
QImage PhotoLikePicture(int width, int height, int seed, int greenBlueMost = 255);

// Writes the picture as a JPEG of quality 90, whole or not at all (beside
// it first, then renamed); the benchmark ends when it cannot.
void WriteBenchmarkJpeg(const QImage& picture, const std::filesystem::path& path);
