// The material library: material.dat records and files, registering under a
// name, the project file record, the texture a material takes from the
// project's images, the faces it selects and the problems it reports for an
// export.

#include "model/library_material.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/rect2d.h"
#include "model/face.h"
#include "model/library_line.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "model/texture.h"
#include "platform/archive.h"
#include "platform/picture_file.h"
#include "testing/child_process.h"
#include "testing/library_lock_wait.h"
#include "testing/test_support.h"

namespace library_material_test {

namespace {

namespace tt = tsy::testing;

// A list host for the tests that counts the refill requests it gets. A test installs it with
// InstallMaterialListHost and compares the count before and after a change to the library.
class CountingListHost : public vMaterialListHost {
 public:
  void RefreshMaterialCombo() override { ++refreshes; }
  int refreshes = 0;
};

// Gives each test an empty library and a folder of its own. The library, the changed flag, the
// current material and the list host are globals, so what one test left there would leak into the
// next. Clean therefore runs in the constructor and again in the destructor, whose body runs while
// `project` and `host` still exist.
class LibraryMaterialTest : public ::testing::Test {
 protected:
  LibraryMaterialTest() { Clean(); }
  ~LibraryMaterialTest() override { Clean(); }

  // Puts the globals back to their starting state. The library is emptied first, while an
  // installed host is still in place, as a material going away may ask it for a refill; the host
  // pointer is dropped last, before the fixture's member `host` is destroyed.
  static void Clean() {
    EmptyMaterialLibrary();
    g_materialLibraryChanged = 0;
    g_currentMaterial = nullptr;
    InstallMaterialListHost(nullptr);
  }

  // A registered material with the colours given as grey levels.
  static vLibraryMaterial* Add(const std::string& name, double ambient, double diffuse,
                               double specular = 0.0) {
    // The colours are set before Register, because Register compares them with a namesake's. Give
    // a name the library doesn't hold yet: an equal namesake would keep its place and the material
    // made here would be in no list, so that emptying the library would not delete it.
    auto* m = new vLibraryMaterial(name);
    m->ambient.Set(ambient, ambient, ambient);
    m->diffuse.Set(diffuse, diffuse, diffuse);
    m->specular.Set(specular, specular, specular);
    m->Register();
    return m;
  }

  // The names in list order, so one comparison checks both which materials are there and where
  // they stand.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const vLibraryMaterial* m : g_materials) names.push_back(m->name);
    return names;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir / name;
    tt::WriteFile(path, bytes);
    return path.string();
  }

  // Saves a real picture of 40 by 20 pixels, all of one colour, and returns its path. The tests
  // cut textures of 20 by 10 from it: the part from 0.25 to 0.75 across and 0.5 to 1.0 up is half
  // of each side. The check is an EXPECT because an ASSERT can't stand in a function that returns
  // a value.
  std::string Picture(const std::string& name) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(0xFF336699);
    const std::string path = (dir / name).string();
    EXPECT_EQ(vPicture(image).SaveBmp(path), picture_code::kOk);
    return path;
  }

  tt::ScratchDir dir;
  vProject project;
  CountingListHost host;  // outlives the materials the fixture deletes
};

// Pins the record byte for byte. The 9 is the length of "Red brick", which lets a name contain
// blanks; ambient, diffuse and specular follow with three numbers each, then transparency 0 and
// shininess 0.5. The last 0 is the length of the empty texture name, so the blank after it stands
// directly before the line end.
TEST_F(LibraryMaterialTest, RecordIsOneLineWithLengthPrefixedNames) {
  vLibraryMaterial m("Red brick");
  m.ambient.Set(0.2, 0.1, 0.1);
  m.diffuse.Set(0.8, 0.3, 0.3);
  m.specular.Set(0.0, 0.0, 0.0);
  m.shininess = 0.5;
  m.emissive.Set(0.5, 0.5, 0.5);  // not kept in the library file
  m.option = 3;                    // nor this
  const std::string line = "5 1 9 Red brick 0.2 0.1 0.1 0.8 0.3 0.3 0 0 0 0 0.5 0 \n";
  std::ostringstream out;
  m.WriteText(out);
  EXPECT_EQ(out.str(), line);

  // `m` was never registered, so the library holds just the material that comes from the file, and
  // `m` stays free to be compared with it.
  ASSERT_TRUE(LoadMaterialLibrary(Write("material.dat", line)));
  ASSERT_EQ(g_materials.Count(), 1);
  const vLibraryMaterial* read = g_materials.First();
  EXPECT_EQ(read->name, "Red brick");
  EXPECT_TRUE(read->SameAs(m));
  EXPECT_EQ(read->ambient.r, 0.2);
  EXPECT_EQ(read->diffuse.g, 0.3);
  EXPECT_EQ(read->shininess, 0.5);
  EXPECT_EQ(read->transparency, 0.0);
  EXPECT_EQ(read->textureName, "");
  // The material was written with an emissive of 0.5 and comes back with 0, the default, since the
  // record has no place for it.
  EXPECT_EQ(read->emissive.r, 0.0);
  EXPECT_EQ(read->registerState, vLibraryMaterial::kAdded);
}

TEST_F(LibraryMaterialTest, NamesKeepTheirBlanksAndLengthsIgnoreTheStreamLocale) {
  // The blanks at both ends and the double one inside belong to the name. It is 21 bytes long, and
  // the texture name, with one blank, is 23; those are the two lengths expected in the record
  // below.
  vLibraryMaterial* m = Add(" Blue  painted steel ", 0.1, 0.2, 0.3);
  m->transparency = 0.25;
  m->textureName = "C:\\maps\\steel plate.jpg";
  Add("Plain", 1.0, 1.0);
  std::string path = (dir / "material.dat").string();
  ASSERT_TRUE(SaveMaterialLibrary(path));

  // Whatever locale a caller's stream has, the record stays the same.
  struct Grouping : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of a single digit, so that even a two-digit length would be split: through this
    // locale 21 would come out as "2.1" and 0.1 as "0,1". A record written so could not be read
    // back.
    std::string do_grouping() const override { return "\1"; }
  };
  std::ostringstream grouped;
  // The locale takes over the facet and deletes it, so the `new` needs no matching delete.
  grouped.imbue(std::locale(std::locale::classic(), new Grouping));
  m->WriteText(grouped);
  EXPECT_EQ(grouped.str(),
            "5 1 21  Blue  painted steel  0.1 0.1 0.1 0.2 0.2 0.2 0.3 0.3 0.3 0.25 0 23 "
            "C:\\maps\\steel plate.jpg\n");

  ASSERT_TRUE(LoadMaterialLibrary(path));
  EXPECT_EQ(Names(), (std::vector<std::string>{" Blue  painted steel ", "Plain"}));
  const vLibraryMaterial* read = g_materials.First();
  EXPECT_EQ(read->textureName, "C:\\maps\\steel plate.jpg");
  EXPECT_EQ(read->transparency, 0.25);
  EXPECT_EQ(read->specular.b, 0.3);
}

TEST_F(LibraryMaterialTest, ARepeatedNameInTheFileKeepsTheFirstAndLosesNoLine) {
  // The five records differ in just what the cases need. `equal` differs from `wall` in shininess
  // alone, which SameAs leaves out; `different` has a diffuse red of 0.7 in place of 0.5; `third`
  // has another ambient red as well.
  const std::string wall = "5 1 4 Wall 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0.1 0 \n";
  const std::string floor = "5 1 5 Floor 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 \n";
  // Equal colours: the first one stands for both, without a word.
  const std::string equal = "5 1 4 Wall 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0.9 0 \n";
  // Different colours: the first one stays, and the person hears of it.
  const std::string different = "5 1 4 Wall 0.5 0.5 0.5 0.7 0.5 0.5 0 0 0 0 0.9 0 \n";
  const std::string third = "5 1 4 Wall 0.1 0.5 0.5 0.7 0.5 0.5 0 0 0 0 0.9 0 \n";
  const struct {
    std::string file;
    std::vector<int> reportedLines;
  } cases[] = {
      {wall + floor + equal, {}},
      {wall + floor + different, {3}},
      {wall + different + floor + third + third, {2, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Write("material.dat", c.file);
    std::vector<std::string> problems;
    ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Wall", "Floor"}));
    EXPECT_EQ(g_materials.First()->diffuse.r, 0.5);
    // Tells the first record from `equal`, which has the same colours but a shininess of 0.9.
    EXPECT_EQ(g_materials.First()->shininess, 0.1);
    ASSERT_EQ(problems.size(), c.reportedLines.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_TRUE(problems[i].starts_with("material.dat line " + std::to_string(c.reportedLines[i]) +
                                          ": a material named \"Wall\" came earlier"))
          << problems[i];
    }
    // Saving writes every line back, and reading that finds the same.
    ASSERT_TRUE(SaveMaterialLibrary(path));
    // Counts the line ends of the saved file. The library holds two materials in each case, so the
    // count fits only if the records that were passed over are written too, the silently dropped
    // equal one included.
    std::size_t lines = 0;
    for (char ch : tt::ReadFile(path)) lines += ch == '\n' ? 1 : 0;
    EXPECT_EQ(lines, static_cast<std::size_t>(std::count(c.file.begin(), c.file.end(), '\n')));
    problems.clear();
    ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Wall", "Floor"}));
    EXPECT_EQ(g_materials.First()->diffuse.r, 0.5);
    EXPECT_EQ(problems.size(), c.reportedLines.size());
  }

  // Emptying the library has the main frame refill its list once.
  InstallMaterialListHost(&host);
  // The last case left Wall and Floor in the library, so a request for each deleted material would
  // make the count 2.
  EmptyMaterialLibrary();
  EXPECT_EQ(host.refreshes, 1);
}

// Both records named "Brick" have to survive a load and a save, although the library itself holds
// one of them. The saved file is searched for each line of the fixture together with its line end,
// in no particular order, because kept lines are written after the materials.
TEST_F(LibraryMaterialTest, TwoBricksOfOneNameAreBothKept) {
  const std::string fixture = tt::ReadFile(tt::FixturePath("damaged/material-dup-name.dat"));
  const std::string path = Write("material.dat", fixture);
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Brick", "White"}));
  EXPECT_EQ(g_materials.First()->diffuse.r, 0.7);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("material.dat line 3: a material named \"Brick\"")) << problems[0];
  ASSERT_TRUE(SaveMaterialLibrary(path));
  const std::string saved = tt::ReadFile(path);
  std::istringstream lines(fixture);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(saved.find(line + "\n"), std::string::npos) << line;
  }
}

TEST_F(LibraryMaterialTest, SameAsComparesThreeColoursWithinAHundredthAndTheTexture) {
  // Declared before the materials that point at them, so that both pictures are still there when
  // those materials are destroyed.
  vPhotoImage picture;
  vPhotoImage other;
  struct Case {
    const char* what;
    double diffuseRed;
    double emissive;
    double shininess;
    vPhotoImage* image;
    const char* textureName;
    bool same;
  };
  // Each row changes one thing against a material with a diffuse of 0.5 and no texture. A red of
  // 0.509 still counts as equal, while 0.51 and 0.49 do not, so the tolerance holds in both
  // directions. The pointer to a picture differs from having none even when both names are empty.
  const Case cases[] = {
      {"identical", 0.5, 0.0, 0.0, nullptr, "", true},
      {"0.009 apart", 0.509, 0.0, 0.0, nullptr, "", true},
      {"0.01 apart", 0.51, 0.0, 0.0, nullptr, "", false},
      {"0.01 below", 0.49, 0.0, 0.0, nullptr, "", false},
      {"emissive and shininess differ", 0.5, 0.7, 0.9, nullptr, "", true},
      {"another texture name", 0.5, 0.0, 0.0, nullptr, "b.jpg", false},
      {"a texture picture", 0.5, 0.0, 0.0, &picture, "", false},
  };
  for (const Case& c : cases) {
    vLibraryMaterial a("m");
    a.diffuse.Set(0.5, 0.5, 0.5);
    a.textureName = "";
    vLibraryMaterial b("m");
    b.diffuse.Set(c.diffuseRed, 0.5, 0.5);
    b.emissive.Set(c.emissive, 0.0, 0.0);
    b.shininess = c.shininess;
    // The row's shininess goes into the transparency as well, so the row with 0.9 shows that
    // SameAs ignores emissive, shininess and transparency together.
    b.transparency = c.shininess;
    b.textureImage = c.image;
    b.textureName = c.textureName;
    EXPECT_EQ(a.SameAs(b), c.same) << c.what;
    // Compared the other way round too, as Register may stand on either side of the comparison and
    // the answer must not depend on it.
    EXPECT_EQ(b.SameAs(a), c.same) << c.what;
  }
  // The same picture counts, whatever the names say.
  vLibraryMaterial a("m");
  vLibraryMaterial b("m");
  a.textureImage = b.textureImage = &other;
  a.textureName = "old.jpg";
  EXPECT_TRUE(a.SameAs(b));
}

// Takes Register through its three outcomes on one library: a new name, an equal namesake and a
// different one. The users of a replaced material are set to null and do not move over to the
// replacement; a caller that wants them to follow has to assign them itself.
TEST_F(LibraryMaterialTest, RegisterAddsKeepsOrReplacesAndTheReplacedOneLetsGoOfItsUsers) {
  InstallMaterialListHost(&host);
  vLibraryMaterial* wall = Add("Wall", 0.5, 0.5);
  Add("Floor", 0.2, 0.4);
  EXPECT_EQ(g_materials.Count(), 2);
  EXPECT_EQ(wall->registerState, vLibraryMaterial::kAdded);

  auto* object = new vObject("House");
  auto* face = new vFace();
  object->material = wall;
  face->material = wall;
  g_currentMaterial = wall;

  auto* equal = new vLibraryMaterial("Wall");
  equal->ambient.Set(0.5, 0.5, 0.5);
  equal->diffuse.Set(0.505, 0.5, 0.5);
  equal->specular.Set(0.0, 0.0, 0.0);
  // The diffuse red is 0.505 against 0.5, within the tolerance, so the library's own material
  // stays. The result 1 is also what the first material of an empty library would return as the
  // count, which is why registerState is what tells the two apart.
  EXPECT_EQ(equal->Register(), 1);
  EXPECT_EQ(equal->registerState, vLibraryMaterial::kSame);
  EXPECT_FALSE(g_materials.Contains(equal));
  delete equal;  // in no list: nobody loses anything
  EXPECT_EQ(face->material, wall);
  EXPECT_EQ(object->material, wall);

  // The number of requests so far, so that the check below counts those of the replacement alone.
  const int before = host.refreshes;
  auto* replacement = new vLibraryMaterial("Wall");
  replacement->diffuse.Set(0.9, 0.5, 0.5);
  // The count stays at 2: the old Wall leaves and the new one joins at the tail. That also changes
  // the order, from Wall, Floor to Floor, Wall. `wall` must not be used from here on.
  EXPECT_EQ(replacement->Register(), 2);
  EXPECT_EQ(replacement->registerState, vLibraryMaterial::kReplaced);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Floor", "Wall"}));
  EXPECT_EQ(g_materials.Tail()->item, replacement);
  EXPECT_EQ(face->material, nullptr);
  EXPECT_EQ(object->material, nullptr);
  EXPECT_EQ(g_currentMaterial, nullptr);
  EXPECT_EQ(host.refreshes, before + 1);

  // A new name goes to the tail; the count of the library is returned.
  auto* roof = new vLibraryMaterial("Roof");
  EXPECT_EQ(roof->Register(), 3);
}

// A load that fails must leave three things as they were: the materials, their identity (the same
// pointer, not an equal copy, since faces may point at it) and the changed flag.
TEST_F(LibraryMaterialTest, AFileThatCannotBeReadKeepsTheLibraryAndSaysWhy) {
  vLibraryMaterial* wall = Add("Wall", 0.5, 0.5);
  // Set so that a load which cleared it would be noticed; a load that succeeds sets it to 0.
  g_materialLibraryChanged = 1;
  std::filesystem::create_directory(dir / "folder.dat");
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "none.dat").string(), "there is no such file"},
      {(dir / "folder.dat").string(), "it is a folder"},
      {"/dev/null", "it is not a regular file (a device, a pipe or a socket)"}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    std::vector<std::string> problems;
    EXPECT_FALSE(LoadMaterialLibrary(path, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], path + ": " + reason);
    ASSERT_EQ(g_materials.Count(), 1);
    EXPECT_EQ(g_materials.First(), wall);
    EXPECT_EQ(g_materialLibraryChanged, 1);
  }
}

TEST_F(LibraryMaterialTest, BadRecordsAndRecordsOfAnotherKindAreReportedPassedOverAndKept) {
  g_materialLibraryChanged = 1;
  // The records that can be read, in file order. Joined with `bad` they are the exact file
  // expected after saving, with the materials first and the kept lines after them.
  const std::string good =
      "5 1 4 Wall 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0.1 0 \n"
      "5 1 4 Step 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 5 a.jpg\n"
      "5 1 4 Hall 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 \n";
  // Five different reasons to refuse a line: a letter O in place of a digit; a name length of 40
  // that runs past the end of the line; a texture length of 7 for the five bytes of "a.jpg"; text
  // after a texture name of length 0; and a tag other than 5.
  const std::string bad =
      "5 1 5 Floor 0.2 O.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 \n"
      "5 1 40 Roof 0.2 0.2 0.2\n"
      "5 1 4 Door 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 7 a.jpg\n"
      "5 1 4 Gate 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 extra\n"
      "6 0\n";
  const std::string file = "5 1 4 Wall 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0.1 0 \n"
                           "5 1 5 Floor 0.2 O.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 \n"
                           "5 1 40 Roof 0.2 0.2 0.2\n"
                           "\n"
                           "5 1 4 Door 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 7 a.jpg\n"
                           "5 1 4 Gate 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 extra\n"
                           "5 1 4 Step 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 5 a.jpg\n"
                           "6 0\n"
                           "5 1 4 Hall 0.2 0.2 0.2 0.4 0.4 0.4 0 0 0 0 0 0 \n";
  const std::string path = Write("material.dat", file);
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Wall", "Step", "Hall"}));
  EXPECT_EQ(g_materials.Head()->next->item->textureName, "a.jpg");
  const int lines[] = {2, 3, 5, 6, 8};
  ASSERT_EQ(problems.size(), std::size(lines));
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_TRUE(problems[i].starts_with("material.dat line " + std::to_string(lines[i]) + ": "))
        << problems[i];
  }
  // The report quotes the field it could not read, so that a person can find it in the file.
  EXPECT_NE(problems[0].find("O.2"), std::string::npos) << problems[0];
  EXPECT_NE(problems[4].find("another kind (tag 6)"), std::string::npos) << problems[4];
  EXPECT_EQ(g_materialLibraryChanged, 0);

  // Saving keeps the lines it could not read after the library, so a later
  // mend of the file by hand still finds them; reading again finds the same.
  ASSERT_TRUE(SaveMaterialLibrary(path));
  EXPECT_EQ(tt::ReadFile(path), good + bad);
  problems.clear();
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Wall", "Step", "Hall"}));
  EXPECT_EQ(problems.size(), std::size(lines));
}

// The fixture has a line of another kind as its second line. The materials behind it must still be
// read, and the line itself must still be in the file after a save.
TEST_F(LibraryMaterialTest, ALensLineInsideTheLibraryLosesNoMaterial) {
  const std::string path = Write(
      "material.dat", tt::ReadFile(tt::FixturePath("damaged/material-foreign-line.dat")));
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_EQ(g_materials.Count(), 11);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].starts_with("material.dat line 2: ")) << problems[0];

  ASSERT_TRUE(SaveMaterialLibrary(path));
  // Emptying also forgets the kept lines, so the report of the second load can come from nothing
  // but the saved file.
  EmptyMaterialLibrary();
  problems.clear();
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_EQ(g_materials.Count(), 11);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_NE(tt::ReadFile(path).find("4 7 3 Foo "), std::string::npos);
}

// Loads the library file in the data folder, checks that its values lie between 0 and 1, and saves
// it under a new name, where there is no old file to merge with. The bytes must match, so an edit
// by hand has to use the writer's own form: a 0.50 there would be read as 0.5 and written as 0.5,
// and the test would fail.
TEST_F(LibraryMaterialTest, TheShippedLibraryRoundTrips) {
  const std::filesystem::path shipped = tt::SourceDir() / "data" / "material.dat";
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(shipped.string(), &problems));
  // The message after a check is built when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(g_materials.Count(), 5);
  for (const vLibraryMaterial* m : g_materials) {
    for (const vColor* c : {&m->ambient, &m->diffuse, &m->specular}) {
      for (double v : {c->r, c->g, c->b}) EXPECT_TRUE(v >= 0.0 && v <= 1.0) << m->name;
    }
    EXPECT_TRUE(m->transparency >= 0.0 && m->transparency <= 1.0) << m->name;
    EXPECT_TRUE(m->shininess >= 0.0 && m->shininess <= 1.0) << m->name;
  }
  const std::string copy = (dir / "material.dat").string();
  ASSERT_TRUE(SaveMaterialLibrary(copy));
  EXPECT_EQ(tt::ReadFile(copy), tt::ReadFile(shipped));
}

// Tries two places that can't be written, then one that can. A refused save has to leave both the
// material's changed word and the library's flag set, as they are what gets the work offered for
// saving again; the save that succeeds clears both.
TEST_F(LibraryMaterialTest, ALibraryThatCannotBeWrittenIsReportedAndStaysChanged) {
  const std::string path = Write("material.dat", "5 1 3 Old 1 1 1 1 1 1 0 0 0 0 0 0 \n");
  const std::string old = tt::ReadFile(path);
  vLibraryMaterial* m = Add("New", 0.5, 0.5);
  m->changed = 1;
  g_materialLibraryChanged = 1;

  // A folder in the file's place.
  const std::string folder = (dir / "folder.dat").string();
  std::filesystem::create_directory(folder);
  std::string error;
  EXPECT_FALSE(SaveMaterialLibrary(folder, &error));
  EXPECT_EQ(error, "it is a folder");
  // Nothing was left inside the folder either, such as a half-written new file.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(tt::ReadFile(path), old);
  EXPECT_EQ(m->changed, 1);
  EXPECT_EQ(g_materialLibraryChanged, 1);

  // A folder that does not exist.
  EXPECT_FALSE(SaveMaterialLibrary((dir / "gone" / "material.dat").string(), &error));
  EXPECT_EQ(m->changed, 1);
  EXPECT_EQ(g_materialLibraryChanged, 1);

  // The file's record, which this library never read, stays after its own.
  EXPECT_TRUE(SaveMaterialLibrary(path, &error));
  EXPECT_EQ(tt::ReadFile(path), "5 1 3 New 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 \n" + old);
  EXPECT_EQ(m->changed, 0);
  EXPECT_EQ(g_materialLibraryChanged, 0);
}

// A save merges with what the file holds, so a file that can't be read whole must stop the save;
// otherwise its records would be lost. The test makes the file too large, checks that the save is
// refused directly and through a link, then cuts it back and saves.
TEST_F(LibraryMaterialTest, AFileThatCouldNotBeReadIsNeverSavedOver) {
  // Past the size the reader takes (sparse: no disk is used), its records
  // start as any library's.
  const std::string record = "5 1 3 Old 1 1 1 1 1 1 0 0 0 0 0 0 \n";
  const std::string path = Write("material.dat", record);
  const std::uintmax_t large = (std::uintmax_t{64} << 20) + 1;
  // Growing a file this way fills it with zero bytes behind the record. The size is 64 times
  // 1048576 plus 1, or 67108865 bytes.
  std::filesystem::resize_file(path, large);
  std::vector<std::string> problems;
  EXPECT_FALSE(LoadMaterialLibrary(path, &problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("too large"), std::string::npos) << problems[0];

  Add("New", 0.5, 0.5);
  g_materialLibraryChanged = 1;
  std::string error;
  EXPECT_FALSE(SaveMaterialLibrary(path, &error));
  EXPECT_TRUE(error.starts_with("it could not be read (it is too large")) << error;
  EXPECT_EQ(std::filesystem::file_size(path), large);
  // Reads back as many bytes as the record has, not the whole file, to see that its start is
  // unchanged.
  std::string head(record.size(), '\0');
  std::ifstream(path, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, record);
  EXPECT_EQ(g_materialLibraryChanged, 1);
  // Through a link to it, too.
  const std::string link = (dir / "link.dat").string();
  std::filesystem::create_symlink(path, link);
  EXPECT_FALSE(SaveMaterialLibrary(link, &error));

  // Once it reads whole again, it is the library's file as before.
  std::filesystem::resize_file(path, record.size());
  ASSERT_TRUE(LoadMaterialLibrary(path));
  // Added again because the load emptied the library, the earlier "New" included. "Old" has now
  // been read into the library and so comes first in the saved file; a record the library had not
  // read would follow its own materials.
  Add("New", 0.5, 0.5);
  EXPECT_TRUE(SaveMaterialLibrary(path, &error)) << error;
  EXPECT_EQ(tt::ReadFile(path), record + "5 1 3 New 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 \n");
}

// Saved as projects are: beside, then renamed over the target of a link,
// with the old file's permissions; nothing is left beside it.
TEST_F(LibraryMaterialTest, SavingWritesThroughALinkAndKeepsPermissions) {
  const std::string target = Write("shared-material.dat", "5 1 3 Old 1 1 1 1 1 1 0 0 0 0 0 0 \n");
  // Reading and writing for both owner and group. A newly created file commonly gets no group
  // write permission, so this mode shows that the old file's permissions are carried over.
  const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_write;
  std::filesystem::permissions(target, mode);
  const std::string link = (dir / "material.dat").string();
  std::filesystem::create_symlink(target, link);
  Add("New", 0.5, 0.5);
  ASSERT_TRUE(SaveMaterialLibrary(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(tt::ReadFile(target),
            "5 1 3 New 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 \n5 1 3 Old 1 1 1 1 1 1 0 0 0 0 0 0 \n");
  EXPECT_EQ(std::filesystem::status(target).permissions(), mode);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  // The target and the link: no temporary file or lock file remains in the folder.
  EXPECT_EQ(entries, 2);
}

// Returns null for a name the library doesn't hold. The first match is enough, since Register
// keeps one material to a name.
vLibraryMaterial* MaterialNamed(const std::string& name) {
  for (vLibraryMaterial* m : g_materials) {
    if (m->name == name) return m;
  }
  return nullptr;
}

// Two running programs with one material.dat: each adds, edits and deletes
// materials and saves in turn, the second program in a process of its own
// that reads the file as a program starting then would; neither save loses
// the other's work.
TEST_F(LibraryMaterialTest, TwoProgramsSavingOneFileKeepBothSidesWork) {
  const std::string path = Write("material.dat",
                                 "5 1 5 Brick 1 1 1 1 1 1 0 0 0 0 0 0 \n"
                                 "5 1 5 Glass 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 \n");
  ASSERT_TRUE(LoadMaterialLibrary(path));
  // The result of the child travels as its exit code, where a failed check inside it would not
  // reach this process. `int{...}` gives the returns of each lambda one type, which the deduction
  // of its return type needs.
  enum { kDone = 0, kNotRead = 1, kNotThere = 2, kNotWritten = 3 };
  // Loads the file, applies the change and saves, all in the child. The globals it alters are the
  // child's own, so this process keeps the library as it last read or saved it and doesn't see the
  // other side's edits before it saves.
  const auto otherProgram = [&](const std::function<int()>& change) {
    return tt::RunInChildProcess([&] {
      if (!LoadMaterialLibrary(path)) return int{kNotRead};
      if (const int result = change(); result != kDone) return result;
      return SaveMaterialLibrary(path) ? int{kDone} : int{kNotWritten};
    });
  };
  const tt::ChildEnd first = otherProgram([] {
    vLibraryMaterial* brick = MaterialNamed("Brick");
    if (!brick) return int{kNotThere};
    delete brick;
    Add("From B", 0.25, 0.25);
    return int{kDone};
  });
  // The signal is checked before the code, as the code of a child that was killed says nothing
  // about its work.
  ASSERT_EQ(first.signal, 0);
  ASSERT_EQ(first.code, kDone);
  // The file now holds Glass and From B, while this library still has Brick. After the save below
  // Brick is gone, because the other side deleted it and it is unchanged here; Glass is gone
  // because it was deleted here; From A and From B are both in the file.
  delete MaterialNamed("Glass");
  Add("From A", 0.75, 0.75);
  std::string error;
  ASSERT_TRUE(SaveMaterialLibrary(path, &error)) << error;

  // The other program changes the material this one added; this one adds
  // another.
  const tt::ChildEnd second = otherProgram([] {
    vLibraryMaterial* fromA = MaterialNamed("From A");
    if (!fromA) return int{kNotThere};
    // The material's changed word is not set here, yet the new colour is expected in the file: the
    // save does not rely on that word to find an edit.
    fromA->diffuse.Set(0.125, 0.125, 0.125);
    return int{kDone};
  });
  ASSERT_EQ(second.signal, 0);
  ASSERT_EQ(second.code, kDone);
  // In this library From A still has a diffuse of 0.75, as it was last saved. It was not edited
  // here since, so the other side's 0.125 must win when Third is saved.
  Add("Third", 0.5, 0.5);
  ASSERT_TRUE(SaveMaterialLibrary(path, &error)) << error;

  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"From A", "Third", "From B"}));
  EXPECT_EQ(MaterialNamed("From A")->diffuse.r, 0.125);
}

// A save refused while another program held material.dat leaves its
// changes pending; reading the file again (a new project) takes what the
// other program saved meanwhile but keeps every pending change over it: the
// very materials changed and added here, and the deletion.
TEST_F(LibraryMaterialTest, ReadingAgainUnderPendingChangesKeepsThemOverTheFile) {
  const std::string path = Write("material.dat",
                                 "5 1 5 Brick 1 1 1 1 1 1 0 0 0 0 0 0 \n"
                                 "5 1 5 Glass 0.5 0.5 0.5 0.5 0.5 0.5 0 0 0 0 0 0 \n"
                                 "5 1 5 Stone 0.25 0.25 0.25 0.25 0.25 0.25 0 0 0 0 0 0 \n"
                                 "5 1 4 Wood 0.75 0.75 0.75 0.75 0.75 0.75 0 0 0 0 0 0 \n");
  ASSERT_TRUE(LoadMaterialLibrary(path));
  // The pointer is kept to check later that the reread leaves this very material in place. The
  // three pending changes are one edit (Glass), one deletion (Stone) and one addition (Ours).
  vLibraryMaterial* glass = MaterialNamed("Glass");
  glass->diffuse.Set(0.125, 0.125, 0.125);
  delete MaterialNamed("Stone");
  g_currentMaterial = Add("Ours", 0.375, 0.375);
  g_materialLibraryChanged = 1;
  {
    // Saving takes the lock file beside the library, so a lock held by another process makes the
    // save fail. The wait for it is cut to 20 milliseconds to keep the test fast. Both are undone
    // at the end of the block, before the child below has to save.
    tt::LockHeldByAnotherProcess other(path + ".lock");
    ASSERT_TRUE(other.Holding());
    const tt::LibraryLockWaitOf shortWait(std::chrono::milliseconds(20));
    EXPECT_FALSE(SaveMaterialLibrary(path));
  }
  ASSERT_EQ(g_materialLibraryChanged, 1);
  // The other side changes Brick, which has no pending change here, and adds Theirs. An exit code
  // of 1 means the file was not read, 2 that it was not written.
  const tt::ChildEnd saved = tt::RunInChildProcess([&] {
    if (!LoadMaterialLibrary(path)) return 1;
    MaterialNamed("Brick")->diffuse.Set(0.0625, 0.0625, 0.0625);
    Add("Theirs", 0.875, 0.875);
    return SaveMaterialLibrary(path) ? 0 : 2;
  });
  ASSERT_EQ(saved.code, 0);

  ASSERT_TRUE(LoadMaterialLibraryUnderChanges(path));
  // The file's materials come first, in file order, then the ones kept from here. Stone is still
  // in the file at this point but stays out of the library, because its deletion is pending.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Brick", "Wood", "Theirs", "Glass", "Ours"}));
  EXPECT_EQ(MaterialNamed("Brick")->diffuse.r, 0.0625);
  // The same object and not a copy with equal values, so pointers held by faces, objects and
  // g_currentMaterial stay valid.
  EXPECT_EQ(MaterialNamed("Glass"), glass);
  EXPECT_EQ(glass->diffuse.r, 0.125);
  EXPECT_EQ(g_currentMaterial, MaterialNamed("Ours"));
  EXPECT_EQ(g_materialLibraryChanged, 1);

  // Written at last, the file holds both sides' work and not the deletion.
  ASSERT_TRUE(SaveMaterialLibrary(path));
  ASSERT_TRUE(LoadMaterialLibrary(path));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Brick", "Wood", "Theirs", "Glass", "Ours"}));
  EXPECT_EQ(MaterialNamed("Glass")->diffuse.r, 0.125);

  // With nothing pending it is a plain read.
  ASSERT_TRUE(LoadMaterialLibraryUnderChanges(path));
  EXPECT_EQ(g_materialLibraryChanged, 0);
}

// Every name material.dat can hold comes back as it was; a texture path
// with a line break (a picture's file may have one) is kept with a blank
// there, so that the record stays one line and reads back.
TEST_F(LibraryMaterialTest, EveryRecordTheLibraryWritesReadsBack) {
  // Names that would break a reader that splits at blanks or trims: blanks and tabs at the ends, a
  // name that looks like the start of a record, characters of several bytes in UTF-8, a very long
  // name and a single blank.
  const std::string names[] = {" lead and trail ", "\ttabs\t", "5 1 3", "Glas ä €", std::string(500, 'g'), " "};
  // One third has no finite decimal form, so the comparison of the two saved files at the end also
  // shows that its digits don't drift when they are read and written again.
  for (const std::string& name : names) Add(name, 0.25, 1.0 / 3.0)->textureName = name + " .bmp ";
  vPhotoImage picture;
  picture.SetPath("/pictures/two\nlines.bmp");
  Add("Framed", 0.5, 0.5)->textureImage = &picture;
  const std::string path = (dir / "material.dat").string();
  std::string error;
  ASSERT_TRUE(SaveMaterialLibrary(path, &error)) << error;
  const std::string text = tt::ReadFile(path);
  // The picture is a local of this test, so the material lets go of it before it is deleted. The
  // path is already in the saved file.
  for (vLibraryMaterial* m : g_materials) m->textureImage = nullptr;
  EmptyMaterialLibrary();
  std::vector<std::string> problems;
  ASSERT_TRUE(LoadMaterialLibrary(path, &problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  std::vector<std::string> expected(std::begin(names), std::end(names));
  expected.push_back("Framed");
  EXPECT_EQ(Names(), expected);
  for (const vLibraryMaterial* m : g_materials) {
    EXPECT_EQ(m->textureName, m->name == "Framed" ? "/pictures/two lines.bmp" : m->name + " .bmp ");
  }
  ASSERT_TRUE(SaveMaterialLibrary(path, &error)) << error;
  EXPECT_EQ(tt::ReadFile(path), text);
}

// A project's material name with a line break is made to fit, and the
// faces and objects that name it follow it.
TEST_F(LibraryMaterialTest, AProjectMaterialNameWithALineBreakIsCleanedAndItsUsersFollow) {
  // Not registered: it serves to write a project record with the raw name, line break included.
  vLibraryMaterial original("Glass\nPane");
  vArchive out;
  original.Serialize(out);
  std::vector<std::string> notes;
  {
    // Collects the renames made while it lives; Take hands them over as sentences for the user.
    // The block ends before the lookups below, so MaterialOfRecord has to find the old names
    // without it.
    vCleanedLibraryNames cleaned;
    vArchive in(out.Bytes());
    (new vLibraryMaterial())->Serialize(in);
    notes = cleaned.Take();
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"Glass Pane"});
  EXPECT_EQ(notes, std::vector<std::string>{"the material \"Glass\\nPane\" is now \"Glass Pane\""});
  EXPECT_EQ(MaterialOfRecord("Glass\nPane"), g_materials.First());
  // A break of two characters leads to the same material as the single one: both spellings are
  // cleaned to "Glass Pane".
  EXPECT_EQ(MaterialOfRecord("Glass\r\nPane"), g_materials.First());
}

// On POSIX systems a rename over a read-only file is a matter of the folder's permissions, so the
// rename alone would not refuse this save. The file's own permission has to count, and the flag
// stays set for a later save.
TEST_F(LibraryMaterialTest, AReadOnlyFileIsNotSavedOver) {
  const std::string old = "5 1 3 Old 1 1 1 1 1 1 0 0 0 0 0 0 \n";
  const std::string path = Write("material.dat", old);
  ASSERT_TRUE(LoadMaterialLibrary(path));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  Add("New", 0.5, 0.5);
  g_materialLibraryChanged = 1;
  std::string error;
  EXPECT_FALSE(SaveMaterialLibrary(path, &error));
  EXPECT_EQ(error, "permission denied");
  EXPECT_EQ(g_materialLibraryChanged, 1);
  EXPECT_EQ(tt::ReadFile(path), old);
}

TEST_F(LibraryMaterialTest, ProjectRecordCarriesTheTexturePathAndRegistersOnLoad) {
  vPhotoImage picture;
  picture.SetPath("C:\\maps\\wall.bmp");
  vLibraryMaterial m("Textured wall");
  m.ambient.Set(0.1, 0.2, 0.3);
  m.diffuse.Set(0.4, 0.5, 0.6);
  m.specular.Set(0.7, 0.8, 0.9);
  m.transparency = 0.125;
  m.shininess = 0.75;
  m.option = 0x1234;
  m.textureImage = &picture;
  // Differs from the picture's path on purpose. While a picture is bound, its path is what gets
  // written, and Serialize also stores it in textureName, as the check below shows.
  m.textureName = "stale.bmp";
  vArchive out;
  m.Serialize(out);
  EXPECT_EQ(m.textureName, "C:\\maps\\wall.bmp");
  // Version, name, eleven doubles, option, texture name.
  EXPECT_EQ(out.Bytes().size(), 2u + 14u + 11u * 8u + 2u + 17u);

  auto* read = new vLibraryMaterial();
  vArchive in(out.Bytes());
  read->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read->name, "Textured wall");
  EXPECT_EQ(read->specular.g, 0.8);
  EXPECT_EQ(read->transparency, 0.125);
  EXPECT_EQ(read->shininess, 0.75);
  EXPECT_EQ(read->option, 0x1234);
  EXPECT_EQ(read->textureName, "C:\\maps\\wall.bmp");
  // The record carries the path and not the picture; ResolveTextureImage looks for the picture
  // among the project images later.
  EXPECT_EQ(read->textureImage, nullptr);
  EXPECT_EQ(read->registerState, vLibraryMaterial::kAdded);
  EXPECT_EQ(g_materials.Count(), 1);

  // The same record again finds its equal in the library.
  vLibraryMaterial again;
  vArchive second(out.Bytes());
  again.Serialize(second);
  EXPECT_EQ(again.registerState, vLibraryMaterial::kSame);
  EXPECT_EQ(g_materials.Count(), 1);
}

// Builds an old record by hand: the last field is a word of two bytes where version 1 has a
// string. AtEnd shows that the word is read past, and the texture name stays empty.
TEST_F(LibraryMaterialTest, VersionZeroRecordHasAWordInPlaceOfTheTextureName) {
  vArchive out;
  out << uint16_t{0} << std::string("Old");
  for (int i = 0; i < 11; ++i) out << 0.5;
  out << int16_t{2} << uint16_t{0xBEEF};
  // This local does join the library. Its destructor takes it out again before the fixture empties
  // the library, so it is not deleted twice.
  vLibraryMaterial m;
  vArchive in(out.Bytes());
  m.Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(m.name, "Old");
  EXPECT_EQ(m.textureName, "");
  EXPECT_EQ(m.option, 2);
  EXPECT_EQ(g_materials.Count(), 1);
}

TEST_F(LibraryMaterialTest, DamagedProjectRecordsAreErrorsAndJoinNothing) {
  vArchive out;
  out << uint16_t{1} << std::string("Broken");
  // One of the eleven numbers is not a number, while the rest of the record is well formed, so the
  // error must come from checking the value.
  for (int i = 0; i < 11; ++i) out << (i == 4 ? std::numeric_limits<double>::quiet_NaN() : 0.5);
  out << int16_t{0} << std::string("");
  {
    vLibraryMaterial m;
    vArchive in(out.Bytes());
    EXPECT_THROW(m.Serialize(in), vArchiveError);
  }
  {
    // Ends the record in the middle of a number: the version and the name take 2 + 7 bytes, which
    // leaves 31, or three whole doubles and seven bytes of a fourth.
    std::vector<uint8_t> cut(out.Bytes().begin(), out.Bytes().begin() + 40);
    vLibraryMaterial m;
    vArchive in(cut);
    EXPECT_THROW(m.Serialize(in), vArchiveError);
  }
  EXPECT_EQ(g_materials.Count(), 0);
}

TEST_F(LibraryMaterialTest, DeletingAMaterialLetsGoOfItsUsers) {
  InstallMaterialListHost(&host);
  vLibraryMaterial* wall = Add("Wall", 0.5, 0.5);
  vLibraryMaterial* floor = Add("Floor", 0.2, 0.4);
  auto* object = new vObject("House");
  auto* face = new vFace();
  auto* other = new vFace();
  object->material = wall;
  face->material = wall;
  other->material = floor;
  g_currentMaterial = wall;
  delete wall;
  EXPECT_EQ(Names(), std::vector<std::string>{"Floor"});
  EXPECT_EQ(object->material, nullptr);
  EXPECT_EQ(face->material, nullptr);
  EXPECT_EQ(other->material, floor);
  EXPECT_EQ(g_currentMaterial, nullptr);
  // One request in all: adding the two materials under new names asked for none, and deleting one
  // asked once.
  EXPECT_EQ(host.refreshes, 1);
}

// Four faces cover the rule. The face's own material decides when it has one, whatever its object
// has; a face without one takes its object's; a face with neither belongs to no material and is
// left alone.
TEST_F(LibraryMaterialTest, SelectFacesTakesItsOwnAndTheUnpaintedFacesOfItsObjects) {
  vLibraryMaterial* wall = Add("Wall", 0.5, 0.5);
  vLibraryMaterial* floor = Add("Floor", 0.2, 0.4);
  auto* house = new vObject("House");
  auto* shed = new vObject("Shed");
  house->material = wall;
  shed->material = floor;
  auto* own = new vFace();
  own->material = wall;
  // Its object has the other material, so selecting this face shows that the face's own material
  // comes before its object's.
  own->owner = shed;
  auto* inherited = new vFace();
  inherited->owner = house;
  auto* painted = new vFace();
  painted->owner = house;
  painted->material = floor;
  auto* bare = new vFace();
  wall->SelectFaces(1);
  EXPECT_TRUE(own->IsSelected());
  EXPECT_TRUE(inherited->IsSelected());
  EXPECT_FALSE(painted->IsSelected());
  EXPECT_FALSE(bare->IsSelected());
  // The owners were set directly on the faces, so they are taken back here, before the fixture is
  // torn down.
  for (vFace* face : {own, inherited}) face->owner = nullptr;
  painted->owner = nullptr;
}

TEST_F(LibraryMaterialTest, TexturePictureIsFoundByPathNamedAndReplaced) {
  const std::string photoPath = Picture("front.bmp");
  vPhoto* photo = project.AddPhoto(photoPath, nullptr, nullptr);
  auto* first = new vTexture(*photo, v2DRect(0.25, 0.5, 0.75, 1.0), {20, 10}, "first.bmp");
  vLibraryMaterial* m = Add("Wall", 0.5, 0.5);

  // Nothing but the name is set, so the picture has to be found by comparing it with the paths of
  // the project's images.
  m->textureName = "first.bmp";
  EXPECT_EQ(m->ResolveTextureImage(), static_cast<vPhotoImage*>(first));
  // The path goes to the bound texture itself, so its own name changes with the material's.
  m->SetTexturePath("/textures/first.jpg");
  EXPECT_EQ(first->name, "/textures/first.jpg");
  EXPECT_EQ(m->TextureFileName(), "/textures/first.jpg");

  // A new texture: the old one, cut for this material, goes.
  auto* second = new vTexture(*photo, v2DRect(0.0, 0.0, 0.5, 0.5), {20, 10}, "second.bmp");
  // Deletes the old texture, so `first` must not be used after this. One texture remains in the
  // project, the new one.
  m->SetTextureImage(second);
  EXPECT_EQ(m->textureImage, static_cast<vPhotoImage*>(second));
  EXPECT_EQ(project.textures.Count(), 1);
  EXPECT_EQ(project.textures.First(), second);

  // A whole photo as the texture: the texture goes, the photo stays when
  // the material lets go of it.
  m->SetTextureImage(photo);
  // `second` is gone as well: replacing a texture by a photo deletes it just as another texture
  // would. A photo is not cut for a material, so it survives being let go.
  EXPECT_EQ(project.textures.Count(), 0);
  m->SetTextureImage(nullptr);
  EXPECT_EQ(m->textureImage, nullptr);
  EXPECT_EQ(project.photos.Count(), 1);

  // Without a texture picture there is nothing to name.
  m->SetTexturePath("/textures/none.jpg");
  EXPECT_EQ(m->TextureFileName(), "");
}

TEST_F(LibraryMaterialTest, ExportChecksNameLongNamesUnlocatedSourcesAndUnnamedTextures) {
  const std::string photoPath = Picture("front.bmp");
  vPhoto* photo = project.AddPhoto(photoPath, nullptr, nullptr);
  const std::string texturePath = (dir / "brickwork_front.jpg").string();
  auto* texture = new vTexture(*photo, v2DRect(0.25, 0.5, 0.75, 1.0), {20, 10}, texturePath);
  vLibraryMaterial* m = Add("Brickwork of the front", 0.5, 0.5);
  m->SetTextureImage(texture);

  // The list holds pointers to problems that the caller must free. They are copied by value first,
  // so that the tests can look at them after DeleteProblems.
  auto check = [&](int32_t format) {
    vLinkedList<vProblem> problems;
    m->CheckExportNames(problems, format);
    std::vector<vProblem> copies;
    for (const vProblem* p : problems) copies.push_back(*p);
    DeleteProblems(problems);
    return copies;
  };

  // The material name has 22 characters, and its proposal is the last 16. The file name
  // "brickwork_front.jpg" is cut to the last 8 characters before its extension, "rk_front.jpg".
  // The third problem names the photo behind the texture, which has no known position yet.
  std::vector<vProblem> studio = check(0);
  ASSERT_EQ(studio.size(), 3u);
  EXPECT_EQ(studio[0].kind, 38);
  EXPECT_EQ(studio[0].name1, "Brickwork of the front");
  EXPECT_EQ(studio[0].name2, "ork of the front");
  EXPECT_EQ(studio[0].name2.size(), 16u);
  EXPECT_EQ(studio[1].kind, 40);
  EXPECT_EQ(studio[1].name1, "brickwork_front.jpg");
  EXPECT_EQ(studio[1].name2, "rk_front.jpg");
  EXPECT_EQ(studio[2].kind, 41);
  EXPECT_EQ(studio[2].photo, photo);
  EXPECT_EQ(studio[2].name1, texturePath);

  // Other formats do not mind long names; the unlocated source stays.
  for (int32_t format : {2, 4, 9, 10}) {
    std::vector<vProblem> found = check(format);
    // An ASSERT, so that the loop stops before it reads the first element of an empty list.
    ASSERT_EQ(found.size(), 1u) << format;
    EXPECT_EQ(found[0].kind, 41);
  }

  // A located photo, or a texture that asks for no correction: no problem.
  photo->station->SetCoord(0.0, 0.0, 0.0, kAxisComputed);
  photo->orientationKnown = 1;
  EXPECT_TRUE(check(4).empty());
  // Brings the problem back, so that the next check passes because of the texture's flag and not
  // because the photo is located.
  photo->orientationKnown = 0;
  texture->flagA = 1;
  EXPECT_TRUE(check(4).empty());

  // A photo as the texture has no texture file name of its own.
  m->SetTextureImage(photo);
  EXPECT_TRUE(check(2).empty());
  for (int32_t format : {4, 9, 10}) {
    std::vector<vProblem> found = check(format);
    ASSERT_EQ(found.size(), 1u) << format;
    EXPECT_EQ(found[0].kind, 43);
    EXPECT_EQ(found[0].name1, photoPath);
  }
}

}  // namespace

}  // namespace library_material_test
