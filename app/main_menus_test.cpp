/*
 * Walks both menu bars and the tool bars and checks that each command in them has a prompt in the
 * text table, then checks how CommandPrompt cuts and shares its texts.
 */
#include "app/main_menus.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "app/toolbar_layout.h"
#include "resources/text_table.h"

namespace main_menus_test {

namespace {

void ExpectPrompts(const std::vector<vMenuItem>& items, const std::string& menu) {
  for (const vMenuItem& item : items) {
    // Comes before the id test, because a submenu has id 0 as a separator does and would be
    // skipped together with its items.
    ExpectPrompts(item.items, menu);
    if (item.id == 0) continue;
    const std::string prompt = CommandPrompt(item.id);
    EXPECT_FALSE(prompt.empty()) << menu << " > " << item.text;
    EXPECT_EQ(prompt.find('\n'), std::string::npos) << item.text;
  }
}

TEST(CommandPrompts, EveryMenuItemAndButtonHasAOneLinePrompt) {
  for (const auto* menus : {&NoProjectMenus(), &ProjectMenus()}) {
    for (const vMenu& menu : *menus) ExpectPrompts(menu.items, menu.title);
  }
  for (const vToolbarSpec& bar : ToolbarSpecs()) {
    for (const vToolbarItem& item : bar.items) {
      if (item.kind != vToolbarItem::kButton && item.kind != vToolbarItem::kCheck) continue;
      EXPECT_FALSE(CommandPrompt(item.id).empty()) << bar.title << ": " << item.tip;
      // The text table's second line is the button's tool tip.
      const std::string entry = LoadText(item.id);
      // An entry without a line break is compared whole, since npos + 1 is 0.
      EXPECT_EQ(entry.substr(entry.find('\n') + 1), item.tip) << item.id;
    }
  }
}

TEST(CommandPrompts, ThePromptIsTheFirstLineAndRecentFilesShareOne) {
  EXPECT_EQ(CommandPrompt(kCmdDisplayPoints), "Display points in images");
  EXPECT_EQ(CommandPrompt(kCmdRecentFile1 + 3), CommandPrompt(kCmdRecentFile1));
  EXPECT_FALSE(CommandPrompt(kCmdRecentFile1).empty());
  // An id without an entry gives an empty prompt.
  EXPECT_EQ(CommandPrompt(1), "");
}

}  // namespace

}  // namespace main_menus_test
