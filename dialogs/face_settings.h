#pragma once
// The Face dialog's values without its window: rectangle and planar flags,
// global and local plane, owner, material and the constraints the face may
// leave. Owner and material are the very records the person picked from the
// lists, so that two objects or materials of one name never swap.

#include <string>
#include <vector>

class vFace;
class vLibraryMaterial;
class vObject;
class vObjectEditHost;
class vParallelConstraint;

class vFaceSettings {
 public:
  explicit vFaceSettings(vFace& face);

  // Only a face of four corners may be a rectangle.
  bool RectangleEnabled() const { return corners_ == 4; }
  bool CoplanarEnabled() const { return inCoplanar_; }
  bool ParallelEnabled() const { return inParallel_ != nullptr; }
  // Ticking "Rectangle" makes the face planar too.
  void SetRectangle(int ticked);

  // The object list: the project's objects in list order.
  const std::vector<vObject*>& Objects() const { return objects_; }
  // The material list: a blank entry (null) and the library's materials,
  // sorted by name.
  const std::vector<vLibraryMaterial*>& Materials() const { return materials_; }
  int ObjectEntry() const;
  int MaterialEntry() const;
  void ChooseObject(int entry);
  void ChooseMaterial(int entry);
  vObject* ChosenObject() const { return object_; }
  vLibraryMaterial* ChosenMaterial() const { return material_; }

  // Writes flags, planes, owner and material; a cleared box takes the face
  // out of its coplanar (or parallel) constraint. Sends hint 917, and 902
  // when a constraint went, and marks the document modified.
  void Commit(vObjectEditHost& host);
  vFace& Face() const { return face_; }

  int planar = 0;
  int rectangle = 0;
  int coplanar = 0;
  int parallel = 0;
  int globalPlaneEntry = -1;
  int localPlaneEntry = -1;
  std::string pointsText;

 private:
  vFace& face_;
  int corners_ = 0;
  bool inCoplanar_ = false;
  vParallelConstraint* inParallel_ = nullptr;
  std::vector<vObject*> objects_;
  std::vector<vLibraryMaterial*> materials_;
  vObject* object_ = nullptr;
  vLibraryMaterial* material_ = nullptr;
};
