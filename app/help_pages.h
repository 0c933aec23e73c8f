#pragma once
// Help on this platform: HTML pages in the "help" folder beside the data
// files, one per topic ("8001.html" for the help context 8001) with
// "index.html" as the contents and "using_help.html" for Help > Using Help.
// A topic without its own page shows the contents; without any page the
// person is told that help is not installed.

#include <cstdint>
#include <string>

#include "app/person_interface.h"

// Topics of the windows, which pass no context of their own: the main window
// (F1 without a project), the project window (F1 with one) and the page on
// the menus and tool bars (Shift+F1 and the tool bar's Help button). They
// follow the numbering of the dialogs' topics (0x20000 plus the resource id)
// and the commands' (0x10000 plus the command id).
inline constexpr uint32_t kHelpMainWindow = 0x20000 + 128;
inline constexpr uint32_t kHelpProjectWindow = 0x20000 + 129;
inline constexpr uint32_t kHelpMenus = 0x10000 + 57669;

inline constexpr char kHelpContentsPage[] = "index.html";
inline constexpr char kHelpUsingHelpPage[] = "using_help.html";

// The file name of a topic's page.
std::string HelpTopicPage(uint32_t context);
// The file name of tutorial `number` (1 to 5) of Help > Tutorials, also in
// the help folder.
std::string TutorialPage(int number);

// The page that answers the request, or an empty text when there is none.
std::string HelpPagePath(const std::string& helpFolder, const vHelpRequest& request);

// Opens the page in the browser, or says through the person interface that
// help is not installed, or that the desktop could not open the page.
void ShowHelpPage(vPersonInterface& person, const std::string& helpFolder, const vHelpRequest& request);

inline constexpr char kHelpNotInstalled[] = "Help is not installed.";
// Followed by the page's path.
inline constexpr char kHelpNotOpened[] = "No web browser could open the help page ";
