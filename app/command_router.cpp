/*
 * Execute and Update each give Walk a callback, and Walk offers it the links in order until one
 * returns true. The chain is fetched anew for every walk, so it follows what the source reports at
 * that moment. Update leaves ids without an update handler to a second walk.
 */
#include "app/command_router.h"

#include <array>

vCommandChain vCommandRouter::Chain() const {
  if (source_) return source_();
  vCommandChain chain;
  chain.application = application_;
  return chain;
}

template <typename Visit>
bool vCommandRouter::Walk(Visit visit) {
  const vCommandChain chain = Chain();
  const std::array<vCommandTarget*, 6> links = {chain.view,        chain.document,
                                                chain.projectWindow, chain.application,
                                                chain.tool,        chain.mainFrame};
  for (std::size_t i = 0; i < links.size(); ++i) {
    vCommandTarget* link = links[i];
    if (!link) continue;
    // A target that stands in two links (an application acting as the
    // current tool) is asked once.
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || links[j] == link;
    if (!seen && visit(*link)) return true;
  }
  return false;
}

bool vCommandRouter::Execute(int id) {
  return Walk([id](vCommandTarget& target) { return target.RunCommand(id); });
}

vCommandUI vCommandRouter::Update(int id) {
  vCommandUI ui(id);
  if (Walk([id, &ui](vCommandTarget& target) { return target.RunUpdate(id, ui); })) return ui;
  // This walk only looks for a handler and runs none; with no taker the item is disabled.
  ui.Enable(Walk([id](vCommandTarget& target) { return target.HasCommandHandler(id); }));
  return ui;
}
