#pragma once
// A view of the open project: the photo views, the project tree, the 3D
// preview and the overview pane register with the document and all get the
// same update hints (app/update_hints.h) with the sender and an optional
// object; each reacts to its own subset.

class vDocumentView {
 public:
  virtual ~vDocumentView() = default;
  virtual void OnUpdate(vDocumentView* sender, int hint, void* object) = 0;
  // A photo view that shows no photo yet: Insert Photo decodes a new
  // photo's picture at once for each of them.
  virtual bool IsEmptyPhotoView() const { return false; }
};
