/*
 * Runs the file chooser with several files allowed and turns its answer into a folder and names.
 * DoModal stores the answer and the getters read it, so they give empty results until it has been
 * accepted. One file and several are reported in different forms.
 */
#include "dialogs/multi_file_dialog.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool EndsWithSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
}

}  // namespace

vMultiFileDialog::vMultiFileDialog(vFileRequest request) : request_(std::move(request)) {
  request_.multiple = true;
}

bool vMultiFileDialog::DoModal() {
  answer_ = Person().ChooseOpenFiles(request_);
  // Dropping the paths makes the count 0, so the getters need no check for a cancelled run.
  if (!answer_.accepted) answer_.paths.clear();
  return answer_.accepted;
}

std::string vMultiFileDialog::GetFolder() const {
  const int count = GetFileCount();
  if (count == 1) {
    const std::string& path = answer_.paths.front();
    // Cutting off the file name keeps the separator: "/photos/a.jpg" gives "/photos/".
    return path.substr(0, path.size() - fs::path(path).filename().string().size());
  }
  if (count < 1) return "";
  if (!answer_.folder.empty()) return answer_.folder;
  return fs::path(answer_.paths.front()).parent_path().string();
}

std::string vMultiFileDialog::GetFileName(int index) const {
  if (index < 0 || index >= GetFileCount()) return "";
  const fs::path path(answer_.paths[static_cast<std::size_t>(index)]);
  return GetFileCount() == 1 ? path.stem().string() : path.filename().string();
}

std::string vMultiFileDialog::GetFilePath(int index) const {
  if (index < 0 || index >= GetFileCount()) return "";
  if (GetFileCount() == 1) return answer_.paths.front();
  const std::string folder = GetFolder();
  const std::string name = fs::path(answer_.paths[static_cast<std::size_t>(index)]).filename().string();
  // A root folder already ends in a separator and must not get a second.
  return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}
