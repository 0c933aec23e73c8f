#pragma once
// A record of the camera library: a camera body with its film or sensor
// size, picture size in pixels and film centre, read from "camera.dat". The
// library list belongs to the application and outlives projects.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vLibraryLine;

class vCamera : public vModelEntity {
 public:
  static constexpr int32_t kTextTag = 3;
  static constexpr int32_t kTextVersion = 2;

  vCamera() = default;
  vCamera(const vCamera&) = delete;
  vCamera& operator=(const vCamera&) = delete;
  ~vCamera() override = default;

  void ShowProperties() override {}
  void Select(int32_t selector) override { (void)selector; }
  // One camera.dat line of the current version, tag first, line end last.
  virtual void WriteText(std::ostream& out) const;

  // Reads the camera.dat record that follows the tag; a bad field raises
  // vLibraryLineError and leaves the record half read.
  void ReadText(vLibraryLine& line);
  // Copies every field but the name.
  void Assign(const vCamera& other);

  std::string name = "35mm film camera";
  // The long side of the frame is the width, in millimetres.
  double filmWidth = 36.0;
  double filmHeight = 24.0;
  int32_t digital = 0;  // 1 for a digital camera
  double magnification = 1.0;
  int32_t imageWidth = 768;  // pixels
  int32_t imageHeight = 512;
  double filmCentreX = 18.0;  // millimetres
  double filmCentreY = 12.0;

 protected:
  // The pieces of a library line that camera.dat and lens.dat share: the
  // name with its length and the film frame; then the digital word, the
  // picture size and the magnification.
  void WriteNameAndFilm(std::ostream& out) const;
  void WriteBodyFields(std::ostream& out) const;
  void ReadNameAndFilm(vLibraryLine& line);
  // Older records keep the digital word in 16 bits, any non-zero value
  // meaning digital.
  void ReadDigital(vLibraryLine& line, bool wide);
};

extern vLinkedList<vCamera> g_cameras;

// Appends the cameras of a camera.dat file to g_cameras. 0 when the file
// cannot be read (missing, a folder, unreadable; the reason goes to the log
// and to `problems`), and the library is then as it was; else 1; each bad line is reported (to the log and to
// `problems`) and passed over.
int16_t ReadCameraFile(const std::string& path, std::vector<std::string>* problems = nullptr);
