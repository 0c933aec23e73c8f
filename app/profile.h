#pragma once
// The program's profile: the user's settings in one INI file under the
// user's configuration folder, read and written by section and key as the
// program always has ("Workspace" / "image directory"). Tests give a file of
// their own. Writing replaces the file only once the new one is complete.

#include <memory>
#include <string>

class QSettings;

class vProfile {
 public:
  // The profile in the given INI file (created on the first write).
  explicit vProfile(const std::string& iniPath);
  ~vProfile();
  vProfile(const vProfile&) = delete;
  vProfile& operator=(const vProfile&) = delete;

  // "<the user's configuration folder>/Tessary/tessary.ini".
  static std::string DefaultPath();
  const std::string& Path() const { return path_; }

  // The default when the key is missing or holds no whole number.
  int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue = std::string()) const;
  bool HasKey(const std::string& section, const std::string& key) const;
  void WriteInt(const std::string& section, const std::string& key, int value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void RemoveKey(const std::string& section, const std::string& key);

  // Writes what changed to the file; false when it could not be written.
  bool Flush();

 private:
  std::string path_;
  std::unique_ptr<QSettings> settings_;
};
