#include "export/viewpoint_writer.h"

#include "export/export_names.h"
#include "model/viewpoint_export.h"
#include "platform/number_text.h"
#include "platform/text_stream.h"

namespace {

void WritePosition(std::ostream& out, const vViewpointExport& viewpoint) {
  out << " position " << FormatNumber(viewpoint.position.x) << ' '
      << FormatNumber(viewpoint.position.y) << ' ' << FormatNumber(viewpoint.position.z) << ' ';
}

void WriteOrientation(std::ostream& out, const vViewpointExport& viewpoint) {
  v3DUnitVector axis;
  const double angle = viewpoint.Orientation(axis);
  out << " orientation " << FormatNumber(axis.x) << ' ' << FormatNumber(axis.y) << ' '
      << FormatNumber(axis.z) << ' ' << FormatNumber(angle);
}

// Without it every reader takes its default of 45 degrees, and the model
// seen from the photo's viewpoint no longer lies over the photo.
void WriteAngleOfView(std::ostream& out, const char* field, const vViewpointExport& viewpoint) {
  if (viewpoint.angleOfView > 0.0) out << ' ' << field << ' ' << FormatNumber(viewpoint.angleOfView);
}

}  // namespace

void WriteViewpointVrml1(std::ostream& out, const vViewpointExport& viewpoint) {
  out << "PerspectiveCamera {";
  WritePosition(out, viewpoint);
  WriteOrientation(out, viewpoint);
  WriteAngleOfView(out, "heightAngle", viewpoint);
  out << " }\n";
}

void WriteViewpointVrml2(vVrml2Stream& out, const vViewpointExport& viewpoint) {
  out << "Viewpoint {";
  WritePosition(out, viewpoint);
  WriteOrientation(out, viewpoint);
  WriteAngleOfView(out, "fieldOfView", viewpoint);
  // The picture's name is the user's file name: quoted and escaped.
  out << " description " << QuotedText(viewpoint.name) << " }\n";
}
