/*
 * Turns the findings of the model checks into readable lines. Each constructor stores the kind and
 * just the details it was given; Write later uses the kind to pick the message and the fields that
 * go into it. The kind and the constructor must therefore match, because Write does not check that
 * a field was filled.
 */
#include "model/problem.h"

#include <utility>

#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/photo.h"

// No constructor below adds a problem to this list, so whoever creates one has to store it.
vLinkedList<vProblem> g_ruleProblems;

vProblem::vProblem(int32_t k, vPhoto* p, int32_t n) : kind(k), photo(p), number(n) {}

// The type of the third argument chooses the field: 50 goes to number and 50.0 to value. Kinds 27
// and 45 print value, so their callers must pass a double.
vProblem::vProblem(int32_t k, vPhoto* p, double v) : kind(k), photo(p), value(v) {}

vProblem::vProblem(int32_t k, vPhoto* p, std::string n1)
    : kind(k), photo(p), name1(std::move(n1)) {}

// Finds the photo itself, since a face and a line carry none. A photo showing both is preferred,
// otherwise the first that shows either is used, and with neither the photo is null. A null face
// or line counts as not shown.
vProblem::vProblem(int32_t k, vFace* f, vEdge* l) : kind(k), face(f), line(l) {
  if (!g_photos) return;
  vPhoto* first = nullptr;
  vPhoto* both = nullptr;
  for (vPhoto* candidate : *g_photos) {
    const bool faceShows = f && candidate->FindTriangleOfFace(f);
    const bool lineShows = l && l->FindSegmentInPhoto(candidate);
    if (!first && (faceShows || lineShows)) first = candidate;
    // There is no break, so the last photo showing both wins: if photos 2 and 3 both qualify, 3 is
    // taken.
    if (faceShows && lineShows) both = candidate;
  }
  photo = both ? both : first;
}

vProblem::vProblem(int32_t k, int32_t n, std::string n1) : kind(k), number(n), name1(std::move(n1)) {}

vProblem::vProblem(int32_t k, std::string n1, std::string n2)
    : kind(k), name1(std::move(n1)), name2(std::move(n2)) {}

namespace {

// Kinds come in runs of three in X, Y, Z order, and first is the start of the run: kind 11 with
// first 10 gives index 1, "Y". A kind below first would give a negative index.
const char* AxisName(int32_t kind, int32_t first) {
  static const char* const kAxes[] = {"X", "Y", "Z"};
  return kAxes[(kind - first) % 3];
}

}  // namespace

void vProblem::Write(std::ostream& out) const {
  // Rejected before the photo prefix is written. A kind within the range but without a case would
  // print only the prefix and a line end, so raising kLastKind needs a new case as well.
  if (kind < 0 || kind > kLastKind) {
    out << " !!!!!! unrecognized problem #" << kind << '\n' << '\n';
    return;
  }
  if (photo) out << "Photo " << photo->Id() << ": ";
  // Ids are read up front with 0 for a missing face or line, so a message prints "#0" instead of
  // following a null pointer.
  const int32_t faceId = face ? face->Id() : 0;
  const int32_t lineId = line ? line->Id() : 0;
  switch (kind) {
    case 0: out << "need to specify camera lens"; break;
    case 1: case 2: case 3:
      out << "need a direction for at least one " << AxisName(kind, 1) << " axis line";
      break;
    case 4: case 5: case 6:
      out << AxisName(kind, 4) << " axis line directions are conflicting";
      break;
    case 7: case 8: case 9:
      out << AxisName(kind, 7) << " axis lines do not intersect";
      break;
    case 10: case 11: case 12:
      out << AxisName(kind, 10) << " axis lines converge in wrong direction";
      break;
    case 13: case 14: case 15:
      out << AxisName(kind, 13) << " axis lines too short";
      break;
    case 16: case 17: case 18:
      out << AxisName(kind, 16) << " axis lines too close together";
      break;
    case 19: out << "XY face #" << faceId << " cannot have a Z axis edge #" << lineId; break;
    case 20: out << "YZ face #" << faceId << " cannot have an X axis edge #" << lineId; break;
    case 21: out << "ZX face #" << faceId << " cannot have a Y axis edge #" << lineId; break;
    case 22: out << "Line #" << lineId << " is shared by more than two faces"; break;
    case 23: out << "A curve needs matching points defined in two or more images"; break;
    case 24: out << "Curve needs common start, end points in each image."; break;
    case 25: out << "Planar curves need to be in mult. images or be in xy, yz, or zx plane"; break;
    case 26: out << "left handed axis coordinate system"; break;
    case 27:
      out << "focal len calculated from axes (" << value << " mm) conflicts with actual ("
          << (photo ? photo->focalLength : 0.0) << " mm)";
      break;
    case 28: out << "may be able to calculate focal length " << "if camera type is given"; break;
    case 29: out << "need 3 known pts or 2 axis lines"; break;
    case 30: out << "need at least two known points"; break;
    case 31: out << "Need at least one known point"; break;
    case 32: out << "need hints for at least two coordinate axes"; break;
    case 33: out << "known points are colinear"; break;
    case 34: out << "known points are too close together"; break;
    case 35: out << number << " points are visible from one station"; break;
    case 36: out << number << " points cannot be triangulated, other station not loc/orient"; break;
    case 37: out << "unable to calculate lens focal length"; break;
    case 38:
      out << "Material name " << name1 << " too long for Studio3D, shortened to " << name2;
      break;
    case 39:
      out << "Object name " << name1 << " too long for Studio3D, shortened to " << name2;
      break;
    case 40: out << "Material name " << name1 << " too long for Studio3D"; break;
    case 41:
      out << "Unable to apply perspective correction to texture map " << name1
          << " because camera has not been located/oriented for image "
          << (photo ? photo->Path() : std::string());
      break;
    case 42: out << "Do not know how to apply texture " << name1 << " to object " << name2; break;
    case 43: out << "Unable to find JPEG texture file " << name1; break;
    case 44:
      out << "Skipping " << number << " faces of object " << name1
          << " because one or more verticies are not located";
      break;
    case 45:
      // The 10 % is wording only; whoever reports the problem makes the comparison. A missing
      // photo prints as 0 mm.
      out << "lens focal length (" << (photo ? photo->focalLength : 0.0)
          << " mm) differs by more than 10 % from the focal length the axis lines give (" << value
          << " mm)";
      break;
  }
  out << '\n';
}

void DeleteProblems(vLinkedList<vProblem>& list) { list.DeleteAll(); }
