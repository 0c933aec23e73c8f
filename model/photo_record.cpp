// The photo record of the project file: the picture, the interior and
// exterior orientation, the names of the camera and lens, the station id and
// everything drawn on the photo. Versions 0 to 9 are read; 9 is written.

#include <cmath>
#include <string>

#include "model/camera.h"
#include "model/curve_trace.h"
#include "model/curve_trace_registry.h"
#include "model/entity_lists.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/lens.h"
#include "model/library_line.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point_mark.h"
#include "model/station.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kRecordVersion = 9;
// The name written for a photo without a camera or lens.
constexpr const char* kNoRecordName = "NULL";

// Film values beyond these are damage and fall back to the defaults.
constexpr double kFilmLimit = 99999.0;
// A principal point this far outside the picture is damage too.
constexpr double kPrincipalLimit = 10.0;
constexpr double kDefaultPrincipal = 0.5;

// The smallest record of each kind of item, for bounding the counts read
// before the items: a tagged mark entry can be an end handle's bare tag; an
// untagged mark of an old record is at least the mark body.
constexpr std::size_t kTaggedMarkBytes = 2;
constexpr std::size_t kUntaggedMarkBytes = 2 + 4 + 4 + 2 + 4 * 8 + 2;
constexpr std::size_t kSegmentBytes = 2 + 4;
constexpr std::size_t kTraceBytes = 2;
constexpr std::size_t kTriangleBytes = 2 + 4 + 2 + 3 * 4;
constexpr std::size_t kFiducialBytes = 2 + 8 + 8 + 2 + 2;

double RepairedFilmValue(double value, double fallback) {
  if (std::isnan(value) || value > kFilmLimit || value < -kFilmLimit) return fallback;
  return value;
}

double RepairedPrincipal(double value) {
  if (std::isnan(value) || value > kPrincipalLimit || value < -kPrincipalLimit) return kDefaultPrincipal;
  return value;
}

// Library records are matched by exact name; the last of equal names wins.
template <class T>
T* LastNamed(const vLinkedList<T>& list, const std::string& name) {
  T* found = nullptr;
  for (T* item : list) {
    if (item->name == name) found = item;
  }
  return found;
}

uint32_t ReadCount(vArchive& ar, std::size_t minBytes, const char* what) {
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, minBytes, what);
  return count;
}

}  // namespace

void vPhoto::Serialize(vArchive& ar, const vLinkedList<vPoint>& points,
                       const vLinkedList<vEdge>& lines) {
  // Marks find their points by id through the project's registry.
  (void)points;
  if (ar.IsStoring()) {
    WriteRecord(ar, lines);
  } else {
    ReadRecord(ar, lines);
  }
}

void vPhoto::WriteRecord(vArchive& ar, const vLinkedList<vEdge>& lines) {
  vPhotoImage::Serialize(ar);
  ar.WriteU16(kRecordVersion);
  ar.WriteI32(id);
  ar.WriteString(camera ? camera->name : kNoRecordName);
  ar.WriteString(lens ? lens->name : kNoRecordName);
  ar.WriteDouble(focalLength);
  ar.WriteI32(focalState);
  ar.WriteI32(station ? station->Id() : 0);
  ar.WriteI32(positionKey);
  ar.WriteI16(orientationKnown);
  vQuatRotation::Serialize(ar);
  ar.WriteDouble(viewpointValue);
  ar.WriteI16(cropped);
  ar.WriteI16(useInCalculation);
  ar.WriteI16(projectionKind);
  ar.WriteI16(static_cast<int16_t>(drawingPlane));
  ar.WriteI16(static_cast<int16_t>(marksRotation));
  ar.WriteI16(static_cast<int16_t>(portrait));
  ar.WriteDouble(principal.x);
  ar.WriteDouble(principal.y);
  ar.WriteI16(filmFrameKnown);
  ar.WriteDouble(m00);
  ar.WriteDouble(m01);
  ar.WriteDouble(m10);
  ar.WriteDouble(m11);
  shown = views.IsEmpty() ? 0 : 1;
  ar.WriteI16(shown);

  ar.WriteU32(static_cast<uint32_t>(marks.Count()));
  ar.WriteU32(static_cast<uint32_t>(segments.Count()));
  ar.WriteU32(static_cast<uint32_t>(curveTraces.Count()));
  ar.WriteU32(static_cast<uint32_t>(faceTriangles.Count()));
  ar.WriteU32(static_cast<uint32_t>(attachedTriangles.Count()));
  ar.WriteU32(static_cast<uint32_t>(fiducials.Count()));
  // Each mark and trace writes its own tag; an end handle writes only its
  // tag, its midpoint mark carries it.
  for (vPointMark* mark : marks) mark->Serialize(ar);
  for (vCurveTrace* trace : curveTraces) trace->Serialize(ar, this);
  for (vPhotoEdge* segment : segments) segment->Serialize(ar, lines);
  for (vPhotoFaceTriangle* triangle : faceTriangles) triangle->Serialize(ar);
  for (vAttachedTriangle* triangle : attachedTriangles) triangle->Serialize(ar);
  for (vFiducialMark* fiducial : fiducials) fiducial->Serialize(ar);
}

void vPhoto::ReadRecord(vArchive& ar, const vLinkedList<vEdge>& lines) {
  vPhotoImage::Serialize(ar);
  const uint16_t version = ar.ReadU16();
  const int32_t readId = ar.ReadI32();
  // The id is the photo's bit in the points' photo sets; one past them is
  // given a free id once the whole project is read.
  if (readId < 0) {
    throw vArchiveError("photo record: photo id " + std::to_string(readId) +
                        " is outside the photo sets");
  }
  const std::string cameraName = ar.ReadString();
  // The lens the file meant, whatever its name became for lens.dat.
  const std::string lensName = CleanedRecordName(vLibraryNameKind::kLens, ar.ReadString());
  focalLength = ar.ReadDouble();
  focalState = version > 6 ? ar.ReadI32() : 0;
  const int32_t stationId = ar.ReadI32();
  positionKey = ar.ReadI32();
  orientationKnown = version > 0 ? ar.ReadI16() : int16_t{0};
  vQuatRotation::Serialize(ar);
  viewpointValue = ar.ReadDouble();
  const int16_t readCropped = ar.ReadI16();
  useInCalculation = version > 8 ? ar.ReadI16() : int16_t{1};
  projectionKind = version > 3 ? ar.ReadI16() : int16_t{kPerspectiveProjection};
  drawingPlane = version > 3 ? ar.ReadI16() : 0;
  marksRotation = ar.ReadI16();
  if (marksRotation < 0 || marksRotation > 3) {
    throw vArchiveError("photo record: marks rotation " + std::to_string(marksRotation) +
                        " is not a quarter-turn count");
  }
  if (version > 1) portrait = ar.ReadI16();
  if (version < 8) portrait = AspectRatio() < 1.0 ? 1 : 0;
  const double px = ar.ReadDouble();
  const double py = ar.ReadDouble();
  const int16_t readFilmFrameKnown = ar.ReadI16();
  double film[4] = {0.0, 0.0, 0.0, 0.0};
  if (version >= 3) {
    for (double& value : film) value = ar.ReadDouble();
  } else {
    film[0] = ar.ReadDouble();
    film[3] = ar.ReadDouble();
  }
  const double defaults[4] = {kDefaultFilmWidth, 0.0, 0.0, kDefaultFilmHeight};
  for (int i = 0; i < 4; ++i) film[i] = RepairedFilmValue(film[i], defaults[i]);
  m00 = film[0];
  m01 = film[1];
  m10 = film[2];
  m11 = film[3];
  const int16_t readShown = ar.ReadI16();

  const uint32_t markCount =
      ReadCount(ar, version > 6 ? kTaggedMarkBytes : kUntaggedMarkBytes, "marks of a photo");
  const uint32_t segmentCount = ReadCount(ar, kSegmentBytes, "line segments of a photo");
  const uint32_t traceCount = version > 4 ? ReadCount(ar, kTraceBytes, "curve traces of a photo") : 0;
  const uint32_t faceTriangleCount = ReadCount(ar, kTriangleBytes, "face triangles of a photo");
  const uint32_t attachedCount = ReadCount(ar, kTriangleBytes, "attached triangles of a photo");
  principal.SetXY(RepairedPrincipal(px), RepairedPrincipal(py));
  const uint32_t fiducialCount =
      version > 1 ? ReadCount(ar, kFiducialBytes, "fiducial marks of a photo") : 0;

  id = readId;
  RaiseIdCounter(g_imageIdCounter, id, "photo record");
  filmFrameKnown = readFilmFrameKnown;
  cropped = readCropped;
  shown = readShown;
  SetCameraAndLens(LastNamed(g_cameras, cameraName), LastNamed(g_lenses, lensName));
  if (station) station->photos.Remove(this);
  station = nullptr;
  if (g_stations) SetStation(FindStation(stationId));

  ReadItems(ar, lines, version, markCount, segmentCount, traceCount, faceTriangleCount,
            attachedCount, fiducialCount);
  UpdateFilmSize();
  // The film matrix of an oriented photo is part of its solution, fitted
  // with the principal point and the rotation that are kept as read: keep it
  // too, so that the reloaded camera projects as the saved one did.
  if (IsPerspective() && orientationKnown) {
    m00 = film[0];
    m01 = film[1];
    m10 = film[2];
    m11 = film[3];
  }
}

void vPhoto::ReadItems(vArchive& ar, const vLinkedList<vEdge>& lines, uint16_t version,
                       uint32_t markCount, uint32_t segmentCount, uint32_t traceCount,
                       uint32_t faceTriangleCount, uint32_t attachedCount,
                       uint32_t fiducialCount) {
  for (uint32_t i = 0; i < markCount; ++i) {
    // Records before version 7 hold plain marks only, without tags.
    const uint16_t tag = version > 6 ? ar.ReadU16() : uint16_t{kMarkKindPlain};
    vPointMark* mark = nullptr;
    switch (tag) {
      case kMarkKindPlain: mark = new vPointMark(this); break;
      case kMarkKindEndHandle: continue;  // read with its midpoint mark
      case kMarkKindMidpoint: mark = new vMidpointMark(this); break;
      case kMarkKindMirror: mark = new vPhotoMark33(this); break;
      case kMarkKindCircleCentre: mark = new vPhotoMark34(this); break;
      default:
        throw vArchiveError("photo record: unknown mark kind " + std::to_string(tag));
    }
    mark->Serialize(ar);
  }
  for (uint32_t i = 0; i < traceCount; ++i) {
    const int16_t tag = ar.ReadI16();
    const vCurveTraceMaker make = FindCurveTraceMaker(tag);
    if (!make) throw vArchiveError("photo record: unknown curve trace kind " + std::to_string(tag));
    vCurveTrace* trace = make(this);
    if (!curveTraces.Contains(trace)) curveTraces.AddTail(trace);
    trace->Serialize(ar, this);
  }
  for (uint32_t i = 0; i < segmentCount; ++i) (new vPhotoEdge(this))->Serialize(ar, lines);
  for (uint32_t i = 0; i < faceTriangleCount; ++i) (new vPhotoFaceTriangle(this))->Serialize(ar);
  for (uint32_t i = 0; i < attachedCount; ++i) (new vAttachedTriangle(this))->Serialize(ar);
  for (uint32_t i = 0; i < fiducialCount; ++i) (new vFiducialMark(this))->Serialize(ar);
}
