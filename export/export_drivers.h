#pragma once
// The export drivers: the calculated model of the open project as a DXF,
// Inventor, VRML 1.0 or VRML 2.0 file. DXF takes the located points and the
// lines and triangles of the exported objects; the other formats take a
// camera viewpoint for every solved photo chosen for export, then the
// triangle mesh of every exported object with its materials and textures.
// The texture pictures are copied beside the file (see vExportTextures), so
// that the file shows its textures wherever it is written.
//
// Each driver first keeps the path as the project's last export in its
// format (text 3 DXF, 5 Inventor, 8 VRML), then writes the whole file. It
// returns false, with the reason in `error`, when the file could not be
// written; the file that was at the path then stays as it was.

#include <cstdint>
#include <string>

class vProject;

bool ExportDxf(vProject& project, const std::string& path, std::string* error = nullptr);
// With subdivide 1 the textured triangles are cut as the project's
// perspective correction asks; with 0 they are written as they are.
bool ExportInventor(vProject& project, const std::string& path, int16_t subdivide,
                    std::string* error = nullptr);
bool ExportVrml1(vProject& project, const std::string& path, int16_t subdivide,
                 std::string* error = nullptr);
bool ExportVrml2(vProject& project, const std::string& path, int16_t subdivide,
                 std::string* error = nullptr);

// Whether a project has calculated geometry worth exporting, judged on its
// points (stations not counted): fewer than 2 located gives kNothing; more
// unlocated than located gives kMostlyUnlocated, which the user may accept.
enum class vExportReadiness { kNothing, kMostlyUnlocated, kReady };
vExportReadiness CheckExportable(const vProject& project);

// The messages of the two refusals (strings 60238 and 60239).
inline constexpr const char* kNoGeometryToExportMessage = "No calculated 3D geometry to export.";
inline constexpr const char* kLittleGeometryToExportMessage =
    "Warning, less than 50% of geometry has valid 3D locations for export.";
