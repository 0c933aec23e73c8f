#pragma once
// The appearance of faces and objects: four colours, transparency,
// shininess and an optional texture picture, with the renderer state the 3D
// preview gives it and the writers of its Inventor, VRML and MTL forms.

#include <cstdint>
#include <ostream>
#include <string>

#include "geometry/color.h"

class vInventorStream;
class vPhotoImage;
class vRenderSink;
class vTextStream;
class vVrml1Stream;
class vVrml2Stream;

class vMaterial {
 public:
  // Slot 0 is the renderer's default material and never handed out; the
  // renderer says how many it keeps (16 unless it keeps more).
  static constexpr int32_t kNoRendererSlot = -1;

  // White ambient and diffuse, black specular and emissive, opaque, matt.
  vMaterial();
  virtual ~vMaterial() = default;

  // The material as a Wavefront MTL entry.
  virtual void WriteMtl(std::ostream& out, bool writeTexture) const;
  // An Appearance field of a VRML 2.0 Shape.
  virtual void WriteVrml2(vVrml2Stream& out, bool writeTexture) const;
  // Material (and Texture2) nodes of VRML 1.0.
  virtual void WriteVrml1(vVrml1Stream& out, bool writeTexture) const;
  // Material (and Texture2 with its coordinate binding) nodes of Inventor.
  virtual void WriteInventor(vInventorStream& out, bool writeTexture) const;
  // The path the exports name the texture by; empty without a texture.
  virtual std::string TextureFileName() const;
  // Ambient, diffuse and specular colours each within the tolerance.
  virtual bool SameColours(const vMaterial& other, double tolerance) const;

  // Takes the next free renderer slot and fills it with the colours, and
  // loads the texture picture. Nothing when the material has a slot already
  // or every slot the renderer keeps is taken.
  void Realize(vRenderSink& pipeline);
  // Makes the material's slot the current one, when it has a slot.
  void Select(vRenderSink& pipeline) const;
  void BindTexture(vRenderSink& context) const;
  // Releases the texture and gives up the slot.
  void FreeTexture(vRenderSink& context);

  std::string name;
  vColor ambient;
  vColor diffuse;
  vColor specular;
  vColor emissive;
  double transparency = 0.0;
  double shininess = 0.0;
  vPhotoImage* textureImage = nullptr;  // not owned
  // Carried through project files; nothing reads it.
  int16_t option = 0;
  int32_t rendererSlot = kNoRendererSlot;
  uint32_t textureHandle = 0;  // 0: none

 protected:
  vMaterial(const vMaterial&) = default;
  vMaterial& operator=(const vMaterial&) = default;

 private:
  // The reference the exports give the texture picture, when there is a
  // texture and the export writes textures: what the stream's texture
  // references say, else the picture's file name alone. Not yet quoted.
  bool ExportTextureReference(const vTextStream& out, bool writeTexture,
                              std::string& reference) const;
};

// The slot the next material to be realised takes; the 3D preview sets it
// back to 1 when it frees the materials of its scene.
extern int32_t g_nextRendererSlot;

// The file name part of a path, after its last backslash or slash.
std::string TextureFileNamePart(const std::string& path);
