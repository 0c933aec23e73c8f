/*
 * Holds the process-wide hooks between the model and the layers above it: a list of deletion
 * sinks, told in the order they were added, and three single slots where a later install replaces
 * the earlier one. The pointers are borrowed; nothing here deletes a sink or a host.
 */
#include "model/model_hooks.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<vEntityDeletionSink*> g_deletionSinks;

vEntityDialogHost* g_dialogHost = nullptr;
vPositionFactSink* g_factSink = nullptr;
vPhotoFactSink* g_photoFactSink = nullptr;

}  // namespace

void AddEntityDeletionSink(vEntityDeletionSink* sink) {
  // Null and a sink already listed are ignored, so one removal undoes repeated adds.
  if (sink && std::find(g_deletionSinks.begin(), g_deletionSinks.end(), sink) == g_deletionSinks.end()) {
    g_deletionSinks.push_back(sink);
  }
}

void RemoveEntityDeletionSink(vEntityDeletionSink* sink) {
  // Removing a sink that isn't listed changes nothing.
  g_deletionSinks.erase(std::remove(g_deletionSinks.begin(), g_deletionSinks.end(), sink), g_deletionSinks.end());
}

void NotifyEntityDeleted(const vModelEntity* entity) {
  // A sink is told on the window thread and adds or removes none meanwhile;
  // the copy keeps the walk safe should one do so.
  if (g_deletionSinks.empty()) return;
  const std::vector<vEntityDeletionSink*> sinks = g_deletionSinks;
  for (vEntityDeletionSink* sink : sinks) sink->EntityDeleted(entity);
}

void InstallEntityDialogHost(vEntityDialogHost* host) { g_dialogHost = host; }
vEntityDialogHost* GetEntityDialogHost() { return g_dialogHost; }

void InstallPositionFactSink(vPositionFactSink* sink) { g_factSink = sink; }
vPositionFactSink* GetPositionFactSink() { return g_factSink; }

void InstallPhotoFactSink(vPhotoFactSink* sink) { g_photoFactSink = sink; }
vPhotoFactSink* GetPhotoFactSink() { return g_photoFactSink; }
