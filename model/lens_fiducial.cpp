/*
 * Moves one fiducial place between memory and a project archive or a lens.dat line. Both forms
 * open with a word, written as 0 and skipped on reading, followed by the index, x and y.
 */
#include "model/lens_fiducial.h"

#include "model/library_line.h"
#include "platform/archive.h"
#include "platform/number_text.h"

void vLensFiducial::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    ar.WriteI16(index);
    ar.WriteDouble(x);
    ar.WriteDouble(y);
    return;
  }
  ar.ReadU16();
  index = ar.ReadI16();
  x = ar.ReadDouble();
  y = ar.ReadDouble();
}

void vLensFiducial::ReadText(vLibraryLine& line) {
  line.ReadInt("fiducial word");
  index = line.ReadShort("fiducial index");
  x = line.ReadReal("fiducial x");
  y = line.ReadReal("fiducial y");
}

void vLensFiducial::WriteText(std::ostream& out) const {
  out << 0 << ' ' << index << ' ' << FormatNumber(x) << ' ' << FormatNumber(y);
}
