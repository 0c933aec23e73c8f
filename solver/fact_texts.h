#pragma once
// The texts of the facts that tell the rule base about the model: one function
// per fact relation, each printing its fixed template with the given values.
// The rule base's templates (data/tessary.dat) have exactly these slots; the
// fact writers and the constraint classes print their facts only through here,
// so the vocabulary lives in one place.
//
// Integer slots print in decimal; a slot the rule base reads as a 16-bit word
// prints the low 16 bits of its value, signed; real slots print in exponent
// notation with six digits after the point. Numbers always use the classic C
// format, whatever the user's locale.

#include <cstdint>
#include <string>

// The status codes of a photo as its facts carry them (each 16-bit in the
// text): the axis estimates of X, Y and Z, the tilt of the viewing direction
// and how the located marks cover the picture.
struct vPhotoFactCodes {
  int32_t axisStatus[3] = {0, 0, 0};  // 0 to 2 per axis
  int32_t pointMode[3] = {0, 0, 0};   // the axis lines meet in a finite point
  int32_t grade[3] = {0, 0, 0};       // 0 to 4 per axis
  int32_t pairGrade[3] = {0, 0, 0};   // the smaller grade of XY, YZ, ZX
  int32_t smallestGrade = 0;
  int32_t tilt[3] = {0, 0, 0};  // 0 to 2 for the x, y, z of the viewing direction
  int32_t spreadClass = 0;      // 0 to 2
  int32_t areaClass = 0;        // 0 to 2
};

// The values of one line fact: one per per-key record of a line.
struct vLineFactValues {
  int32_t lineId = 0;
  int32_t ownerId = 0;
  int32_t firstEndId = 0;
  int32_t secondEndId = 0;
  int32_t axisKind = 0;   // as narrowed by the faces
  int32_t sensed = 0;     // the line's sense is not 0
  int32_t plainLine = 0;  // the representation is 0
  int32_t planeKind = 0;  // as narrowed by the faces
  int32_t key = 0;
  int32_t lengthKnown = 0;
  int32_t directionFactorSet = 0;
  int32_t parallelGroupId = 0;
  int32_t equalLengthId = 0;
  int32_t proportionalId = 0;
  int32_t colinearId = 0;
  int32_t inPerpendicular = 0;
};

// 1: the start of a calculation.
std::string StartFactText();
// 2: one frame of an object.
std::string ObjectFrameFactText(int32_t objectId, int32_t parentId, int32_t moving,
                                int32_t secondWord, int32_t key, int32_t sameX, int32_t sameY,
                                int32_t sameZ, int32_t frameFlag);
// 3: a grid. The column spacing separates neighbouring columns along the
// grid's row axis, the row spacing neighbouring rows along its column axis.
std::string GridFactText(int32_t gridId, int32_t parentId, int32_t moving, int32_t planeKind,
                         int32_t columnSpacingKnown, int32_t rowSpacingKnown, int32_t squareCells);
// 4: the calibration grid.
std::string CalibrationGridFactText(int32_t gridId);
// 5: a point position (also a station's).
std::string PositionFactText(int32_t pointId, int32_t key, int32_t knownX, int32_t knownY,
                             int32_t knownZ, int32_t severalMarks);
// 6: a point's coordinate in an object, with its per-axis locks.
std::string ObjectPointFactText(int32_t pointId, int32_t objectId, int32_t lockX, int32_t lockY,
                                int32_t lockZ);
// 7: a lattice point of a grid (or a calibration target).
std::string GridPointFactText(int32_t pointId, int32_t gridId, int32_t columnIndex,
                              int32_t rowIndex);
// 8: one per-key record of a line.
std::string LineFactText(const vLineFactValues& line);
// 9: two perpendicular lines.
std::string PerpendicularFactText(int32_t firstLineId, int32_t secondLineId);
// 10: a parallel constraint.
std::string ParallelFactText(int32_t constraintId);
// 11: a colinear constraint and its parallel group.
std::string ColinearFactText(int32_t constraintId, int32_t parallelGroupId);
// 12: a point of a colinear constraint.
std::string ColinearPointFactText(int32_t pointId, int32_t constraintId);
// 13: an equal-length constraint.
std::string EqualLengthFactText(int32_t constraintId, int32_t lengthKnown);
// 14: a proportional-length constraint. The last line's id prints in full
// (a 16-bit slot would garble ids above 32767). A ratio that is not a finite
// number gives an empty text: the rule base could not take it.
std::string ProportionalLengthFactText(double ratio, int32_t firstLineId, int32_t lastLineId);
// 15: the plane of a coplanar constraint.
std::string PlaneFactText(int32_t planeId, int32_t planeKind, int32_t pointStatesSet);
// 16: a point on a plane.
std::string PointOnPlaneFactText(int32_t pointId, int32_t planeId);
// 17: a line in a plane.
std::string LineInPlaneFactText(int32_t lineId, int32_t planeId);
// 18: a free plane was estimated.
std::string PlaneEstimatedFactText(int32_t planeId);
// 19: a photo used in the calculation. The lens key (v8) tells which photos
// share a lens: the smallest id of the photos in the calculation that use
// this photo's lens, 0 without a lens.
std::string PhotoFactText(int32_t photoId, int32_t stationPointId, int32_t oriented, int32_t lensKey,
                          int32_t hasCameraOrLens, int32_t lensHasFocalLength, int32_t cropped,
                          const vPhotoFactCodes& codes);
// 20: new status codes of a photo.
std::string PhotoStatusFactText(int32_t photoId, const vPhotoFactCodes& codes);
// 21: two photos that share marked points.
std::string PhotoPairFactText(int32_t photoId, int32_t otherPhotoId, int32_t areaClass,
                              int32_t spreadClass);
// 22: a face.
std::string FaceFactText(int32_t faceId, int32_t ownerId, int32_t globalPlaneKind,
                         int32_t localPlaneKind, int32_t planeId);
// 23: two opposite sides of a rectangular face.
std::string OppositeSidesFactText(int32_t firstLineId, int32_t secondLineId);
// 24: a boundary line of a face.
std::string FaceBoundaryFactText(int32_t faceId, int32_t lineId);
// 25: a point position was just given coordinates.
std::string PointChangedFactText(int32_t pointId);
// 26: a request to locate a point from two line lengths in an image.
std::string TriangulateFactText(int32_t pointId, int32_t firstLineId, int32_t secondLineId,
                                int32_t imageId);
