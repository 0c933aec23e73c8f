#pragma once
// The text streams that the geometry, the model and the export drivers write
// through. Each is an ordinary std::ostream set to the classic number format,
// over a buffer its owner supplies (a file, or a string in tests).

#include <ostream>
#include <string>

class vTextStream : public std::ostream {
 public:
  explicit vTextStream(std::streambuf* buffer);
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
