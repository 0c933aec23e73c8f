/*
 * Passes the dialogs' edits on to the current document and to the global display switches. The
 * document is looked up on each call, and with none open those calls do nothing, while the filter
 * can be read and set without one.
 */
#include "dialogs/document_edit_host.h"

#include "app/display_state.h"
#include "app/document.h"

void vDocumentEditHost::SetModified() {
  if (vDoc* doc = vDoc::Current()) doc->SetModifiedFlag();
}

void vDocumentEditHost::SendHint(int hint) {
  if (vDoc* doc = vDoc::Current()) doc->UpdateAllViews(nullptr, hint);
}

// A field added to the filter must be copied here and in SetDisplayFilter, or reading and writing
// back loses it.
vDisplayFilter vDocumentEditHost::GetDisplayFilter() const {
  vDisplayFilter filter;
  filter.showPoints = g_showPoints;
  filter.showLines = g_showLines;
  filter.showCurves = g_showCurves;
  filter.showFaces = g_showFaces;
  filter.filterAxis = g_filterAxis;
  filter.filterProblems = g_filterProblems;
  filter.filterLocked = g_filterLocked;
  filter.filterUnlocated = g_filterUnlocated;
  return filter;
}

// Only stores the switches; no view is told to redraw from here.
void vDocumentEditHost::SetDisplayFilter(const vDisplayFilter& filter) {
  g_showPoints = filter.showPoints;
  g_showLines = filter.showLines;
  g_showCurves = filter.showCurves;
  g_showFaces = filter.showFaces;
  g_filterAxis = filter.filterAxis;
  g_filterProblems = filter.filterProblems;
  g_filterLocked = filter.filterLocked;
  g_filterUnlocated = filter.filterUnlocated;
}

void vDocumentEditHost::RefreshProblemMarks() {
  if (vDoc* doc = vDoc::Current()) RefreshProjectProblemMarks(*doc);
}
