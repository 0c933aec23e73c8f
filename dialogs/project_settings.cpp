/*
 * Copies the sheet's values out of the user's settings, the document and two globals, and writes
 * them back page by page. Each constructor takes a snapshot, the page edits that copy, and Apply
 * stores it, so nothing changes if Apply is never called. Only the Colors part has a check, which
 * the caller must run itself, as Apply does not, and only its Apply tells the views.
 */
#include "dialogs/project_settings.h"

#include <algorithm>

#include "app/document.h"
#include "app/person_interface.h"
#include "app/settings.h"
#include "app/update_hints.h"
#include "model/camera.h"
#include "model/image_buffer.h"
#include "solver/calculate.h"

namespace {

constexpr int kColorsTooCloseText = 60233;

}  // namespace

// The width combo counts from 0 and the weight from 1: weight 3 becomes index 2, and Apply adds
// the 1 back.
vColorSettings::vColorSettings(const vSettings& settings)
    : selected(settings.selectedColor),
      points(settings.pointColor),
      lines(settings.lineColor),
      faces(settings.faceColor),
      lineWidthIndex(settings.lineWeight - 1),
      font(settings.viewFont) {}

// Stops at the first colour that is too close, so a failed check shows one message however many
// colours clash.
bool vColorSettings::Check() const {
  for (const vColor* other : {&points, &lines, &faces}) {
    if (selected.NearlyEqual(*other, kColorTolerance)) {
      ShowMessageId(kColorsTooCloseText);
      return false;
    }
  }
  return true;
}

void vColorSettings::Apply(vSettings& settings, vDoc& doc) const {
  settings.selectedColor = selected;
  settings.pointColor = points;
  settings.lineColor = lines;
  settings.faceColor = faces;
  // A negative index stands for no entry and leaves the stored weight as it was.
  if (lineWidthIndex >= 0) settings.lineWeight = lineWidthIndex + 1;
  settings.viewFont = font;
  // Sent last, so that a view that redraws at once finds the new colours, width and font.
  doc.UpdateAllViews(nullptr, kHintModelEdited);
}

vDefaultSettings::vDefaultSettings(const vSettings& settings, const vDoc& doc)
    : imagesCropped(doc.imagesCropped),
      newStationPerImage(doc.newStationPerImage),
      turntable(doc.turntable),
      oddSizeJpeg(g_oddSizeJpegTextures ? 1 : 0),
      defaultCamera(settings.cameraType) {}

// Sorts copies of the names; the order of the camera list itself stays as it is.
std::vector<std::string> vDefaultSettings::CameraEntries() {
  std::vector<std::string> entries;
  for (const vCamera* camera : g_cameras) entries.push_back(camera->name);
  std::sort(entries.begin(), entries.end());
  entries.insert(entries.begin(), std::string());
  return entries;
}

void vDefaultSettings::Apply(vSettings& settings, vDoc& doc) const {
  doc.imagesCropped = static_cast<int16_t>(imagesCropped);
  doc.newStationPerImage = static_cast<int16_t>(newStationPerImage);
  doc.turntable = static_cast<int16_t>(turntable);
  settings.cameraType = defaultCamera;
  g_oddSizeJpegTextures = oddSizeJpeg != 0;
}

vCurveSettings::vCurveSettings(const vDoc& doc)
    : curvesAfterStations(g_twoPassOption), tessellation(doc.CurveTessellation()) {}

void vCurveSettings::Apply(vDoc& doc) const {
  g_twoPassOption = static_cast<int16_t>(curvesAfterStations);
  doc.SetCurveTessellation(tessellation);
}
