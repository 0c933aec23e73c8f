#pragma once
// Helpers shared by the test programs: the source tree, scratch folders and
// the independent readers (python3 modules, command-line tools) that check
// the files we write.

#include <filesystem>
#include <string>

namespace tsy::testing {

// The repository's top folder (set by CTest), for fixtures under testing/.
std::filesystem::path SourceDir();
std::filesystem::path FixturePath(const std::string& relative);

// A fresh folder removed when the object goes out of scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The process's working folder moved to `folder` for a test's span, and put
// back as it was: where a program started from anywhere might write.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder);
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path was_;
};

// Copies the shipped sample project with its photos and textures into the
// folder and answers the copy's project file, so that a test may change it
// freely.
std::string CopySampleProject(const ScratchDir& dir);

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// Runs a command through the shell; arguments must be quoted by the caller
// (ShellQuote). Used only with paths the test itself made.
CommandResult RunCommand(const std::string& command);
std::string ShellQuote(const std::string& text);

bool HasCommand(const std::string& name);
// The python3 that sees Debian's python3-* packages.
std::string PythonCommand();
bool HasPythonModule(const std::string& module);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Wraps DXF entity text in the smallest file an independent reader accepts.
std::string WrapDxfEntities(const std::string& entities);

// Reads a DXF file with python3-ezdxf and returns the entity types in order,
// one per line, or the reader's error (exitCode != 0).
CommandResult ReadDxfEntities(const std::filesystem::path& dxf);
// Reads a DXF file with python3-ezdxf and runs the Python lines `body` on it
// (as `doc`) once its audit finds no error; exit code 2 with the audit's
// report when it does.
CommandResult RunOnAuditedDxf(const std::filesystem::path& dxf, const std::string& body);

}  // namespace tsy::testing
