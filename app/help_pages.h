#pragma once
// Help on this platform: HTML pages in the "help" folder beside the data
// files, one per topic ("8001.html" for the help context 8001) with
// "index.html" as the contents. A topic without its own page shows the
// contents; without any page the person is told that help is not installed.

#include <string>

#include "app/person_interface.h"

// The page that answers the request, or an empty text when there is none.
std::string HelpPagePath(const std::string& helpFolder, const vHelpRequest& request);

// Opens the page in the browser, or says that help is not installed (or that
// the page could not be opened) through the person interface.
void ShowHelpPage(vPersonInterface& person, const std::string& helpFolder, const vHelpRequest& request);

inline constexpr char kHelpNotInstalled[] = "Help is not installed.";
