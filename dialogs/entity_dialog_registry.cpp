/*
 * Takes a request to show an entity's properties to the opener registered for its dynamic type, or
 * failing that to the first opener whose type test accepts it. The model reaches the registry
 * through the globally installed host pointer, so Install has to come before such requests. Curve
 * traces have a list of their own, searched by type test alone.
 */
#include "dialogs/entity_dialog_registry.h"

#include "model/curve_trace.h"
#include "model/model_entity.h"
#include "platform/log_stream.h"

// Clears the global pointer only if it still points here, so a registry installed later stays in
// place.
vEntityDialogRegistry::~vEntityDialogRegistry() {
  if (GetEntityDialogHost() == this) InstallEntityDialogHost(nullptr);
}

void vEntityDialogRegistry::Add(std::type_index kind, std::function<bool(vModelEntity&)> matches,
                                std::function<void(vModelEntity&)> open) {
  // A second opener for the same kind replaces the first.
  for (Entry& entry : entries_) {
    if (entry.kind == kind) {
      // Replacing in place keeps the entry's position, and so its rank among the base kinds.
      entry.matches = std::move(matches);
      entry.open = std::move(open);
      return;
    }
  }
  entries_.push_back(Entry{kind, std::move(matches), std::move(open)});
}

// typeid on the reference gives the dynamic type. The result points into entries_, so a later Add
// may invalidate it.
const vEntityDialogRegistry::Entry* vEntityDialogRegistry::Find(vModelEntity& entity) const {
  const std::type_index kind(typeid(entity));
  for (const Entry& entry : entries_) {
    if (entry.kind == kind) return &entry;
  }
  for (const Entry& entry : entries_) {
    if (entry.matches(entity)) return &entry;
  }
  return nullptr;
}

bool vEntityDialogRegistry::CanShow(vModelEntity& entity) const { return Find(entity) != nullptr; }

void vEntityDialogRegistry::ShowProperties(vModelEntity& entity) {
  if (const Entry* entry = Find(entity)) {
    entry->open(entity);
    return;
  }
  GetLogStream() << "no property dialog for " << typeid(entity).name() << std::endl;
}

// The first match wins, so a derived trace kind must be registered before its base to get its own
// opener.
void vEntityDialogRegistry::ShowTraceProperties(vCurveTrace& trace) {
  for (const TraceEntry& entry : traces_) {
    if (entry.matches(trace)) {
      entry.open(trace);
      return;
    }
  }
  GetLogStream() << "no property dialog for " << typeid(trace).name() << std::endl;
}

void vEntityDialogRegistry::Install() { InstallEntityDialogHost(this); }
