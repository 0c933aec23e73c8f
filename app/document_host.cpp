/*
 * Answers the document's path and settings queries from the application object, looked up on each
 * call. Without one, paths build on DataFolder and the commands do nothing. DocumentHost returns
 * the installed host or a static default.
 */
#include "app/document_host.h"

#include "app/app.h"

namespace {

vDocumentHost* g_host = nullptr;

}  // namespace

std::string vDocumentHost::DataFolder() const {
  return TheApp() ? TheApp()->DataPaths().shippedFolder : std::string();
}

std::string vDocumentHost::LensFilePath() const {
  // An overridden DataFolder moves this fallback too; the base's empty folder leaves a bare
  // "lens.dat", relative to the working directory.
  return TheApp() ? TheApp()->DataPaths().lensFile : DataFolder() + "lens.dat";
}

std::string vDocumentHost::MaterialFilePath() const {
  return TheApp() ? TheApp()->DataPaths().materialFile : DataFolder() + "material.dat";
}

std::string vDocumentHost::LensReadPath() const {
  // Without an application, reading falls back to the very path that saving writes.
  return TheApp() ? TheApp()->DataPaths().LensReadFile() : LensFilePath();
}

std::string vDocumentHost::MaterialReadPath() const {
  return TheApp() ? TheApp()->DataPaths().MaterialReadFile() : MaterialFilePath();
}

std::string vDocumentHost::HelpFilePath() const {
  return TheApp() ? TheApp()->DataPaths().HelpFile() : DataFolder() + "tessary.hlp";
}

bool vDocumentHost::TextReportSwitch() const { return TheApp() && TheApp()->TextReport(); }

vSettings& vDocumentHost::Settings() {
  if (TheApp()) return TheApp()->Settings();
  // Without an application: the defaults, changed in place but never
  // written anywhere.
  static vSettings settings;
  return settings;
}

void vDocumentHost::RefillObjectCombo() {
  if (TheApp()) TheApp()->RefreshObjectCombo();
}

void vDocumentHost::StartPostOpenTimer() {
  if (TheApp()) TheApp()->StartPostOpenTimer();
}

void vDocumentHost::AddRecentFile(const std::string& path) {
  if (TheApp()) TheApp()->RecentFiles().Add(path);
}

void vDocumentHost::CloseProject() {
  if (TheApp()) TheApp()->CloseOpenProject();
}

// Only the pointer is kept, so install null before destroying the host.
void InstallDocumentHost(vDocumentHost* host) { g_host = host; }

vDocumentHost& DocumentHost() {
  static vDocumentHost standIn;
  return g_host ? *g_host : standIn;
}
