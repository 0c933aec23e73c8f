#include "app/document_host.h"

namespace {

vDocumentHost* g_host = nullptr;

}  // namespace

vSettings& vDocumentHost::Settings() {
  // The stand-in's settings: the defaults, changed in place like the real
  // ones but never written anywhere.
  static vSettings settings;
  return settings;
}

void InstallDocumentHost(vDocumentHost* host) { g_host = host; }

vDocumentHost& DocumentHost() {
  static vDocumentHost standIn;
  return g_host ? *g_host : standIn;
}
