#pragma once
// The nodes of the 3D preview's solid scene and of the exports: meshes of an
// object's faces. The node classes live in the application layer; the model
// keeps the nodes it is given, asks for new meshes through the factory that
// layer installs, and adds its faces' triangles through the builder side of
// a mesh. While no factory is installed the model makes no meshes.

#include <memory>
#include <string>

#include "geometry/bounding_box.h"

class v2DPoint;
class v3DPoint;
class vDxfStream;
class vInventorStream;
class vLibraryMaterial;
class vRenderSink;
class vVrml1Stream;
class vVrml2Stream;

// Every scene node can measure, draw and write itself; a node that has
// nothing of a kind measures 0 and writes nothing.
class vSceneNode {
 public:
  virtual ~vSceneNode() = default;

  // The area of the node's triangles.
  virtual double Area() const { return 0.0; }
  // The node in the export formats.
  virtual void WriteVrml2(vVrml2Stream& out) const { (void)out; }
  virtual void WriteVrml1(vVrml1Stream& out) const { (void)out; }
  virtual void WriteInventor(vInventorStream& out) const { (void)out; }
  // Writes the node's faces as DXF entities on the stream's current layer.
  virtual void WriteDxf(vDxfStream& out) const { (void)out; }
  virtual vBoundingBox Bounds() const = 0;
  virtual void Render(vRenderSink& sink, int mode) const = 0;

 protected:
  vSceneNode() = default;
};

// What the faces add their triangles to: the builder side of a mesh node,
// with a name and an appearance (a library material, or none) that its
// maker gives it. The mesh keeps its own copies of the corner coordinates:
// a corner made up while the mesh is built need not outlive the call.
class vMeshBuilder : public virtual vSceneNode {
 public:
  // A triangle whose corners are the mesh's vertices for the three
  // coordinates, each found or added.
  virtual void AddTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                           const vLibraryMaterial* appearance) = 0;
  // The same with a texture coordinate per corner.
  virtual void AddTexturedTriangle(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                                   const v2DPoint& t1, const v2DPoint& t2, const v2DPoint& t3,
                                   const vLibraryMaterial* appearance) = 0;

 protected:
  vMeshBuilder() = default;
};

// Makes the mesh nodes; whoever asked for a node owns it.
class vMeshNodeFactory {
 public:
  virtual ~vMeshNodeFactory() = default;
  virtual std::unique_ptr<vMeshBuilder> CreateMesh(const std::string& name,
                                                   const vLibraryMaterial* appearance) = 0;
};

// The application installs its factory at start-up (null uninstalls).
void InstallMeshNodeFactory(vMeshNodeFactory* factory);
vMeshNodeFactory* GetMeshNodeFactory();
