// The export drivers, checked by independent readers: python3-ezdxf reads
// the DXF files, ivcat the Inventor files and view3dscene's converter
// tovrmlx3d the VRML 1.0 and 2.0 files. The meshes' area, the cameras and
// the textures are taken from what the readers read back: a unit cube has
// area 6 in every format, and every viewpoint stands where its camera stood
// and looks where it looked.

#include "export/export_drivers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_file.h"
#include "geometry/rect2d.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "model/texture.h"
#include "model/vertex_chain.h"
#include "testing/scenes/located_box.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace export_drivers_test {

namespace {

namespace tt = tsy::testing;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Reading back what the readers wrote: their Inventor and VRML text.

struct Token {
  enum Kind { kWord, kString, kOpen, kClose, kOpenList, kCloseList } kind;
  std::string text;
};

std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '{' || c == '}' || c == '[' || c == ']') {
      const Token::Kind kind = c == '{'   ? Token::kOpen
                               : c == '}' ? Token::kClose
                               : c == '[' ? Token::kOpenList
                                          : Token::kCloseList;
      tokens.push_back({kind, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      std::string value;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
      }
      ++i;
      tokens.push_back({Token::kString, value});
    } else {
      // The character here matched none of the cases above, so the word takes at least one
      // character and the loop advances.
      const std::size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
             std::string_view(",{}[]\"#").find(text[i]) == std::string_view::npos) {
        ++i;
      }
      tokens.push_back({Token::kWord, text.substr(start, i - start)});
    }
  }
  return tokens;
}

// A node as read: its type, DEF name, the values of its plain fields and
// its child nodes with the field that holds them (empty for a VRML 1.0 or
// Inventor child).
struct ReadNode {
  std::string type;
  std::string def;
  // A field named twice in a node gathers the values of both; a field that holds just nodes is
  // present with an empty list.
  std::map<std::string, std::vector<std::string>> fields;
  // Kept in file order, since Walk carries coordinates from one child to the next.
  std::vector<std::pair<std::string, ReadNode>> children;
};

// Parses by recursive descent: each ParseNode call consumes one node up to its closing brace and
// calls itself for the nodes inside. The calls share the position i_, which only moves forward.
// Text that does not fit the grammar throws, from Expect or from vector::at, and googletest
// reports the exception as a failure of the test.
class NodeParser {
 public:
  explicit NodeParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  std::vector<ReadNode> ParseAll() {
    std::vector<ReadNode> nodes;
    while (i_ < t_.size()) nodes.push_back(ParseNode());
    return nodes;
  }

 private:
  bool IsWord(std::size_t at) const { return at < t_.size() && t_[at].kind == Token::kWord; }
  // A bare word may be a field or a node type, and the next token decides: "Group {" begins a
  // node, "whichChild 0" is a field with its value. Nothing is consumed here.
  bool AtNode() const {
    return IsWord(i_) &&
           (t_[i_].text == "DEF" || (i_ + 1 < t_.size() && t_[i_ + 1].kind == Token::kOpen));
  }
  // A field name never begins like a number, so values run on while they do.
  bool AtNumber() const {
    if (!IsWord(i_)) return false;
    const char c = t_[i_].text[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  void Expect(Token::Kind kind) {
    if (i_ >= t_.size() || t_[i_].kind != kind) throw std::runtime_error("unexpected token");
    ++i_;
  }

  // Reads an optional DEF name, the type, and the contents of the braces. Inside, a node without a
  // field name becomes a child under the empty name. Otherwise the token is a field name, followed
  // by a bracketed list, a single node or plain values: "coord Coordinate { ... }" gives a child
  // under "coord", "position 0 0 10" gives three values.
  ReadNode ParseNode() {
    ReadNode node;
    if (IsWord(i_) && t_[i_].text == "DEF") {
      node.def = t_.at(i_ + 1).text;
      i_ += 2;
    }
    node.type = t_.at(i_++).text;
    Expect(Token::kOpen);
    while (i_ < t_.size() && t_[i_].kind != Token::kClose) {
      if (AtNode()) {
        node.children.emplace_back("", ParseNode());
        continue;
      }
      const std::string field = t_[i_++].text;
      // The reference stays good across the nested ParseNode calls, as they fill the maps of other
      // nodes.
      std::vector<std::string>& values = node.fields[field];
      if (i_ < t_.size() && t_[i_].kind == Token::kOpenList) {
        ++i_;
        while (i_ < t_.size() && t_[i_].kind != Token::kCloseList) {
          if (AtNode()) {
            node.children.emplace_back(field, ParseNode());
          } else {
            values.push_back(t_[i_++].text);
          }
        }
        Expect(Token::kCloseList);
      } else if (AtNode()) {
        node.children.emplace_back(field, ParseNode());
      } else {
        // The first value is taken whatever it is, so a word such as TRUE or a quoted string
        // counts as a value; at() throws when the text ends after the field name.
        values.push_back(t_.at(i_++).text);
        while (AtNumber()) values.push_back(t_[i_++].text);
      }
    }
    Expect(Token::kClose);
    return node;
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
};

struct ReadCamera {
  v3DVector position;
  // An angle of 0 turns nothing, so a camera whose orientation the reader left out keeps the
  // unrotated view.
  double axis[3] = {0, 0, 1};
  double angle = 0.0;
  double angleOfView = -1.0;  // heightAngle or fieldOfView; -1 when not given
  std::string description;
};

using ReadTriangle = std::array<v3DVector, 3>;

// What a file holds, as a reader gave it back.
struct ReadScene {
  double area = 0.0;
  int polygons = 0;
  int shapes = 0;
  std::vector<ReadCamera> cameras;
  std::vector<std::string> textureFiles;           // Texture2 filenames and ImageTexture urls
  std::vector<std::pair<int, int>> textureImages;  // Texture2 images that ivcat -t read in
  std::vector<std::string> names;                  // DEF names
  std::vector<std::string> labels;
  bool camerasBeforeMeshes = true;
  // Cameras that stand in a Switch choosing its first child.
  int switchedCameras = 0;
  // Face sets whose texture coordinate index list is their corner list.
  int textureIndexLists = 0;
  // The polygons as triangles, fanned from their first corner in their order.
  std::vector<ReadTriangle> triangles;
};

std::vector<double> Numbers(const std::vector<std::string>& values) {
  std::vector<double> numbers;
  for (const std::string& v : values) numbers.push_back(std::stod(v, nullptr));
  return numbers;
}

// Fans the polygon from its first corner and adds half the length of each triangle's cross
// product. A unit square 0 1 2 3 splits into 0 1 2 and 0 2 3, each 0.5, which makes 1. The lengths
// carry no sign, so the sum is the area for convex polygons. Fewer than three corners give 0, and
// an index outside the points throws.
double PolygonArea(const std::vector<v3DVector>& points, const std::vector<int>& corners) {
  double area = 0.0;
  for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
    const v3DVector& a = points.at(static_cast<std::size_t>(corners[0]));
    const v3DVector u = points.at(static_cast<std::size_t>(corners[k])).Minus(a);
    const v3DVector w = points.at(static_cast<std::size_t>(corners[k + 1])).Minus(a);
    area += v3DVector::Cross(u, w).Length() / 2.0;
  }
  return area;
}

// Takes the numbers in threes; one or two left over at the end make no point, and an empty list
// gives no points.
std::vector<v3DVector> Points(const std::vector<std::string>& values) {
  const std::vector<double> n = Numbers(values);
  std::vector<v3DVector> points;
  for (std::size_t i = 0; i + 2 < n.size(); i += 3) points.emplace_back(n[i], n[i + 1], n[i + 2]);
  return points;
}

// The coordinates come from two places: in Inventor and VRML 1.0 from the Coordinate3 in force,
// passed as state, in VRML 2.0 from the node under the coord field, which replaces it. coordIndex
// lists corners, with a negative number closing each polygon, so 0 1 2 -1 0 2 3 -1 adds two
// polygons and one shape.
void AddFaceSet(ReadScene& scene, const ReadNode& faceSet, const std::vector<v3DVector>& state) {
  std::vector<v3DVector> points = state;
  for (const auto& [field, child] : faceSet.children) {
    if (field == "coord")
      points = Points(child.fields.count("point") ? child.fields.at("point")
                                                  : std::vector<std::string>{});
  }
  std::vector<int> corners;
  const auto found = faceSet.fields.find("coordIndex");
  if (found == faceSet.fields.end()) return;
  // The lists are compared as the words read, so equal lists mean that each corner takes the
  // texture coordinate with its own number.
  if (const auto texture = faceSet.fields.find("textureCoordIndex");
      texture != faceSet.fields.end() && texture->second == found->second) {
    ++scene.textureIndexLists;
  }
  for (double index : Numbers(found->second)) {
    if (index < 0) {
      // Fanned as in PolygonArea, keeping the order of the corners, because ExpectNormalsOutward
      // takes the side a triangle faces from that order.
      for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
        scene.triangles.push_back({points.at(static_cast<std::size_t>(corners[0])),
                                   points.at(static_cast<std::size_t>(corners[k])),
                                   points.at(static_cast<std::size_t>(corners[k + 1]))});
      }
      scene.area += PolygonArea(points, corners);
      ++scene.polygons;
      corners.clear();
    } else {
      corners.push_back(static_cast<int>(index));
    }
  }
  ++scene.shapes;
}

// Visits the tree depth first in file order. The coordinates go by reference, so a Coordinate3
// stays in force for the nodes that follow it, also beyond the end of a Group, until another
// replaces it or the enclosing Separator ends.
void Walk(ReadScene& scene, const ReadNode& node, std::vector<v3DVector>& coordinates) {
  if (!node.def.empty()) scene.names.push_back(node.def);
  const auto field = [&node](const char* name) {
    const auto found = node.fields.find(name);
    return found == node.fields.end() ? std::vector<std::string>{} : found->second;
  };
  if (node.type == "Separator") {
    // A Separator's children work on a copy, so the coordinates set inside are forgotten at its
    // end, as in Inventor and VRML 1.0.
    std::vector<v3DVector> scoped = coordinates;
    for (const auto& child : node.children) Walk(scene, child.second, scoped);
    return;
  }
  // There is no return here: after the counting, the Switch goes on to the loop at the end, where
  // its cameras are recorded.
  if (node.type == "Switch" && field("whichChild") == std::vector<std::string>{"0"}) {
    for (const auto& child : node.children) {
      if (child.second.type == "PerspectiveCamera") ++scene.switchedCameras;
    }
  }
  if (node.type == "Coordinate3") {
    coordinates = Points(field("point"));
  } else if (node.type == "IndexedFaceSet") {
    AddFaceSet(scene, node, coordinates);
    // The coord child was used by AddFaceSet, so the children are not walked again.
    return;
  } else if (node.type == "PerspectiveCamera" || node.type == "Viewpoint") {
    // shapes grows in file order, so a count above 0 means that a mesh stood before this camera.
    if (scene.shapes > 0) scene.camerasBeforeMeshes = false;
    ReadCamera camera;
    // The defaults the readers leave out.
    camera.position = node.type == "Viewpoint" ? v3DVector(0, 0, 10) : v3DVector(0, 0, 1);
    if (const auto p = Numbers(field("position")); p.size() == 3)
      camera.position = v3DVector(p[0], p[1], p[2]);
    if (const auto o = Numbers(field("orientation")); o.size() == 4) {
      camera.axis[0] = o[0];
      camera.axis[1] = o[1];
      camera.axis[2] = o[2];
      camera.angle = o[3];
    }
    if (const auto d = field("description"); !d.empty()) camera.description = d[0];
    for (const char* name : {"heightAngle", "fieldOfView"}) {
      if (const auto a = Numbers(field(name)); a.size() == 1) camera.angleOfView = a[0];
    }
    scene.cameras.push_back(camera);
  } else if (node.type == "Texture2") {
    if (const auto f = field("filename"); !f.empty()) scene.textureFiles.push_back(f[0]);
    // An inline image begins with its width and height; the pixels after them are not looked at.
    if (const auto image = field("image"); image.size() >= 2) {
      scene.textureImages.emplace_back(std::stoi(image[0]), std::stoi(image[1]));
    }
  } else if (node.type == "ImageTexture") {
    if (const auto url = field("url"); !url.empty()) scene.textureFiles.push_back(url[0]);
  } else if (node.type == "Label") {
    if (const auto label = field("label"); !label.empty()) scene.labels.push_back(label[0]);
  }
  for (const auto& child : node.children) Walk(scene, child.second, coordinates);
}

ReadScene ReadBack(const std::string& text) {
  ReadScene scene;
  std::vector<v3DVector> coordinates;
  for (const ReadNode& node : NodeParser(Tokenize(text)).ParseAll()) Walk(scene, node, coordinates);
  return scene;
}

// The rotation of an axis and angle applied to a vector (Rodrigues).
v3DVector Rotated(const ReadCamera& camera, const v3DVector& v) {
  v3DVector k(camera.axis[0], camera.axis[1], camera.axis[2]);
  // The formula needs a unit axis, and the one read back carries the rounding of its written
  // digits. With axis (0, 0, 1) and a quarter turn, (1, 0, 0) becomes (0, 1, 0).
  k.Normalize();
  const double c = std::cos(camera.angle);
  const double s = std::sin(camera.angle);
  const v3DVector kv = v3DVector::Cross(k, v);
  const double kd = v3DVector::Dot(k, v);
  return v3DVector(v.x * c + kv.x * s + k.x * kd * (1 - c), v.y * c + kv.y * s + k.y * kd * (1 - c),
                   v.z * c + kv.z * s + k.z * kd * (1 - c));
}

void ExpectNear(const v3DVector& a, const v3DVector& b, double tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A camera read back stands where the scene camera stood, looks along its
// axis and holds the picture's up where the camera held it (a VRML camera
// looks along its -z with +y up).
void ExpectCamera(const ReadCamera& read, const tt::SceneCamera& camera, const std::string& what) {
  const tt::Mat3& r = camera.rotation;  // rows: picture right, down, viewing axis
  // The tolerance grows with the distance from the origin: for a camera 10 units away it is 1e-4 *
  // 11 = 0.0011.
  ExpectNear(read.position, v3DVector(camera.position.x, camera.position.y, camera.position.z),
             1e-4 * (1 + camera.position.Norm()), what + " position");
  // Axis and angle are written to six digits.
  ExpectNear(Rotated(read, v3DVector(0, 0, -1)), v3DVector(r(2, 0), r(2, 1), r(2, 2)), 5e-5,
             what + " viewing axis");
  // Row 1 points down in the picture, so its negative is up. Together with the viewing axis this
  // also fixes the roll about it.
  ExpectNear(Rotated(read, v3DVector(0, 1, 0)), v3DVector(-r(1, 0), -r(1, 1), -r(1, 2)), 5e-5,
             what + " up");
}

// ---------------------------------------------------------------------------
// The independent readers

// Messages of tovrmlx3d that are not about the file: it cannot turn VRML 1.0
// into X3D, which we do not ask of it.
bool OnlyHarmlessMessages(const std::string& messages) {
  std::size_t at = 0;
  while (at < messages.size()) {
    const std::size_t end = messages.find('\n', at);
    // For a last line without a line break, end is npos and goes unchanged as the length, which
    // takes the rest of the text.
    const std::string line = messages.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? messages.size() : end + 1;
    if (line.empty()) continue;
    if (line.find("Converting VRML 1.0 or Inventor to X3D is not implemented") !=
        std::string::npos) {
      continue;
    }
    return false;
  }
  return true;
}

// The VRML file as tovrmlx3d read it, or a failure with its messages.
testing::AssertionResult ReadVrml(const fs::path& file, ReadScene& scene) {
  // The converted text goes to a file beside the source, which keeps it apart from the messages in
  // result.output. A failed read returns before scene is touched.
  const fs::path converted = file.string() + ".converted";
  const tt::CommandResult result = tt::RunCommand("tovrmlx3d " + tt::ShellQuote(file.string()) +
                                                  " > " + tt::ShellQuote(converted.string()));
  if (result.exitCode != 0 || !OnlyHarmlessMessages(result.output)) {
    return testing::AssertionFailure() << "tovrmlx3d: " << result.output;
  }
  scene = ReadBack(tt::ReadFile(converted));
  return testing::AssertionSuccess();
}

// The Inventor file as ivcat read it; with expandTextures, its textures
// read in from the files it names (looked for beside it).
testing::AssertionResult ReadInventor(const fs::path& file, ReadScene& scene,
                                      bool expandTextures = false) {
  // Runs in the file's folder because the file names its textures without a path. The output name
  // is used after the cd, so the file has to be given by an absolute path. Unlike with tovrmlx3d,
  // a single line of output counts as a failure.
  const fs::path converted = file.string() + ".converted";
  const tt::CommandResult result =
      tt::RunCommand("cd " + tt::ShellQuote(file.parent_path().string()) + " && ivcat " +
                     (expandTextures ? "-t " : "") + "-o " + tt::ShellQuote(converted.string()) +
                     " " + tt::ShellQuote(file.filename().string()));
  if (result.exitCode != 0 || !result.output.empty()) {
    return testing::AssertionFailure() << "ivcat: " << result.output;
  }
  scene = ReadBack(tt::ReadFile(converted));
  return testing::AssertionSuccess();
}

// The DXF file as ezdxf read it: one line per entity with its type and
// layer, then the area of its 3DFACEs.
struct ReadDxf {
  std::vector<std::pair<std::string, std::string>> entities;
  double area = 0.0;
};

testing::AssertionResult ReadDxfFile(const fs::path& file, ReadDxf& dxf) {
  // Lists the entities in the order of the model space and sums the 3DFACE areas from their first
  // three corners, which is enough because the exporter writes triangles. repr keeps the full
  // digits of the sum.
  const tt::CommandResult result = tt::RunOnAuditedDxf(
      file,
      "area = 0.0\n"
      "for e in doc.modelspace():\n"
      "    print(e.dxftype(), e.dxf.layer)\n"
      "    if e.dxftype() == '3DFACE':\n"
      "        a, b, c = e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2\n"
      "        area += (b - a).cross(c - a).magnitude / 2\n"
      "print('AREA', repr(area))\n");
  if (result.exitCode != 0) return testing::AssertionFailure() << "ezdxf: " << result.output;
  std::istringstream lines(result.output);
  std::string type, layer;
  while (lines >> type >> layer) {
    if (type == "AREA") {
      dxf.area = std::stod(layer);
    } else {
      dxf.entities.emplace_back(type, layer);
    }
  }
  return testing::AssertionSuccess();
}

// Adds the name of each missing program to the string rather than stopping at the first, so the
// skip message lists them all. The result is read from the string, so it has to come in empty.
bool HasReaders(std::string& missing) {
  if (!tt::HasPythonModule("ezdxf")) missing += " python3-ezdxf";
  if (!tt::HasCommand("ivcat")) missing += " ivcat (inventor-clients)";
  if (!tt::HasCommand("tovrmlx3d")) missing += " tovrmlx3d (view3dscene)";
  return missing.empty();
}

// ---------------------------------------------------------------------------
// Projects

using tt::LocatedPoint;

// The six faces of a unit cube from the corner at.
void UnitCube(vObject* owner, const v3DPoint& at = v3DPoint(0, 0, 0)) {
  tt::AddBoxFaces(owner, at, v3DPoint(at.x + 1, at.y + 1, at.z + 1));
}

// A project built from a synthetic scene, with its pictures in a scratch
// folder of its own; the materials it adds to the library go with it.
class ScratchSceneProject {
 public:
  ScratchSceneProject() = default;
  ScratchSceneProject(const ScratchSceneProject&) = delete;
  ScratchSceneProject& operator=(const ScratchSceneProject&) = delete;
  virtual ~ScratchSceneProject() {
    // The project goes first, while the materials its objects and faces point to still exist; then
    // the program-wide library is emptied so that the next test finds none of them.
    built_.reset();
    EmptyMaterialLibrary();
  }

  vProject& Project() { return built_->Project(); }
  const tt::SyntheticScene& Scene() const { return scene_; }
  const tt::SceneProject& Built() const { return *built_; }
  const fs::path& Folder() const { return dir_.Path(); }

 protected:
  // Declared first and so destroyed last: the folder outlives the project whose pictures lie in
  // it.
  tt::ScratchDir dir_;
  tt::SyntheticScene scene_;
  // Null until a derived class's constructor fills it; Project() and Built() must not be called
  // before.
  std::unique_ptr<tt::SceneProject> built_;
};

// A unit cube seen by four cameras around it and one straight from above at
// (0, 0, 10), its faces drawn on the current object with a material whose
// texture is a JPEG picture cut from the first photo, and the truth entered
// as a calculation leaves it.
class TexturedCubeProject : public ScratchSceneProject {
 public:
  // The same 4:3 shape as the 320 x 240 photos but another size, so that a file naming a photo in
  // place of the texture shows in the picture's width and height.
  static constexpr int kTextureWidth = 48;
  static constexpr int kTextureHeight = 36;

  TexturedCubeProject() {
    const int box = scene_.AddBox({0.5, 0.5, 0.5}, {1, 1, 1});
    (void)box;
    tt::SceneCamera model;
    model.pictureWidth = 320;
    model.pictureHeight = 240;
    scene_.AddCameras(tt::CamerasAround(model, scene_.Centre(), 4,
                                        model.DistanceToFrame(scene_.Radius()), 30.0, 20.0));
    tt::SceneCamera above = model;
    above.position = {0, 0, 10};
    // The aim is the origin, a corner of the cube and not its middle, so that the camera looks
    // exactly along -Z, as a VRML viewer's default viewpoint does.
    above.LookAt({0, 0, 0}, {0, 1, 0});
    scene_.AddCamera(above);

    tt::SceneProjectOptions options;
    options.pictureFolder = dir_.Path();
    options.placeTruth = true;
    built_ = std::make_unique<tt::SceneProject>(scene_, options);
    vProject& project = built_->Project();
    project.currentObject->name = "Cube";

    material_ = new vLibraryMaterial("Painted wood");
    material_->diffuse.Set(0.7, 0.5, 0.3);
    material_->Register();
    project.currentObject->material = material_;
    for (const tt::SceneFace& f : scene_.faces) {
      vPoint* p[4];
      for (int k = 0; k < 4; ++k) {
        p[k] = built_->points.at(static_cast<std::size_t>(f.corners[static_cast<std::size_t>(k)]));
        if (!p[k]) throw std::runtime_error("a cube corner is seen by no camera");
      }
      new vFace(1, 1, 1, p[0], p[1], p[2], p[3], project.currentObject);
    }
    texturePath_ = dir_ / "cube-texture.jpg";
    auto* texture = new vTexture(*built_->photos[0], v2DRect(0.2, 0.2, 0.8, 0.8),
                                 {kTextureWidth, kTextureHeight}, texturePath_.string());
    // A texture's picture is a file of its own, written and then taken up
    // again, as the texture dialog leaves it.
    if (texture->SaveJpeg(texture->Path()) != 1)
      throw std::runtime_error("cannot write the texture");
    texture->SetPath(texture->Path());
    material_->SetTextureImage(texture);
  }

  const fs::path& TexturePath() const { return texturePath_; }

 private:
  vLibraryMaterial* material_ = nullptr;
  fs::path texturePath_;
};

// ---------------------------------------------------------------------------
// The textured cube in every format

class ExportedCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    // Skipping here leaves the test body out, but googletest still calls TearDown, which therefore
    // has to cope without a cube.
    if (!HasReaders(missing)) GTEST_SKIP() << "independent readers missing:" << missing;
    cube_ = std::make_unique<TexturedCubeProject>();
  }

  // TSY_KEEP_FILES names a folder that keeps the files for a look by eye.
  void TearDown() override {
    const char* keep = std::getenv("TSY_KEEP_FILES");
    if (!keep || !cube_) return;
    for (const auto& entry : fs::directory_iterator(cube_->Folder())) {
      fs::copy_file(entry.path(), fs::path(keep) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }

  // Each texture named in a file is the JPEG texture the program wrote,
  // found beside the file; no photo is named.
  void ExpectTheTexture(const ReadScene& read, const std::string& format) {
    // Without this the loop would pass on a file that names no texture. An ASSERT in a helper
    // leaves the helper, not the test.
    ASSERT_FALSE(read.textureFiles.empty()) << format;
    for (const std::string& name : read.textureFiles) {
      EXPECT_EQ(name, cube_->TexturePath().filename().string()) << format;
      // An image that cannot be loaded has width and height 0, so a missing or unreadable copy
      // fails the next two checks.
      const QImage picture(QString::fromStdString((cube_->Folder() / name).string()));
      EXPECT_EQ(picture.width(), TexturedCubeProject::kTextureWidth) << format;
      EXPECT_EQ(picture.height(), TexturedCubeProject::kTextureHeight) << format;
    }
  }

  // One viewpoint per photo in photo-list order, before the meshes, each
  // where its camera was.
  void ExpectTheCameras(const ReadScene& read, const std::string& format) {
    const auto& cameras = cube_->Scene().cameras;
    ASSERT_EQ(read.cameras.size(), cameras.size()) << format;
    EXPECT_TRUE(read.camerasBeforeMeshes) << format;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      ExpectCamera(read.cameras[i], cameras[i], format + " camera " + std::to_string(i + 1));
      // The pictures are wider than high: the angle spans their height.
      EXPECT_NEAR(read.cameras[i].angleOfView, 2 * cameras[i].HalfAngleDown(), 1e-5) << format;
    }
    // Inventor and VRML 1.0 hold their cameras in a Switch that takes the first.
    EXPECT_EQ(read.switchedCameras, format == "VRML 2.0" ? 0 : static_cast<int>(cameras.size()))
        << format;
  }

  std::unique_ptr<TexturedCubeProject> cube_;
};

// The expected counts are those of a cube: 8 corners, 12 edges and 6 squares of two triangles
// each. The squares have 6 * 4 = 24 sides, so 12 lines means that an edge shared by two faces is
// written once.
TEST_F(ExportedCubeTest, DxfHoldsThePointsThenTheLinesAndFacesOfTheObject) {
  const fs::path file = cube_->Folder() / "cube.dxf";
  std::string error;
  ASSERT_TRUE(ExportDxf(cube_->Project(), file.string(), &error)) << error;
  EXPECT_EQ(cube_->Project().Text(3), file.string());
  ReadDxf dxf;
  ASSERT_TRUE(ReadDxfFile(file, dxf));
  EXPECT_NEAR(dxf.area, 6.0, 1e-5);
  std::map<std::string, int> counts;
  const std::string objectLayer = std::to_string(cube_->Project().currentObject->dxfLayer);
  for (std::size_t i = 0; i < dxf.entities.size(); ++i) {
    const auto& [type, layer] = dxf.entities[i];
    ++counts[type];
    // The points come first, on layer 0.
    EXPECT_EQ(type == "POINT", i < 8) << i << " " << type;
    EXPECT_EQ(layer, type == "POINT" ? "0" : objectLayer) << i << " " << type;
  }
  EXPECT_EQ(counts["POINT"], 8);
  EXPECT_EQ(counts["LINE"], 12);
  EXPECT_EQ(counts["3DFACE"], 12);
}

TEST_F(ExportedCubeTest, InventorIsReadWithItsCamerasAreaAndTexture) {
  const fs::path file = cube_->Folder() / "cube.iv";
  std::string error;
  ASSERT_TRUE(ExportInventor(cube_->Project(), file.string(), 1, &error)) << error;
  EXPECT_EQ(cube_->Project().Text(5), file.string());
  ReadScene read;
  ASSERT_TRUE(ReadInventor(file, read));
  EXPECT_NEAR(read.area, 6.0, 1e-5);
  ExpectTheCameras(read, "Inventor");
  ExpectTheTexture(read, "Inventor");
  EXPECT_EQ(read.labels, std::vector<std::string>{"Cube"});
  // ivcat reads the texture picture in through the name the file gives.
  ReadScene expanded;
  ASSERT_TRUE(ReadInventor(file, expanded, true));
  ASSERT_EQ(expanded.textureImages.size(), 1u);
  EXPECT_EQ(expanded.textureImages[0], std::make_pair(TexturedCubeProject::kTextureWidth,
                                                      TexturedCubeProject::kTextureHeight));
}

TEST_F(ExportedCubeTest, Vrml1IsReadWithItsCamerasAreaAndTexture) {
  const fs::path file = cube_->Folder() / "cube1.wrl";
  std::string error;
  ASSERT_TRUE(ExportVrml1(cube_->Project(), file.string(), 1, &error)) << error;
  EXPECT_EQ(cube_->Project().Text(8), file.string());
  ReadScene read;
  ASSERT_TRUE(ReadVrml(file, read));
  EXPECT_NEAR(read.area, 6.0, 1e-5);
  ExpectTheCameras(read, "VRML 1.0");
  ExpectTheTexture(read, "VRML 1.0");
  // The whole list is compared, so a DEF name on a camera or material node would fail as well.
  EXPECT_EQ(read.names, std::vector<std::string>{"Cube"});
}

TEST_F(ExportedCubeTest, Vrml2IsReadWithItsViewpointsAreaAndTexture) {
  const fs::path file = cube_->Folder() / "cube2.wrl";
  std::string error;
  ASSERT_TRUE(ExportVrml2(cube_->Project(), file.string(), 1, &error)) << error;
  // Both VRML versions keep their path in text 8, so the later export of the two is the one
  // remembered.
  EXPECT_EQ(cube_->Project().Text(8), file.string());
  ReadScene read;
  ASSERT_TRUE(ReadVrml(file, read));
  EXPECT_NEAR(read.area, 6.0, 1e-5);
  ExpectTheCameras(read, "VRML 2.0");
  ExpectTheTexture(read, "VRML 2.0");
  EXPECT_EQ(read.names, std::vector<std::string>{"Cube"});
  // Each viewpoint is described by its photo's picture name.
  for (std::size_t i = 0; i < read.cameras.size(); ++i) {
    EXPECT_EQ(read.cameras[i].description, cube_->Built().pictures[i].filename().string());
  }
}

TEST_F(ExportedCubeTest, APhotoFromAboveIsTheDefaultViewpoint) {
  // The fifth camera stands at (0, 0, 10) and looks down -Z with +Y up: the
  // viewpoint a VRML viewer takes when a file gives none.
  for (vPhoto* photo : cube_->Project().photos) photo->exportViewpoint = 0;
  cube_->Built().photos.back()->exportViewpoint = 1;
  const fs::path vrml2 = cube_->Folder() / "above.wrl";
  const fs::path inventor = cube_->Folder() / "above.iv";
  ASSERT_TRUE(ExportVrml2(cube_->Project(), vrml2.string(), 0));
  ASSERT_TRUE(ExportInventor(cube_->Project(), inventor.string(), 0));
  for (const auto& [format, file] :
       {std::pair{"VRML 2.0", vrml2}, std::pair{"Inventor", inventor}}) {
    ReadScene read;
    ASSERT_TRUE(std::string(format) == "Inventor" ? ReadInventor(file, read)
                                                  : ReadVrml(file, read));
    ASSERT_EQ(read.cameras.size(), 1u) << format;
    // A reader may leave out a position that is its format's default, and Walk then fills it in:
    // (0, 0, 10) for a Viewpoint but (0, 0, 1) for a PerspectiveCamera, so in the Inventor file
    // this position has to be written out.
    ExpectNear(read.cameras[0].position, v3DVector(0, 0, 10), 1e-9, format);
    // The viewing direction alone would leave the roll about it open; with up and right the whole
    // rotation is settled.
    ExpectNear(Rotated(read.cameras[0], v3DVector(0, 0, -1)), v3DVector(0, 0, -1), 1e-5, format);
    ExpectNear(Rotated(read.cameras[0], v3DVector(0, 1, 0)), v3DVector(0, 1, 0), 1e-5, format);
    ExpectNear(Rotated(read.cameras[0], v3DVector(1, 0, 0)), v3DVector(1, 0, 0), 1e-5, format);
  }
}

TEST_F(ExportedCubeTest, PhotosNotChosenOrNotLocatedGiveNoViewpoint) {
  vProject& project = cube_->Project();
  const auto& photos = cube_->Built().photos;
  photos[1]->exportViewpoint = 0;
  photos[3]->orientationKnown = 0;  // not solved any more
  const fs::path file = cube_->Folder() / "some.wrl";
  ASSERT_TRUE(ExportVrml2(project, file.string(), 0));
  ReadScene read;
  ASSERT_TRUE(ReadVrml(file, read));
  // Five photos less the unchosen second and the unsolved fourth leave the first, third and fifth,
  // still in photo-list order.
  ASSERT_EQ(read.cameras.size(), 3u);
  const auto& cameras = cube_->Scene().cameras;
  ExpectCamera(read.cameras[0], cameras[0], "first");
  ExpectCamera(read.cameras[1], cameras[2], "third");
  ExpectCamera(read.cameras[2], cameras[4], "fifth");
}

// ---------------------------------------------------------------------------
// A solved house of three boxes with photo textures, exported to a folder
// of its own

// The mean colour of the 5 x 5 pixels around (x, y).
QColor MeanColour(const QImage& image, int x, int y) {
  int sums[3] = {0, 0, 0};
  int count = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      if (!image.valid(x + dx, y + dy)) continue;
      const QColor c = image.pixelColor(x + dx, y + dy);
      sums[0] += c.red();
      sums[1] += c.green();
      sums[2] += c.blue();
      ++count;
    }
  }
  if (count == 0) return QColor();
  return QColor(sums[0] / count, sums[1] / count, sums[2] / count);
}

// The render filters the texture picture, which is a JPEG like the photo.
constexpr int kColourTolerance = 40;

// The house's fifteen walls and roofs (the boxes' bottoms are not drawn),
// each drawn in the photo that sees it most squarely, on the marks there,
// every other one the other way round: half of them with the face tool, the
// others as four corners with the orientation flag of their outline in that
// photo, as the extrusion tools and older project files give faces (their
// triangles follow the outline's turn). Each face shows that photo as its
// texture. Two of the pictures have names with blanks, quotes and accented
// letters.
class HouseProject : public ScratchSceneProject {
 public:
  static constexpr int kPictureWidth = 480;
  static constexpr int kPictureHeight = 320;

  struct DrawnFace {
    // Indexes into the scene's faces and cameras; the camera index also picks the photo and its
    // material.
    int sceneFace = 0;
    int camera = 0;
  };

  HouseProject() {
    // Each box is given by its centre and its size: the first spans z from 0 to 3. All three stand
    // on z = 0 and are clear of one another, so BoxAt finds one box for a surface point.
    scene_.AddBox({0, 0, 1.5}, {6, 4, 3});
    scene_.AddBox({7, 0.5, 1}, {3, 3, 2});
    scene_.AddBox({1, 6, 2}, {2, 2, 4});
    tt::SceneCamera model;
    model.focalLength = 35.0;
    model.pictureWidth = kPictureWidth;
    model.pictureHeight = kPictureHeight;
    scene_.AddCameras(tt::CamerasAround(model, scene_.Centre(), 6,
                                        model.DistanceToFrame(scene_.Radius(), 0.9), 30.0, 20.0));

    // The pictures lie in a folder apart from the exports, so a texture found beside an exported
    // file must have been copied there.
    fs::create_directory(Folder() / "project");
    tt::SceneProjectOptions options;
    options.pictureFolder = Folder() / "project";
    // The literals are split after \xA7 and \xBC because a hex escape takes in the hex digits that
    // follow, and the next letters, a and d, are such digits.
    options.pictureStems = {"fa\xC3\xA7" "ade S\xC3\xBC" "d", "photo \"two\""};
    options.placeTruth = true;
    built_ = std::make_unique<tt::SceneProject>(scene_, options);
    vProject& project = built_->Project();
    project.currentObject->name = "House";

    for (std::size_t c = 0; c < scene_.cameras.size(); ++c) {
      // One material per photo in the same order, so that a camera's index finds its material. The
      // photo itself is the texture image, with no separate picture cut from it.
      auto* material = new vLibraryMaterial("Photo " + std::to_string(c + 1));
      material->SetTextureImage(built_->photos[c]);
      material->Register();
      materials_.push_back(material);
    }
    for (std::size_t f = 0; f < scene_.faces.size(); ++f) {
      if (scene_.faces[f].side == 4) continue;  // the ground under a box
      // The number drawn so far steers the two choices in a cycle of four: 0 is plain with the
      // face tool, 1 reversed with the face tool, 2 plain as four corners, 3 reversed as four
      // corners. Of the fifteen faces eight use the face tool and seven the four corners.
      DrawFace(static_cast<int>(f), drawn_.size() % 2 == 1, drawn_.size() % 4 >= 2);
    }
  }

  const std::vector<DrawnFace>& Drawn() const { return drawn_; }

  tt::Vec3 Corner(int sceneFace, int k) const {
    const tt::SceneFace& f = scene_.faces.at(static_cast<std::size_t>(sceneFace));
    return scene_.Position(f.corners.at(static_cast<std::size_t>(k)));
  }
  tt::Vec3 Middle(int sceneFace) const {
    tt::Vec3 sum;
    for (int k = 0; k < 4; ++k) sum += Corner(sceneFace, k);
    return sum / 4.0;
  }
  // The box whose surface the point lies on.
  const tt::SceneBox* BoxAt(const v3DVector& p) const {
    for (const tt::SceneBox& box : scene_.boxes) {
      // The transposed axes undo the box's rotation, so each coordinate can be compared with half
      // the size: 3 along x for the first box. The 1e-4 makes room for rounded coordinates in the
      // files. A point inside a box matches too; one on no box gives null.
      const tt::Vec3 local = box.axes.Transposed() * (tt::Vec3{p.x, p.y, p.z} - box.centre);
      if (std::abs(local.x) <= box.size.x / 2 + 1e-4 && std::abs(local.y) <= box.size.y / 2 + 1e-4 &&
          std::abs(local.z) <= box.size.z / 2 + 1e-4) {
        return &box;
      }
    }
    return nullptr;
  }

 private:
  void DrawFace(int sceneFace, bool otherWayRound, bool fourCorners) {
    const tt::SceneFace& face = scene_.faces.at(static_cast<std::size_t>(sceneFace));
    // Points out of the box as long as the scene lists a face's corners in that turn; the choice
    // of camera depends on it.
    const tt::Vec3 outward = (Corner(sceneFace, 1) - Corner(sceneFace, 0))
                                 .Cross(Corner(sceneFace, 3) - Corner(sceneFace, 0));
    int best = -1;
    // The score is the cosine of the angle between the face's normal and the line to the camera: 1
    // seen square on, 0 edge on. Starting at 0 rules out cameras behind the face.
    double bestScore = 0.0;
    for (std::size_t c = 0; c < scene_.cameras.size(); ++c) {
      bool seen = true;
      // All four corners must be visible, since each needs a mark in the chosen photo.
      for (int corner : face.corners) seen = seen && scene_.Sees(static_cast<int>(c), corner);
      const tt::Vec3 towards = scene_.cameras[c].position - Middle(sceneFace);
      const double score = outward.Dot(towards) / (outward.Norm() * towards.Norm());
      if (seen && score > bestScore) {
        best = static_cast<int>(c);
        bestScore = score;
      }
    }
    if (best < 0) throw std::runtime_error("no photo sees all of face " + std::to_string(sceneFace));
    vPhoto* photo = built_->photos[static_cast<std::size_t>(best)];
    vLibraryMaterial* material = materials_[static_cast<std::size_t>(best)];
    vPoint* points[4];
    vPointMark* marks[4];
    for (int k = 0; k < 4; ++k) {
      // 3 - k takes the corners as 3, 2, 1, 0, which turns the outline round without moving the
      // face.
      const int corner = face.corners.at(static_cast<std::size_t>(otherWayRound ? 3 - k : k));
      points[k] = built_->points.at(static_cast<std::size_t>(corner));
      marks[k] = points[k]->FindMarkInPhoto(photo);
    }
    if (fourCorners) {
      // The flag says whether the outline runs round with a positive area
      // in the photo (x across, y down).
      double twiceArea = 0.0;
      for (int k = 0; k < 4; ++k) {
        const vPointMark& a = *marks[k];
        const vPointMark& b = *marks[(k + 1) % 4];
        // The shoelace sum: the outline (0,0), (1,0), (1,1), (0,1) gives 2, flag 1, and the same
        // corners in reverse give -2, flag 0.
        twiceArea += a.measuredX * b.measuredY - b.measuredX * a.measuredY;
      }
      const int16_t orientation = twiceArea > 0.0 ? 1 : 0;
      auto* made = new vFace(1, 0, orientation, points[0], points[1], points[2], points[3],
                             Project().currentObject);
      made->material = material;
    } else {
      vVertexChain chain;
      for (vPointMark* mark : marks) chain.AddTail(new vChainVertex(v2DPoint(), photo, mark, nullptr, 0));
      // The first mark again closes the outline, so the chain has five vertices for four corners.
      chain.AddTail(new vChainVertex(v2DPoint(), photo, marks[0], nullptr, 0));
      Project().AddFace(chain, Project().currentObject, 1, 0, 0, 0, material, 1);
      chain.DeleteAll();
    }
    drawn_.push_back({sceneFace, best});
  }

  std::vector<vLibraryMaterial*> materials_;
  std::vector<DrawnFace> drawn_;
};

// A URL's %XX escapes decoded.
std::string UrlDecoded(const std::string& url) {
  // Each escape gives one byte, so %20 is a blank and %C3%A7 the two UTF-8 bytes of one letter. A
  // % without two characters after it is copied as it is; an escape that does not begin with a hex
  // digit throws in std::stoi.
  std::string text;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size()) {
      text += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += url[i];
    }
  }
  return text;
}

class ExportedHouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!HasReaders(missing)) GTEST_SKIP() << "independent readers missing:" << missing;
    house_ = std::make_unique<HouseProject>();
    // The exporters report a missing folder and do not create it, so this one has to exist before
    // a test writes to it.
    fs::create_directory(Export());
  }

  void TearDown() override {
    const char* keep = std::getenv("TSY_KEEP_FILES");
    if (!keep || !house_) return;
    fs::copy(house_->Folder(), keep,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  fs::path Export() const { return house_->Folder() / "export"; }

  // Every texture a file names is a photo's picture, copied beside the file.
  void ExpectTexturesBeside(const ReadScene& read, bool urls, const std::string& format) {
    ASSERT_FALSE(read.textureFiles.empty()) << format;
    for (const std::string& reference : read.textureFiles) {
      const std::string name = urls ? UrlDecoded(reference) : reference;
      bool aPicture = false;
      for (const fs::path& picture : house_->Built().pictures) {
        // The bytes are compared as well as the name, so another photo copied under this name
        // fails. The && keeps the files from being read for names that do not match.
        aPicture = aPicture || (picture.filename() == name &&
                                tt::ReadFile(picture) == tt::ReadFile(Export() / name));
      }
      EXPECT_TRUE(aPicture) << format << ": " << reference;
    }
  }

  // Every triangle turns its normal away from the inside of its box, and
  // lies on one.
  void ExpectNormalsOutward(const ReadScene& read, const std::string& format) {
    ASSERT_FALSE(read.triangles.empty()) << format;
    for (const ReadTriangle& t : read.triangles) {
      // The normal follows the corner order by the right-hand rule. Its length is twice the
      // triangle's area, but just the sign of the product below is used. For a triangle on a box's
      // face, a product above 0 means that it faces out, because the box's centre lies behind each
      // of its faces.
      const v3DVector normal = v3DVector::Cross(t[1].Minus(t[0]), t[2].Minus(t[0]));
      const v3DVector centroid((t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                               (t[0].z + t[1].z + t[2].z) / 3);
      const tt::SceneBox* box = house_->BoxAt(centroid);
      ASSERT_NE(box, nullptr) << format;
      const v3DVector out(centroid.x - box->centre.x, centroid.y - box->centre.y,
                          centroid.z - box->centre.z);
      EXPECT_GT(v3DVector::Dot(normal, out), 0.0) << format;
    }
  }

  std::unique_ptr<HouseProject> house_;
};

// If the faces all had the same orientation flag, the checks for outward normals would leave one
// case untried; this test makes sure that both flags occur among the faces.
TEST_F(ExportedHouseTest, FifteenFacesAreDrawnBothWaysRound) {
  ASSERT_EQ(house_->Drawn().size(), 15u);
  int flags[2] = {0, 0};
  for (const vFace* face : house_->Project().faces) ++flags[face->orientation != 0 ? 1 : 0];
  EXPECT_GT(flags[0], 0);
  EXPECT_GT(flags[1], 0);
}

// The boxes without their bottoms have the areas 24 + 60 = 84, 9 + 24 = 33 and 4 + 32 = 36,
// together 153. Fifteen faces of two triangles each make the 30 3DFACEs.
TEST_F(ExportedHouseTest, DxfHoldsTheSameFaces) {
  const fs::path file = Export() / "house.dxf";
  std::string error;
  ASSERT_TRUE(ExportDxf(house_->Project(), file.string(), &error)) << error;
  ReadDxf dxf;
  ASSERT_TRUE(ReadDxfFile(file, dxf));
  // Three boxes without their bottoms.
  EXPECT_NEAR(dxf.area, (6 * 4 + 2 * (6 + 4) * 3) + (3 * 3 + 4 * 3 * 2) + (2 * 2 + 4 * 2 * 4), 1e-3);
  int faces = 0;
  for (const auto& [type, layer] : dxf.entities) faces += type == "3DFACE" ? 1 : 0;
  EXPECT_EQ(faces, 30);
}

TEST_F(ExportedHouseTest, InventorShowsEveryTextureAndCameraFacingOut) {
  const fs::path file = Export() / "house.iv";
  std::string error;
  ASSERT_TRUE(ExportInventor(house_->Project(), file.string(), 1, &error)) << error;
  ReadScene read;
  ASSERT_TRUE(ReadInventor(file, read));
  const auto& cameras = house_->Scene().cameras;
  ASSERT_EQ(read.cameras.size(), cameras.size());
  EXPECT_EQ(read.switchedCameras, static_cast<int>(cameras.size()));
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    ExpectCamera(read.cameras[i], cameras[i], "camera " + std::to_string(i + 1));
    EXPECT_NEAR(read.cameras[i].angleOfView, 2 * cameras[i].HalfAngleDown(), 1e-5);
  }
  ExpectTexturesBeside(read, false, "Inventor");
  // Each mesh pairs its corners with texture coordinates of the same number, so the two index
  // lists must be equal in every shape.
  EXPECT_EQ(read.textureIndexLists, read.shapes);
  ExpectNormalsOutward(read, "Inventor");
  // ivcat reads every texture picture in.
  ReadScene expanded;
  ASSERT_TRUE(ReadInventor(file, expanded, true));
  // One picture is read in for each name in the file; a name that leads nowhere would leave the
  // count short.
  ASSERT_EQ(expanded.textureImages.size(), read.textureFiles.size());
  for (const auto& size : expanded.textureImages) {
    EXPECT_EQ(size, std::make_pair(HouseProject::kPictureWidth, HouseProject::kPictureHeight));
  }
}

TEST_F(ExportedHouseTest, VrmlFilesNameTheirTexturesByUrlsThatResolveBesideThem) {
  for (const bool second : {false, true}) {
    const std::string format = second ? "VRML 2.0" : "VRML 1.0";
    const fs::path file = Export() / (second ? "house2.wrl" : "house1.wrl");
    std::string error;
    ASSERT_TRUE(second ? ExportVrml2(house_->Project(), file.string(), 1, &error)
                       : ExportVrml1(house_->Project(), file.string(), 1, &error))
        << error;
    // The VRML 1.0 file stays ASCII.
    if (!second) {
      for (char c : tt::ReadFile(file)) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
    ReadScene read;
    ASSERT_TRUE(ReadVrml(file, read));
    const auto& cameras = house_->Scene().cameras;
    ASSERT_EQ(read.cameras.size(), cameras.size()) << format;
    EXPECT_EQ(read.switchedCameras, second ? 0 : static_cast<int>(cameras.size())) << format;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      EXPECT_NEAR(read.cameras[i].angleOfView, 2 * cameras[i].HalfAngleDown(), 1e-5) << format;
    }
    ExpectTexturesBeside(read, true, format);
    if (!second) {
      EXPECT_EQ(read.textureIndexLists, read.shapes);
    }
    ExpectNormalsOutward(read, format);
  }
}

// view3dscene renders the VRML 2.0 file from a photo's viewpoint in a window
// of the picture's size; near the corners of the faces drawn in that photo
// the render shows what the photo shows.
TEST_F(ExportedHouseTest, TheViewFromAPhotosViewpointLiesOverThePhoto) {
  if (!tt::HasCommand("view3dscene") || !tt::HasCommand("xvfb-run")) {
    GTEST_SKIP() << "view3dscene or xvfb-run is not installed";
  }
  const fs::path file = Export() / "house.wrl";
  ASSERT_TRUE(ExportVrml2(house_->Project(), file.string(), 1));
  const tt::SyntheticScene& scene = house_->Scene();
  // The viewpoint number passed to the viewer equals the camera index, because the exporter writes
  // one viewpoint per photo in photo-list order and all photos are exported here.
  for (int camera : {0, 3}) {
    SCOPED_TRACE("camera " + std::to_string(camera + 1));
    const fs::path shot = Export() / ("view-" + std::to_string(camera + 1) + ".png");
    const tt::CommandResult result = tt::RunCommand(
        "xvfb-run -a -s '-screen 0 1024x768x24' view3dscene " + tt::ShellQuote(file.string()) +
        " --viewpoint " + std::to_string(camera) + " --geometry " +
        std::to_string(HouseProject::kPictureWidth) + "x" +
        std::to_string(HouseProject::kPictureHeight) + " --screenshot 0 " +
        tt::ShellQuote(shot.string()) + " 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const QImage render(QString::fromStdString(shot.string()));
    const QImage photo(
        QString::fromStdString(house_->Built().pictures[static_cast<std::size_t>(camera)].string()));
    ASSERT_EQ(render.size(), photo.size());
    int compared = 0;
    for (const HouseProject::DrawnFace& drawn : house_->Drawn()) {
      if (drawn.camera != camera) continue;
      for (int k = 0; k < 4; ++k) {
        const tt::Vec3 corner = house_->Corner(drawn.sceneFace, k);
        // A fifth of the way from the corner to the middle, which moves the sample away from the
        // outline, where the colours of two faces would mix: from corner (0, 0) toward middle (3,
        // 2) that is (0.6, 0.4).
        const tt::Vec3 inside = corner + (house_->Middle(drawn.sceneFace) - corner) * 0.2;
        if (scene.IsHidden(camera, inside)) continue;
        const tt::ScenePicturePoint at = scene.cameras[static_cast<std::size_t>(camera)].Project(inside);
        // Project gives fractions of the picture's width and height: 0.25 across falls on pixel
        // 120 of 480.
        const int x = static_cast<int>(at.x * HouseProject::kPictureWidth);
        const int y = static_cast<int>(at.y * HouseProject::kPictureHeight);
        const QColor seen = MeanColour(render, x, y);
        const QColor painted = MeanColour(photo, x, y);
        EXPECT_NEAR(seen.red(), painted.red(), kColourTolerance) << x << "," << y;
        EXPECT_NEAR(seen.green(), painted.green(), kColourTolerance) << x << "," << y;
        EXPECT_NEAR(seen.blue(), painted.blue(), kColourTolerance) << x << "," << y;
        ++compared;
      }
    }
    // Without a lower limit the test would pass with every spot hidden or no face drawn in this
    // photo. Two faces give 8 spots.
    EXPECT_GE(compared, 8);
  }
}

// ---------------------------------------------------------------------------
// Names, many materials and empty projects

class ExportTest : public ::testing::Test {
 protected:
  ExportTest() { project.NewProject("unnamed-1", "Background"); }
  // The library is global, so materials left in it would still be there for the next test.
  ~ExportTest() override { EmptyMaterialLibrary(); }

  vLibraryMaterial* NewMaterial(const std::string& name) {
    auto* material = new vLibraryMaterial(name);
    material->Register();
    return material;
  }

  tt::ScratchDir dir;
  vProject project;
};

TEST_F(ExportTest, NamesThatWouldBreakTheFilesAreWrittenSoTheyAreRead) {
  std::string missing;
  if (!HasReaders(missing)) GTEST_SKIP() << "independent readers missing:" << missing;
  // Holds what the formats give a meaning to: quotes, braces, brackets, a backslash, a comma, #
  // for comments, and a digit at the start.
  const std::string odd = "2nd \"box\" {A}\\ #1, [x].y";
  project.currentObject->name = odd;
  project.currentObject->material = NewMaterial("my \"odd\" {material}");
  UnitCube(project.currentObject);

  ReadScene inventor;
  ASSERT_TRUE(ExportInventor(project, (dir / "odd.iv").string(), 0));
  ASSERT_TRUE(ReadInventor(dir / "odd.iv", inventor));
  EXPECT_NEAR(inventor.area, 6.0, 1e-9);
  EXPECT_EQ(inventor.labels, std::vector<std::string>{odd});  // a label keeps the name whole

  for (const bool second : {false, true}) {
    const fs::path file = dir / (second ? "odd2.wrl" : "odd1.wrl");
    ASSERT_TRUE(second ? ExportVrml2(project, file.string(), 0)
                       : ExportVrml1(project, file.string(), 0));
    ReadScene read;
    ASSERT_TRUE(ReadVrml(file, read));
    EXPECT_NEAR(read.area, 6.0, 1e-9);
    // DEF names allow fewer characters than a label: each blank or sign becomes one underscore,
    // and one more goes in front of the leading digit. So 2nd "box" turns into _2nd__box_.
    EXPECT_EQ(read.names, std::vector<std::string>{"_2nd__box___A____1___x__y"});
  }
}

TEST_F(ExportTest, AnObjectOfManyMaterialsLosesNoFaces) {
  std::string missing;
  if (!HasReaders(missing)) GTEST_SKIP() << "independent readers missing:" << missing;
  // 120 unit cubes side by side, each face of a cube in the cube's own
  // material: 120 materials, area 720.
  for (int i = 0; i < 120; ++i) UnitCube(project.currentObject, v3DPoint(2.0 * i, 0, 0));
  int i = 0;
  for (vFace* face : project.faces) {
    // The faces come cube by cube, six at a time, so a new material is made at faces 0, 6, 12 and
    // so on: face 13 belongs to material 2.
    if (i % 6 == 0) NewMaterial("material " + std::to_string(i / 6));
    face->material = g_materials.Tail()->item;
    ++i;
  }
  ReadScene inventor;
  ASSERT_TRUE(ExportInventor(project, (dir / "many.iv").string(), 0));
  ASSERT_TRUE(ReadInventor(dir / "many.iv", inventor));
  EXPECT_NEAR(inventor.area, 720.0, 1e-6);
  EXPECT_EQ(inventor.shapes, 120);
  for (const bool second : {false, true}) {
    const fs::path file = dir / (second ? "many2.wrl" : "many1.wrl");
    ASSERT_TRUE(second ? ExportVrml2(project, file.string(), 0)
                       : ExportVrml1(project, file.string(), 0));
    ReadScene read;
    ASSERT_TRUE(ReadVrml(file, read));
    EXPECT_NEAR(read.area, 720.0, 1e-6) << file;
    // 120 cubes of 6 faces of 2 triangles make 1440 polygons.
    EXPECT_EQ(read.polygons, 120 * 12) << file;
  }
}

TEST_F(ExportTest, AProjectWithNothingToExportGivesTheFramesAlone) {
  struct Case {
    const char* file;
    bool (*exporter)(vProject&, const std::string&);
    std::string text;
  };
  // Each text is the format's header and trailer joined; VRML 2.0 has no trailer. No camera is
  // written, so the Switch that would hold it must be missing too.
  const Case cases[] = {
      {"empty.dxf", [](vProject& p, const std::string& f) { return ExportDxf(p, f); },
       "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"},
      {"empty.iv", [](vProject& p, const std::string& f) { return ExportInventor(p, f, 1); },
       "#Inventor V1.0 ascii\n\nSeparator { Group {\nTransform { translation 0 0 0 scaleFactor 1 1 "
       "1 } \n"
       "LightModel { model PHONG }\n} }\n"},
      {"empty1.wrl", [](vProject& p, const std::string& f) { return ExportVrml1(p, f, 1); },
       "#VRML V1.0 ascii\n\nSeparator { Group {\nTransform { translation 0 0 0 scaleFactor 1 1 1 } "
       "\n} }\n"},
      {"empty2.wrl", [](vProject& p, const std::string& f) { return ExportVrml2(p, f, 1); },
       "#VRML V2.0 utf8\n"},
  };
  // An object that is not exported and points of no object.
  vObject* hidden = new vObject("hidden");
  hidden->exportFlag = 0;
  UnitCube(hidden);
  LocatedPoint(v3DPoint(5, 5, 5));
  for (const Case& c : cases) {
    ASSERT_TRUE(c.exporter(project, (dir / c.file).string())) << c.file;
    EXPECT_EQ(tt::ReadFile(dir / c.file), c.text) << c.file;
  }
}

TEST_F(ExportTest, ExportableWhenAtLeastTwoPointsAndHalfOfThemAreLocated) {
  struct Case {
    int located;
    int unlocated;
    vExportReadiness readiness;
  };
  // A single located point is too few though nothing is unlocated. With 2 located, 2 unlocated
  // still passes and 3 does not, since the limit is more unlocated than located.
  const Case cases[] = {{0, 0, vExportReadiness::kNothing},
                        {1, 0, vExportReadiness::kNothing},
                        {2, 2, vExportReadiness::kReady},
                        {2, 3, vExportReadiness::kMostlyUnlocated},
                        {5, 1, vExportReadiness::kReady}};
  for (const Case& c : cases) {
    project.Reset();
    for (int i = 0; i < c.located; ++i) LocatedPoint(v3DPoint(i, 0, 0));
    for (int i = 0; i < c.unlocated; ++i) (new vPoint(g_pointIdCounter + 1))->GetPosition(0);
    // Stations do not count.
    project.AddPhoto("a.jpg", nullptr, nullptr)->GetStation()->SetCoord(1, 2, 3, kAxisComputed);
    // If the located station were counted, the case of one point would reach two and come out
    // kReady.
    EXPECT_EQ(CheckExportable(project), c.readiness) << c.located << " " << c.unlocated;
  }
  EXPECT_STREQ(kNoGeometryToExportMessage, "No calculated 3D geometry to export.");
}

// ---------------------------------------------------------------------------
// Writing the file

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReportedAndThePreviousOneKept) {
  UnitCube(project.currentObject);
  const fs::path previous = dir / "previous.wrl";
  tt::WriteFile(previous, "the user's previous export");
  // The folder stays writable, so a new file could still be renamed over this one: the exporter
  // has to go by the file's own permissions and refuse.
  fs::permissions(previous, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir / "folder.wrl");
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {{dir / "missing" / "model.wrl", "a missing folder"},
                        {previous, "a read-only file"},
                        {dir / "folder.wrl", "a folder"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ExportVrml2(project, c.path.string(), 0, &error)) << c.why;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << c.why << ": " << error;
    std::string dxfError;
    EXPECT_FALSE(ExportDxf(project, c.path.string(), &dxfError)) << c.why;
    EXPECT_FALSE(dxfError.empty()) << c.why;
  }
  EXPECT_EQ(tt::ReadFile(previous), "the user's previous export");
  // A missing folder is reported, not made.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // Nothing half-written is left behind.
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
  }
}

// A name as long as the file system allows (255 bytes): every format is
// written, and written again over itself, with nothing left beside it.
TEST_F(ExportTest, EveryFormatIsWrittenUnderTheLongestName) {
  UnitCube(project.currentObject);
  const struct {
    const char* extension;
    std::function<bool(const std::string&, std::string*)> write;
    const char* start;
  } formats[] = {
      {".dxf", [&](const std::string& path, std::string* error) { return ExportDxf(project, path, error); },
       "  0\nSECTION\n"},
      {".iv", [&](const std::string& path, std::string* error) { return ExportInventor(project, path, 0, error); },
       "#Inventor V1.0 ascii"},
      {".wrl", [&](const std::string& path, std::string* error) { return ExportVrml1(project, path, 0, error); },
       "#VRML V1.0 ascii"},
      {".wrl", [&](const std::string& path, std::string* error) { return ExportVrml2(project, path, 0, error); },
       "#VRML V2.0 utf8"},
  };
  for (const auto& format : formats) {
    // The extension counts toward the 255 bytes: 251 letters go before .dxf, 252 before .iv. A
    // helper file named by adding to this name would be too long for the file system.
    const std::string name = std::string(255 - std::strlen(format.extension), 'm') + format.extension;
    SCOPED_TRACE(format.start);
    // The second round finds the file of the first and has to replace it.
    for (int round = 0; round < 2; ++round) {
      std::string error;
      ASSERT_TRUE(format.write((dir / name).string(), &error)) << error;
    }
    // rfind from position 0 can match at the very start alone, so 0 means that the text begins
    // this way.
    EXPECT_EQ(tt::ReadFile(dir / name).rfind(format.start, 0), 0u);
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.Path())) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{name});
    // Two formats share the .wrl name, and the listing for each format must show its own file
    // alone.
    fs::remove(dir / name);
  }
}

TEST_F(ExportTest, AWrittenExportTakesThePlaceOfThePreviousOne) {
  UnitCube(project.currentObject);
  const fs::path file = dir / "model.dxf";
  // Longer than the export, so writing over it without cutting it would leave x after the new
  // text, and the check of the trailer would fail.
  tt::WriteFile(file, std::string(100000, 'x'));
  std::string error;
  ASSERT_TRUE(ExportDxf(project, file.string(), &error)) << error;
  const std::string text = tt::ReadFile(file);
  const std::string trailer = "  0\nENDSEC\n  0\nEOF\n";
  EXPECT_EQ(text.rfind("  0\nSECTION\n", 0), 0u);
  ASSERT_GT(text.size(), trailer.size());
  EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
  std::string replaceError;
  // An empty path is refused with a reason, not written somewhere.
  EXPECT_FALSE(ReplaceExportFile("", "text", replaceError));
  EXPECT_FALSE(replaceError.empty());
}

}  // namespace

}  // namespace export_drivers_test
