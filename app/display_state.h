#pragma once
// What the views show: the display mode (entered or calculated coordinates),
// the display switches and the Filter dialog's words. They are module-wide
// because every view, tool and dialog reads them while drawing; the document
// resets them when it is created and when a project starts anew. The 3D
// preview's two switches are the person's settings instead: read from the
// profile at start, kept across projects and written back at exit.

#include <cstdint>

class vEdgePosition;
class vPointPosition;

inline constexpr int kDisplayAsInput = 1;
inline constexpr int kDisplayAsCalculated = 2;

extern int g_displayMode;
extern int g_showPoints;
extern int g_showLines;
extern int g_showCurves;
extern int g_showFaces;
extern int g_showAttachedTriangles;
extern int g_showMarkedEverywhere;
extern int g_show3DSolid;
extern int g_show3DWire;
extern int g_filterAxis;  // 0 all, 1..6 only that line or plane kind
extern int g_filterProblems;
extern int g_filterLocked;
extern int g_filterUnlocated;

// Every word but the 3D switches at its starting value.
void ResetDisplayState();

// Whether a point's position passes the filter, with `openViews` photo
// views open (a point marked in that many open photos counts as marked
// everywhere).
bool IsPositionShown(const vPointPosition* position, int32_t openViews);
// Whether a line's record passes the filter (the project tree's lines).
bool IsLineRecordShown(const vEdgePosition* record);
