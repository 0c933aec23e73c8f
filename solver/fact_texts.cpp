/*
 * Turns the values of a model fact into the exact text the rule base reads. Nearly all public
 * functions pair a fixed template with a list of values and hand both to Format, which walks the
 * template once, copies plain text and prints the next value at each conversion. Values meet their
 * slots by position alone, so the list has to follow the order of the template. StartFactText has
 * nothing to fill in and skips Format, and ProportionalLengthFactText returns early for a ratio
 * that is not finite. Nothing is kept between calls.
 */
#include "solver/fact_texts.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

// One value for a template's conversion.
struct FactValue {
  // Both constructors are implicit so that one braced list can mix ids and reals, as in {ratio,
  // firstLineId, lastLineId}. The constructor chosen also settles isReal, which Format checks
  // against the conversion.
  FactValue(int32_t value) : integer(value) {}  // NOLINT: values read as in a call of printf
  FactValue(double value) : real(value), isReal(true) {}

  int64_t integer = 0;
  double real = 0.0;
  bool isReal = false;
};

void AppendInteger(std::string& out, int64_t value) {
  // The longest int64_t text has 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no check. It writes no terminator; result.ptr marks the end.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Exponent notation with six digits after the point, as printf's %e writes
// it; to_chars never looks at the locale.
void AppendExponent(std::string& out, double value) {
  // A long case such as -1.234568e-300 takes 14 characters, so the buffer cannot overflow.
  char buffer[48];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
  out.append(buffer, result.ptr);
}

// Prints a template whose conversions are %ld and %d (a 32-bit integer),
// %hd (the low 16 bits, signed) and %e (a real). The templates are the fixed
// texts below, so a template that does not match its values is a programming
// error.
std::string Format(std::string_view text, std::initializer_list<FactValue> values) {
  std::string out;
  out.reserve(text.size() + 8 * values.size());
  const FactValue* value = values.begin();
  // The header has no step because the body moves the position itself: by one for plain text, by
  // the length of the conversion otherwise.
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '%') {
      out.push_back(text[at++]);
      continue;
    }
    // Has to come before the value is read below, as the end of the list cannot be dereferenced.
    if (value == values.end())
      throw std::logic_error("fact template has more conversions than values");
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("%ld") || rest.starts_with("%d")) {
      AppendInteger(out, static_cast<int32_t>(value->integer));
      at += rest.starts_with("%ld") ? 3 : 2;
    } else if (rest.starts_with("%hd")) {
      // Narrowing keeps the low 16 bits: 65537 prints as 1, 32768 as -32768 and 65535 as -1.
      AppendInteger(out, static_cast<int16_t>(value->integer));
      at += 3;
    } else if (rest.starts_with("%e")) {
      AppendExponent(out, value->real);
      at += 2;
    } else {
      throw std::logic_error("unknown conversion in a fact template");
    }
    // The position is already past the conversion, so the character before it is its letter, e or
    // d. A real given to %d has just been printed as its default integer 0; the throw keeps that
    // text from reaching the caller.
    if ((text[at - 1] == 'e') != value->isReal)
      throw std::logic_error("fact value of the wrong kind");
    ++value;
  }
  if (value != values.end())
    throw std::logic_error("fact template has fewer conversions than values");
  return out;
}

}  // namespace

std::string StartFactText() { return "(v0 (v1 0) (v2 0) (v3 0))"; }

// Format checks the number of values and integer against real, not which integer goes where. Two
// swapped ids would print without an error, so list and template have to be changed together.
std::string ObjectFrameFactText(int32_t objectId, int32_t parentId, int32_t moving,
                                int32_t secondWord, int32_t key, int32_t sameX, int32_t sameY,
                                int32_t sameZ, int32_t frameFlag) {
  return Format(
      "(v42 (v5 %ld) (v43 %ld) (v44 %hd) (v45 %hd) (v46 %ld) (v47 %hd) (v48 %hd) (v49 %hd) "
      "(v50 0) (v51 0) (v52 0) (v53 %hd))",
      {objectId, parentId, moving, secondWord, key, sameX, sameY, sameZ, frameFlag});
}

// planeKind goes through %d and prints in full, unlike the flags after it: 70000 stays 70000. The
// double spaces belong to the text, and the tests compare them.
std::string GridFactText(int32_t gridId, int32_t parentId, int32_t moving, int32_t planeKind,
                         int32_t columnSpacingKnown, int32_t rowSpacingKnown, int32_t squareCells) {
  return Format(
      "(v135 (v5 %ld) (v43 %ld) (v44 %hd) (v46 0) (v116 %d)  (v62 0) (v63 0) (v64 0)  "
      "(v141 %hd) (v142 %hd) (v139 %hd))",
      {gridId, parentId, moving, planeKind, columnSpacingKnown, rowSpacingKnown, squareCells});
}

std::string CalibrationGridFactText(int32_t gridId) {
  return Format("(v133 (v5 %ld) (v143 0))", {gridId});
}

std::string PositionFactText(int32_t pointId, int32_t key, int32_t knownX, int32_t knownY,
                             int32_t knownZ, int32_t severalMarks) {
  return Format(
      "(v6 (v5 %ld) (v46 %ld) (v62 %hd) (v63 %hd) (v64 %hd) (v61 %hd) (v69 1) (v65 0) (v66 0) "
      "(v67 0) (v68 0))",
      {pointId, key, knownX, knownY, knownZ, severalMarks});
}

std::string ObjectPointFactText(int32_t pointId, int32_t objectId, int32_t lockX, int32_t lockY,
                                int32_t lockZ) {
  return Format("(v83 (v6 %ld) (v42 %ld) (v62 %hd) (v63 %hd) (v64 %hd))",
                {pointId, objectId, lockX, lockY, lockZ});
}

std::string GridPointFactText(int32_t pointId, int32_t gridId, int32_t columnIndex,
                              int32_t rowIndex) {
  return Format("(v136 (v6 %ld) (v135 %ld) (v137 %ld) (v138 %ld))",
                {pointId, gridId, columnIndex, rowIndex});
}

// Slot numbers do not ascend here: v90, v101, v88 and v91 take axisKind, sensed, plainLine and
// planeKind in turn. The list follows the field order of vLineFactValues.
std::string LineFactText(const vLineFactValues& l) {
  return Format(
      "(v89 (v5 %ld) (v42 %ld) (v92 %ld) (v93 %ld)   (v90 %hd) (v101 %hd) (v88 %hd) (v91 %hd)   "
      "(v46 %ld) (v94 %hd) (v100 %hd)   (v95 0) (v99 0)   (v96 %ld) (v97 %ld) (v84 %ld)   "
      "(v98 %ld) (v130 %ld))",
      {l.lineId, l.ownerId, l.firstEndId, l.secondEndId, l.axisKind, l.sensed, l.plainLine,
       l.planeKind, l.key, l.lengthKnown, l.directionFactorSet, l.parallelGroupId, l.equalLengthId,
       l.proportionalId, l.colinearId, l.inPerpendicular});
}

std::string PerpendicularFactText(int32_t firstLineId, int32_t secondLineId) {
  return Format("(v130 (v131 %ld) (v132 %ld) (v39 0))", {firstLineId, secondLineId});
}

std::string ParallelFactText(int32_t constraintId) {
  return Format("(v105 (v5 %ld) (v53 0) (v107 0))", {constraintId});
}

std::string ColinearFactText(int32_t constraintId, int32_t parallelGroupId) {
  return Format("(v109 (v5 %ld) (v105 %ld)  (v62 0) (v63 0) (v64 0))",
                {constraintId, parallelGroupId});
}

std::string ColinearPointFactText(int32_t pointId, int32_t constraintId) {
  return Format("(v140 (v6 %ld) (v98 %ld))", {pointId, constraintId});
}

std::string EqualLengthFactText(int32_t constraintId, int32_t lengthKnown) {
  return Format("(v111 (v5 %ld) (v106 %hd))", {constraintId, lengthKnown});
}

std::string ProportionalLengthFactText(double ratio, int32_t firstLineId, int32_t lastLineId) {
  // to_chars would write nan or inf into v117. A caller has to take the empty string as no fact.
  if (!std::isfinite(ratio)) return std::string();
  return Format("(v112 (v117 %e) (v89 %ld) (v113 %ld))", {ratio, firstLineId, lastLineId});
}

std::string PlaneFactText(int32_t planeId, int32_t planeKind, int32_t pointStatesSet) {
  return Format("(v123 (v5 %ld) (v90 %hd) (v115 %hd) (v53 0))",
                {planeId, planeKind, pointStatesSet});
}

std::string PointOnPlaneFactText(int32_t pointId, int32_t planeId) {
  return Format("(v120 (v6 %ld) (v124 %ld) (v39 0))", {pointId, planeId});
}

std::string LineInPlaneFactText(int32_t lineId, int32_t planeId) {
  return Format("(v126 (v89 %ld) (v124 %ld))", {lineId, planeId});
}

std::string PlaneEstimatedFactText(int32_t planeId) {
  return Format("(v118 (v5 %ld) (v39 0))", {planeId});
}

// Tilt is spread over v25, v29 and v30, so v26 and v27, which hold spreadClass and areaClass, come
// after v30. Seven arguments and eighteen codes fill the 25 conversions.
std::string PhotoFactText(int32_t photoId, int32_t stationPointId, int32_t oriented, int32_t lensKey,
                          int32_t hasCameraOrLens, int32_t lensHasFocalLength, int32_t cropped,
                          const vPhotoFactCodes& c) {
  return Format(
      "(v4 (v5 %ld)  (v6 %ld)  (v7 %hd)  (v8 %ld)  (v9 %hd)  (v10 %hd)  (v11 %hd)  (v12 %hd)  "
      "(v13 %hd)  (v14 %hd)  (v15 %hd)  (v16 %hd)  (v17 %hd)  (v18 %hd)  (v19 %hd)  (v20 %hd)  "
      "(v21 %hd)  (v22 %hd)  (v23 %hd)  (v24 %hd)  (v25 %hd) (v29 %hd) (v30 %hd)  (v26 %hd)  "
      "(v27 %hd) (v28 0))",
      {photoId,         stationPointId,  oriented,       lensKey,        hasCameraOrLens,
       lensHasFocalLength, cropped,     c.axisStatus[0], c.axisStatus[1], c.axisStatus[2],
       c.pointMode[0],  c.pointMode[1],  c.pointMode[2], c.grade[0],     c.grade[1],
       c.grade[2],      c.pairGrade[0],  c.pairGrade[1], c.pairGrade[2], c.smallestGrade,
       c.tilt[0],       c.tilt[1],       c.tilt[2],      c.spreadClass,  c.areaClass});
}

// Prints the same eighteen codes into the same slots as PhotoFactText, so a change to the codes
// concerns both templates.
std::string PhotoStatusFactText(int32_t photoId, const vPhotoFactCodes& c) {
  return Format(
      "(v38 (v5 %ld) (v39 0)  (v12 %hd)  (v13 %hd)  (v14 %hd)  (v15 %hd)  (v16 %hd)  (v17 %hd)  "
      "(v18 %hd)  (v19 %hd)  (v20 %hd)  (v21 %hd)  (v22 %hd)  (v23 %hd)  (v24 %hd)  (v25 %hd) "
      "(v29 %hd) (v30 %hd)  (v26 %hd) (v27 %hd))",
      {photoId, c.axisStatus[0], c.axisStatus[1], c.axisStatus[2], c.pointMode[0], c.pointMode[1],
       c.pointMode[2], c.grade[0], c.grade[1], c.grade[2], c.pairGrade[0], c.pairGrade[1],
       c.pairGrade[2], c.smallestGrade, c.tilt[0], c.tilt[1], c.tilt[2], c.spreadClass,
       c.areaClass});
}

// Area comes before spread here, in the arguments and in v35 and v36, the reverse of the two photo
// facts above.
std::string PhotoPairFactText(int32_t photoId, int32_t otherPhotoId, int32_t areaClass,
                              int32_t spreadClass) {
  return Format("(v32 (v33 %ld)  (v34 %ld) (v35 %hd) (v36 %hd))",
                {photoId, otherPhotoId, areaClass, spreadClass});
}

std::string FaceFactText(int32_t faceId, int32_t ownerId, int32_t globalPlaneKind,
                         int32_t localPlaneKind, int32_t planeId) {
  return Format("(v114 (v5 %ld) (v42 %ld) (v90 %hd) (v91 %hd) (v115 0) (v53 0) (v116 %ld))",
                {faceId, ownerId, globalPlaneKind, localPlaneKind, planeId});
}

std::string OppositeSidesFactText(int32_t firstLineId, int32_t secondLineId) {
  return Format("(v134 (v131 %ld) (v132 %ld))", {firstLineId, secondLineId});
}

std::string FaceBoundaryFactText(int32_t faceId, int32_t lineId) {
  return Format("(v127 (v114 %ld) (v89 %ld))", {faceId, lineId});
}

std::string PointChangedFactText(int32_t pointId) {
  return Format("(v77 (v5 %ld) (v78 2) (v39 0))", {pointId});
}

// These values have no slot names and count by position alone. The fourth is a fixed 0, so the
// image id comes fifth: 1, 2, 3 and image 4 give (triangulate 1 2 3 0 4).
std::string TriangulateFactText(int32_t pointId, int32_t firstLineId, int32_t secondLineId,
                                int32_t imageId) {
  return Format("(triangulate %ld %ld %ld %ld %ld)",
                {pointId, firstLineId, secondLineId, int32_t{0}, imageId});
}
