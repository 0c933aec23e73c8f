/*
 * Tests lens records in lens.dat and in project files, the library they are merged into, and the
 * links from photos to lenses. The libraries and their counters are global, so the fixture empties
 * them before and after each test. Text cases write a lens.dat into a scratch folder, read it
 * through ReadLensFile and look at the fields, the reported problems or the bytes of a later save.
 * Archive cases start from bytes laid out by hand. The photo tests add a project whose photos must
 * go before the lenses they point to.
 */
#include "model/lens.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/camera.h"
#include "model/library_line.h"
#include "model/photo.h"
#include "model/project.h"
#include "platform/archive.h"
#include "platform/text_stream.h"
#include "testing/byte_builder.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace lens_test {

namespace {

namespace tt = tsy::testing;

// Gives a test empty libraries and a folder of its own. Lenses left in g_lenses when the test ends
// are deleted by TearDown, so a lens on the stack must have left the list by then; its destructor
// sees to that.
class LensLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { Empty(); }
  void TearDown() override { Empty(); }

  // The counter and the flag are set last and by hand: EmptyLensLibrary does not touch the counter
  // and puts the flag back to what it was, so a value from one test would otherwise reach the
  // next.
  static void Empty() {
    EmptyLensLibrary();
    g_cameras.DeleteAll();
    g_lensIndexCounter = 0;
    g_lensLibraryChanged = 0;
  }

  // Writes the lines into lens.dat in the scratch folder and reads it.
  std::vector<std::string> ReadLines(const std::string& text) {
    // The lenses are added to what the library already holds; a test that wants a fresh read
    // empties it first. The result has to be 1 even when single lines are bad, because those come
    // back in the list of problems.
    tt::WriteFile(LensFile(), text);
    std::vector<std::string> problems;
    EXPECT_EQ(ReadLensFile(LensFile().string(), &problems), 1);
    return problems;
  }

  std::filesystem::path LensFile() const { return dir / "lens.dat"; }

  // The names come in list order, so comparing them also checks the order in which lenses arrived.
  static std::vector<std::string> LibraryNames() {
    std::vector<std::string> names;
    for (vLens* lens : g_lenses) names.push_back(lens->name);
    return names;
  }

  // The text includes the tag and the line end, so it can be passed to ReadLines as a file of one
  // record.
  static std::string TextOf(const vLens& lens) {
    std::stringbuf buffer;
    vTextStream out(&buffer);
    lens.WriteText(out);
    return buffer.str();
  }

  tt::ScratchDir dir;
};

// A lens with every field away from its default; the expected text line is
// written out by hand below.
void FillLens(vLens& lens) {
  lens.name = "Test lens 24 mm";
  lens.filmCentreX = 18.1;
  lens.filmCentreY = 11.9;
  lens.focalLength = 24.5;
  lens.digital = 1;
  lens.imageWidth = 3000;
  lens.imageHeight = 2000;
  lens.magnification = 1.5;
  lens.cameraName = "My camera 2";
  lens.kind = 2;
  lens.k1 = 1.5e-4;
  lens.k2 = -2.5e-7;
  lens.k3 = 1e-9;
  // Entry 0 keeps its defaults, so the table written is the two pairs 0 0 and 3 0.0125.
  lens.tableCount = 2;
  lens.tableRadii[1] = 3.0;
  lens.tableValues[1] = 0.0125;
  // Place 2 is left unset between places 1 and 3. The line must therefore carry four places, with
  // zeros for the third, and leave off places 4 to 7.
  lens.fiducials[0].SetXY(-18.0, -12.0);
  lens.fiducials[1].SetXY(18.0, -12.0);
  lens.fiducials[1].index = 1;
  lens.fiducials[3].SetXY(0.25, 0.5);
  lens.fiducials[3].index = 3;
}

// Reads as tag 4, version 7, a name of 15 bytes, film 36 24 18.1 11.9, focal length 24.5, the body
// 1 3000 2000 1.5 and a camera name of 11 bytes. Then come 4 fiducials, kind 2, three
// coefficients, 2 table pairs and the four places as word, index, x, y; the group 0 0 0 0 is the
// unset third place.
const char kFilledLine[] =
    "4 7 15 Test lens 24 mm 36 24 18.1 11.9 24.5 1 3000 2000 1.5 11 My camera 2 4 2 0.00015 "
    "-2.5e-07 1e-09 2 0 0 3 0.0125 0 0 -18 -12 0 1 18 -12 0 0 0 0 0 3 0.25 0.5\n";

// Compares exactly, so the values used must survive the six digits of the text form. The date,
// index and libraryFlag are left out: lens.dat carries no date, and the other two depend on how a
// lens reached the library. Table entries beyond tableCount are compared too and match because
// both lenses started from the same defaults.
void ExpectSameRecord(const vLens& a, const vLens& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.filmWidth, b.filmWidth);
  EXPECT_EQ(a.filmHeight, b.filmHeight);
  EXPECT_EQ(a.filmCentreX, b.filmCentreX);
  EXPECT_EQ(a.filmCentreY, b.filmCentreY);
  EXPECT_EQ(a.focalLength, b.focalLength);
  EXPECT_EQ(a.digital, b.digital);
  EXPECT_EQ(a.imageWidth, b.imageWidth);
  EXPECT_EQ(a.imageHeight, b.imageHeight);
  EXPECT_EQ(a.magnification, b.magnification);
  EXPECT_EQ(a.cameraName, b.cameraName);
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.k1, b.k1);
  EXPECT_EQ(a.k2, b.k2);
  EXPECT_EQ(a.k3, b.k3);
  EXPECT_EQ(a.tableCount, b.tableCount);
  EXPECT_EQ(a.tableRadii, b.tableRadii);
  EXPECT_EQ(a.tableValues, b.tableValues);
  for (std::size_t i = 0; i < a.fiducials.size(); ++i) {
    EXPECT_EQ(a.fiducials[i].x, b.fiducials[i].x) << i;
    EXPECT_EQ(a.fiducials[i].y, b.fiducials[i].y) << i;
    EXPECT_EQ(a.fiducials[i].index, b.fiducials[i].index) << i;
  }
}

// These defaults matter beyond new lenses: a record of an old version leaves the fields it lacks
// at them. The radii run from 0 to 6 although tableCount is 0.
TEST_F(LensLibraryTest, DefaultLens) {
  vLens lens;
  EXPECT_EQ(lens.name, "35mm film camera");
  EXPECT_EQ(lens.cameraName, "35mm film camera");
  EXPECT_EQ(lens.filmWidth, 36.0);
  EXPECT_EQ(lens.filmHeight, 24.0);
  EXPECT_EQ(lens.focalLength, 50.0);
  EXPECT_EQ(lens.libraryFlag, 0);
  EXPECT_EQ(lens.index, 0);
  EXPECT_EQ(lens.tableCount, 0);
  EXPECT_EQ(lens.tableRadii, (std::array<double, 7>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lens.calibrationDate, (vDateTime{0, 2.0}));
  for (const vLensFiducial& f : lens.fiducials) EXPECT_TRUE(f.IsUnset());
}

TEST_F(LensLibraryTest, WritesTheLineOfTheCurrentVersionWithItsFiducials) {
  vLens lens;
  FillLens(lens);
  EXPECT_EQ(TextOf(lens), kFilledLine);
  // Without fiducials the line ends after the table, as before.
  vLens plain;
  // The six zeros after the camera name are the fiducial count, the kind, k1, k2, k3 and the table
  // count.
  EXPECT_EQ(TextOf(plain),
            "4 7 16 35mm film camera 36 24 18 12 50 0 768 512 1 16 35mm film camera 0 0 0 0 0 0\n");
}

TEST_F(LensLibraryTest, LensFileRoundTripsEveryField) {
  vLens original;
  FillLens(original);
  vLens other;
  other.name = "Second";
  other.cameraName.clear();
  // All eight fiducials in use.
  for (int i = 0; i < 8; ++i) {
    // Place 0 has index 0 and y 0, and only x = 0.5 makes it count as set; place 7 gets (7.5, -7),
    // so the line has to carry all eight.
    other.fiducials[static_cast<std::size_t>(i)].SetXY(i + 0.5, -i);
    other.fiducials[static_cast<std::size_t>(i)].index = static_cast<int16_t>(i);
  }
  original.AddToList();
  other.AddToList();
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  const std::string written = tt::ReadFile(LensFile());
  // Both lenses live on the stack and have to leave the list before the file is read. Otherwise
  // the records would meet their own names in the library and none would be taken.
  g_lenses.Remove(&original);
  g_lenses.Remove(&other);

  EXPECT_TRUE(ReadLines(written).empty());
  ASSERT_EQ(g_lenses.Count(), 2);
  ExpectSameRecord(*g_lenses.First(), original);
  ExpectSameRecord(*g_lenses.Tail()->item, other);
  EXPECT_EQ(g_lenses.First()->index, -1);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  // Written again, the file is the same byte for byte.
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  EXPECT_EQ(tt::ReadFile(LensFile()), written);
}

TEST_F(LensLibraryTest, RealsAreWrittenWithSixSignificantDigits) {
  vLens lens;
  lens.name = "Six";
  lens.k1 = 1.23456789e-5;
  lens.focalLength = 28.123456;
  lens.filmWidth = 1234567.0;
  const std::string line = TextOf(lens);
  // The blanks around each number make the search match a whole field, so a longer number with the
  // same beginning does not pass.
  EXPECT_NE(line.find(" 1.23457e-05 "), std::string::npos) << line;
  EXPECT_NE(line.find(" 28.1235 "), std::string::npos) << line;
  EXPECT_NE(line.find(" 1.23457e+06 "), std::string::npos) << line;
  EXPECT_TRUE(ReadLines(line).empty());
  ASSERT_EQ(g_lenses.Count(), 1);
  // The library holds the rounded value, not the one the lens had before: 1.23456789e-5 has become
  // 1.23457e-05 for good.
  EXPECT_EQ(g_lenses.First()->k1, 1.23457e-05);
  EXPECT_EQ(g_lenses.First()->focalLength, 28.1235);
}

// One line and the values it must give. Where a version lacks a field the row holds the default,
// such as a picture width of 768 for version 0; lastTableValue is looked at only when tableCount
// is above 0.
struct OldLine {
  const char* line;
  int32_t digital;
  int32_t imageWidth;
  double magnification;
  const char* cameraName;
  int16_t kind;
  double k1;
  int32_t tableCount;
  double lastTableValue;
  double firstFiducialX;
  int16_t firstFiducialIndex;
};

TEST_F(LensLibraryTest, OlderVersionsReadWhatTheyHold) {
  // In the version 2 row the 1 after Cam A is the fiducial count, and 0 9 1.5 2.5 are the ignored
  // word, index 9, x and y. In the version 4 row 0 3 2 stand for no fiducials, kind 3 and two
  // table pairs, 0 0 and 5 0.01.
  const OldLine cases[] = {
      // Version 0: the name, the film and the focal length only.
      {"4 0 6 Old v0 36 24 18 12 35", 0, 768, 1.0, "", 0, 0.0, 0, 0.0, 0.0, 0},
      // Version 1: a 16-bit digital word (non-zero is 1), the picture, the camera.
      {"4 1 6 Old v1 36 24 18 12 35 7 1024 768 2 5 Cam A", 1, 1024, 2.0, "Cam A", 0, 0.0, 0, 0.0,
       0.0, 0},
      {"4 1 6 Old v1 36 24 18 12 35 0 1024 768 2 0", 0, 1024, 2.0, "", 0, 0.0, 0, 0.0, 0.0, 0},
      // Version 2: fiducials, no kind and no table.
      {"4 2 6 Old v2 36 24 18 12 35 1 640 480 1 5 Cam A 1 0 9 1.5 2.5", 1, 640, 1.0, "Cam A", 0,
       0.0, 0, 0.0, 1.5, 9},
      // Version 4: the kind and a table, but no coefficients.
      {"4 4 6 Old v4 36 24 18 12 35 1 640 480 1 5 Cam A 0 3 2 0 0 5 0.01", 1, 640, 1.0, "Cam A",
       3, 0.0, 2, 0.01, 0.0, 0},
      // Version 6: the coefficients; the digital word is still 16 bits.
      {"4 6 6 Old v6 36 24 18 12 35 -1 640 480 1 5 Cam A 0 1 0.001 0 0 0", 1, 640, 1.0, "Cam A",
       1, 0.001, 0, 0.0, 0.0, 0},
      // Version 7 keeps a wide digital word as it is.
      {"4 7 6 New v7 36 24 18 12 35 5 640 480 1 5 Cam A 0 1 0.001 0 0 0", 5, 640, 1.0, "Cam A",
       1, 0.001, 0, 0.0, 0.0, 0},
  };
  for (const OldLine& c : cases) {
    SCOPED_TRACE(c.line);
    // Each line has to meet an empty library: the name Old v1 occurs twice, and the second would
    // not be taken beside the first.
    EmptyLensLibrary();
    EXPECT_TRUE(ReadLines(std::string(c.line) + "\r\n").empty());
    ASSERT_EQ(g_lenses.Count(), 1);
    const vLens& lens = *g_lenses.First();
    // Tag, version and name length take one digit and one blank each, so the name starts at
    // character 6; its first three letters are Old or New.
    EXPECT_EQ(lens.name.substr(0, 3), std::string(c.line).substr(6, 3));
    EXPECT_EQ(lens.focalLength, 35.0);
    EXPECT_EQ(lens.digital, c.digital);
    EXPECT_EQ(lens.imageWidth, c.imageWidth);
    EXPECT_EQ(lens.magnification, c.magnification);
    EXPECT_EQ(lens.cameraName, c.cameraName);
    EXPECT_EQ(lens.kind, c.kind);
    EXPECT_EQ(lens.k1, c.k1);
    EXPECT_EQ(lens.k2, 0.0);
    EXPECT_EQ(lens.tableCount, c.tableCount);
    if (c.tableCount > 0) {
      EXPECT_EQ(lens.tableValues[static_cast<std::size_t>(c.tableCount - 1)], c.lastTableValue);
    }
    EXPECT_EQ(lens.fiducials[0].x, c.firstFiducialX);
    EXPECT_EQ(lens.fiducials[0].index, c.firstFiducialIndex);
    EXPECT_EQ(lens.libraryFlag, 0);
    EXPECT_EQ(lens.index, -1);
  }
}

TEST_F(LensLibraryTest, NamesAreTakenByTheirLength) {
  // Blanks inside and at the end of a name, and a name that looks like numbers.
  EXPECT_TRUE(ReadLines("4 7 9 Wide  Ang 36 24 18 12 20 0 768 512 1 4 1 2  0 0 0 0 0 0\n"
                        "4 7 3 4 7 36 24 18 12 20 0 768 512 1 0 0 0 0 0 0 0\n")
                  .empty());
  // The 9 covers both blanks inside Wide  Ang. After the 4, the camera name is 1 2 with its
  // closing blank, and the next blank is the separator. In the second line the 3 makes 4 7 a name
  // instead of two numbers.
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Wide  Ang", "4 7"}));
  EXPECT_EQ(g_lenses.First()->cameraName, "1 2 ");
  EXPECT_EQ(g_lenses.Tail()->item->cameraName, "");
}

// Any name that holds no line end goes out and comes back as it was:
// blanks at either end or on their own, tabs, names that look like numbers,
// letters beyond ASCII, an empty camera name and a long name.
TEST_F(LensLibraryTest, EveryNameTheFileCanHoldComesBackAsItWas) {
  // Each pair is a lens name and a camera name. The lens names all differ, or a later lens would
  // stay outside the library and the counts below would not agree.
  const std::pair<std::string, std::string> names[] = {
      {" lead and trail ", "  "}, {"\ttab\tinside\t", "\v\f"}, {"4 7 36", "0"}, {"Objektiv ä 50mm €", ""},
      {std::string(1000, 'x'), "Kamera 2"}, {" ", " camera "},
  };
  std::vector<vLens*> written;
  for (const auto& [name, camera] : names) {
    auto* lens = new vLens();
    lens->name = name;
    lens->cameraName = camera;
    // An extreme exponent has to come back exactly. The focal length of 1/3 cannot, as it is
    // written with six digits; it only has to give the same text again when the library is saved a
    // second time.
    lens->k1 = 1e-300;
    lens->focalLength = 1.0 / 3.0;
    lens->AddToList();
    written.push_back(lens);
  }
  std::string error;
  ASSERT_EQ(WriteLensFile(LensFile().string(), &error), 1) << error;
  const std::string text = tt::ReadFile(LensFile());
  // Deletes the lenses added above, whose names would otherwise keep the file's records out. The
  // pointers in written lead nowhere from here on.
  Empty();
  EXPECT_TRUE(ReadLines(text).empty());
  ASSERT_EQ(g_lenses.Count(), static_cast<int>(std::size(names)));
  std::size_t i = 0;
  for (vLens* lens : g_lenses) {
    EXPECT_EQ(lens->name, names[i].first) << i;
    EXPECT_EQ(lens->cameraName, names[i].second) << i;
    EXPECT_EQ(lens->k1, 1e-300) << i;
    ++i;
  }
  ASSERT_EQ(WriteLensFile(LensFile().string(), &error), 1) << error;
  EXPECT_EQ(tt::ReadFile(LensFile()), text);
}

// A lens whose line lens.dat would not give back (the library reached by a
// way that checks no name, or a calculation gone wrong) is not written: the
// save says which lens and why, and the file is as it was.
TEST_F(LensLibraryTest, ALensTheFileCannotHoldIsNotWrittenAndTheSaveSaysWhich) {
  const std::string old = "4 7 3 Old 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n";
  // spoil changes one field of a lens named Spoilt, or that name itself; why is the middle of the
  // message, from the quoted name to the closing bracket.
  struct Case {
    std::function<void(vLens&)> spoil;
    std::string why;
  };
  const Case cases[] = {
      {[](vLens& l) { l.name = "Zoom\nlens"; }, "\"Zoom\\nlens\" would not read back (its line would hold a line break)"},
      {[](vLens& l) { l.cameraName = "Cam\nA"; },
       "\"Spoilt\" would not read back (its line would hold a line break)"},
      {[](vLens& l) { l.k1 = std::nan(""); }, "\"Spoilt\" would not read back (the k1 \"nan\" is not a number)"},
      {[](vLens& l) { l.focalLength = HUGE_VAL; },
       "\"Spoilt\" would not read back (the focal length \"inf\" is not a number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Empty();
    // Puts the record into the file and into the library, so the save below has an existing file
    // to leave as it is.
    ReadLines(old);
    auto* lens = new vLens();
    lens->name = "Spoilt";
    // Spoilt before it is added, because AddToList looks the lens up by the name it has at that
    // moment.
    c.spoil(*lens);
    lens->AddToList();
    // AddToList does not set the flag, so the test does; a save that writes nothing must leave it
    // at 1.
    g_lensLibraryChanged = 1;
    std::string error;
    EXPECT_EQ(WriteLensFile(LensFile().string(), &error), 0);
    EXPECT_EQ(error, "the record named " + c.why + ", so nothing was written: change it and save again");
    EXPECT_EQ(g_lensLibraryChanged, 1);
    EXPECT_EQ(tt::ReadFile(LensFile()), old);
  }
}

// A project file may carry any name: its lens comes into the library with
// each run of line ends made a blank, and the change is noted for the
// person.
TEST_F(LensLibraryTest, AProjectLensNameWithLineBreaksIsCleanedAndNoted) {
  vLens original;
  original.name = "Zoom\nlens";
  original.cameraName = "Cam\r\nA";
  vArchive out;
  original.Serialize(out);
  std::vector<std::string> notes;
  {
    // Has to exist before the record is read, since the notes are made while Serialize cleans the
    // names, and they are taken out before the block ends.
    vCleanedLibraryNames cleaned;
    vArchive in(out.Bytes());
    (new vLens())->Serialize(in);
    notes = cleaned.Take();
  }
  ASSERT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.First()->name, "Zoom lens");
  EXPECT_EQ(g_lenses.First()->cameraName, "Cam A");
  // The lens's note comes first, and the camera's note already quotes the cleaned lens name,
  // because MeetLibrary cleans in that order. The pair \r\n in the camera name becomes one blank,
  // not two.
  EXPECT_EQ(notes, (std::vector<std::string>{"the lens \"Zoom\\nlens\" is now \"Zoom lens\"",
                                             "the camera of the lens \"Zoom lens\" \"Cam\\r\\nA\" is now \"Cam A\""}));
  std::string error;
  ASSERT_EQ(WriteLensFile(LensFile().string(), &error), 1) << error;
  Empty();
  EXPECT_TRUE(ReadLines(tt::ReadFile(LensFile())).empty());
  ASSERT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.First()->name, "Zoom lens");
}

struct BadLine {
  const char* line;
  const char* why;  // part of the message
};

TEST_F(LensLibraryTest, ABadLineIsReportedAndNothingElseIsLost) {
  // The good line before the bad one ends in a fiducial, word 0, index 3, at (1.5, 2.5), so damage
  // to its last fields would show.
  const std::string first =
      "4 7 5 First 36 24 18 12 50 0 768 512 1 0 1 0 0 0 0 0 0 3 1.5 2.5\n";
  const std::string last = "4 7 4 Last 36 24 18 12 85 0 768 512 1 0 0 0 0 0 0 0\n";
  // The counts lie just outside their ranges: 8 table pairs where a lens holds 7, 9 fiducials
  // where it holds 8, and -1. The kind 70000 does not fit 16 bits, whose largest value is 32767. A
  // name length of 40 runs past the end of its line.
  const BadLine cases[] = {
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 8 0 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0",
       "distortion table count 8"},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 9 0 0 0 0 0", "fiducial count 9"},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 -1", "distortion table count -1"},
      {"4 7 40 Bad 36 24", "shorter than its length"},
      {"4 7 3 Bad 36 24 18 12 fifty 0 768 512 1 0 0 0 0 0 0 0", "focal length \"fifty\""},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512", "magnification is missing"},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0 extra", "after the last field"},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 0 70000 0 0 0 0", "kind \"70000\" is out of range"},
      {"4 7 3 Bad 36 24 18 12 50 0 768 512 1 0 0 0 nan 0 0 0", "k1 \"nan\""},
      {"four 7 3 Bad", "record tag \"four\""},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    // Also forgets the line kept from the case before, which the next save would otherwise write
    // again.
    EmptyLensLibrary();
    const std::string text = first + c.line + "\n" + last;
    const std::vector<std::string> problems = ReadLines(text);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("lens.dat line 2: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.why), std::string::npos) << problems[0];
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"First", "Last"}));
    EXPECT_EQ(g_lenses.First()->fiducials[0].x, 1.5);

    // Saving keeps the line the reader could not take, so a later fix of the
    // file by hand still finds it.
    ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
    const std::string saved = tt::ReadFile(LensFile());
    // Library lenses are written first and kept lines after them, so the bad line moves from
    // second to third place.
    EXPECT_EQ(saved, first + last + c.line + "\n");
    EmptyLensLibrary();
    // The kept line is still bad, so it is reported again, and still only once.
    EXPECT_EQ(ReadLines(saved).size(), 1u);
    EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"First", "Last"}));
  }
}

TEST_F(LensLibraryTest, ALineOfAnotherTagIsReportedAndKeptAndTheReadingGoesOn) {
  const std::string first = "4 7 5 First 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n";
  const std::string after = "4 7 5 After 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n";
  // Ends in a blank on purpose: a line that is not taken has to come back unchanged, its trailing
  // blank included.
  const std::string material = "5 1 4 Wall 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0.1 0 ";
  const std::vector<std::string> problems = ReadLines(first + "\n" + material + "\n0\n" + after);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].rfind("lens.dat line 3: ", 0), 0u) << problems[0];
  EXPECT_NE(problems[0].find("another kind (tag 5)"), std::string::npos) << problems[0];
  EXPECT_EQ(problems[1].rfind("lens.dat line 4: ", 0), 0u) << problems[1];
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"First", "After"}));
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  // The empty line is not kept. The two lines not taken follow the lenses in the order they had in
  // the file.
  EXPECT_EQ(tt::ReadFile(LensFile()), first + after + material + "\n0\n");
}

TEST_F(LensLibraryTest, ALensOfANameAlreadyReadIsNotAddedButKept) {
  const std::string twice = "4 7 5 Twice 36 24 18 12 51 0 768 512 1 0 0 0 0 0 0 0\n";
  // A repeated name is no problem to report: the first record wins with 50, and the one with 51
  // goes to the kept lines.
  EXPECT_TRUE(ReadLines("4 7 5 Twice 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n" + twice).empty());
  ASSERT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.First()->focalLength, 50.0);
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  EXPECT_NE(tt::ReadFile(LensFile()).find(twice), std::string::npos);

  // Nor is a lens whose name the library held before the file was read.
  EXPECT_TRUE(ReadLines(twice + "4 7 4 Once 36 24 18 12 51 0 768 512 1 0 0 0 0 0 0 0\n").empty());
  // Here the library is not emptied before the read, so the record with 51 meets the lens with 50
  // and stays out, while Once joins at the end.
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Twice", "Once"}));
  EXPECT_EQ(g_lenses.First()->focalLength, 50.0);
}

TEST_F(LensLibraryTest, AFileThatCannotBeReadLeavesTheLibraryAloneAndSaysWhy) {
  ReadLines("4 7 4 kept 36 24 18 12 50 0 768 512 1 16 35mm film camera 0 0 0 0 0 0\n");
  ASSERT_EQ(g_lenses.Count(), 1);
  // Reading the file above cleared the flag, so it is set again here. A read that fails must
  // return before the place where it is cleared.
  g_lensLibraryChanged = 1;
  std::filesystem::create_directory(dir / "folder.dat");
  for (const std::string& path : {(dir / "absent.dat").string(), (dir / "folder.dat").string()}) {
    SCOPED_TRACE(path);
    std::vector<std::string> problems;
    EXPECT_EQ(ReadLensFile(path, &problems), 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(path + ": ", 0), 0u) << problems[0];
    EXPECT_EQ(LibraryNames(), std::vector<std::string>{"kept"});
    EXPECT_EQ(g_lensLibraryChanged, 1);
  }
  // What the library held is what it writes.
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  // Found with blanks on both sides, the match is the lens's name as a field of its own.
  EXPECT_NE(tt::ReadFile(LensFile()).find(" kept "), std::string::npos);
}

TEST_F(LensLibraryTest, AFailedWriteLeavesTheOldFile) {
  tt::WriteFile(LensFile(), "old contents\n");
  (new vLens())->AddToList();
  std::filesystem::create_directory(dir / "folder.dat");
  // A folder cannot be replaced by a file, and the path tried next lies in a folder that does not
  // exist; neither try may create anything or touch lens.dat.
  EXPECT_EQ(WriteLensFile((dir / "folder.dat").string()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder.dat"));
  EXPECT_EQ(WriteLensFile((dir / "no folder" / "lens.dat").string()), 0);
  EXPECT_EQ(tt::ReadFile(LensFile()), "old contents\n");
  EXPECT_EQ(WriteLensFile(LensFile().string()), 1);
  // The save that works puts the library's lens, tag 4 and version 7, at the head of the file,
  // although the old contents were no lens record.
  EXPECT_EQ(tt::ReadFile(LensFile()).substr(0, 4), "4 7 ");
}

TEST_F(LensLibraryTest, AFileThatCouldNotBeReadIsNeverWrittenOverAndAWriteClearsTheChange) {
  // Past the size the reader takes (sparse: no disk is used), its records
  // start as any library's.
  const std::string record = "4 7 3 Old 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n";
  tt::WriteFile(LensFile(), record);
  // One byte more than 64 MiB: 64 x 1048576 + 1 = 67108865. Growing the file fills it with zero
  // bytes after the one good record.
  const std::uintmax_t large = (std::uintmax_t{64} << 20) + 1;
  std::filesystem::resize_file(LensFile(), large);
  std::vector<std::string> problems;
  EXPECT_EQ(ReadLensFile(LensFile().string(), &problems), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("too large"), std::string::npos) << problems[0];

  (new vLens())->AddToList();
  g_lensLibraryChanged = 1;
  // The refusal must come from the write itself, which looks at the file again: the failed read
  // above has left the library usable, with one lens in it.
  std::string error;
  EXPECT_EQ(WriteLensFile(LensFile().string(), &error), 0);
  EXPECT_TRUE(error.starts_with("it could not be read (it is too large")) << error;
  EXPECT_EQ(std::filesystem::file_size(LensFile()), large);
  EXPECT_EQ(g_lensLibraryChanged, 1);

  // Once it reads whole again, writing it takes the change with it.
  std::filesystem::resize_file(LensFile(), record.size());
  // The file has been cut back to its one record, so this read succeeds. It also clears the flag,
  // which is why the flag is set once more before the save.
  ASSERT_EQ(ReadLensFile(LensFile().string()), 1);
  auto* added = new vLens();  // a name of its own: a namesake would stay out of the list
  added->name = "Added";
  added->AddToList();
  g_lensLibraryChanged = 1;
  ASSERT_EQ(WriteLensFile(LensFile().string(), &error), 1) << error;
  EXPECT_EQ(g_lensLibraryChanged, 0);
  EXPECT_NE(tt::ReadFile(LensFile()).find(record), std::string::npos);
}

TEST_F(LensLibraryTest, WritingGoesThroughALinkAndKeepsPermissions) {
  const auto target = dir / "shared-lens.dat";
  tt::WriteFile(target, "old contents\n");
  // Reading and writing for the owner and reading for others, but nothing for the group: a new
  // file would hardly get this mix by default, so finding it afterwards shows that it was carried
  // over.
  const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::others_read;
  std::filesystem::permissions(target, mode);
  // The target is a relative name, which counts from the folder of the link and not from the
  // working folder.
  std::filesystem::create_symlink("shared-lens.dat", LensFile());
  (new vLens())->AddToList();
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  // Had the save put its new file in the place of the link, the target would still hold the old
  // contents.
  EXPECT_TRUE(std::filesystem::is_symlink(LensFile()));
  EXPECT_EQ(tt::ReadFile(target).substr(0, 4), "4 7 ");
  EXPECT_EQ(std::filesystem::status(target).permissions(), mode);
}

TEST_F(LensLibraryTest, ShippedLibrariesReadCleanlyAndLensFileWritesBackUnchanged) {
  const std::filesystem::path data = tt::SourceDir() / "data";
  std::vector<std::string> problems;
  // Cameras and lenses report into one list, so the check for an empty list covers both files.
  ASSERT_EQ(ReadCameraFile((data / "camera.dat").string(), &problems), 1);
  ASSERT_EQ(ReadLensFile((data / "lens.dat").string(), &problems), 1);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(g_cameras.Count(), 5);
  EXPECT_GE(g_lenses.Count(), 5);
  int digital = 0;
  for (vCamera* camera : g_cameras) {
    digital += camera->digital;
    // A sensor's shape is its picture's: a slip in either number shows here.
    if (camera->digital == 1) {
      // Both ratios are width to height. A frame of 36 x 24 with a picture of 3000 x 2000 gives
      // 1.5 / 1.5 = 1; the limit of 0.02 leaves room for rounded sensor sizes.
      const double sensor = camera->filmWidth / camera->filmHeight;
      const double picture = static_cast<double>(camera->imageWidth) / camera->imageHeight;
      EXPECT_NEAR(sensor / picture, 1.0, 0.02) << camera->name;
    }
    EXPECT_DOUBLE_EQ(camera->filmCentreX * 2, camera->filmWidth) << camera->name;
    EXPECT_DOUBLE_EQ(camera->filmCentreY * 2, camera->filmHeight) << camera->name;
  }
  EXPECT_GT(digital, 0);
  // Every shipped lens belongs to a shipped camera and shares its frame.
  for (vLens* lens : g_lenses) {
    vCamera* body = nullptr;
    for (vCamera* camera : g_cameras) {
      if (camera->name == lens->cameraName) body = camera;
    }
    ASSERT_NE(body, nullptr) << lens->name;
    EXPECT_EQ(body->filmWidth, lens->filmWidth) << lens->name;
    EXPECT_EQ(body->imageWidth, lens->imageWidth) << lens->name;
  }
  ASSERT_EQ(WriteLensFile(LensFile().string()), 1);
  // Equal bytes mean that the shipped file must be kept in the form WriteText gives: the current
  // version, six digits, and no fields or blanks beyond it.
  EXPECT_EQ(tt::ReadFile(LensFile()), tt::ReadFile(data / "lens.dat"));
}

// Null when the library has no lens of that name; the child processes below turn that into an exit
// code.
vLens* LensNamed(const std::string& name) {
  for (vLens* lens : g_lenses) {
    if (lens->name == name) return lens;
  }
  return nullptr;
}

// The library owns the lens afterwards, so the name must be new to it: a namesake would keep the
// lens out of the list, and nothing would delete it.
vLens* AddLens(const std::string& name, double focalLength) {
  auto* lens = new vLens();
  lens->name = name;
  lens->focalLength = focalLength;
  lens->AddToList();
  return lens;
}

// Two running programs with one lens.dat: each adds and deletes lenses and
// saves in turn, the second program in a process of its own that reads the
// file as a program starting then would; neither save loses the other's work.
TEST_F(LensLibraryTest, TwoProgramsSavingOneFileKeepBothSidesWork) {
  const std::string path = LensFile().string();
  ReadLines("4 7 5 First 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n"
            "4 7 6 Second 36 24 18 12 85 0 768 512 1 0 0 0 0 0 0 0\n");
  // Exit codes of the child process, so that the parent can tell which step failed there.
  enum { kDone = 0, kNotRead = 1, kNotThere = 2, kNotWritten = 3 };
  // Runs one session of the second program: empty the library, read the file, apply the change,
  // save. The child's memory is its own, so its lenses never appear in this process and only the
  // file connects the two.
  const auto otherProgram = [&](const std::function<int()>& change) {
    return tt::RunInChildProcess([&] {
      EmptyLensLibrary();
      if (ReadLensFile(path) != 1) return int{kNotRead};
      if (const int result = change(); result != kDone) return result;
      return WriteLensFile(path) == 1 ? int{kDone} : int{kNotWritten};
    });
  };
  const tt::ChildEnd first = otherProgram([] {
    vLens* lens = LensNamed("First");
    if (!lens) return int{kNotThere};
    delete lens;
    AddLens("From B", 35.0);
    return int{kDone};
  });
  ASSERT_EQ(first.signal, 0);
  ASSERT_EQ(first.code, kDone);
  // The file now holds Second and From B, while this library still holds First and Second. After
  // this deletion and the new lens, the save must neither bring First back nor drop From B.
  delete LensNamed("Second");
  AddLens("From A", 24.0);
  std::string error;
  ASSERT_EQ(WriteLensFile(path, &error), 1) << error;

  // The other program edits the lens this one added; this one adds another.
  const tt::ChildEnd second = otherProgram([] {
    vLens* lens = LensNamed("From A");
    if (!lens) return int{kNotThere};
    // This process still has 24 for the lens and has not changed it since its own save, so its
    // next save has to leave the 28 from the file alone.
    lens->focalLength = 28.0;
    return int{kDone};
  });
  ASSERT_EQ(second.signal, 0);
  ASSERT_EQ(second.code, kDone);
  AddLens("Third", 100.0);
  ASSERT_EQ(WriteLensFile(path, &error), 1) << error;

  EmptyLensLibrary();
  EXPECT_TRUE(ReadLines(tt::ReadFile(LensFile())).empty());
  // The lenses of the saving program come first in its own order, and what only the file held,
  // From B, follows them.
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"From A", "Third", "From B"}));
  EXPECT_EQ(LensNamed("From A")->focalLength, 28.0);
}

// A link to nothing names a missing file: the read says so, and a save makes
// the file at the link's target, which keeps the link the person set up.
TEST_F(LensLibraryTest, ALinkToNothingIsAMissingFileThatASaveMakesAtItsTarget) {
  // The folder of the target exists and only the file in it is missing, so a save can make the
  // file there.
  std::filesystem::create_directory(dir / "shared");
  std::filesystem::create_symlink("shared/lens.dat", LensFile());
  std::vector<std::string> problems;
  EXPECT_EQ(ReadLensFile(LensFile().string(), &problems), 0);
  EXPECT_EQ(problems, std::vector<std::string>{LensFile().string() + ": there is no such file"});
  EXPECT_EQ(WhyLibraryFileIsKept(LensFile().string()), "");
  AddLens("Made", 50.0);
  std::string error;
  ASSERT_EQ(WriteLensFile(LensFile().string(), &error), 1) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(LensFile()));
  // The eleven characters are tag 4, version 7, name length 4 and the name Made, each with its
  // blank.
  EXPECT_EQ(tt::ReadFile(dir / "shared" / "lens.dat").substr(0, 11), "4 7 4 Made ");
}

TEST_F(LensLibraryTest, ASaveThatMayNotWriteTheFileSaysWhyAndKeepsTheChange) {
  const std::string old = "4 7 3 Old 36 24 18 12 50 0 768 512 1 0 0 0 0 0 0 0\n";
  ReadLines(old);
  namespace fs = std::filesystem;
  // Made read-only only after ReadLines, which has to write the file first.
  fs::permissions(LensFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  tt::WriteFile(dir / "Tessary", "");
  AddLens("New", 50.0);
  g_lensLibraryChanged = 1;
  // The first path is the read-only file itself. The second treats the plain file Tessary as a
  // folder, so the save fails before there is any lens.dat to open.
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {LensFile(), "permission denied"},
      {dir / "Tessary" / "lens.dat", "a file is in the place of one of its folders"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    std::string error;
    EXPECT_EQ(WriteLensFile(path.string(), &error), 0);
    EXPECT_EQ(error, reason);
    EXPECT_EQ(g_lensLibraryChanged, 1);
  }
  EXPECT_EQ(tt::ReadFile(LensFile()), old);
}

// The version-7 project record, laid out by hand.
std::string FilledRecordBytes() {
  // The lens is the one FillLens makes, with a date added. The field order must stay that of
  // vLens::Serialize, since the round trip test compares every byte.
  tt::ByteBuilder b;
  b.U16(7).Text("Test lens 24 mm");
  for (double v : {36.0, 24.0, 18.1, 11.9, 24.5}) b.F64(v);
  b.I32(1).I32(3000).I32(2000).F64(1.5).Text("My camera 2");
  // The fiducial count 8, then the date as a 32-bit 0 and the days 40000.5, then the kind.
  b.I32(8).I32(0).F64(40000.5).I16(2);
  b.F64(1.5e-4).F64(-2.5e-7).F64(1e-9);
  b.I32(2).F64(0.0).F64(0.0).F64(3.0).F64(0.0125);
  // An archive record carries all eight places, so the unset ones appear as zeros; at 2 + 2 + 8 +
  // 8 bytes each they take 160 bytes.
  const double fx[8] = {-18, 18, 0, 0.25, 0, 0, 0, 0};
  const double fy[8] = {-12, -12, 0, 0.5, 0, 0, 0, 0};
  const int16_t fi[8] = {0, 1, 0, 3, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) b.U16(0).I16(fi[i]).F64(fx[i]).F64(fy[i]);
  return b.Bytes();
}

TEST_F(LensLibraryTest, ProjectRecordRoundTripsAndJoinsTheLibrary) {
  vLens original;
  FillLens(original);
  original.calibrationDate = {0, 40000.5};
  vArchive out;
  original.Serialize(out);
  EXPECT_EQ(out.BytesAsString(), FilledRecordBytes());

  // Made with new because the library takes it. The lens named again further down can live on the
  // stack, since its namesake keeps it outside.
  vLens* read = new vLens();
  vArchive in = vArchive::FromString(FilledRecordBytes());
  read->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  ExpectSameRecord(*read, original);
  EXPECT_EQ(read->calibrationDate, (vDateTime{0, 40000.5}));
  EXPECT_EQ(g_lenses.First(), read);
  EXPECT_EQ(read->libraryFlag, 0);
  // A new lens has index 0, which the record does not change, so AddToList gives it the next
  // number, 0, and moves the counter on to 1.
  EXPECT_EQ(read->index, 0);
  EXPECT_EQ(g_lensIndexCounter, 1);

  // The same record again finds its namesake and stays outside the library.
  vLens again;
  vArchive in2 = vArchive::FromString(FilledRecordBytes());
  again.Serialize(in2);
  EXPECT_EQ(again.libraryFlag, 1);
  EXPECT_EQ(g_lenses.Count(), 1);
}

TEST_F(LensLibraryTest, OlderProjectRecordsRead) {
  struct Case {
    uint16_t version;
    std::string bytes;
    int32_t digital;
    std::string cameraName;
    int16_t kind;
    double k1;
    double dateDays;
    int16_t fiducialIndex;
  };
  // The part that all versions share: version, name, four film values and the focal length 28.
  // Each case adds what its version holds after that.
  auto head = [](uint16_t version) {
    tt::ByteBuilder b;
    b.U16(version).Text("Old");
    for (double v : {35.0, 23.0, 17.5, 11.5, 28.0}) b.F64(v);
    return b;
  };
  std::vector<Case> cases;
  // A version 0 record keeps the camera name that a new lens has, whereas the text reader clears
  // it.
  cases.push_back({0, head(0).Bytes(), 0, "35mm film camera", 0, 0.0, 2.0, 0});
  cases.push_back({1, head(1).I16(4).I32(640).I32(480).F64(1.0).Text("Cam").Bytes(), 1, "Cam", 0,
                   0.0, 2.0, 0});
  // Version 3 in order: digital word 0, picture, magnification, camera, fiducial count 1, kind 5,
  // table count 1 with the pair 0 0, and then the fiducial with word 0, index 6, x 1 and y 2.
  cases.push_back({3,
                   head(3).I16(0).I32(640).I32(480).F64(1.0).Text("Cam").I32(1).I16(5).I32(1)
                       .F64(0.0).F64(0.0).U16(0).I16(6).F64(1.0).F64(2.0).Bytes(),
                   0, "Cam", 5, 0.0, 2.0, 6});
  cases.push_back({5,
                   head(5).I16(1).I32(640).I32(480).F64(1.0).Text("Cam").I32(0).I16(5)
                       .F64(0.002).F64(0.0).F64(0.0).I32(0).Bytes(),
                   1, "Cam", 5, 0.002, 2.0, 0});
  cases.push_back({6,
                   head(6).I16(1).I32(640).I32(480).F64(1.0).Text("Cam").I32(0).I32(0).F64(39000.0)
                       .I16(5).F64(0.002).F64(0.0).F64(0.0).I32(0).Bytes(),
                   1, "Cam", 5, 0.002, 39000.0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EmptyLensLibrary();
    vLens* lens = new vLens();
    vArchive in = vArchive::FromString(c.bytes);
    lens->Serialize(in);
    // Nothing may be left over: a field read with the wrong width or under the wrong version would
    // show here even if the values happened to agree.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(lens->focalLength, 28.0);
    EXPECT_EQ(lens->filmCentreY, 11.5);
    EXPECT_EQ(lens->digital, c.digital);
    EXPECT_EQ(lens->cameraName, c.cameraName);
    EXPECT_EQ(lens->kind, c.kind);
    EXPECT_EQ(lens->k1, c.k1);
    EXPECT_EQ(lens->calibrationDate.days, c.dateDays);
    EXPECT_EQ(lens->fiducials[0].index, c.fiducialIndex);
    EXPECT_EQ(lens->imageWidth, c.version == 0 ? 768 : 640);
    EXPECT_TRUE(g_lenses.Contains(lens));
  }
}

TEST_F(LensLibraryTest, ProjectRecordCountsBeyondTheLensAreErrors) {
  std::string tooManyFiducials = FilledRecordBytes();
  // The fiducial count follows the camera name.
  const std::size_t fiducialAt = tooManyFiducials.find("My camera 2") + 11;
  // The count is stored with its lowest byte first, so changing one byte turns 8 into 9.
  tooManyFiducials[fiducialAt] = 9;
  std::string tooLongTable = FilledRecordBytes();
  // Steps over the fiducial count (4 bytes), the date (4 + 8), the kind (2) and three coefficients
  // (24). The assertion on the next line checks that the offset really lands on the table count of
  // 2.
  const std::size_t tableAt = fiducialAt + 4 + 12 + 2 + 24;
  ASSERT_EQ(tooLongTable[tableAt], 2);
  tooLongTable[tableAt] = 8;
  std::string negativeTable = FilledRecordBytes();
  // Four bytes of 0xFF are -1 as a 32-bit number.
  for (int i = 0; i < 4; ++i) negativeTable[tableAt + i] = static_cast<char>(0xFF);
  // The fiducials alone take 160 bytes, so the first 100 cannot hold a whole record.
  const std::string truncated = FilledRecordBytes().substr(0, 100);

  for (const std::string& bytes : {tooManyFiducials, tooLongTable, negativeTable, truncated}) {
    vLens lens;
    vArchive in = vArchive::FromString(bytes);
    EXPECT_THROW(lens.Serialize(in), vArchiveError);
    // The error comes before MeetLibrary, so the lens is never offered to the library and its
    // destructor has no entry to count as lost.
    EXPECT_TRUE(g_lenses.IsEmpty());
  }
  // A partly read lens that is thrown away does not count as a library change.
  EXPECT_EQ(g_lensLibraryChanged, 0);
}

TEST_F(LensLibraryTest, MergeByName) {
  vLens* first = new vLens();
  first->name = "A";
  first->AddToList();
  vLens* second = new vLens();
  second->name = "B";
  second->AddToList();
  vLens* fromFile = new vLens();
  fromFile->name = "C";
  fromFile->index = -1;
  fromFile->AddToList();
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"A", "B", "C"}));
  // Only lenses with an index of 0 or more are numbered: A and B get 0 and 1, C keeps its -1, and
  // the counter stops at 2.
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(fromFile->index, -1);
  EXPECT_EQ(g_lensIndexCounter, 2);

  struct Case {
    double focalOffset;
    int32_t flag;
  };
  // The length tolerance is 0.001, so an offset of 0.0005 counts as equal (flag 1) and 0.002 as
  // another calibration (flag 2). Neither copy joins the list, which stays at three.
  for (const Case& c : {Case{0.0005, 1}, Case{0.002, 2}}) {
    vLens copy;
    copy.name = "A";
    copy.focalLength = first->focalLength + c.focalOffset;
    copy.AddToList();
    EXPECT_EQ(copy.libraryFlag, c.flag);
    EXPECT_EQ(copy.index, -1);
    EXPECT_EQ(g_lenses.Count(), 3);
  }
  // Names compare exactly.
  vLens* other = new vLens();
  other->name = "a";
  other->AddToList();
  EXPECT_EQ(g_lenses.Count(), 4);
}

TEST_F(LensLibraryTest, SameCalibrationTolerances) {
  struct Case {
    const char* what;
    void (*change)(vLens&);
    int16_t same;
  };
  // Each row changes one thing that is compared, on either side of its limit: 0.001 for lengths
  // and 1e-7 for coefficients. The last row changes four fields that must not matter.
  const Case cases[] = {
      {"identical", [](vLens&) {}, 1},
      {"focal 0.0005", [](vLens& l) { l.focalLength += 0.0005; }, 1},
      {"focal 0.002", [](vLens& l) { l.focalLength += 0.002; }, 0},
      {"film width 0.002", [](vLens& l) { l.filmWidth -= 0.002; }, 0},
      {"film height 0.002", [](vLens& l) { l.filmHeight += 0.002; }, 0},
      {"k1 5e-8", [](vLens& l) { l.k1 += 5e-8; }, 1},
      {"k1 2e-7", [](vLens& l) { l.k1 += 2e-7; }, 0},
      {"k2 2e-7", [](vLens& l) { l.k2 -= 2e-7; }, 0},
      {"k3 2e-7", [](vLens& l) { l.k3 += 2e-7; }, 0},
      {"kind", [](vLens& l) { l.kind = 1; }, 0},
      {"film centre, picture and date are not compared",
       [](vLens& l) {
         l.filmCentreX = 3.0;
         l.imageWidth = 10;
         l.calibrationDate.days = 5.0;
         l.cameraName = "x";
       },
       1},
  };
  vLens base;
  base.k1 = 1e-4;
  base.k2 = -1e-6;
  for (const Case& c : cases) {
    // A fresh copy for every row, so changes do not add up. Asking both ways round shows that the
    // order of the two lenses makes no difference.
    vLens changed(base);
    c.change(changed);
    EXPECT_EQ(base.IsSameCalibration(changed), c.same) << c.what;
    EXPECT_EQ(changed.IsSameCalibration(base), c.same) << c.what;
  }
}

TEST_F(LensLibraryTest, CopyAndAssignLeaveFiducialsAndAccumulators) {
  vLens source;
  FillLens(source);
  // The index goes along with a copy even though the copy is no library entry, whereas assigned
  // and the gradients do not.
  source.index = 4;
  source.focalGradient = 1.0;
  source.k1Gradient = 2.0;
  source.assigned = 1;
  source.calibrationDate = {0, 41000.0};

  vLens copy(source);
  EXPECT_EQ(copy.name, source.name);
  EXPECT_EQ(copy.filmCentreX, 18.1);
  EXPECT_EQ(copy.cameraName, "My camera 2");
  EXPECT_EQ(copy.k2, source.k2);
  EXPECT_EQ(copy.tableValues, source.tableValues);
  EXPECT_EQ(copy.calibrationDate, source.calibrationDate);
  EXPECT_EQ(copy.index, 4);
  EXPECT_EQ(copy.libraryFlag, 1);
  EXPECT_EQ(copy.assigned, 0);
  EXPECT_EQ(copy.focalGradient, 0.0);
  EXPECT_TRUE(copy.fiducials[1].IsUnset());

  vLens target;
  // Set in the target but not in the source: Assign must leave it, and must not bring the source's
  // place 0 at (-18, -12) either.
  target.fiducials[2].SetXY(4.0, 5.0);
  target.spareGradient = 3.0;
  target.Assign(source);
  EXPECT_EQ(target.name, source.name);
  EXPECT_EQ(target.focalLength, 24.5);
  EXPECT_EQ(target.kind, 2);
  EXPECT_EQ(target.assigned, 1);
  EXPECT_EQ(target.libraryFlag, 1);
  EXPECT_EQ(target.spareGradient, 0.0);
  EXPECT_EQ(target.fiducials[2].x, 4.0);
  EXPECT_TRUE(target.fiducials[0].IsUnset());

  // A camera's Assign takes everything but the name.
  vCamera body;
  body.Assign(source);
  EXPECT_EQ(body.name, "35mm film camera");
  EXPECT_EQ(body.imageWidth, 3000);
  EXPECT_EQ(body.filmCentreY, 11.9);
}

TEST_F(LensLibraryTest, ClearCalibrationKeepsRadiiAndCount) {
  vLens lens;
  lens.k1 = lens.k2 = lens.k3 = 1.0;
  lens.calibrationDate = {0, 40000.0};
  lens.tableCount = 7;
  lens.tableValues.fill(9.0);
  lens.ClearCalibration();
  EXPECT_EQ(lens.k1 + lens.k2 + lens.k3, 0.0);
  EXPECT_EQ(lens.calibrationDate, (vDateTime{0, 2.0}));
  EXPECT_EQ(lens.tableCount, 7);
  // Six values are cleared, as many as BuildDistortionTable fills, so the seventh keeps its 9.
  EXPECT_EQ(lens.tableValues, (std::array<double, 7>{0, 0, 0, 0, 0, 0, 9.0}));
  EXPECT_EQ(lens.tableRadii[6], 6.0);
}

TEST_F(LensLibraryTest, DistortionTableOfA35mmFrame) {
  vLens lens;
  lens.k1 = 1e-3;
  lens.k2 = -2e-6;
  lens.tableValues[6] = 7.0;
  // Half the 36 x 24 diagonal is sqrt(468) = 21.6333; the six radii are
  // sqrt(13) i, so the displacement k1 r^2 + k2 r^4 is 0.013 i^2 - 0.000338 i^4.
  EXPECT_NEAR(lens.BuildDistortionTable(), 5.0 * std::sqrt(13.0), 1e-12);
  EXPECT_NEAR(lens.BuildDistortionTable(), 18.0278, 5e-5);
  EXPECT_EQ(lens.tableCount, 6);
  // The exact radii are 0, 3.606, 7.211, 10.817, 14.422 and 18.028, cut down to whole millimetres.
  // The displacements below use the exact ones: for i = 1 that is 0.013 - 0.000338 = 0.012662.
  const double radii[6] = {0, 3, 7, 10, 14, 18};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(lens.tableRadii[static_cast<std::size_t>(i)], radii[i]) << i;
    EXPECT_NEAR(lens.tableValues[static_cast<std::size_t>(i)], 0.013 * i * i - 0.000338 * i * i * i * i,
                1e-15)
        << i;
  }
  // The seventh entry lies beyond the six that are built, so it keeps what it had.
  EXPECT_EQ(lens.tableValues[6], 7.0);
  EXPECT_EQ(lens.tableRadii[6], 6.0);
}

// Counts the notices, so a test can tell one from none or several.
class RecordingSink : public vCameraDataSink {
 public:
  void CamerasChanged() override { ++calls; }
  int calls = 0;
};

class LensWithPhotosTest : public LensLibraryTest {
 protected:
  // The photos go before the libraries they point into.
  void TearDown() override {
    project.Reset();
    LensLibraryTest::TearDown();
  }

  // The photo gets no camera of its own, only a lens. The tests do not delete it; resetting the
  // project in TearDown lets it go.
  vPhoto* NewPhoto(vLens* lens) { return new vPhoto("photo.jpg", nullptr, lens, 0); }
  vProject project;
};

TEST_F(LensWithPhotosTest, DeletingALibraryLensUnbindsItsPhotos) {
  vCamera* body = new vCamera();
  body->name = "Body";
  g_cameras.AddTail(body);
  vLens* lens = new vLens();
  lens->cameraName = "Body";
  lens->AddToList();
  vLens* otherLens = new vLens();
  otherLens->name = "Other";
  otherLens->AddToList();
  vPhoto* a = NewPhoto(lens);
  vPhoto* b = NewPhoto(lens);
  vPhoto* c = NewPhoto(otherLens);
  // No camera was passed to the photo: it got the library camera whose name the lens carries as
  // cameraName.
  ASSERT_EQ(a->camera, body);
  project.defaultLens = lens;
  RecordingSink sink;
  InstallCameraDataSink(&sink);

  delete lens;
  // Taken out before the sink goes out of scope and before TearDown deletes the remaining lenses,
  // whose destructors would call it again.
  InstallCameraDataSink(nullptr);
  EXPECT_EQ(a->lens, nullptr);
  EXPECT_EQ(b->lens, nullptr);
  EXPECT_EQ(a->camera, body);
  EXPECT_EQ(b->camera, body);
  EXPECT_EQ(c->lens, otherLens);
  EXPECT_EQ(project.defaultLens, nullptr);
  EXPECT_EQ(LibraryNames(), (std::vector<std::string>{"Other"}));
  EXPECT_EQ(g_lensLibraryChanged, 1);
  // One deleted lens gives one notice, however many photos it was bound to.
  EXPECT_EQ(sink.calls, 1);

  // A lens that was only a copy of a library lens is no library change.
  g_lensLibraryChanged = 0;
  // The copy is flagged kSameAsLibrary and was never in the list, so its destructor finds nothing
  // to report as changed.
  delete new vLens(*otherLens);
  EXPECT_EQ(g_lensLibraryChanged, 0);
}

TEST_F(LensWithPhotosTest, AverageFocalLengthOfThePhotosThatHaveOne) {
  vLens* lens = new vLens();
  lens->AddToList();
  vLens* otherLens = new vLens();
  otherLens->name = "Other";
  otherLens->AddToList();
  vPhoto* a = NewPhoto(lens);
  vPhoto* b = NewPhoto(lens);
  vPhoto* c = NewPhoto(otherLens);
  // With no photo in a focal state there is nothing to average: the result is -1, and the 42 set
  // below must stay.
  for (vPhoto* photo : {a, b, c}) photo->focalState = 0;
  lens->focalLength = 42.0;
  EXPECT_EQ(lens->AverageFocalLength(), -1.0);
  EXPECT_EQ(lens->focalLength, 42.0);

  a->focalLength = 30.0;
  a->focalState = 2;
  b->focalLength = 100.0;  // no focal state: not counted
  c->focalLength = 70.0;   // another lens
  c->focalState = 2;
  vPhoto* d = NewPhoto(lens);
  d->focalLength = 40.0;
  d->focalState = 3;
  // Only a and d count: (30 + 40) / 2 = 35. Taking in b as well would give 56.67.
  EXPECT_EQ(lens->AverageFocalLength(), 35.0);
  EXPECT_EQ(lens->focalLength, 35.0);
}

}  // namespace

}  // namespace lens_test
