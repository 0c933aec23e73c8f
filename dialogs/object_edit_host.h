#pragma once
// What the object, grid and calibration grid dialogs ask of the open
// document when they write back: the modified flag and the update hint to
// every view. The document side implements it; the main frame's object and
// grid lists are refilled through the model's own vObjectListHost.

class vObjectEditHost {
 public:
  virtual ~vObjectEditHost() = default;
  virtual void SetModified() = 0;
  virtual void SendHint(int hint) = 0;
};
