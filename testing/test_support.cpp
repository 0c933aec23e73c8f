/*
 * Gives tests their files and their outside checkers. Paths start from the source tree, scratch
 * and working folders are undone by their destructors, and the Python and DXF helpers all build a
 * shell command, quote its arguments and go through RunCommand. Their verdict is therefore an exit
 * code together with the text the command printed.
 */
#include "testing/test_support.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace tsy::testing {

std::filesystem::path SourceDir() {
  if (const char* dir = std::getenv("TSY_SOURCE_DIR")) return dir;
  // Without the variable, two steps up from this source file, testing/test_support.cpp, lead to
  // the top folder.
  return std::filesystem::path(__FILE__).parent_path().parent_path();
}

std::filesystem::path FixturePath(const std::string& relative) {
  return SourceDir() / "testing" / "fixtures" / relative;
}

// Copies a flat folder, without descending into subfolders. copy_file throws when the target
// exists, so a scratch folder can take the sample only once.
std::string CopySampleProject(const ScratchDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() / "data" / "samples")) {
    std::filesystem::copy_file(entry.path(), dir / entry.path().filename().string());
  }
  return (dir / "house.tsy").string();
}

ScratchDir::ScratchDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("tsy-test-" + std::to_string(rd()));
    // create_directory answers false when the folder already exists, so a name in use leads to
    // another try and a folder is never shared; other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

// The error_code form keeps a failed removal from throwing out of the destructor.
ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder) : was_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ec;
  std::filesystem::current_path(was_, ec);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) result.output.append(buf.data(), n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit code and gives -1, the same as a pipe that couldn't be
  // opened.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Single quotes keep the shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool HasCommand(const std::string& name) {
  return RunCommand("command -v " + ShellQuote(name) + " >/dev/null").exitCode == 0;
}

std::string PythonCommand() {
  // The readers come from Debian's packages, which only Debian's own python
  // sees; a python3 earlier on the PATH (pyenv, a virtualenv) would miss them.
  if (std::filesystem::exists("/usr/bin/python3")) return "/usr/bin/python3";
  return "python3";
}

bool HasPythonModule(const std::string& module) {
  return RunCommand(PythonCommand() + " -c " + ShellQuote("import " + module)).exitCode == 0;
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The entity text must end with a newline, since the closing group code follows it directly.
std::string WrapDxfEntities(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

// The body is appended at the script's top level, so its first line must not be indented. With -c,
// Python puts the first argument after the script in sys.argv[1], here the DXF path. An uncaught
// Python exception exits with 1, which keeps it apart from the audit's 2.
CommandResult RunOnAuditedDxf(const std::filesystem::path& dxf, const std::string& body) {
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "auditor = doc.audit()\n"
      "if auditor.has_errors:\n"
      "    auditor.print_error_report()\n"
      "    sys.exit(2)\n" +
      body;
  return RunCommand(PythonCommand() + " -c " + ShellQuote(script) + " " + ShellQuote(dxf.string()));
}

CommandResult ReadDxfEntities(const std::filesystem::path& dxf) {
  return RunOnAuditedDxf(dxf,
                         "for e in doc.modelspace():\n"
                         "    print(e.dxftype())\n");
}

}  // namespace tsy::testing
