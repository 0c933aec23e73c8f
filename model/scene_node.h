#pragma once
// The nodes of the 3D preview's solid scene and of the exports: meshes of an
// object's faces. The node classes live in the application layer; the model
// asks for meshes through the factory that layer installs, and builds them
// through the mesh node's triangle operations. While no factory is installed
// the model makes no meshes.

#include <memory>
#include <string>

#include "geometry/bounding_box.h"

class v2DPoint;
class v3DPoint;
class vDxfStream;
class vLibraryMaterial;
class vRenderSink;

class vSceneNode {
 public:
  virtual ~vSceneNode() = default;
  virtual void Render(vRenderSink& sink, int mode) const = 0;
  virtual vBoundingBox Bounds() const = 0;

 protected:
  vSceneNode() = default;
};

// A mesh of triangles with a name and an appearance (a library material, or
// none). The node keeps its own copies of the corner coordinates: a corner
// made up while the mesh is built need not outlive the call.
class vMeshNode : public vSceneNode {
 public:
  // A triangle whose corners are the node's vertices for the three
  // coordinates, each found or added.
  virtual void AddTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                           const vLibraryMaterial* appearance) = 0;
  // The same with a texture coordinate per corner.
  virtual void AddTexturedTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                                   const v2DPoint& t1, const v2DPoint& t2, const v2DPoint& t3,
                                   const vLibraryMaterial* appearance) = 0;
  // The area of the node's triangles.
  virtual double Measure() const = 0;
  // Writes the node's faces as DXF entities on the stream's current layer.
  virtual void ExportDxf(vDxfStream& out) const = 0;

 protected:
  vMeshNode() = default;
};

// Makes the mesh nodes; whoever asked for a node owns it.
class vMeshNodeFactory {
 public:
  virtual ~vMeshNodeFactory() = default;
  virtual std::unique_ptr<vMeshNode> CreateMesh(const std::string& name,
                                                const vLibraryMaterial* appearance) = 0;
};

// The application installs its factory at start-up (null uninstalls).
void InstallMeshNodeFactory(vMeshNodeFactory* factory);
vMeshNodeFactory* GetMeshNodeFactory();
