#pragma once
// An object: a named group of lines and faces that gives known coordinates to
// its points and has one frame per position key for the solver. Objects that
// move between photos give their points the photo's position key.

#include <cstdint>
#include <memory>
#include <string>

#include "model/axis_state_coord.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vEdge;
class vFace;
class vLibraryMaterial;
class vObject;
class vPoint;
class vProblem;
class vProjectImage;
class vSceneNode;
class vShape3d;

// An object's frame for one position key.
class vObjectFrame : public vAxisStateCoord {
 public:
  // Joins the object's frame list.
  vObjectFrame(vObject* object, int32_t key);
  ~vObjectFrame() override;

  int32_t key = 0;
  vObject* object = nullptr;
  int16_t flag = 0;
};

// The coordinate an object gives to one of its points.
class vObjectPointCoord : public vAxisStateCoord {
 public:
  static constexpr int32_t kCode = 25;

  // Joins the object's coordinate list and the point's.
  vObjectPointCoord(vObject* object, vPoint* point);
  ~vObjectPointCoord() override;

  vObject* object = nullptr;
  vPoint* point = nullptr;
  int32_t typeCode = kCode;
};

class vObject : public vModelEntity {
 public:
  static constexpr int32_t kCode = 8;

  // A new object with the next object id (or the given one), export and show
  // flags set; joins the object list.
  explicit vObject(const std::string& name = std::string(), int32_t id = -1);
  vObject(const vObject&) = delete;
  vObject& operator=(const vObject&) = delete;
  // Deletes its point coordinates, lines and frames; leaves the object list
  // and stops being the project's current object.
  ~vObject() override;

  void ShowProperties() override;
  void Select(int32_t selector) override;

  int32_t Id() const { return id_; }
  virtual bool IsGrid() const { return false; }
  // The photo's position key for a moving object, else 0.
  int32_t PositionKey(const vProjectImage* photo) const;
  // A new mesh node of the object's located faces for the key, or null.
  virtual std::unique_ptr<vSceneNode> BuildMesh(int32_t key, int16_t subdivide);
  // The 3D segments of the lines whose ends are located for the key.
  virtual void CollectLineSegments(vLinkedList<vShape3d>& scene, int32_t key);
  // The edges of the triangles of the faces located for the key.
  virtual void CollectTriangleEdges(vLinkedList<vShape3d>& scene, int32_t key);
  void CheckExportNames(vLinkedList<vProblem>& problems, int16_t longNamesAllowed);
  int32_t CountFacesWithMaterial(const vLibraryMaterial* mat) const;
  // Whether the object's faces use the material (its own default included).
  bool UsesMaterial(const vLibraryMaterial* mat) const;

  std::string name;
  int32_t dxfLayer = 0;
  vLibraryMaterial* material = nullptr;
  int16_t exportFlag = 1;
  int16_t showFlag = 1;
  vLinkedList<vObjectFrame> frames;            // owned
  vLinkedList<vObjectPointCoord> pointCoords;  // owned
  vLinkedList<vEdge> lines;
  vLinkedList<vFace> faces;
  int16_t moving = 0;
  int32_t typeCode = kCode;

 private:
  int32_t id_ = 0;
};
