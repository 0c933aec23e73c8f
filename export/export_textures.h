#pragma once
// The texture pictures of one Inventor or VRML export. A file names its
// textures by bare file name, which a reader looks for beside the file, so
// each picture is copied into the export's folder; a name that a different
// file there already has is left alone and the picture gets the next free
// one ("name-2.jpg", ...), so no file of the user's is overwritten.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_stream.h"

class vExportTextures : public vTextureReferences {
 public:
  explicit vExportTextures(const std::string& exportPath);

  // The picture's name in the export's folder, chosen the first time the
  // picture is asked for. A picture that cannot be read keeps its own file
  // name and is not copied.
  std::string Reference(const std::string& picturePath) override;

  // Copies every chosen picture that is not yet in the folder, each written
  // whole or not at all; false, with the reason, when one cannot be.
  bool CopyAll(std::string& error) const;

 private:
  // Whether the name can be the picture's: free, or the picture itself, or
  // a file of the same bytes.
  bool CanTake(const std::filesystem::path& picture, const std::string& name) const;

  std::filesystem::path folder_;
  std::map<std::string, std::string> names_;  // picture path to name
  std::set<std::string> taken_;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> copies_;
};
