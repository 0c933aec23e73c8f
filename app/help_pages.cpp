#include "app/help_pages.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string HelpPagePath(const std::string& helpFolder, const vHelpRequest& request) {
  std::error_code error;
  if (request.kind == vHelpRequest::kContext) {
    const fs::path topic = fs::path(helpFolder) / (std::to_string(request.context) + ".html");
    if (fs::is_regular_file(topic, error)) return topic.string();
  }
  const fs::path contents = fs::path(helpFolder) / "index.html";
  if (fs::is_regular_file(contents, error)) return contents.string();
  return {};
}

void ShowHelpPage(vPersonInterface& person, const std::string& helpFolder, const vHelpRequest& request) {
  const std::string page = HelpPagePath(helpFolder, request);
  if (page.empty() || !person.OpenInBrowser(page)) {
    person.ShowMessage(vMessageRequest{kHelpNotInstalled, vButtons::kOk, vIcon::kInformation});
  }
}
