/*
 * Takes one scratch help folder from empty to complete, a page at a time, so the order of the
 * steps matters: each expectation rests on the files written before it. The chosen path is checked
 * directly, and the scripted person shows which messages and pages reach the user.
 */
#include "app/help_pages.h"

#include <gtest/gtest.h>

#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace help_pages_test {

namespace {

using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::WriteFile;

TEST(HelpPages, TopicThenContentsThenNotInstalled) {
  ScratchDir help;
  const std::string folder = help.Path().string();
  const vHelpRequest topic{vHelpRequest::kContext, 8001};
  EXPECT_EQ(HelpPagePath(folder, topic), "");

  ScriptedPerson person;
  ShowHelpPage(person, folder, topic);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{kHelpNotInstalled});
  EXPECT_TRUE(person.Opened().empty());

  WriteFile(help / "index.html", "<html></html>");
  EXPECT_EQ(HelpPagePath(folder, topic), (help / "index.html").string());
  // From here the topic's own page wins, though index.html is still in the folder.
  WriteFile(help / "8001.html", "<html></html>");
  EXPECT_EQ(HelpPagePath(folder, topic), (help / "8001.html").string());
  EXPECT_EQ(HelpPagePath(folder, {vHelpRequest::kContents, 0}), (help / "index.html").string());
  // Using Help has its own page, and falls back on the contents too.
  EXPECT_EQ(HelpPagePath(folder, {vHelpRequest::kUsingHelp, 0}), (help / "index.html").string());
  WriteFile(help / "using_help.html", "<html></html>");
  EXPECT_EQ(HelpPagePath(folder, {vHelpRequest::kUsingHelp, 0}), (help / "using_help.html").string());
  // HelpPagePath has no branch for kIndex, so it gets the contents even with using_help.html
  // present.
  EXPECT_EQ(HelpPagePath(folder, {vHelpRequest::kIndex, 0}), (help / "index.html").string());

  ShowHelpPage(person, folder, topic);
  EXPECT_EQ(person.Opened(), std::vector<std::string>{(help / "8001.html").string()});
  // A page the desktop cannot open is reported as such: help is installed.
  person.SetBrowserWorks(false);
  ShowHelpPage(person, folder, topic);
  // The first message came from the empty folder; the successful open in between added none.
  ASSERT_EQ(person.Messages().size(), 2u);
  EXPECT_EQ(person.MessageTexts().back(), kHelpNotOpened + (help / "8001.html").string() + ".");
}

}  // namespace

}  // namespace help_pages_test
