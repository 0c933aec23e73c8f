/*
 * Copies the eight filter values between the host's form and the dialog's, and pushes them out
 * through the host. Apply sets the filter before it sends the hints, so views that repaint on a
 * hint find the new values.
 */
#include "dialogs/filter_settings.h"

#include "app/update_hints.h"
#include "model/problem.h"
#include "model/project.h"

void RefreshProjectProblemMarks(vProject& project) {
  project.PrepareProblemCheck();
  vLinkedList<vProblem> problems;
  project.CollectProblems(problems, 0);
  problems.DeleteAll();
}

void vFilterSettings::Load(const vDisplayFilter& filter) {
  faces = filter.showFaces;
  lines = filter.showLines;
  locked = filter.filterLocked;
  unlocated = filter.filterUnlocated;
  axis = filter.filterAxis;
  problems = filter.filterProblems;
  points = filter.showPoints;
  curves = filter.showCurves;
}

vDisplayFilter vFilterSettings::ToFilter() const {
  vDisplayFilter filter;
  filter.showPoints = points;
  filter.showLines = lines;
  filter.showCurves = curves;
  filter.showFaces = faces;
  // No axis button ticked reads as -1: that shows everything, as "All" does.
  filter.filterAxis = axis < 0 ? 0 : axis;
  filter.filterProblems = problems;
  filter.filterLocked = locked;
  filter.filterUnlocated = unlocated;
  return filter;
}

void vFilterSettings::Apply(vFilterHost& host) const {
  host.SetDisplayFilter(ToFilter());
  host.SendHint(kHintModelEdited);
  host.SendHint(kHintCalculated);
}

void vFilterSettings::ApplyProblems(vFilterHost& host) const {
  // The marks come first, because the hints sent by Apply make the views draw with them. With
  // problems at 0 the refresh is skipped.
  if (problems) host.RefreshProblemMarks();
  Apply(host);
}
