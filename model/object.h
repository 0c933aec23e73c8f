#pragma once
// An object: a named group of lines and faces that gives known coordinates to
// its points and has one frame per position key for the solver. Objects form
// a tree, carry a default material for their faces and a DXF layer, and build
// the mesh of their faces for the 3D preview and the exports. Objects that
// move between photos give their points the photo's position key.

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/quaternion.h"
#include "geometry/vector3d.h"
#include "model/axis_state_coord.h"
#include "model/model_entity.h"
#include "platform/linked_list.h"

class vArchive;
class vDxfStream;
class vEdge;
class vFace;
class vLibraryMaterial;
class vMeshBuilder;
class vObject;
class vPoint;
class vProblem;
class vProjectImage;
class vShape3d;

// The main frame's object and grid list boxes, which objects and grids ask
// to be refilled when they are created, edited or destroyed. The user
// interface installs it; while none is installed nothing is refilled.
class vObjectListHost {
 public:
  virtual ~vObjectListHost() = default;
  virtual void FillObjectCombo() = 0;
  virtual void FillGridCombo() = 0;
};

void InstallObjectListHost(vObjectListHost* host);
vObjectListHost* GetObjectListHost();

class vCalibrationGrid;
class vGrid;
class vGridPoint;
class vObjectPointCoord;

// Receives the rule-engine facts of objects, grids and the coordinates they
// give their points while a calculation runs. The solver installs it; while
// none is installed the objects assert nothing.
class vObjectFactSink {
 public:
  virtual ~vObjectFactSink() = default;
  // One fact per frame of the object.
  virtual void AssertObjectFacts(vObject& object) = 0;
  virtual void AssertGridFacts(vGrid& grid) = 0;
  virtual void AssertCalibrationGridFacts(vCalibrationGrid& grid) = 0;
  virtual void AssertCoordinateFacts(vObjectPointCoord& coord) = 0;
  virtual void AssertGridPointFacts(vGridPoint& point) = 0;
};

void InstallObjectFactSink(vObjectFactSink* sink);
vObjectFactSink* GetObjectFactSink();

// An object's frame for one position key: an origin with axis states and a
// rotation, with the vectors the solver's steps keep beside them. Only the
// rotation, the key and the flag are stored.
class vObjectFrame : public vAxisStateCoord, public vOrientation {
 public:
  // Joins the object's frame list.
  vObjectFrame(vObject* object, int32_t key);
  vObjectFrame(const vObjectFrame&) = delete;
  vObjectFrame& operator=(const vObjectFrame&) = delete;
  ~vObjectFrame() override;

  // Version 0, the quaternion (w, x, y, z), the key and the flag; loading
  // normalises the quaternion.
  void Serialize(vArchive& ar) override;

  v3DUnitVector units[3];
  v3DVector vectors[3];
  int32_t key = 0;
  vObject* object = nullptr;
  int16_t flag = 0;
};

// The coordinate an object gives to one of its points (code 25; grid points
// 26 and calibration targets 27 derive from it). A fixed axis counts as known
// and keeps its value.
class vObjectPointCoord : public vAxisStateCoord {
 public:
  static constexpr int32_t kCode = 25;

  // Joins the object's coordinate list and the point's.
  vObjectPointCoord(vObject* object, vPoint* point);
  // The loading form: joins the object's list; the record names the point.
  explicit vObjectPointCoord(vObject* object);
  vObjectPointCoord(const vObjectPointCoord&) = delete;
  vObjectPointCoord& operator=(const vObjectPointCoord&) = delete;
  // Leaves the object's and the point's lists.
  ~vObjectPointCoord() override;

  // Each axis known by its state, a fixed axis counting as entered.
  bool IsKnown() const override;
  // Version 0, the point's id, x, y, z, the three states, the second value
  // and the fixed flags. Loading binds the record to the last point with the
  // id and joins its list.
  void Serialize(vArchive& ar) override;
  virtual void ClearGradients() { gradX = gradY = gradZ = 0.0; }
  virtual void AssertFacts();

  // An axis takes the value when it is not fixed and the state is not below
  // its stored one.
  void SetX(double value, int32_t state);
  void SetY(double value, int32_t state);
  void SetZ(double value, int32_t state);
  // Copies the coordinate, second value, states and fixed flags.
  void CopyFrom(const vObjectPointCoord& other);
  // Moves the record to another point's list.
  void SetPoint(vPoint* newPoint);

  vObject* object = nullptr;
  vPoint* point = nullptr;
  int32_t typeCode = kCode;
  v3DPoint secondValue;
  int16_t fixedX = 0;
  int16_t fixedY = 0;
  int16_t fixedZ = 0;
  double gradX = 0.0;
  double gradY = 0.0;
  double gradZ = 0.0;

 protected:
  // The point coordinate record proper, which grid points write after
  // their own fields.
  void SerializeRecord(vArchive& ar);

 private:
  int32_t storedPointId_ = 0;  // written back when the point was not found
};

class vObject : public vModelEntity {
 public:
  static constexpr int32_t kCode = 8;
  static constexpr uint16_t kVersion = 6;

  // A new object with the next object id (or the given one, which raises the
  // counter), export and show flags set; joins the object list.
  explicit vObject(const std::string& name = std::string(), int32_t id = -1);
  vObject(const vObject&) = delete;
  vObject& operator=(const vObject&) = delete;
  // Deletes its point coordinates, lines, faces and frames; leaves the object
  // list and its parent, lets its children go, stops being the project's
  // current object and has the list boxes refilled.
  ~vObject() override;

  void ShowProperties() override;
  // Selects every line and face of the object.
  void Select(int32_t selector) override;
  virtual void ClearGradients();
  virtual void RefreshLists();
  virtual bool IsGrid() const { return false; }
  virtual void AssertFacts();
  // A new mesh node of the object's located faces for the key, or null when
  // none is located (or no node can be made).
  virtual std::unique_ptr<vMeshBuilder> BuildMesh(int32_t key, int16_t subdivide);
  // The 3D segments of the lines whose ends are located for the key.
  virtual void CollectLineSegments(vLinkedList<vShape3d>& scene, int32_t key);
  // The sides of the triangles of the faces located for the key.
  virtual void CollectTriangleEdges(vLinkedList<vShape3d>& scene, int32_t key);
  // Clears the axis states of the point coordinates.
  virtual void ClearCoordinateStates();
  // The object record with its tag; loading starts after the tag.
  virtual void Serialize(vArchive& ar);

  int32_t Id() const { return id_; }
  // The photo's position key for a moving object, else 0.
  int32_t PositionKey(const vProjectImage* photo) const;
  // Leaves the old parent; the object itself means none.
  void SetParent(vObject* newParent);
  // The area of the key's mesh without subdivision; 0 without a mesh.
  double MeshMeasure(int32_t key);
  int32_t CountFacesWithMaterial(const vLibraryMaterial* mat) const;
  // Whether the object's faces use the material (its own default included).
  bool UsesMaterial(const vLibraryMaterial* mat) const;
  // The located key-0 lines and the key-0 mesh on the object's DXF layer,
  // when the object is exported.
  void ExportDxf(vDxfStream& out);
  // The export problems: a name too long, faces not located, a texture that
  // cannot be applied.
  void CheckExportNames(vLinkedList<vProblem>& problems, int16_t longNamesAllowed);

  std::string name;
  int32_t dxfLayer = 0;
  vLibraryMaterial* material = nullptr;
  int16_t exportFlag = 1;
  int16_t showFlag = 1;
  vLinkedList<vObjectFrame> frames;            // owned
  vLinkedList<vObjectPointCoord> pointCoords;  // owned
  vLinkedList<vEdge> lines;
  vLinkedList<vFace> faces;
  int32_t storedWord = 0;
  int16_t moving = 0;
  int16_t secondWord = 0;
  int16_t sameAsParentX = 0;
  int16_t sameAsParentY = 0;
  int16_t sameAsParentZ = 0;
  int32_t typeCode = kCode;
  vObject* parent = nullptr;
  vLinkedList<vObject> children;

 protected:
  // The record's fields from the version to the frames; returns the number
  // of point coordinates that follow and the version read.
  uint32_t SerializeBody(vArchive& ar, uint16_t& version);
  // Deletes the point coordinates that name no point (read from a file
  // whose point was missing).
  void DropUnboundCoordinates();

 private:
  int32_t id_ = 0;
};

// A new object for a record tag: 8, 9 or 10; null for any other tag.
vObject* NewObjectForTag(uint16_t tag);

// The last object of the list with the name (byte for byte), or null.
vObject* LastObjectNamed(const vLinkedList<vObject>& objects, const std::string& name);
// The last library material with the name, or null (also for no name).
vLibraryMaterial* LastMaterialNamed(const std::string& name);
// The material a project record names, whatever the project read made of
// its name for the library file (CleanedRecordName).
vLibraryMaterial* MaterialOfRecord(std::string name);
