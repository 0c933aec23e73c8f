#pragma once
// Integer point and rectangle in window pixels, laid out as the drawing calls
// take them (left, top, right, bottom), so a rectangle can be handed on as is.

#include <cstdint>

struct vIntPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct vIntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A double truncated toward zero, held inside the 32-bit range (0 for a value
// that is not a number), so far-away or damaged coordinates cannot trap.
int32_t TruncateToInt32(double value);
