/*
 * Turns a help request into the path of a page that exists on disk, and passes that path, or an
 * empty text, on to the step that opens the browser or shows a message. The disk is checked on
 * each request.
 */
#include "app/help_pages.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string HelpTopicPage(uint32_t context) { return std::to_string(context) + ".html"; }

std::string TutorialPage(int number) { return "tutorial" + std::to_string(number) + ".html"; }

std::string HelpPagePath(const std::string& helpFolder, const vHelpRequest& request) {
  // With an error code passed in, is_regular_file reports failure without throwing, so a page that
  // cannot be examined counts as absent.
  std::error_code error;
  const auto existing = [&](const std::string& name) {
    const fs::path page = fs::path(helpFolder) / name;
    return fs::is_regular_file(page, error) ? page.string() : std::string();
  };
  std::string page;
  if (request.kind == vHelpRequest::kContext) page = existing(HelpTopicPage(request.context));
  if (request.kind == vHelpRequest::kUsingHelp) page = existing(kHelpUsingHelpPage);
  return page.empty() ? existing(kHelpContentsPage) : page;
}

void ShowHelpPage(vPersonInterface& person, const std::string& helpFolder, const vHelpRequest& request) {
  const std::string page = HelpPagePath(helpFolder, request);
  if (page.empty()) {
    person.ShowMessage(vMessageRequest{kHelpNotInstalled, vButtons::kOk, vIcon::kInformation});
  } else if (!person.OpenInBrowser(page)) {
    person.ShowMessage(vMessageRequest{kHelpNotOpened + page + ".", vButtons::kOk, vIcon::kWarning});
  }
}
