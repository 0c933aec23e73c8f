#pragma once
// The 3D preview's renderer on OpenGL: what the 3D shapes, scene nodes and
// materials draw through (lines, indexed triangles with normals and texture
// coordinates, material slots and textures from picture files), lit by one
// white light that shines from the eye along its view. Faces are lit on
// whichever side the eye sees. Every call needs the widget's OpenGL context
// current.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <QImage>
#include <QOpenGLFunctions>

#include "geometry/render_sink.h"

class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;

// One picture's frame: the window and its square viewport in device pixels
// (the viewport counted from the window's bottom left, as OpenGL counts),
// the background colour and the camera.
struct vGLFrame {
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  int32_t viewportX = 0;
  int32_t viewportY = 0;
  int32_t viewportSide = 0;
  vColor background;
  std::array<float, 16> modelView{};   // column-major
  std::array<float, 16> projection{};  // column-major
};

class vGLRenderSink : public vRenderSink, protected QOpenGLFunctions {
 public:
  // Compiles the shaders in the current context; IsValid says whether they
  // could be.
  vGLRenderSink();
  ~vGLRenderSink() override;
  vGLRenderSink(const vGLRenderSink&) = delete;
  vGLRenderSink& operator=(const vGLRenderSink&) = delete;

  bool IsValid() const { return program_ != nullptr; }

  // Clears the window to the background and sets the viewport and camera.
  void Begin(const vGLFrame& frame);
  // Draws what waits to be drawn (the lines).
  void Finish();

  void Line(const vFloat3& from, const vFloat3& to, const vColor& color) override;
  void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c, const vColor& color) override;
  void Triangles(const vTriangleArrays& arrays, const vColor& color) override;

  // Material settings are uniforms here, so any number of materials fit.
  int32_t MaterialSlots() const override;
  void SetMaterialProperty(int32_t slot, vMaterialProperty property,
                           std::span<const float> values) override;
  void SelectMaterial(int32_t slot) override;
  uint32_t TextureFromFile(const std::string& path) override;
  void BindTexture(uint32_t handle) override;
  void FreeTexture(uint32_t handle) override;

  // A texture of the picture, its top row at texture coordinate v = 0.
  uint32_t TextureFromImage(const QImage& picture);
  std::size_t TextureCount() const { return textures_.size(); }

 private:
  struct Material {
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
  };
  struct Mesh {
    std::span<const vFloat3> positions;
    std::span<const vFloat3> normals;
    std::span<const vFloat3> textureCoordinates;
    std::span<const uint32_t> corners;
  };

  void DrawMesh(const Mesh& mesh, const Material& material, uint32_t texture);
  void HideLinesBehindFaces();
  void FlushLines();
  void Upload(uint32_t buffer, uint32_t target, const void* data, std::size_t bytes);

  std::unique_ptr<QOpenGLShaderProgram> program_;
  uint32_t buffers_[5] = {};  // positions, normals, texture coordinates, lines, indices
  // Core profiles draw nothing without a vertex array object.
  std::unique_ptr<QOpenGLVertexArrayObject> vertexArray_;
  std::vector<Material> materials_;
  int32_t current_ = 0;
  uint32_t bound_ = 0;
  std::unordered_set<uint32_t> textures_;
  std::vector<float> lines_;  // x, y, z, r, g, b, a per end
  // The faces of the frame once more, for the depth the lines are tested
  // against.
  struct DepthMesh {
    std::vector<vFloat3> positions;
    std::vector<uint32_t> corners;
  };
  std::vector<DepthMesh> depthMeshes_;
};
