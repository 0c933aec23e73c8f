#pragma once
// The main frame's two menu bars and its two accelerator tables as data:
// the short menu while no project is open and the project menu while one
// is. "&" marks the mnemonic and a tab separates the shortcut's label, as
// the item texts have always been written. The window layer builds its
// menus from these and routes every item's command id.

#include <string>
#include <vector>

struct vMenuItem {
  int id = 0;               // 0: a separator (or a submenu, when it has items)
  std::string text;
  std::vector<vMenuItem> items;  // a submenu's items
  bool recentFiles = false;      // the place of the recent-file entries
};

struct vMenu {
  std::string title;
  std::vector<vMenuItem> items;
};

const std::vector<vMenu>& NoProjectMenus();
const std::vector<vMenu>& ProjectMenus();

// A key of an accelerator table: the Qt key sequence's text and the command.
struct vAccelerator {
  const char* keys;
  int command;
};
const std::vector<vAccelerator>& NoProjectAccelerators();
const std::vector<vAccelerator>& ProjectAccelerators();

// The item text without its shortcut label, and the shortcut label.
std::string MenuItemLabel(const std::string& text);
std::string MenuItemShortcut(const std::string& text);

// The one-line prompt the status bar shows for a command's menu item or
// tool-bar button (the text table's entry up to its tool tip); empty when
// the command has none.
std::string CommandPrompt(int id);
