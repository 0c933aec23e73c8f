#include "export/export_drivers.h"

#include <memory>
#include <sstream>

#include "export/export_file.h"
#include "export/export_textures.h"
#include "export/mesh_node.h"
#include "export/viewpoint_writer.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/viewpoint_export.h"
#include "platform/text_stream.h"

namespace {

// The project texts that remember the last export of each format.
constexpr int kDxfPathText = 3;
constexpr int kInventorPathText = 5;
constexpr int kVrmlPathText = 8;

// Exports are taken at the default position key, as calculated.
constexpr int32_t kExportKey = 0;

// The export files' frames.
constexpr const char* kDxfHeader = "  0\nSECTION\n  2\nENTITIES\n";
constexpr const char* kDxfTrailer = "  0\nENDSEC\n  0\nEOF\n";
constexpr const char* kInventorHeader =
    "#Inventor V1.0 ascii\n\nSeparator { Group {\n"
    "Transform { translation 0 0 0 scaleFactor 1 1 1 } \nLightModel { model PHONG }\n";
constexpr const char* kVrml1Header =
    "#VRML V1.0 ascii\n\nSeparator { Group {\n"
    "Transform { translation 0 0 0 scaleFactor 1 1 1 } \n";
constexpr const char* kVrml2Header = "#VRML V2.0 utf8\n";
// Closes the "Separator { Group {" of the Inventor and VRML 1.0 headers.
constexpr const char* kSeparatorTrailer = "} }\n";
// Inventor and VRML 1.0 cameras are plain nodes of the scene, each applied
// after the one before, and some readers show a black view when a file has
// several: they stand in a Switch that chooses the first.
constexpr const char* kCameraSwitchOpening = "Switch { whichChild 0\n";
constexpr const char* kCameraSwitchClosing = "}\n";

// Only our own mesh nodes can write themselves into the files: they make
// the objects' meshes while an export runs, whatever factory was installed.
class ExportMeshNodes {
 public:
  ExportMeshNodes() : previous_(GetMeshNodeFactory()) { InstallMeshNodeFactory(&factory_); }
  ~ExportMeshNodes() { InstallMeshNodeFactory(previous_); }
  ExportMeshNodes(const ExportMeshNodes&) = delete;
  ExportMeshNodes& operator=(const ExportMeshNodes&) = delete;

 private:
  vSceneNodeFactory factory_;
  vMeshNodeFactory* previous_;
};

// The texture pictures go first, so that a file that names them is never
// left without them.
bool Finish(const std::string& path, const std::stringbuf& text, std::string* error,
            const vExportTextures* textures = nullptr) {
  std::string reason;
  if ((!textures || textures->CopyAll(reason)) && ReplaceExportFile(path, text.str(), reason)) {
    return true;
  }
  if (error) *error = reason;
  return false;
}

// The viewpoints of the photos chosen for export whose station is located,
// in photo-list order.
template <class Write>
void WriteViewpoints(vProject& project, Write write) {
  for (vPhoto* photo : project.photos) {
    if (!photo->exportViewpoint) continue;
    if (std::unique_ptr<vViewpointExport> viewpoint = photo->MakeViewpoint()) write(*viewpoint);
  }
}

// The viewpoints as PerspectiveCameras inside the Switch, when there are any.
void WriteCameras(vProject& project, std::ostream& out) {
  bool any = false;
  WriteViewpoints(project, [&out, &any](const vViewpointExport& v) {
    if (!any) out << kCameraSwitchOpening;
    any = true;
    WriteViewpointVrml1(out, v);
  });
  if (any) out << kCameraSwitchClosing;
}

// The mesh of every exported object that has a located face.
template <class Write>
void WriteMeshes(vProject& project, int16_t subdivide, Write write) {
  ExportMeshNodes nodes;
  for (vObject* object : project.objects) {
    if (!object->exportFlag) continue;
    if (std::unique_ptr<vMeshBuilder> node = object->BuildMesh(kExportKey, subdivide)) write(*node);
  }
}

}  // namespace

bool ExportDxf(vProject& project, const std::string& path, std::string* error) {
  project.Text(kDxfPathText) = path;
  std::stringbuf text;
  vDxfStream out(&text);
  out << kDxfHeader;
  // All points come first, on layer "0"; each object then writes its lines
  // and faces on a layer of its own.
  for (const vPoint* point : project.points) {
    if (!point->IsInExportedObject()) continue;
    const vPointPosition* position = point->positions.First();
    if (position && position->IsCoordinateKnown()) position->coordinate.ExportDxfPoint(out);
  }
  {
    ExportMeshNodes nodes;
    for (vObject* object : project.objects) {
      if (object->exportFlag) object->ExportDxf(out);
    }
  }
  out << kDxfTrailer;
  return Finish(path, text, error);
}

bool ExportInventor(vProject& project, const std::string& path, int16_t subdivide,
                    std::string* error) {
  project.Text(kInventorPathText) = path;
  std::stringbuf text;
  vInventorStream out(&text);
  vExportTextures textures(path);
  out.SetTextureReferences(&textures);
  out << kInventorHeader;
  WriteCameras(project, out);
  WriteMeshes(project, subdivide, [&out](const vSceneNode& node) { node.WriteInventor(out); });
  out << kSeparatorTrailer;
  return Finish(path, text, error, &textures);
}

bool ExportVrml1(vProject& project, const std::string& path, int16_t subdivide,
                 std::string* error) {
  project.Text(kVrmlPathText) = path;
  std::stringbuf text;
  vVrml1Stream out(&text);
  vExportTextures textures(path);
  out.SetTextureReferences(&textures);
  out << kVrml1Header;
  WriteCameras(project, out);
  WriteMeshes(project, subdivide, [&out](const vSceneNode& node) { node.WriteVrml1(out); });
  out << kSeparatorTrailer;
  return Finish(path, text, error, &textures);
}

bool ExportVrml2(vProject& project, const std::string& path, int16_t subdivide,
                 std::string* error) {
  project.Text(kVrmlPathText) = path;
  std::stringbuf text;
  vVrml2Stream out(&text);
  vExportTextures textures(path);
  out.SetTextureReferences(&textures);
  out << kVrml2Header;
  WriteViewpoints(project, [&out](const vViewpointExport& v) { WriteViewpointVrml2(out, v); });
  WriteMeshes(project, subdivide, [&out](const vSceneNode& node) { node.WriteVrml2(out); });
  return Finish(path, text, error, &textures);
}

vExportReadiness CheckExportable(const vProject& project) {
  int32_t locatedPoints = 0;
  int32_t locatedPhotos = 0;
  int32_t unlocatedPoints = 0;
  int32_t unlocatedPhotos = 0;
  project.CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  if (locatedPoints < 2) return vExportReadiness::kNothing;
  if (unlocatedPoints > locatedPoints) return vExportReadiness::kMostlyUnlocated;
  return vExportReadiness::kReady;
}
