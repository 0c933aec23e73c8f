/*
 * Holds one pointer, null until installed; a later install replaces it without deleting.
 */
#include "solver/circle_adjustment.h"

namespace {
vCircleAdjustment* g_circleAdjustment = nullptr;
}  // namespace

void InstallCircleAdjustment(vCircleAdjustment* circles) { g_circleAdjustment = circles; }
vCircleAdjustment* GetCircleAdjustment() { return g_circleAdjustment; }
