#pragma once
// The document's side of the object, grid and calibration grid dialogs as
// tests play it: an open project with the main frame's list boxes, and a
// log of what the dialogs asked of the document, in order.

#include <string>
#include <vector>

#include "dialogs/object_edit_host.h"
#include "geometry/color.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/project.h"

namespace tsy::testing {

class RecordingEditHost final : public vObjectEditHost, public vObjectListHost {
 public:
  RecordingEditHost() { InstallObjectListHost(this); }
  ~RecordingEditHost() override { InstallObjectListHost(nullptr); }
  RecordingEditHost(const RecordingEditHost&) = delete;
  RecordingEditHost& operator=(const RecordingEditHost&) = delete;

  void SetModified() override { log.push_back("modified"); }
  void SendHint(int hint) override { log.push_back(std::to_string(hint)); }
  void FillObjectCombo() override { log.push_back("objects"); }
  void FillGridCombo() override { log.push_back("grids"); }

  std::vector<std::string> log;
};

// A colour as a screen pixel holds it, from whole steps of 0 to 255.
inline vColor Rgb(unsigned red, unsigned green, unsigned blue) {
  return vColor(COLORREF(red | (green << 8) | (blue << 16)));
}

// An open project and an empty material library for the test's span.
struct ObjectDialogProject {
  ObjectDialogProject() { EmptyMaterialLibrary(); }
  ~ObjectDialogProject() { EmptyMaterialLibrary(); }
  // Joins the material library.
  static vLibraryMaterial* AddMaterial(const std::string& name) {
    auto* material = new vLibraryMaterial(name);
    material->Register();
    return material;
  }

  vProject project;
};

}  // namespace tsy::testing
