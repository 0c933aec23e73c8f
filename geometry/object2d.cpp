/*
 * Writes a fixed error line for kinds that do not override the export.
 */
#include "geometry/object2d.h"

void v2DObject::Export(std::ostream& out) const {
  out << "error -- subclass did not provide an export method\n";
}
