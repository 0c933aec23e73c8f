/*
 * Checks the project tree's contents with no widget. The first tests call the text, order and hint
 * functions directly; the fixture tests build a vDoc, change it, call Fill and compare the items
 * by text, picture number and entity. The items are stored by Fill, so a test that changes the
 * project must call it again before it reads the tree. Display filter, selection counts and the
 * lens and material libraries are shared beyond a single document, which is why tests or the
 * fixture put some of them back.
 */
#include "app/project_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/display_state.h"
#include "app/document.h"
#include "app/update_hints.h"
#include "model/edge.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/project_document_file.h"
#include "testing/document_stand_ins.h"
#include "testing/german_locale.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace project_tree_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::SourceDir;
using tsy::testing::WritePicture;

// Takes one level only: the texts of nested items, such as an object's child or the photos of a
// station, need a call of their own on that item's children.
std::vector<std::string> Texts(const std::vector<vTreeItem>& items) {
  std::vector<std::string> texts;
  for (const vTreeItem& item : items) texts.push_back(item.text);
  return texts;
}

// The reference points into the tree's own items, so it must not be used after the next Fill,
// which rebuilds them.
const vTreeItem& CategoryNamed(const vProjectTreeContents& tree, const std::string& name) {
  for (const vTreeItem& item : tree.Roots()) {
    if (item.text == name) return item;
  }
  // The exception makes GoogleTest fail the running test, so callers can use the result without a
  // check of their own.
  throw std::runtime_error("no category " + name);
}

// Numbers are right-aligned in fixed fields: an id takes three characters and a coordinate twelve
// with three decimals, so 1.5 becomes seven blanks and 1.500. An id wider than its field pushes
// the text out instead of being cut, as 1234 shows. A line without a length gets blanks in place
// of the bracket.
TEST(ProjectTreeTexts, FormatLikeTheirFields) {
  EXPECT_EQ(PointItemText(7, false, 0, 0, 0), "Point   7");
  EXPECT_EQ(PointItemText(12, true, 1.5, -20.25, 300.0),
            "Point  12 (       1.500       -20.250       300.000)");
  EXPECT_EQ(StationItemText(3, true, 0.0, 0.0, -1.0),
            "Station   3 (       0.000         0.000        -1.000)");
  EXPECT_EQ(StationItemText(1234, false, 0, 0, 0), "Station 1234");
  EXPECT_EQ(LineItemText(5, true, 2.0, "X axis"), "Line   5 (       2.000) X axis");
  EXPECT_EQ(LineItemText(5, false, 0.0, "Skew"), "Line   5                   Skew");
}

// Written without an exponent, 1e300 has 301 digits before its decimal point, far more than the
// field of twelve. The text must grow with the number, so a fixed-size buffer would not do for
// these functions.
TEST(ProjectTreeTexts, HugeAndNonFiniteCoordinatesKeepEveryCharacter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string text = PointItemText(999, true, 1e300, nan, -inf);
  EXPECT_EQ(text.rfind("Point 999 (1", 0), 0u);
  EXPECT_GT(text.size(), 300u);
  EXPECT_NE(text.find("nan"), std::string::npos);
  // The last 15 characters are the gap of two blanks, -inf right-aligned in twelve (eight blanks
  // and four characters) and the closing bracket.
  EXPECT_EQ(text.substr(text.size() - 15), "          -inf)");
  EXPECT_EQ(LineItemText(1, true, -1e200, "Skew").size(), 5u + 3u + 2u + 205u + 2u + 4u);
}

// A German locale writes a decimal comma, which would turn 2.500 into 2,500. The test is skipped
// where that locale is not installed, since it would then prove nothing.
TEST(ProjectTreeTexts, KeepTheCNumberFormatUnderAGermanLocale) {
  tsy::testing::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale";
  EXPECT_EQ(LineItemText(5, true, 2.5, "X axis"), "Line   5 (       2.500) X axis");
}

TEST(ProjectTreeTexts, SortOrdinallyIgnoringCase) {
  EXPECT_TRUE(TreeTextLess("background", "Unnamed-1"));
  EXPECT_TRUE(TreeTextLess("Point   9", "Point  10"));  // blanks sort before digits
  EXPECT_TRUE(TreeTextLess("Point  99", "Point 100"));
  // Texts that differ only in case are equal: neither comes before the other. A sort needs this,
  // because a comparison that held both ways round would break its ordering rules.
  EXPECT_FALSE(TreeTextLess("ABC", "abc"));
  EXPECT_FALSE(TreeTextLess("abc", "ABC"));
  EXPECT_TRUE(TreeTextLess("Lines", "Materials"));
}

// Tries each number from 900 to 919, so a hint added to the set by accident fails as surely as one
// left out. The model edit is expected to be false here; it fills the tree through FillsOn.
TEST(ProjectTree, RebuildsOnItsHints) {
  for (int hint = 900; hint <= 919; ++hint) {
    const bool expected = hint == 900 || hint == 901 || hint == 902 || hint == 903 || hint == 915 || hint == 916;
    EXPECT_EQ(vProjectTreeContents::RebuildsOnHint(hint), expected) << hint;
  }
  EXPECT_FALSE(vProjectTreeContents::RebuildsOnHint(0));
}

class ProjectTreeTest : public ::testing::Test {
 protected:
  // Lenses and materials registered by one test would still be listed in the next test's tree.
  // This runs after the test's own vDoc is gone and before the fixture's members are destroyed.
  ~ProjectTreeTest() override {
    EmptyLensLibrary();
    EmptyMaterialLibrary();
  }
  ScratchDir dir;
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
};

TEST_F(ProjectTreeTest, FillsAgainOnItsHintsOnAModelEditAndOnTheIdlePassAfterAChange) {
  // A tree that was never filled holds a shown count of 0. Asked with a count of 0 it seems up to
  // date, so the loop sees the hints alone decide.
  vProjectTreeContents tree;
  for (int hint = 900; hint <= 919; ++hint) {
    const bool expected = vProjectTreeContents::RebuildsOnHint(hint) || hint == kHintModelEdited;
    EXPECT_EQ(tree.FillsOn(hint, 0), expected) << hint;
  }
  // A mark placed changes the document with no hint of its own: the next
  // idle pass fills the tree, the ones after leave it be.
  EXPECT_TRUE(tree.FillsOn(kHintIdle, 1));
  vDoc doc;
  doc.SetModifiedFlag(false);
  tree.Fill(doc, doc.ChangeCount());
  EXPECT_FALSE(tree.FillsOn(kHintIdle, doc.ChangeCount()));
  // Setting the flag moves the document's count past the one the tree holds. Only a Fill that is
  // given the new count brings the two level again, so a caller that leaves out the second
  // argument would not quiet the idle pass.
  doc.SetModifiedFlag();
  EXPECT_TRUE(tree.FillsOn(kHintIdle, doc.ChangeCount()));
  tree.Fill(doc, doc.ChangeCount());
  EXPECT_FALSE(tree.FillsOn(kHintIdle, doc.ChangeCount()));
  // Saving clears the flag: nothing in the model changed.
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(tree.FillsOn(kHintIdle, doc.ChangeCount()));
}

TEST_F(ProjectTreeTest, ANewProjectListsItsSevenCategories) {
  vDoc doc;
  vProjectTreeContents tree;
  tree.Fill(doc);
  // A new project has no texture maps or constraints, so those two categories are absent, while
  // the seven others appear even when they hold no items.
  EXPECT_EQ(Texts(tree.Roots()), (std::vector<std::string>{"Cameras/Lenses", "Images", "Lines", "Materials",
                                                           "Objects", "Points", "Stations"}));
  const vTreeItem& objects = CategoryNamed(tree, "Objects");
  EXPECT_EQ(objects.entity, nullptr);
  EXPECT_EQ(Texts(objects.children), (std::vector<std::string>{"Background", "unnamed-1"}));
}

TEST_F(ProjectTreeTest, ShowsHiddenObjectsChildrenInactivePhotosLensesAndMaterials) {
  vDoc doc;
  WritePicture(dir / "b.png");
  vObject* parent = doc.objects.First();
  // The constructor itself enters the object in the open project, as the filled tree shows, so the
  // test keeps a plain pointer and never deletes it.
  auto* child = new vObject("wheel", -1);
  child->SetParent(parent);
  child->showFlag = 0;
  vPhoto* photo = doc.AddPhoto((dir / "b.png").string(), nullptr, nullptr);
  photo->useInCalculation = 0;
  auto* lens = new vLens();
  lens->name = "zoom";
  lens->AddToList();
  (new vLibraryMaterial("Oak"))->Register();

  vProjectTreeContents tree;
  tree.Fill(doc);
  const vTreeItem& objects = CategoryNamed(tree, "Objects");
  // Still two items, Background and unnamed-1: the child is listed below its parent and not beside
  // it. Background sorts first, so the parent is at index 1.
  ASSERT_EQ(objects.children.size(), 2u);
  const vTreeItem& top = objects.children[1];
  EXPECT_EQ(top.text, "unnamed-1");
  ASSERT_EQ(top.children.size(), 1u);
  EXPECT_EQ(top.children[0].text, "wheel (HIDE)");
  EXPECT_EQ(top.children[0].entity, child);

  const vTreeItem& images = CategoryNamed(tree, "Images");
  ASSERT_EQ(images.children.size(), 1u);
  EXPECT_EQ(images.children[0].text, (dir / "b.png").string() + " (NOT ACTIVE)");
  EXPECT_EQ(images.children[0].image, tree_image::kNotLocated);
  const vTreeItem& stations = CategoryNamed(tree, "Stations");
  ASSERT_EQ(stations.children.size(), 1u);
  EXPECT_EQ(stations.children[0].image, tree_image::kNotLocated);
  // Below its station the same photo is listed by its path alone; the (NOT ACTIVE) mark belongs to
  // the item under Images.
  EXPECT_EQ(Texts(stations.children[0].children), std::vector<std::string>{(dir / "b.png").string()});
  EXPECT_EQ(Texts(CategoryNamed(tree, "Cameras/Lenses").children), std::vector<std::string>{"zoom"});
  EXPECT_EQ(Texts(CategoryNamed(tree, "Materials").children), std::vector<std::string>{"Oak"});
}

TEST_F(ProjectTreeTest, TheFilterDecidesWhichPointsAreListed) {
  vDoc doc;
  new vPoint(40);
  vProjectTreeContents tree;
  tree.Fill(doc);
  EXPECT_EQ(Texts(CategoryNamed(tree, "Points").children), std::vector<std::string>{"Point  40"});
  // The filter takes effect in Fill, so the change shows only after the next call.
  g_filterProblems = 1;
  tree.Fill(doc);
  EXPECT_TRUE(CategoryNamed(tree, "Points").children.empty());
  // The filter is a global: left at 1 it would empty the point lists of later tests.
  g_filterProblems = 0;
}

TEST_F(ProjectTreeTest, SelectingALineSelectsItInThePhotos) {
  vDoc doc;
  auto* a = new vPoint(1);
  auto* b = new vPoint(2);
  vEdge* line = a->FindOrCreateLine(b, doc.objects.First());
  // Null stands for a category item, so a line that was not created would be accepted by
  // SelectTreeEntity without complaint. The test has to stop here.
  ASSERT_NE(line, nullptr);
  SelectTreeEntity(doc, line);
  EXPECT_TRUE(line->IsSelected());
  EXPECT_EQ(g_selectedLines, 1);
  SelectTreeEntity(doc, nullptr);  // a category: the counts start over
  EXPECT_EQ(g_selectedLines, 0);
}

TEST_F(ProjectTreeTest, DeleteRemovesTheEntityAndTellsTheViews) {
  vDoc doc;
  tsy::testing::RecordingView view;
  doc.AddView(&view);
  auto* extra = new vObject("extra", -1);
  // The refused delete comes first, so the single hint expected further down can only come from
  // the real one.
  EXPECT_FALSE(DeleteTreeEntity(doc, nullptr));  // a category item
  EXPECT_TRUE(view.hints.empty());
  EXPECT_TRUE(DeleteTreeEntity(doc, extra));
  // The project's own Background and unnamed-1 remain.
  EXPECT_EQ(doc.objects.Count(), 2);
  EXPECT_EQ(view.hints, std::vector<int>{kHintPhotosChanged});
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProjectTreeTest, PointsAndStationsShowTheirCoordinatesAfterCalculate3D) {
  fs::create_directories(dir / "pictures");
  tsy::testing::WriteBoxProject(dir / "box.tsy", dir / "pictures");
  host.helpFile = (SourceDir() / "data" / "tessary.hlp").string();

  vDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument((dir / "box.tsy").string()));
  vProjectTreeContents tree;
  tree.Fill(doc);
  // A copy, not a reference: the Fill after the calculation replaces these items, and the old
  // texts are needed for the comparison.
  const std::vector<vTreeItem> before = CategoryNamed(tree, "Points").children;
  // The eight corners and the four station points.
  ASSERT_EQ(before.size(), 12u);
  for (const vTreeItem& item : before) {
    EXPECT_EQ(item.text.find('('), std::string::npos) << item.text;
    EXPECT_EQ(item.image, tree_image::kNotLocated);
  }
  EXPECT_EQ(CategoryNamed(tree, "Images").children.size(), 4u);

  doc.OnCalculate3D();
  dialogs.sink.reset();
  ASSERT_TRUE(doc.IsModified());
  tree.Fill(doc);
  const std::vector<vTreeItem>& after = CategoryNamed(tree, "Points").children;
  ASSERT_EQ(after.size(), 12u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].image, tree_image::kPoint);
    // The same points in the same order, now with three coordinates.
    EXPECT_EQ(after[i].text.substr(0, 9), before[i].text.substr(0, 9));
    // In all 52 characters: nine for the name and id, two for the blank and bracket, three
    // coordinates of twelve with two blanks between them, and the closing bracket.
    EXPECT_EQ(after[i].text.size(), 9u + 2u + 12u + 2u + 12u + 2u + 12u + 1u) << after[i].text;
  }
  for (const vTreeItem& image : CategoryNamed(tree, "Images").children) {
    EXPECT_EQ(image.image, tree_image::kImage) << image.text;
  }
  for (const vTreeItem& station : CategoryNamed(tree, "Stations").children) {
    EXPECT_EQ(station.image, tree_image::kStation);
    EXPECT_NE(station.text.find('('), std::string::npos);
  }
  const vTreeItem& lines = CategoryNamed(tree, "Lines");
  ASSERT_FALSE(lines.children.empty());
  EXPECT_TRUE(person.MessageTexts().empty());
}

}  // namespace

}  // namespace project_tree_test
