/*
 * Draws the 3D preview with OpenGL, faces at once and lines later. Each frame runs from Begin,
 * which clears the window and loads the camera, through the Line, Triangle and Triangles calls, to
 * Finish. Triangle and Triangles both end in DrawMesh, which draws the faces and keeps a copy of
 * them in depthMeshes_, while Line just gathers ends in lines_. Finish lays the depth down again
 * from those copies and then draws the lines over it. The selected material slot and the bound
 * texture are state kept between calls, and Triangles reads them when it draws.
 */
#include "ui/gl_render_sink.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QSurfaceFormat>

#include "platform/picture_file.h"

namespace {

// The constructor ties these numbers to the shader's input names, and the draw calls address the
// vertex arrays by them. Position has location 0 and is enabled for each draw, since compatibility
// contexts draw nothing without array 0.
enum Attribute : GLuint { kPosition = 0, kNormal = 1, kTexCoord = 2, kColour = 3 };
// Indices into buffers_, so a new entry also needs a larger array and larger counts where the
// buffers are generated and deleted.
enum Buffer { kPositions, kNormals, kTexCoords, kLines, kIndices };

// The same shaders serve the compatibility profiles (GLSL 1.20) and the
// core ones (GLSL 1.50); the prefix names the words that differ.
const char* const kCompatibilityPrefix =
    "#version 120\n"
    "#define VERTEX_IN attribute\n#define VARYING_OUT varying\n#define VARYING_IN varying\n"
    "#define FRAGMENT_COLOUR gl_FragColor\n#define TEXTURE texture2D\n";
const char* const kCorePrefix =
    "#version 150\n"
    "#define VERTEX_IN in\n#define VARYING_OUT out\n#define VARYING_IN in\n"
    "#define FRAGMENT_COLOUR fragmentColour\n#define TEXTURE texture\n"
    "out vec4 fragmentColour;\n";

// eyePosition goes on unprojected because the fragment shader needs it in eye space: its screen
// derivatives give the visible side of the face, and its direction gives the highlight.
const char* const kVertexShader = R"(
VERTEX_IN vec3 position;
VERTEX_IN vec3 normal;
VERTEX_IN vec2 texCoord;
VERTEX_IN vec4 colour;
uniform mat4 modelView;
uniform mat4 projection;
VARYING_OUT vec3 eyePosition;
VARYING_OUT vec3 eyeNormal;
VARYING_OUT vec2 pictureAt;
VARYING_OUT vec4 lineColour;
void main() {
  vec4 p = modelView * vec4(position, 1.0);
  eyePosition = p.xyz;
  // The model-view matrix only turns and moves.
  eyeNormal = mat3(modelView) * normal;
  pictureAt = texCoord;
  lineColour = colour;
  gl_Position = projection * p;
}
)";

// One white directional light at the eye, shining along the view; a faint
// ambient light. A textured face shows its picture at full strength where
// it faces the light.
const char* const kFragmentShader = R"(
uniform int lit;
uniform int textured;
uniform sampler2D picture;
uniform vec4 ambient;
uniform vec4 diffuse;
uniform vec4 specular;
uniform vec4 emissive;
uniform float shininess;
VARYING_IN vec3 eyePosition;
VARYING_IN vec3 eyeNormal;
VARYING_IN vec2 pictureAt;
VARYING_IN vec4 lineColour;
const float kSceneAmbient = 0.2;
const float kPictureAmbient = 0.25;
void main() {
  if (lit == 0) {
    FRAGMENT_COLOUR = lineColour;
    return;
  }
  // The side of the face the eye sees, from the face itself, so that a
  // face is lit alike from both sides whatever its winding.
  vec3 facing = cross(dFdx(eyePosition), dFdy(eyePosition));
  if (dot(facing, eyePosition) > 0.0) facing = -facing;
  vec3 n = dot(eyeNormal, eyeNormal) > 1e-20 ? eyeNormal : facing;
  if (dot(n, facing) < 0.0) n = -n;
  n = normalize(n);
  const vec3 toLight = vec3(0.0, 0.0, 1.0);
  float d = max(dot(n, toLight), 0.0);
  vec3 halfway = normalize(toLight + normalize(-eyePosition));
  float s = d > 0.0 ? pow(max(dot(n, halfway), 1e-6), shininess) : 0.0;
  vec4 c;
  if (textured != 0) {
    vec4 t = TEXTURE(picture, pictureAt);
    c = vec4(t.rgb * (kPictureAmbient + (1.0 - kPictureAmbient) * d) + specular.rgb * s,
             t.a * diffuse.a);
  } else {
    c = vec4(emissive.rgb + ambient.rgb * kSceneAmbient + diffuse.rgb * d + specular.rgb * s,
             diffuse.a);
  }
  FRAGMENT_COLOUR = clamp(c, 0.0, 1.0);
}
)";

// OpenGL keeps specular exponents up to 128.
constexpr float kLargestShininess = 128.0f;
// Slot numbers come from a counter; a wild one must not grow the table.
constexpr int32_t kLargestSlot = 1 << 16;

// Missing colour components stay 0, a missing fourth value takes the given alpha, and values past
// the fourth are ignored. With alpha 1, {0.5, 0.2} becomes {0.5, 0.2, 0, 1}.
std::array<float, 4> Rgba(std::span<const float> values, float alpha) {
  std::array<float, 4> rgba{0.0f, 0.0f, 0.0f, alpha};
  for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 4); ++i) rgba[i] = values[i];
  return rgba;
}

// The cross product of the edges a-b and a-c, left at its own length because the shader normalizes
// it. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1). Swapping two corners flips the sign, which the
// shader evens out by turning the normal towards the eye.
vFloat3 FaceNormal(const vFloat3& a, const vFloat3& b, const vFloat3& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

}  // namespace

vGLRenderSink::vGLRenderSink() {
  // Resolves the gl functions for the current context, so it has to come before the first gl call.
  initializeOpenGLFunctions();
  // Slot 0 exists from the start because SelectMaterial falls back to it and current_ starts
  // there.
  materials_.resize(1);
  QOpenGLContext* context = QOpenGLContext::currentContext();
  const bool core = context && context->format().profile() == QSurfaceFormat::CoreProfile;
  const QByteArray prefix = core ? kCorePrefix : kCompatibilityPrefix;
  auto program = std::make_unique<QOpenGLShaderProgram>();
  // GLSL wants #version ahead of all other code, so the prefix goes in front of the shared source.
  program->addShaderFromSourceCode(QOpenGLShader::Vertex, prefix + kVertexShader);
  program->addShaderFromSourceCode(QOpenGLShader::Fragment, prefix + kFragmentShader);
  // Locations take effect at the next link, so they are bound before it.
  program->bindAttributeLocation("position", kPosition);
  program->bindAttributeLocation("normal", kNormal);
  program->bindAttributeLocation("texCoord", kTexCoord);
  program->bindAttributeLocation("colour", kColour);
  // A shader that did not compile also makes the link fail. program_ then stays null, and the
  // drawing methods test for that.
  if (program->link()) program_ = std::move(program);
  glGenBuffers(5, buffers_);
  vertexArray_ = std::make_unique<QOpenGLVertexArrayObject>();
  vertexArray_->create();
}

vGLRenderSink::~vGLRenderSink() {
  // The set holds the textures not yet given back through FreeTexture, so none is deleted twice.
  for (uint32_t texture : textures_) glDeleteTextures(1, &texture);
  glDeleteBuffers(5, buffers_);
  vertexArray_.reset();
  program_.reset();
}

void vGLRenderSink::Begin(const vGLFrame& frame) {
  // Without a program FlushLines returns before it empties lines_, so this clearing keeps the list
  // from growing frame after frame.
  lines_.clear();
  depthMeshes_.clear();
  // The background goes through the screen colour word, as every colour the
  // person picks does.
  const vColor background(frame.background.ToCOLORREF());
  glViewport(0, 0, frame.windowWidth, frame.windowHeight);
  glClearColor(static_cast<float>(background.r), static_cast<float>(background.g),
               static_cast<float>(background.b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Set after the clear, so the window outside the square keeps the background. A side of 600 at x
  // = 100 in an 800 by 600 window leaves a strip of 100 pixels on the left and on the right.
  glViewport(frame.viewportX, frame.viewportY, frame.viewportSide, frame.viewportSide);
  glEnable(GL_DEPTH_TEST);
  // With LEQUAL a later face at exactly the same depth replaces the earlier one.
  glDepthFunc(GL_LEQUAL);
  // Each face comes in both windings: one is enough from either side.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  if (!program_) return;
  if (vertexArray_->isCreated()) vertexArray_->bind();
  program_->bind();
  // QMatrix4x4 reads its sixteen floats row by row, while the frame stores them by column. A
  // translation in elements 12 to 14 would land in the bottom row; transposing puts it back in the
  // last column. The program must already be bound for the uniforms to reach it.
  program_->setUniformValue("modelView", QMatrix4x4(frame.modelView.data()).transposed());
  program_->setUniformValue("projection", QMatrix4x4(frame.projection.data()).transposed());
  // Texture unit 0, the one DrawMesh activates before it binds a picture.
  program_->setUniformValue("picture", 0);
}

void vGLRenderSink::Finish() {
  // depthMeshes_ is filled only when there is a program, so HideLinesBehindFaces can use program_
  // without a test. The pass is skipped when there are no lines to hide or no faces to hide them.
  if (!lines_.empty() && !depthMeshes_.empty()) HideLinesBehindFaces();
  FlushLines();
  depthMeshes_.clear();
  if (program_) program_->release();
  if (vertexArray_->isCreated()) vertexArray_->release();
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Appends two ends of seven floats, 14 per line. Waiting until Finish lets a line be tested
// against faces that are submitted after it.
void vGLRenderSink::Line(const vFloat3& from, const vFloat3& to, const vColor& color) {
  const std::array<float, 4> rgba = color.ToRGBA();
  for (const vFloat3& end : {from, to}) {
    lines_.insert(lines_.end(), {end.x, end.y, end.z, rgba[0], rgba[1], rgba[2], rgba[3]});
  }
}

// Ignores the selected material and the bound texture. With ambient and diffuse both set to the
// colour, a component of 0.5 facing the eye comes out as 0.5 * 0.2 + 0.5 = 0.6. The local arrays
// may die on return because DrawMesh copies what it needs.
void vGLRenderSink::Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c,
                             const vColor& color) {
  const vFloat3 positions[] = {a, b, c};
  const vFloat3 normal = FaceNormal(a, b, c);
  const vFloat3 normals[] = {normal, normal, normal};
  const uint32_t corners[] = {0, 1, 2};
  Material material;
  material.ambient = material.diffuse = color.ToRGBA();
  DrawMesh({positions, normals, {}, corners}, material, 0);
}

void vGLRenderSink::Triangles(const vTriangleArrays& arrays, const vColor& /*color*/) {
  // current_ is a valid index here: SelectMaterial checks it and the table never shrinks.
  const Material& material = materials_[static_cast<std::size_t>(current_)];
  // DrawMesh uploads as many coordinates as there are positions, so a shorter array turns the
  // texture off instead of being read past its end.
  const bool textured = bound_ != 0 && arrays.textureCoordinates.size() >= arrays.positions.size();
  Mesh mesh{arrays.positions, arrays.normals, textured ? arrays.textureCoordinates : std::span<const vFloat3>(),
            arrays.corners};
  // A corner beyond the vertices would read outside the buffers.
  std::vector<uint32_t> checked;
  const std::size_t count = arrays.positions.size();
  // Whole triangles are dropped, not single corners, which would shift the grouping of the rest.
  // With 4 vertices, {0,1,2, 2,3,4} becomes {0,1,2}. Too few normals are discarded altogether, and
  // the shader then uses the face's own direction.
  if (std::any_of(arrays.corners.begin(), arrays.corners.end(), [count](uint32_t i) { return i >= count; }) ||
      arrays.normals.size() < count) {
    for (std::size_t at = 0; at + 3 <= arrays.corners.size(); at += 3) {
      const auto triangle = arrays.corners.subspan(at, 3);
      if (std::all_of(triangle.begin(), triangle.end(), [count](uint32_t i) { return i < count; })) {
        checked.insert(checked.end(), triangle.begin(), triangle.end());
      }
    }
    // The mesh only views this vector, so it is declared outside the block to live through the
    // DrawMesh call.
    mesh.corners = checked;
    if (arrays.normals.size() < count) mesh.normals = {};
  }
  DrawMesh(mesh, material, textured ? bound_ : 0);
}

// Expects corners within the positions, and normals (if given) and texture coordinates (if
// textured) for at least every position. Triangles checks this and Triangle meets it by
// construction.
void vGLRenderSink::DrawMesh(const Mesh& mesh, const Material& material, uint32_t texture) {
  if (!program_ || mesh.corners.size() < 3 || mesh.positions.empty()) return;
  const std::size_t vertexBytes = mesh.positions.size() * sizeof(vFloat3);
  Upload(buffers_[kPositions], GL_ARRAY_BUFFER, mesh.positions.data(), vertexBytes);
  glEnableVertexAttribArray(kPosition);
  // The pointer call records the buffer bound at that moment, so each one directly follows the
  // upload of its own data.
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(vFloat3), nullptr);
  if (!mesh.normals.empty()) {
    Upload(buffers_[kNormals], GL_ARRAY_BUFFER, mesh.normals.data(), vertexBytes);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(vFloat3), nullptr);
  } else {
    // No normals: the shader lights the face by its own side.
    glDisableVertexAttribArray(kNormal);
    glVertexAttrib3f(kNormal, 0.0f, 0.0f, 0.0f);
  }
  if (texture != 0) {
    Upload(buffers_[kTexCoords], GL_ARRAY_BUFFER, mesh.textureCoordinates.data(), vertexBytes);
    glEnableVertexAttribArray(kTexCoord);
    // u and v of each (u, v, unused) triple.
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(vFloat3), nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
  } else {
    glDisableVertexAttribArray(kTexCoord);
    glVertexAttrib2f(kTexCoord, 0.0f, 0.0f);
  }
  glDisableVertexAttribArray(kColour);
  glVertexAttrib4f(kColour, 1.0f, 1.0f, 1.0f, 1.0f);

  program_->setUniformValue("lit", 1);
  program_->setUniformValue("textured", texture != 0 ? 1 : 0);
  auto colour = [this](const char* name, const std::array<float, 4>& c) {
    program_->setUniformValue(name, QVector4D(c[0], c[1], c[2], c[3]));
  };
  colour("ambient", material.ambient);
  colour("diffuse", material.diffuse);
  colour("specular", material.specular);
  colour("emissive", material.emissive);
  program_->setUniformValue("shininess", material.shininess);

  // Only the diffuse alpha switches blending on. At 0.25 the result is a quarter face colour and
  // three quarters of what is already there, so the order of submission shows. Depth is still
  // written, so a translucent face also hides lines behind it.
  const bool translucent = material.diffuse[3] < 1.0f;
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  Upload(buffers_[kIndices], GL_ELEMENT_ARRAY_BUFFER, mesh.corners.data(),
         mesh.corners.size() * sizeof(uint32_t));
  // Integer division drops an incomplete last triangle: 8 corners give 6.
  const std::size_t cornerCount = mesh.corners.size() / 3 * 3;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cornerCount), GL_UNSIGNED_INT, nullptr);
  // Copied, because the caller's arrays need not outlive this call while the depth pass runs in
  // Finish.
  depthMeshes_.push_back({{mesh.positions.begin(), mesh.positions.end()},
                          {mesh.corners.begin(), mesh.corners.begin() + static_cast<std::ptrdiff_t>(cornerCount)}});
  if (translucent) glDisable(GL_BLEND);
  if (texture != 0) glBindTexture(GL_TEXTURE_2D, 0);
}

void vGLRenderSink::HideLinesBehindFaces() {
  // The faces are drawn at their true depth, so that a hidden face never
  // shows along an edge it shares with a seen one. For the lines the depth
  // is drawn again with each face stepped back by its slope: a line on a
  // face's edge then stays in front of it, however steeply it is seen.
  glClear(GL_DEPTH_BUFFER_BIT);
  // The faces' colours are already in the picture; this pass may change depth alone.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes depth away from the eye by the slope plus one smallest depth step. The offset applies
  // to filled triangles, so the lines keep their true depth.
  glPolygonOffset(1.0f, 1.0f);
  // Arrays left enabled by the last DrawMesh may hold fewer vertices than the meshes drawn here,
  // so they must not be read.
  glDisableVertexAttribArray(kNormal);
  glDisableVertexAttribArray(kTexCoord);
  glDisableVertexAttribArray(kColour);
  program_->setUniformValue("lit", 0);
  for (const DepthMesh& mesh : depthMeshes_) {
    Upload(buffers_[kPositions], GL_ARRAY_BUFFER, mesh.positions.data(),
           mesh.positions.size() * sizeof(vFloat3));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(vFloat3), nullptr);
    Upload(buffers_[kIndices], GL_ELEMENT_ARRAY_BUFFER, mesh.corners.data(),
           mesh.corners.size() * sizeof(uint32_t));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.corners.size()), GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Without this the lines, and the next frame's colour clear, would leave no trace.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void vGLRenderSink::FlushLines() {
  if (!program_ || lines_.empty()) return;
  // One end takes 28 bytes: the position at byte 0 and the colour at byte 12.
  constexpr GLsizei kStride = 7 * sizeof(float);
  Upload(buffers_[kLines], GL_ARRAY_BUFFER, lines_.data(), lines_.size() * sizeof(float));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(kColour);
  glVertexAttribPointer(kColour, 4, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glDisableVertexAttribArray(kNormal);
  glDisableVertexAttribArray(kTexCoord);
  program_->setUniformValue("lit", 0);
  program_->setUniformValue("textured", 0);
  // Counts ends, not lines: three lines are 42 floats, so 6 vertices, which GL_LINES takes in
  // pairs.
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size() / 7));
  glDisableVertexAttribArray(kColour);
  lines_.clear();
}

// Leaves the buffer bound, which the attribute pointers and indexed draws after it depend on.
// glBufferData copies the data and replaces the old contents, so one buffer can serve mesh after
// mesh.
void vGLRenderSink::Upload(uint32_t buffer, uint32_t target, const void* data, std::size_t bytes) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

int32_t vGLRenderSink::MaterialSlots() const { return std::numeric_limits<int32_t>::max(); }

void vGLRenderSink::SetMaterialProperty(int32_t slot, vMaterialProperty property,
                                        std::span<const float> values) {
  if (slot < 0 || slot > kLargestSlot) return;
  // Slots skipped over get the default material: setting slot 5 in a table of one makes it six
  // long.
  if (static_cast<std::size_t>(slot) >= materials_.size()) materials_.resize(static_cast<std::size_t>(slot) + 1);
  Material& m = materials_[static_cast<std::size_t>(slot)];
  switch (property) {
    case vMaterialProperty::kAmbient:
      // Cut to three values, so a given alpha is dropped and stays 1; the shader takes opacity
      // from diffuse alone.
      m.ambient = Rgba(values.first(std::min<std::size_t>(values.size(), 3)), 1.0f);
      break;
    case vMaterialProperty::kDiffuse:
      m.diffuse = Rgba(values, 1.0f);
      break;
    case vMaterialProperty::kSpecular:
      m.specular = Rgba(values.first(std::min<std::size_t>(values.size(), 3)), 1.0f);
      break;
    case vMaterialProperty::kEmissive:
      m.emissive = Rgba(values.first(std::min<std::size_t>(values.size(), 3)), 1.0f);
      break;
    case vMaterialProperty::kShininess:
      // An empty, infinite or NaN value keeps the previous exponent; 200 is stored as 128.
      if (!values.empty() && std::isfinite(values[0])) {
        m.shininess = std::clamp(values[0], 0.0f, kLargestShininess);
      }
      break;
    default:
      // Both sides of a face are lit with the front colours, which the
      // materials give the back as well.
      break;
  }
}

// A slot beyond the table selects slot 0, and stays so even if that slot is set later. Set a
// property first, then select.
void vGLRenderSink::SelectMaterial(int32_t slot) {
  current_ = slot >= 0 && static_cast<std::size_t>(slot) < materials_.size() ? slot : 0;
}

// Returns 0 on failure, which the other texture methods treat as no texture.
uint32_t vGLRenderSink::TextureFromFile(const std::string& path) {
  vPicture picture;
  if (vPicture::Decode(path, QSize(), 0, picture) != picture_code::kOk || picture.IsNull()) return 0;
  return TextureFromImage(picture.Pixels());
}

uint32_t vGLRenderSink::TextureFromImage(const QImage& source) {
  if (source.isNull()) return 0;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // Gives bytes in the order red, green, blue, alpha, as the upload below declares them, with
  // colours not multiplied by alpha, as the blend function expects.
  QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  if (largest > 0 && (image.width() > largest || image.height() > largest)) {
    // Each side is limited on its own: with a limit of 4096, 8192 by 1000 becomes 4096 by 1000.
    // Coordinates from 0 to 1 still span the whole picture, so the changed proportions do not
    // shift it on the model.
    image = image.scaled(std::min(image.width(), static_cast<int>(largest)),
                         std::min(image.height(), static_cast<int>(largest)), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Rows go in from the picture's top, so v counts down the picture as the
  // model's texture coordinates do.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.constBits());
  // The minifying filter reads mipmaps; without them the texture would be incomplete and could not
  // be sampled properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  // From here the sink owns the texture, until FreeTexture or the destructor deletes it.
  textures_.insert(texture);
  return texture;
}

// Only notes the handle; DrawMesh does the OpenGL binding. A handle this sink does not own means
// untextured.
void vGLRenderSink::BindTexture(uint32_t handle) { bound_ = textures_.count(handle) ? handle : 0; }

void vGLRenderSink::FreeTexture(uint32_t handle) {
  // Zero, a foreign handle or a second free of the same one ends here.
  if (textures_.erase(handle) == 0) return;
  GLuint texture = handle;
  glDeleteTextures(1, &texture);
  // OpenGL may give the deleted name to a new texture, so a stale bound_ could put the wrong
  // picture on later faces.
  if (bound_ == handle) bound_ = 0;
}
