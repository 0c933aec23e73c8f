/*
 * Two maps hold at most one command handler and one update handler per id; registering an id again
 * replaces its entry, and a failed lookup returns false and runs nothing.
 */
#include "app/command_target.h"

bool vCommandTarget::RunCommand(int id) {
  const auto found = commands_.find(id);
  if (found == commands_.end()) return false;
  // A copy, so a handler that replaces its own entry keeps running safely.
  const RangeHandler handler = found->second;
  handler(id);
  return true;
}

bool vCommandTarget::RunUpdate(int id, vCommandUI& ui) {
  const auto found = updates_.find(id);
  if (found == updates_.end()) return false;
  const UpdateHandler handler = found->second;
  handler(ui);
  return true;
}

bool vCommandTarget::HasCommandHandler(int id) const { return commands_.count(id) != 0; }

void vCommandTarget::OnCommand(int id, Handler handler) {
  // The map holds handlers that take an id, so this one is wrapped to drop it.
  commands_[id] = [handler = std::move(handler)](int) { handler(); };
}

void vCommandTarget::OnCommandRange(int first, int last, RangeHandler handler) {
  // Both ends are included, and a first above last registers nothing.
  for (int id = first; id <= last; ++id) commands_[id] = handler;
}

void vCommandTarget::OnUpdate(int id, UpdateHandler handler) { updates_[id] = std::move(handler); }

void vCommandTarget::OnUpdateRange(int first, int last, UpdateHandler handler) {
  for (int id = first; id <= last; ++id) updates_[id] = handler;
}
