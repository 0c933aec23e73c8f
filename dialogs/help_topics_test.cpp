// The shipped help pages against the topics the program asks for: every Help
// button, every Calculate 3D problem kind and every help command has its
// page, the contents link them all, and no link in the pages leads nowhere
// (nor to a place a page does not have).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/help_pages.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/calibration_grid_dialog.h"
#include "dialogs/camera_lens_page.h"
#include "dialogs/camera_station_dialog.h"
#include "dialogs/cannot_merge_dialog.h"
#include "dialogs/constraint_dialogs.h"
#include "dialogs/dialog.h"
#include "dialogs/edge_dialog.h"
#include "dialogs/export_dialog.h"
#include "dialogs/face_dialog.h"
#include "dialogs/fiducial_point_dialog.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/lens_dialog.h"
#include "dialogs/material_dialog.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/object_dialog.h"
#include "dialogs/photo_display_page.h"
#include "dialogs/point_general_page.h"
#include "dialogs/point_object_page.h"
#include "dialogs/project_properties_dialog.h"
#include "dialogs/station_location_page.h"
#include "dialogs/texture_map_dialog.h"
#include "testing/test_support.h"

namespace help_topics_test {

namespace {

namespace fs = std::filesystem;

fs::path HelpFolder() { return tsy::testing::SourceDir() / "data" / "help"; }

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The dialogs with a Help button and the pages of the sheets (whose Help
// asks for the page in front).
std::vector<uint32_t> DialogTopics() {
  const int templates[] = {
      vCalibrationGridDialog::kTemplateId, vCameraStationDialog::kTemplateId,
      vCannotMergeDialog::kTemplateId, vColinearConstraintDialog::kTemplateId,
      vParallelConstraintDialog::kTemplateId, vPerpendicularConstraintDialog::kTemplateId,
      vEqualLengthConstraintDialog::kTemplateId, vCoplanarConstraintDialog::kTemplateId,
      vProportionalLengthConstraintDialog::kTemplateId, vFaceDialog::kTemplateId,
      vFiducialPointDialog::kTemplateId, vFilterDialog::kTemplateId, vGridDialog::kTemplateId,
      vTargetSizeDialog::kTemplateId, vMaterialDialog::kTemplateId, vNewProjectDialog::kTemplateId,
      vObjectDialog::kTemplateId, vTextureMapDialog::kTemplateId,
      // Line Properties
      vLineGeneralPage::kTemplateId, vLineObjectsPage::kTemplateId, vLineProblemsPage::kTemplateId,
      // Export
      vExportOptionsPage::kTemplateId, vExportCameraViewsPage::kTemplateId, vExportProblemsPage::kTemplateId,
      // Image Properties
      vCameraLensPage::kTemplateId, vStationLocationPage::kTemplateId, vPhotoDisplayPage::kTemplateId,
      // Lens Properties
      vLensPage::kTemplateId, vLensDistortionPage::kTemplateId,
      // Point Properties
      vPointGeneralPage::kTemplateId, vPointObjectsConstraintsPage::kTemplateId,
      // Project Properties
      vColorSettingsPage::kTemplateId, vDefaultsPage::kTemplateId, vCurveSettingsPage::kTemplateId};
  std::vector<uint32_t> topics;
  for (int id : templates) topics.push_back(DialogHelpContext(id));
  return topics;
}

std::vector<uint32_t> AllTopics() {
  std::vector<uint32_t> topics = DialogTopics();
  for (int32_t kind : CalcProblemKinds()) topics.push_back(CalcProblemHelpContext(kind));
  topics.insert(topics.end(), {kCalcHelpDefault, kHelpMainWindow, kHelpProjectWindow, kHelpMenus});
  return topics;
}

struct Link {
  std::string file;   // empty for a place in the same page
  std::string place;  // the part after '#', empty when none
};

// The targets of href and src in a page; links to other sites are left out.
std::vector<Link> Links(const std::string& page) {
  static const std::regex link(R"((?:href|src)\s*=\s*"([^"]*)\")", std::regex::icase);
  std::vector<Link> links;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1];
    if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
    const std::size_t hash = target.find('#');
    links.push_back({target.substr(0, hash), hash == std::string::npos ? "" : target.substr(hash + 1)});
  }
  return links;
}

std::vector<std::string> LocalLinks(const std::string& page) {
  std::vector<std::string> files;
  for (const Link& link : Links(page)) {
    if (!link.file.empty()) files.push_back(link.file);
  }
  return files;
}

TEST(HelpTopics, EveryTopicInUseHasItsPageAndTheContentsLinkIt) {
  ASSERT_TRUE(fs::is_regular_file(HelpFolder() / kHelpContentsPage));
  ASSERT_TRUE(fs::is_regular_file(HelpFolder() / kHelpUsingHelpPage));
  const std::vector<std::string> contents = LocalLinks(Read(HelpFolder() / kHelpContentsPage));
  const std::set<std::string> linked(contents.begin(), contents.end());
  for (uint32_t topic : AllTopics()) {
    const std::string page = HelpTopicPage(topic);
    EXPECT_TRUE(fs::is_regular_file(HelpFolder() / page)) << page;
    EXPECT_TRUE(linked.count(page)) << page << " is not in the contents";
  }
  EXPECT_TRUE(linked.count(kHelpUsingHelpPage));
  for (int number = 1; number <= 5; ++number) EXPECT_TRUE(linked.count(TutorialPage(number))) << number;
  // The problem kinds that share a topic still each have their own.
  EXPECT_NE(CalcProblemHelpContext(29), kCalcHelpDefault);
}

TEST(HelpTopics, EveryLinkInThePagesLeadsToAFile) {
  // The tutorials are written on their own; until they are installed their
  // links are left to the test above, which keeps them in the contents.
  std::set<std::string> tutorials;
  bool tutorialsInstalled = false;
  for (int number = 1; number <= 5; ++number) {
    tutorials.insert(TutorialPage(number));
    tutorialsInstalled = tutorialsInstalled || fs::exists(HelpFolder() / TutorialPage(number));
  }
  int pages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(HelpFolder())) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const std::string text = Read(entry.path());
    EXPECT_NE(text.find("<title>"), std::string::npos) << entry.path();
    for (const Link& link : Links(text)) {
      if (!tutorialsInstalled && tutorials.count(link.file)) continue;
      const fs::path target = link.file.empty() ? entry.path() : entry.path().parent_path() / link.file;
      ASSERT_TRUE(fs::exists(target)) << entry.path().filename() << " -> " << link.file;
      // A place in a page is one of its ids.
      if (!link.place.empty()) {
        EXPECT_NE(Read(target).find("id=\"" + link.place + "\""), std::string::npos)
            << entry.path().filename() << " -> " << link.file << "#" << link.place;
      }
    }
  }
  EXPECT_GT(pages, 50);
}

TEST(HelpTopics, LinksAreFoundWithTheirPlaceInThePage) {
  const std::vector<Link> links = Links(R"(<a href="a.html#x">a</a> <img src="p.png"> <a href="#top">t</a>)"
                                        R"( <a href="https://example.org/">e</a>)");
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].file + "|" + links[0].place, "a.html|x");
  EXPECT_EQ(links[1].file + "|" + links[1].place, "p.png|");
  EXPECT_EQ(links[2].file + "|" + links[2].place, "|top");
  EXPECT_EQ(LocalLinks(R"(<a href="#top">t</a><a href="b.html">b</a>)"), std::vector<std::string>{"b.html"});
}

}  // namespace

}  // namespace help_topics_test
