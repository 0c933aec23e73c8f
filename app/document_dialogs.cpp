/*
 * Hands out one current dialog object: the installed one, or a shared do-nothing default.
 */
#include "app/document_dialogs.h"

namespace {

vDocumentDialogs* g_dialogs = nullptr;

}  // namespace

void InstallDocumentDialogs(vDocumentDialogs* dialogs) { g_dialogs = dialogs; }

vDocumentDialogs& DocumentDialogs() {
  static vDocumentDialogs standIn;
  return g_dialogs ? *g_dialogs : standIn;
}
