#pragma once
// The Filter dialog's logic without its window. The display filter itself
// (the four show switches and the four filter words) belongs to the
// document's display state; the dialog reaches it only through
// vFilterHost, which the document side implements:
//   - GetDisplayFilter / SetDisplayFilter read and write the eight values;
//   - RefreshProblemMarks brings the problem marks of lines, curves and
//     faces up to date (RefreshProjectProblemMarks does it for a project);
//   - SendHint passes an update hint to every view.
// vFilterSettings keeps the dialog's copy and applies it: the values go to
// the host, then hints 908 (repaint as edited) and 916 (as after a
// calculation, so the tree and the 3D preview follow too).

class vProject;

struct vDisplayFilter {
  int showPoints = 1;
  int showLines = 1;
  int showCurves = 1;
  int showFaces = 1;
  int filterAxis = 0;  // 0 all; 1 to 6: X, Y, Z, XY, YZ, ZX
  int filterProblems = 0;
  int filterLocked = 0;
  int filterUnlocated = 0;

  bool operator==(const vDisplayFilter&) const = default;
};

class vFilterHost {
 public:
  virtual ~vFilterHost() = default;
  virtual vDisplayFilter GetDisplayFilter() const = 0;
  virtual void SetDisplayFilter(const vDisplayFilter& filter) = 0;
  virtual void RefreshProblemMarks() = 0;
  virtual void SendHint(int hint) = 0;
};

// Marks the problems of a project's lines, curves and faces afresh: the
// problem check, then a collection of its problems whose records are only
// wanted for their side effect and are deleted at once.
void RefreshProjectProblemMarks(vProject& project);

class vFilterSettings {
 public:
  // Members in the order the dialog has always kept them.
  int faces = 0;
  int lines = 0;
  int locked = 0;
  int unlocated = 0;
  int axis = -1;
  int problems = 0;
  int points = 0;
  int curves = 0;

  void Load(const vDisplayFilter& filter);
  vDisplayFilter ToFilter() const;

  // A box or button other than "Problems" changed.
  void Apply(vFilterHost& host) const;
  // "Problems" changed: when ticked, the problem marks are refreshed first.
  void ApplyProblems(vFilterHost& host) const;
};
