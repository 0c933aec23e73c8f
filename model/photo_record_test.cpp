// The photo record: the bytes of the current version as laid out by hand,
// write-read-write round trips, hand-made older versions, the repair of
// damaged values and the refusal of records that cannot be read.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "model/camera.h"
#include "model/curve_trace.h"
#include "model/curve_trace_registry.h"
#include "model/entity_lists.h"
#include "model/fiducial_mark.h"
#include "model/lens.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/archive.h"
#include "platform/picture_file.h"
#include "testing/byte_builder.h"
#include "testing/test_support.h"
#include "testing/curve_stand_ins.h"

namespace photo_record_test {

namespace {

using tsy::testing::ByteBuilder;
using tsy::testing::ScratchDir;

// The grey fill carries no meaning; the tests depend on width and height, which decide the
// expected film frame and portrait word. A failed save is only a non-fatal expectation, so the
// path is returned in that case too.
std::string WritePicture(const ScratchDir& dir, const std::string& name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(0xFF808080);
  const std::string path = (dir / name).string();
  EXPECT_EQ(vPicture(image).SaveBmp(path), picture_code::kOk) << path;
  return path;
}

// The picture's own record, as the picture object writes it.
std::string PictureBytes(const std::string& path) {
  // A separate picture object is built on the same path, so the expected bytes follow the
  // picture's own writer and the photo tests do not spell out its layout. Bytes() puts the result
  // in front of the photo's version word.
  vPhotoImage picture(path);
  vArchive ar;
  picture.Serialize(ar);
  return ar.BytesAsString();
}

// The fields of a photo record, written by hand in the order of the format;
// fields that a version lacks are left out.
struct Record {
  std::string picture;
  // The defaults from here on describe a new landscape photo without camera, lens, station or
  // marks. ShownWordTellsWhetherAViewShowsThePhoto compares such a photo with a record that
  // changes only picture, id and shown, so a changed constructor default has to be changed here
  // too.
  int32_t id = 1;
  // "NULL" is written as text and stands for nothing bound; reading it leaves the camera pointer
  // null.
  std::string cameraName = "NULL";
  std::string lensName = "NULL";
  double focalLength = 50.0;
  int32_t focalState = 0;
  int32_t stationId = 0;
  int32_t positionKey = 0;
  int16_t orientationKnown = 0;
  double quaternion[4] = {1.0, 0.0, 0.0, 0.0};
  double viewpoint = 9999.0;
  int16_t cropped = 0;
  int16_t useInCalculation = 1;
  int16_t projectionKind = 0;
  int16_t drawingPlane = 0;
  int16_t marksRotation = 0;
  int16_t portrait = 0;
  double principal[2] = {0.5, 0.5};
  int16_t filmFrameKnown = 1;
  // In the order m00, m01, m10, m11. Versions before 3 carry only the first and the last of the
  // four.
  double film[4] = {36.0, 0.0, 0.0, 24.0};
  int16_t shown = 0;
  // Nothing ties these numbers to items: a test that adds an entry must raise the matching count
  // itself, and the refusal tests use that freedom to announce more entries than follow.
  uint32_t counts[6] = {0, 0, 0, 0, 0, 0};  // marks, segments, traces, face, attached, fiducials
  // The entries themselves, already encoded and appended after the header. They must stand in the
  // order of the counts and in the form the chosen version expects.
  std::string items;

  // Lays out the header for one version and leaves out what that version lacks, so a test can set
  // a field and then prove that an old record does not deliver it. The thresholds must match the
  // reader's: a field written or skipped at the wrong version shifts the bytes after it, and
  // Read() then reports leftover bytes or fails. A new version of the format needs its own
  // condition here.
  std::string Bytes(uint16_t version) const {
    ByteBuilder b;
    b.U16(version).I32(id).Text(cameraName).Text(lensName).F64(focalLength);
    if (version > 6) b.I32(focalState);
    b.I32(stationId).I32(positionKey);
    if (version > 0) b.I16(orientationKnown);
    for (double q : quaternion) b.F64(q);
    b.F64(viewpoint).I16(cropped);
    if (version > 8) b.I16(useInCalculation);
    if (version > 3) b.I16(projectionKind).I16(drawingPlane);
    b.I16(marksRotation);
    if (version > 1) b.I16(portrait);
    b.F64(principal[0]).F64(principal[1]).I16(filmFrameKnown);
    if (version >= 3) {
      for (double m : film) b.F64(m);
    } else {
      // Two values in place of four, so the record is shorter here and the reader has to supply
      // m01 and m10 itself.
      b.F64(film[0]).F64(film[3]);
    }
    b.I16(shown).U32(counts[0]).U32(counts[1]);
    if (version > 4) b.U32(counts[2]);
    b.U32(counts[3]).U32(counts[4]);
    if (version > 1) b.U32(counts[5]);
    return picture + b.Bytes() + items;
  }
};

// The record of a plain mark's body (version 4).
std::string MarkBody(int32_t pointId, int16_t status, double x, double y) {
  // The kind tag is not part of the body. Callers put U16(30) in front for version 9 and nothing
  // for version 6, whose marks have no tags.
  ByteBuilder b;
  b.U16(4).I32(pointId).I32(0).I16(status).F64(x).F64(y).F64(0.0).F64(0.0).I16(0).I16(0).I16(0);
  return b.Bytes();
}

// A trace kind of the curve layer, as far as the photo record sees it: its
// tag and a payload.
class TestTrace : public tsy::testing::StandInCurveTrace {
 public:
  static constexpr int16_t kTag = vCurveTrace::kTagPhotoCurve;

  explicit TestTrace(vProjectImage* owner) : StandInCurveTrace(owner) {}
  // Writing and reading are deliberately lopsided: the tag is written here, but on loading the
  // photo has already consumed it to choose the maker, so only the payload is left to read.
  // Reading the tag again would eat half of the payload.
  void Serialize(vArchive& ar, vProjectImage* owner) override {
    EXPECT_EQ(owner, photo);
    if (ar.IsStoring()) {
      ar.WriteU16(kTag);
      ar.WriteI32(payload);
    } else {
      payload = ar.ReadI32();
    }
  }

  int32_t payload = 0;
};

// The libraries outlive projects: they are emptied after each test's
// project has gone, and the trace kind registered for the test withdrawn.
struct LibraryGuard {
  // Registered before a test body runs, so that a photo record holding kTag can be loaded into a
  // TestTrace. The round trip test relies on this when it casts the loaded trace.
  LibraryGuard() {
    RegisterCurveTraceMaker(TestTrace::kTag, [](vProjectImage* p) -> vCurveTrace* {
      return new TestTrace(p);
    });
  }
  ~LibraryGuard() {
    RegisterCurveTraceMaker(TestTrace::kTag, nullptr);
    while (vLens* lens = g_lenses.First()) delete lens;  // leaves the library itself
    // Unlike a lens, a camera has to be taken out of the library by hand. Without the Remove,
    // First() would hand back the camera just deleted.
    while (vCamera* camera = g_cameras.First()) {
      g_cameras.Remove(camera);
      delete camera;
    }
  }
};

// The order of the members matters. The folder comes first because the pictures are written into
// it, and libraries stands before project so that the project, with the photos that point at
// cameras and lenses, is destroyed before the guard empties the libraries.
class PhotoRecordTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string landscape = WritePicture(dir, "landscape.bmp", 300, 200);
  std::string portraitPicture = WritePicture(dir, "portrait.bmp", 200, 300);
  LibraryGuard libraries;
  vProject project;

  // The same point and line lists serve writing and reading, so a photo written here can be read
  // back in the same project with its marks finding their points by id.
  std::string Write(vPhoto& photo) {
    vArchive ar;
    photo.Serialize(ar, project.points, project.lines);
    return ar.BytesAsString();
  }

  // Loading starts from the default constructor, which is the one meant for records. The check for
  // the end of the archive catches a reader that takes fewer bytes than the layout holds, even
  // when the fields it did read look right.
  vPhoto* Read(const std::string& bytes) {
    auto* photo = new vPhoto();
    vArchive ar = vArchive::FromString(bytes);
    photo->Serialize(ar, project.points, project.lines);
    EXPECT_TRUE(ar.AtEnd()) << ar.Remaining() << " bytes left";
    return photo;
  }

  // Reading must fail cleanly: a vArchiveError, and nothing left dangling
  // once the half-read photo is deleted.
  void ExpectRefused(const std::string& bytes, const char* what) {
    auto* photo = new vPhoto();
    vArchive ar = vArchive::FromString(bytes);
    // Only vArchiveError passes; another exception type fails the expectation. The photo is
    // created outside the macro so that it can still be deleted after the throw, which exercises
    // the destructor on a half-filled object.
    EXPECT_THROW(photo->Serialize(ar, project.points, project.lines), vArchiveError) << what;
    delete photo;
  }

  // Appends at the tail, so of two cameras with one name the later call is the later record. The
  // name tests depend on that order. LibraryGuard deletes the camera.
  vCamera* LibraryCamera(const std::string& name, double width, double height) {
    auto* camera = new vCamera();
    camera->name = name;
    camera->filmWidth = width;
    camera->filmHeight = height;
    g_cameras.AddTail(camera);
    return camera;
  }

  // The lens refers to its camera by name only. Its film size is left as the vLens constructor
  // sets it.
  vLens* LibraryLens(const std::string& name, const std::string& cameraName, double focal) {
    auto* lens = new vLens();
    lens->name = name;
    lens->cameraName = cameraName;
    lens->focalLength = focal;
    g_lenses.AddTail(lens);
    return lens;
  }
};

TEST_F(PhotoRecordTest, WritesTheCurrentVersionFieldByField) {
  LibraryCamera("body", 36.0, 24.0);
  vLens* lens = LibraryLens("lens A", "body", 35.0);
  // No camera is passed, yet "body" is expected in the record: the photo takes the camera that the
  // lens names.
  vPhoto* photo = new vPhoto(landscape, nullptr, lens, 0);
  vStation* station = project.NewStationPoint();
  photo->SetStation(station);
  photo->positionKey = 3;
  photo->orientationKnown = 1;
  photo->SetQuaternion(0.5, -0.5, 0.5, 0.5);
  photo->viewpointValue = 123.5;
  photo->useInCalculation = 0;
  photo->drawingPlane = 5;
  photo->principal.SetXY(0.48, 0.51);
  photo->m01 = 0.25;
  // The constructor enters the mark in the photo's fiducial list, which is why the pointer is
  // dropped and the expected count is 1.
  new vFiducialMark(photo, v2DPoint(0.125, 0.875), 6);

  Record expected;
  expected.picture = PictureBytes(landscape);
  // Ids come from a running counter, so the value is asked for instead of assumed.
  expected.id = photo->Id();
  expected.cameraName = "body";
  expected.lensName = "lens A";
  expected.focalLength = 35.0;
  // Nothing above sets this state. It comes with the lens, whose focal length of 35 is not zero.
  expected.focalState = 3;
  expected.stationId = station->Id();
  expected.positionKey = 3;
  expected.orientationKnown = 1;
  const double q[4] = {0.5, -0.5, 0.5, 0.5};
  std::copy(q, q + 4, expected.quaternion);
  expected.viewpoint = 123.5;
  expected.useInCalculation = 0;
  expected.drawingPlane = 5;
  expected.principal[0] = 0.48;
  expected.principal[1] = 0.51;
  expected.film[1] = 0.25;
  expected.counts[5] = 1;
  // The fiducial entry holds its position as 0.125 and 0.875 and then its index 6, with a zero
  // word at either end.
  expected.items = ByteBuilder().U16(0).F64(0.125).F64(0.875).U16(6).I16(0).Bytes();
  // Comparing whole strings pins order, width and value of the fields at once. The 9 is the
  // version the writer must put out.
  EXPECT_EQ(Write(*photo), expected.Bytes(9));
}

TEST_F(PhotoRecordTest, RoundTripsByteForByteWithEveryKindOfMark) {
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  photo->SetStation(project.NewStationPoint());
  photo->orientationKnown = 1;
  photo->principal.SetXY(0.4871234567, 0.5123456789);  // kept to the last bit
  // The marks are stored with point ids, and the copy is read into the same project, so these
  // three points must exist under their ids when Read() runs.
  vPoint* plainPoint = new vPoint(11);
  vPoint* midPoint = new vPoint(12);
  vPoint* centrePoint = new vPoint(13);
  auto* plain = new vPointMark(photo, plainPoint->GetPosition(0), kMarkExact, 0.25, 0.75);
  // The computed position differs from the measured one, so a writer or reader that mixes up the
  // two pairs cannot come back to the same bytes.
  plain->computedX = 0.26;
  plain->computedY = 0.74;
  plain->computedValid = 1;
  new vMidpointMark(photo, midPoint->GetPosition(0), v2DPoint(0.1, 0.2), v2DPoint(0.3, 0.6));
  // Built from the plain mark without naming a photo, yet it is counted among the marks of that
  // mark's photo.
  new vPhotoMark33(plain, nullptr);
  new vPhotoMark34(nullptr, photo, centrePoint->GetPosition(0), kMarkApproximate, 0.6, 0.4);
  auto* trace = new TestTrace(photo);
  trace->payload = 4242;
  new vFiducialMark(photo, v2DPoint(0.9, 0.1), 2);
  ASSERT_EQ(photo->marks.Count(), 6);  // the midpoint mark brought its two end handles

  const std::string first = Write(*photo);
  vPhoto* copy = Read(first);
  ASSERT_EQ(copy->marks.Count(), 6);
  // The order is that of creation: plain 30, midpoint 32 with its two handles 31, then 33 and 34.
  // The handles' own entries are bare tags that create nothing, so the two in the copy must come
  // from reading the midpoint mark.
  const int16_t kinds[] = {30, 32, 31, 31, 33, 34};
  int i = 0;
  for (const vPointMark* mark : copy->marks) EXPECT_EQ(mark->Kind(), kinds[i++]);
  ASSERT_EQ(copy->curveTraces.Count(), 1);
  EXPECT_EQ(static_cast<TestTrace*>(copy->curveTraces.First())->payload, 4242);
  ASSERT_EQ(copy->fiducials.Count(), 1);
  EXPECT_EQ(copy->fiducials.First()->index, 2);
  EXPECT_EQ(copy->principal.x, 0.4871234567);
  EXPECT_EQ(copy->principal.y, 0.5123456789);
  EXPECT_EQ(copy->GetStation(), photo->GetStation());
  // Writing the copy again also covers what the expectations above do not name, such as the
  // computed positions and the photo id, which is read from the record and not given out anew.
  EXPECT_EQ(Write(*copy), first);
}

TEST_F(PhotoRecordTest, NamesBindTheLastLibraryRecordsOfThoseNames) {
  LibraryCamera("body", 36.0, 24.0);
  vCamera* later = LibraryCamera("body", 30.0, 20.0);
  vCamera* lensBody = LibraryCamera("lens body", 24.0, 16.0);
  LibraryLens("lens A", "lens body", 0.0);
  vLens* laterLens = LibraryLens("lens A", "lens body", 24.0);
  struct Case {
    const char* camera;
    const char* lens;
    vCamera* boundCamera;
    vLens* boundLens;
    double m11;
  };
  // Each case gives the names in the record, what they must bind to and the film height that
  // follows. With "body" that is 20 from the later camera, not 24 from the earlier. With "lens A"
  // it stays 24 although "lens body" has a film height of 16, so the lens's camera is bound
  // without setting the film height. An unknown lens name leaves the named camera in force.
  const Case cases[] = {
      {"NULL", "NULL", nullptr, nullptr, 24.0},
      {"body", "NULL", later, nullptr, 20.0},
      {"Body", "NULL", nullptr, nullptr, 24.0},  // names are compared exactly
      {"body", "lens A", lensBody, laterLens, 24.0},  // the lens names its own camera
      {"body", "no such lens", later, nullptr, 20.0},
  };
  for (const Case& c : cases) {
    Record record;
    record.picture = PictureBytes(landscape);
    record.cameraName = c.camera;
    record.lensName = c.lens;
    vPhoto* photo = Read(record.Bytes(9));
    EXPECT_EQ(photo->GetCamera(), c.boundCamera) << c.camera << " " << c.lens;
    EXPECT_EQ(photo->GetLens(), c.boundLens) << c.camera << " " << c.lens;
    EXPECT_DOUBLE_EQ(photo->m11, c.m11) << c.camera << " " << c.lens;
    // The picture is 300 by 200, so the film width is 1.5 times the height: 20 gives 30 and 24
    // gives 36.
    EXPECT_DOUBLE_EQ(photo->m00, c.m11 * 1.5) << c.camera << " " << c.lens;
    // The record itself says 50.0 and state 0, so 24.0 and 3 can only come from the lens. The
    // earlier "lens A" has focal length 0, which would not give these values.
    if (c.boundLens) {
      EXPECT_EQ(photo->focalLength, 24.0);
      EXPECT_EQ(photo->focalState, 3);
    }
    delete photo;
  }
}

TEST_F(PhotoRecordTest, StationIsFoundByIdAndTheIdCounterRises) {
  vStation* station = project.NewStationPoint();
  Record record;
  record.picture = PictureBytes(landscape);
  record.stationId = station->Id();
  // Reading id 40 lifts the counter to 40, so photos created later do not reuse an id found in a
  // record. The exact expectation needs the counter to stand at 40 or below beforehand.
  record.id = 40;
  vPhoto* photo = Read(record.Bytes(9));
  EXPECT_EQ(photo->GetStation(), station);
  // Both directions of the link are checked: the photo knows its station and the station lists the
  // photo.
  EXPECT_TRUE(station->photos.Contains(photo));
  EXPECT_EQ(photo->Id(), 40);
  EXPECT_EQ(g_imageIdCounter, 40);

  // No station has this id. The photo is still read, only without a station, whereas a mark whose
  // point is unknown makes the whole record unreadable.
  record.stationId = station->Id() + 50;
  record.id = 7;  // below the counter: the counter stays
  vPhoto* lost = Read(record.Bytes(9));
  EXPECT_EQ(lost->GetStation(), nullptr);
  EXPECT_EQ(g_imageIdCounter, 40);
}

TEST_F(PhotoRecordTest, OlderVersionsFillWhatTheyLack) {
  // Version 2: film matrix as M00 and M11 only, no focal state, no use
  // word, no projection kind; the portrait word follows the picture.
  Record v2;
  v2.picture = PictureBytes(portraitPicture);
  v2.focalState = 3;  // not in the record
  v2.useInCalculation = 0;
  v2.projectionKind = 1;
  // The word in the record says not portrait, but the picture is 200 by 300. The expected 1 shows
  // that the shape of the picture decides at this version.
  v2.portrait = 0;
  v2.orientationKnown = 1;
  // Chosen to differ from the 24 by 36 that the picture alone would give, so the checks below can
  // tell a kept frame from a recomputed one.
  v2.film[0] = 23.5;
  v2.film[1] = 7.0;  // not in the record
  v2.film[3] = 35.5;
  vPhoto* photo = Read(v2.Bytes(2));
  EXPECT_EQ(photo->focalState, 0);
  EXPECT_EQ(photo->useInCalculation, 1);
  EXPECT_EQ(photo->projectionKind, kPerspectiveProjection);
  EXPECT_EQ(photo->portrait, 1);
  EXPECT_EQ(photo->orientationKnown, 1);
  EXPECT_EQ(photo->m00, 23.5);  // an oriented photo keeps its solved film frame
  EXPECT_EQ(photo->m01, 0.0);
  EXPECT_EQ(photo->m10, 0.0);
  EXPECT_EQ(photo->m11, 35.5);

  // Version 0: no orientation word, no portrait word, no fiducial count.
  Record v0 = v2;
  v0.picture = PictureBytes(landscape);
  v0.portrait = 1;
  vPhoto* oldest = Read(v0.Bytes(0));
  // The orientation flag is still 1 in v0, but Bytes(0) does not write it. The photo therefore
  // counts as not oriented, and the stored 23.5 and 35.5 give way to the frame of the picture.
  EXPECT_EQ(oldest->orientationKnown, 0);
  EXPECT_EQ(oldest->portrait, 0);
  EXPECT_EQ(oldest->m00, 36.0);  // not oriented: the frame comes from the picture
  EXPECT_EQ(oldest->m11, 24.0);

  // Version 6: marks without tags, traces counted, projection kind read.
  vPoint* point = new vPoint(21);
  point->GetPosition(0);
  Record v6;
  v6.picture = PictureBytes(landscape);
  v6.projectionKind = 1;
  v6.drawingPlane = 6;
  v6.portrait = 1;
  v6.counts[0] = 2;
  // Two bodies back to back without tags; the reader must take each as a plain mark.
  v6.items = MarkBody(21, kMarkExact, 0.25, 0.5) + MarkBody(21, kMarkApproximate, 0.75, 0.5);
  vPhoto* tagless = Read(v6.Bytes(6));
  ASSERT_EQ(tagless->marks.Count(), 2);
  for (const vPointMark* mark : tagless->marks) {
    EXPECT_EQ(mark->Kind(), kMarkKindPlain);
    EXPECT_EQ(mark->Point(), point);
  }
  EXPECT_EQ(tagless->marks.First()->measuredX, 0.25);
  EXPECT_EQ(tagless->projectionKind, kOrthoProjection);
  EXPECT_EQ(tagless->drawingPlane, 6);
  EXPECT_EQ(tagless->portrait, 0);
  EXPECT_EQ(tagless->focalState, 0);

  // The portrait word is trusted from version 8 on.
  Record v7;
  v7.picture = PictureBytes(landscape);
  v7.portrait = 1;
  v7.focalState = 2;
  // One record written at two versions: at 7 the portrait word is present but overruled by the 300
  // by 200 picture, at 8 it stands even though it contradicts the picture. The focal state is
  // already read at version 7.
  EXPECT_EQ(Read(v7.Bytes(7))->portrait, 0);
  EXPECT_EQ(Read(v7.Bytes(8))->portrait, 1);
  EXPECT_EQ(Read(v7.Bytes(7))->focalState, 2);
}

TEST_F(PhotoRecordTest, EndHandleEntriesAreTagsAlone) {
  vPoint* point = new vPoint(31);
  point->GetPosition(0);
  Record record;
  record.picture = PictureBytes(landscape);
  // Counts entries, not resulting marks: three are announced and one mark is expected. If the
  // reader looked for a body after tag 31, it would swallow the bytes of the next entry. The
  // point's id is also 31 but has nothing to do with the tag.
  record.counts[0] = 3;
  record.items = ByteBuilder().U16(31).Bytes() + ByteBuilder().U16(30).Bytes() +
                 MarkBody(31, kMarkExact, 0.5, 0.25) + ByteBuilder().U16(31).Bytes();
  vPhoto* photo = Read(record.Bytes(9));
  ASSERT_EQ(photo->marks.Count(), 1);
  EXPECT_EQ(photo->marks.First()->Point(), point);
}

TEST_F(PhotoRecordTest, DamagedFilmAndPrincipalValuesAreRepaired) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double film[4];
    double principal[2];
    double expectedFilm[4];
    double expectedPrincipal[2];
  };
  // Each value is judged on its own. Film values of 99999 in either sign are kept, while 99999.5
  // and -100000 fall back to the defaults 36, 0, 0, 24. Principal coordinates of 10 and -10 are
  // kept, while 10.5 and -12 become 0.5. NaN is replaced as well.
  const Case cases[] = {
      {{99999.0, -99999.0, 0.5, 1e6}, {-12.0, 10.0}, {99999.0, -99999.0, 0.5, 24.0}, {0.5, 10.0}},
      {{nan, nan, nan, nan}, {nan, -10.0}, {36.0, 0.0, 0.0, 24.0}, {0.5, -10.0}},
      {{-1e300, 99999.5, -100000.0, 20.0}, {10.5, 0.25}, {36.0, 0.0, 0.0, 20.0}, {0.5, 0.25}},
  };
  for (const Case& c : cases) {
    Record record;
    record.picture = PictureBytes(landscape);
    // For a perspective photo that is not oriented the frame would be recomputed from the picture,
    // which would hide whether the stored values were repaired.
    record.projectionKind = 1;  // a drawing keeps its stored film values
    std::copy(c.film, c.film + 4, record.film);
    std::copy(c.principal, c.principal + 2, record.principal);
    vPhoto* photo = Read(record.Bytes(9));
    const double got[4] = {photo->m00, photo->m01, photo->m10, photo->m11};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.expectedFilm[i]) << "film " << i;
    EXPECT_EQ(photo->principal.x, c.expectedPrincipal[0]);
    EXPECT_EQ(photo->principal.y, c.expectedPrincipal[1]);
    delete photo;
  }
}

TEST_F(PhotoRecordTest, FilmFrameOfAPerspectivePhotoFollowsItsCameraUnlessSolved) {
  LibraryCamera("body", 30.0, 20.0);
  Record record;
  record.picture = PictureBytes(landscape);
  record.cameraName = "body";
  record.film[0] = 31.0;
  record.film[1] = 0.5;
  record.film[3] = 20.5;
  vPhoto* unsolved = Read(record.Bytes(9));
  EXPECT_EQ(unsolved->m00, 30.0);
  EXPECT_EQ(unsolved->m01, 0.0);
  EXPECT_EQ(unsolved->m11, 20.0);

  // The same bytes except for the orientation flag. With it set, 31, 0.5 and 20.5 survive although
  // the camera says 30 by 20, because they belong to the solution.
  record.orientationKnown = 1;
  vPhoto* solved = Read(record.Bytes(9));
  EXPECT_EQ(solved->m00, 31.0);
  EXPECT_EQ(solved->m01, 0.5);
  EXPECT_EQ(solved->m11, 20.5);
  EXPECT_EQ(solved->GetCamera(), g_cameras.First());
  // Nothing was corrected on the way in, so writing gives the record back unchanged.
  EXPECT_EQ(Write(*solved), record.Bytes(9));
}

TEST_F(PhotoRecordTest, RecordsThatCannotBeReadAreRefused) {
  (new vPoint(41))->GetPosition(0);
  Record good;
  good.picture = PictureBytes(landscape);
  good.counts[0] = 1;
  good.items = ByteBuilder().U16(30).Bytes() + MarkBody(41, kMarkExact, 0.5, 0.5);
  const std::string whole = good.Bytes(9);
  // The unchanged record has to be readable first. Otherwise the refusals below could come from a
  // fault in the base record and not from the one thing each case alters.
  delete Read(whole);

  // The body ends in three 2-byte words, so the cut falls in the middle of the second of them.
  ExpectRefused(whole.substr(0, whole.size() - 3), "cut short in a mark");
  // Version and id take 6 of the 20 bytes. The remaining 14 cannot hold two names of four letters
  // and an 8-byte focal length.
  ExpectRefused(whole.substr(0, good.picture.size() + 20), "cut short in the camera fields");

  Record unknownMark = good;
  unknownMark.items = ByteBuilder().U16(35).Bytes() + MarkBody(41, kMarkExact, 0.5, 0.5);
  ExpectRefused(unknownMark.Bytes(9), "unknown mark kind");

  Record unknownTrace = good;
  // Without marks the trace entry follows the header directly, so the reader meets the unknown tag
  // at the place where it expects a trace.
  unknownTrace.counts[0] = 0;
  unknownTrace.counts[2] = 1;
  unknownTrace.items = ByteBuilder().U16(46).I32(1).Bytes();
  ExpectRefused(unknownTrace.Bytes(9), "unknown trace kind");

  Record hugeCount = good;
  hugeCount.counts[0] = 0x7FFFFFFF;
  ExpectRefused(hugeCount.Bytes(9), "mark count beyond the record");
  Record negativeCount = good;
  // Taken as a signed number this is -1, and a loop counting up to it would run zero times and
  // accept the record without complaint.
  negativeCount.counts[5] = 0xFFFFFFFF;
  ExpectRefused(negativeCount.Bytes(9), "fiducial count beyond the record");

  Record missingPoint = good;
  missingPoint.items = ByteBuilder().U16(30).Bytes() + MarkBody(99, kMarkExact, 0.5, 0.5);
  ExpectRefused(missingPoint.Bytes(9), "mark of an unknown point");

  // One id below zero, 512 itself and one far beyond. Each must be refused while reading, before a
  // photo with such an id can be used.
  for (int32_t id : {-1, 512, 100000}) {
    Record badId = good;
    badId.id = id;
    ExpectRefused(badId.Bytes(9), "photo id outside the photo sets");
  }
  Record badTurn = good;
  // Quarter turns run from 0 to 3. A 4 is refused and not reduced to 0.
  badTurn.marksRotation = 4;
  ExpectRefused(badTurn.Bytes(9), "marks rotation beyond three quarter turns");
}

TEST_F(PhotoRecordTest, ShownWordTellsWhetherAViewShowsThePhoto) {
  // Only the presence of a view in the photo's list counts here, so both overrides stay empty.
  class View : public vImageViewSink {
   public:
    void InvalidateImageRect(const v2DRect&) override {}
    void ShowNoPicture() override {}
  } view;
  vPhoto* photo = new vPhoto(landscape, nullptr, nullptr, 0);
  // A stale value on purpose. Writing derives the word from the list of views, puts 0 in the
  // record and also corrects the member, so Write() can change the photo.
  photo->shown = 1;
  Record record;
  record.picture = PictureBytes(landscape);
  record.id = photo->Id();
  EXPECT_EQ(Write(*photo), record.Bytes(9));
  EXPECT_EQ(photo->shown, 0);
  photo->views.AddTail(&view);
  record.shown = 1;
  EXPECT_EQ(Write(*photo), record.Bytes(9));
  // The copy has no view of its own; reading keeps the stored word as it is.
  EXPECT_EQ(Read(record.Bytes(9))->shown, 1);
  // The view is a local object while the photo stays in the fixture's project, so it has to leave
  // the list before this function ends. The checks above are EXPECT and not ASSERT, so a failure
  // does not skip this line.
  photo->views.Remove(&view);
}

}  // namespace

}  // namespace photo_record_test
