#pragma once
// The text streams that the geometry, the model and the export drivers write
// through. Each is an ordinary std::ostream set to the classic number format,
// over a buffer its owner supplies (a file, or a string in tests).

#include <ostream>
#include <string>

// The texture pictures a file names: what to write for a picture's path so
// that the reference resolves from where the file is written.
class vTextureReferences {
 public:
  virtual ~vTextureReferences() = default;
  virtual std::string Reference(const std::string& picturePath) = 0;
};

class vTextStream : public std::ostream {
 public:
  explicit vTextStream(std::streambuf* buffer);

  // Null (the default) leaves the writers naming a picture by its file name.
  void SetTextureReferences(vTextureReferences* references) { textureReferences_ = references; }
  vTextureReferences* TextureReferences() const { return textureReferences_; }

 private:
  vTextureReferences* textureReferences_ = nullptr;
};

// A DXF file carries the layer of the entities written next, "0" until changed.
class vDxfStream : public vTextStream {
 public:
  explicit vDxfStream(std::streambuf* buffer) : vTextStream(buffer) {}

  // Writes the layer group: "     8" and the layer name, each on its own line.
  void WriteLayer();
  void SetLayer(const std::string& name) { layer_ = name; }
  const std::string& Layer() const { return layer_; }

 private:
  std::string layer_ = "0";
};

class vInventorStream : public vTextStream {
 public:
  using vTextStream::vTextStream;
};

class vVrml1Stream : public vTextStream {
 public:
  using vTextStream::vTextStream;
};

class vVrml2Stream : public vTextStream {
 public:
  using vTextStream::vTextStream;
};
