/*
 * Writes a camera as one library line and loads a library file into the global g_cameras list. The
 * write helpers and the read helpers must keep the same field order, because the text carries no
 * field names. Loading takes the whole file as text first, then fills a new camera from each
 * record, with older versions passing through the same reader.
 */
#include "model/camera.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "model/library_line.h"
#include "platform/number_text.h"

vLinkedList<vCamera> g_cameras;

void vCamera::WriteNameAndFilm(std::ostream& out) const {
  // The length goes first so that a name containing spaces can be read back whole.
  out << name.size() << ' ' << name << ' ' << FormatNumber(filmWidth) << ' '
      << FormatNumber(filmHeight) << ' ' << FormatNumber(filmCentreX) << ' '
      << FormatNumber(filmCentreY);
}

void vCamera::WriteBodyFields(std::ostream& out) const {
  out << digital << ' ' << imageWidth << ' ' << imageHeight << ' ' << FormatNumber(magnification);
}

void vCamera::WriteText(std::ostream& out) const {
  out << kTextTag << ' ' << kTextVersion << ' ';
  WriteNameAndFilm(out);
  out << ' ';
  WriteBodyFields(out);
  out << '\n';
}

void vCamera::ReadNameAndFilm(vLibraryLine& line) {
  name = line.ReadName(line.ReadInt("name length"), "name");
  filmWidth = line.ReadReal("film width");
  filmHeight = line.ReadReal("film height");
  filmCentreX = line.ReadReal("film centre x");
  filmCentreY = line.ReadReal("film centre y");
}

void vCamera::ReadDigital(vLibraryLine& line, bool wide) {
  if (wide) {
    digital = line.ReadInt("digital word");
  } else {
    digital = line.ReadShort("digital word") != 0 ? 1 : 0;
  }
}

void vCamera::ReadText(vLibraryLine& line) {
  const int32_t version = line.ReadInt("version");
  ReadNameAndFilm(line);
  // A version 0 record goes straight from the film frame to the magnification, so the camera keeps
  // its default digital word and picture size.
  if (version > 0) {
    ReadDigital(line, version > 1);
    imageWidth = line.ReadInt("image width");
    imageHeight = line.ReadInt("image height");
  }
  magnification = line.ReadReal("magnification");
  line.ExpectEnd();
}

void vCamera::Assign(const vCamera& other) {
  filmWidth = other.filmWidth;
  filmHeight = other.filmHeight;
  digital = other.digital;
  magnification = other.magnification;
  imageWidth = other.imageWidth;
  imageHeight = other.imageHeight;
  filmCentreX = other.filmCentreX;
  filmCentreY = other.filmCentreY;
}

int16_t ReadCameraFile(const std::string& path, std::vector<std::string>* problems) {
  std::string text;
  if (!ReadLibraryFile(path, text, problems)) return 0;
  std::istringstream in(text);
  ReadLibraryRecords(
      in, vCamera::kTextTag, std::filesystem::path(path).filename().string(),
      [](vLibraryLine& line) {
        auto camera = std::make_unique<vCamera>();
        camera->ReadText(line);
        // Only a fully read camera joins the list; when a field raises an error, the unique_ptr
        // frees the half-read one.
        g_cameras.AddTail(camera.release());
        return true;
      },
      problems, nullptr);
  return 1;
}
