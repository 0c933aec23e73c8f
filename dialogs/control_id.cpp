/*
 * Parses a widget's object name as a decimal id; null gives 0.
 */
#include "dialogs/control_id.h"

int ControlId(const QWidget* widget) {
  if (!widget) return 0;
  bool ok = false;
  const int id = widget->objectName().toInt(&ok);
  return ok ? id : 0;
}
