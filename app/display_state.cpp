/*
 * Holds the display switches and filter words, and decides from them whether a point position or a
 * line record is shown. The active filters combine: one failed check hides the item.
 */
#include "app/display_state.h"

#include "model/edge.h"
#include "model/point.h"
#include "model/point_position.h"

int g_displayMode = kDisplayAsInput;
int g_showPoints = 1;
int g_showLines = 1;
int g_showCurves = 1;
int g_showFaces = 1;
int g_showAttachedTriangles = 1;
int g_showMarkedEverywhere = 1;
int g_show3DSolid = 1;
int g_show3DWire = 0;
int g_filterAxis = 0;
int g_filterProblems = 0;
int g_filterLocked = 0;
int g_filterUnlocated = 0;

void ResetDisplayState() {
  g_displayMode = kDisplayAsInput;
  g_showPoints = 1;
  g_showLines = 1;
  g_showCurves = 1;
  g_showFaces = 1;
  g_showAttachedTriangles = 1;
  g_showMarkedEverywhere = 1;
  g_filterAxis = 0;
  g_filterProblems = 0;
  g_filterLocked = 0;
  g_filterUnlocated = 0;
}

bool IsPositionShown(const vPointPosition* position, int32_t openViews) {
  if (!position) return false;
  // A locked axis is one the user entered.
  const bool anyLocked = position->enteredX || position->enteredY || position->enteredZ;
  // One entered axis is enough, so a position with only enteredY set passes.
  if (g_filterLocked && !anyLocked) return false;
  if (!g_showPoints) return false;
  if (g_filterUnlocated && position->IsCoordinateKnown()) return false;
  // With 3 open views, a point marked in 3 open photos is hidden and one marked in 2 stays. A
  // position without a point skips this test.
  if (!g_showMarkedEverywhere && position->Point() &&
      position->Point()->CountMarksInOpenPhotos() >= openViews) {
    return false;
  }
  // Points carry no problem words: with "only problems" none is shown.
  if (g_filterProblems) return false;
  return true;
}

bool IsLineRecordShown(const vEdgePosition* record) {
  if (!record || !record->line) return false;
  const vEdge& line = *record->line;
  // Zero lets each kind through; at 3, only lines whose axis hint is 3 go on.
  if (g_filterAxis && g_filterAxis != line.GetAxisHint()) return false;
  if (g_filterUnlocated && line.GetRepresentation() != 0) return false;
  // A record is locked when its length is known.
  if (g_filterLocked && !record->lengthKnown) return false;
  return true;
}
