#pragma once
// The project container: one per open document. It owns every model entity
// through its lists, publishes the lists through the registry pointers and
// itself as the current project, keeps the project settings, and offers the
// project-wide counts, problem collection, residual summary, 3D-preview scene
// and the operations on the current selection.

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/bounding_box.h"
#include "model/entity_lists.h"
#include "platform/linked_list.h"

class vArchive;
class vCamera;
class vChainVertex;
class vFace;
class vLens;
class vLibraryMaterial;
class vObject;
class vProblem;
class vRenderSink;
class vSceneNode;
class vShape3d;

// Settings the project keeps and resets but nothing reads.
struct vReservedSettings {
  int32_t a1 = 1;
  int16_t a2 = 0;
  int16_t a3 = 0;
  int32_t a4 = 0;
  int32_t a5 = 0;
  int16_t b1 = 3;
  int16_t b2 = 2;
  std::array<int32_t, 4> c = {0, 0, 0, 0};
  int16_t d1 = -5;
  int16_t d2 = 0;
  int16_t e = 0;
  int32_t f = 0;
};

class vProject {
 public:
  static constexpr uint16_t kVersion = 317;

  // Builds the empty lists, publishes them and resets.
  vProject();
  vProject(const vProject&) = delete;
  vProject& operator=(const vProject&) = delete;
  // Deletes every entity and withdraws the registry.
  virtual ~vProject();

  // Restores every default and deletes every entity, referring ones first.
  void Reset();
  // The content of a new project: two objects, the first one current.
  void NewProject(const std::string& name1, const std::string& name2);

  // Levels 0 fine, 1 medium, 2 coarse; non-zero (and no change) otherwise.
  int32_t SetCurveTessellation(int32_t level);
  // 0 none, 1 fast, 2 accurate.
  void SetPerspectiveCorrection(int16_t mode);
  int32_t CurveTessellation() const { return curveTessellation_; }
  int16_t PerspectiveCorrection() const { return perspectiveCorrection_; }

  // Positions of non-station points and photos, located or not.
  void CountLocated(int32_t& locatedPoints, int32_t& locatedPhotos, int32_t& unlocatedPoints,
                    int32_t& unlocatedPhotos) const;
  // Average and largest image residual of the marks over all photos.
  void ErrorSummary(double& average, double& maximum);
  // Appends copies of the rule problems, then the photos', lines' and
  // curves' problems; the caller owns the records.
  void CollectProblems(vLinkedList<vProblem>& list, int16_t flag);
  void PrepareProblemCheck();
  // The name problems of the exported objects and the used materials for an
  // export format.
  void CheckExportNames(vLinkedList<vProblem>& list, int32_t formatCode);
  int32_t CountLensUses(const vLens* lens) const;
  int32_t CountMaterialUsers(const vLibraryMaterial* material) const;
  int32_t CountMaterialUses() const;
  int32_t CountOpenImageViews() const;
  void BindMaterialTextures();

  // A new photo with its own new station (the default lens when none).
  vPhoto* AddPhoto(const std::string& path, vCamera* camera, vLens* lens);
  vStation* NewStationPoint();

  // Selection operations; each returns non-zero when it changed something.
  void GetSelectionProperties(int32_t& axisKind, int32_t& representation, vObject*& object,
                              vLibraryMaterial*& material) const;
  int32_t SetSelectedAxisType(int32_t kind, int16_t flag, int32_t selector);
  int32_t MoveSelectionToObject(vObject* object);
  int32_t SetSelectedFacesMaterial(vLibraryMaterial* material, int32_t selector);
  void AssignMaterialToSelectedFaces(vLibraryMaterial* material);
  int32_t SetSelectedMarksApproximate(int16_t approximate, int32_t selector);
  void FlipSelectedLinesAndCurves(int32_t selector);
  void PutSelectedFacesBehind();
  void DeleteSelected(int32_t selector);
  void ClearSelectionCounts(int32_t selector);
  void CheckAxisLineDirections();

  // The face tool's face: built from the drawn closed chain in the owner,
  // then shown in every picture where its corners are marked, and its lines
  // in all photos.
  vFace* AddFace(vLinkedList<vChainVertex>& chain, vObject* owner, int16_t planar,
                 int16_t rectangular, int32_t planeKind, int32_t localPlaneKind,
                 vLibraryMaterial* material, int32_t selector);

  // The 3D preview's scene: solid mesh nodes and wireframe shapes.
  void RebuildScene(int32_t key, int16_t solid, int16_t wire, int16_t edges);
  void RenderScene(vRenderSink& sink, int mode, int16_t solid, int16_t wire, int16_t edges);
  vBoundingBox BoundingBox(int16_t solid, int16_t wire);

  // The project file body: stores when the archive stores, else resets and
  // reads. A damaged body raises vArchiveError (see LoadReplacing).
  void Serialize(vArchive& ar);
  // Reads through `read` into a fresh project and takes over its content
  // only when the whole read succeeds; on an error this project, the
  // module-wide state and the libraries are as before and the error is
  // passed on.
  void LoadReplacing(const std::function<void(vProject& fresh)>& read);
  // The statistics report: a key line, then a value line, per item.
  void WriteStatistics(std::ostream& out);

  // Texts 1 to 10; 3, 5 and 8 hold the files last exported as DXF,
  // Inventor and VRML.
  std::string& Text(int number) { return texts_.at(static_cast<std::size_t>(number - 1)); }

  // Where the Texture Map dialog writes new texture pictures; the project
  // file has no place for it, so it lasts for the session.
  std::string textureFolder;

  uint16_t version = kVersion;
  vReservedSettings reserved;
  int16_t reservedWord = 0;
  int16_t imagesCropped = 0;
  int16_t newStationPerImage = 1;
  int16_t turntable = 0;
  int16_t measurementsExact = 1;
  double approximationTolerance = 1.0;
  int16_t snapLines = 0;
  double snapAngle = 0.05;  // radians
  vLens* defaultLens = nullptr;
  vObject* currentObject = nullptr;

  vLinkedList<vConstraint> constraints;
  vLinkedList<vPlaneObject> coplanarConstraints;
  vLinkedList<vCurveObject> curves;
  vLinkedList<vEdge> lines;
  vLinkedList<vFace> faces;
  vLinkedList<vProjectImage> images;
  vLinkedList<vPhoto> photos;
  vLinkedList<vTexture> textures;
  vLinkedList<vObject> objects;
  vLinkedList<vGrid> grids;
  vLinkedList<vPlaneObject> planeObjects;
  vLinkedList<vPoint> points;
  vLinkedList<vStation> stations;
  vLinkedList<vSceneNode> solidScene;  // owned
  vLinkedList<vShape3d> wireScene;     // owned
  // Lenses read from the project file whose library namesake has another
  // calibration: the project's photos keep using them (owned).
  vLinkedList<vLens> projectLenses;
  int16_t sceneOutOfDate = 1;
  // The picture paths of the photos and textures that the file last read
  // held past the photo sets and that found no free id there: they were
  // left out (FitImageIdsIntoPhotoSets). Empty after any other read.
  std::vector<std::string> imagesLeftOut;
  // The lens, camera and material names of the file last read that
  // lens.dat or material.dat could not hold (a line break in them), as
  // CleanLibraryName noted their change, those it numbered to keep them
  // apart from another record's name first. Empty after any other read.
  std::vector<std::string> namesCleaned;
  std::size_t namesNumbered = 0;
  // The picture paths of the photos and textures that the file last read
  // gave the id of an image before them, and that took a free id instead.
  // Empty after any other read.
  std::vector<std::string> imagesRenumbered;
  // Whether the calculation's problem list includes the unlocated points;
  // the Calculate 3D dialog's check box. Not kept in the project file.
  int16_t reportUnlocated = 0;

 private:
  void PublishLists();
  void WithdrawLists();

  int16_t perspectiveCorrection_ = 2;
  int32_t curveTessellation_ = 0;
  std::array<std::string, 10> texts_;
};
