#pragma once
// Passes a command along the chain of targets: the active photo view, its
// document, the project window, the application, then the current image
// tool, and last the main frame. The first target with a handler runs it.
// An update goes to the first target with an update handler; when none has
// one, the item is enabled exactly when some target handles the command, so
// a command that nothing handles is disabled.

#include <functional>

#include "app/command_target.h"
#include "app/command_ui.h"

// The links as they stand when a command arrives; null links are passed
// over. Without a project window there is no view, document or tool.
struct vCommandChain {
  vCommandTarget* view = nullptr;
  vCommandTarget* document = nullptr;
  vCommandTarget* projectWindow = nullptr;
  vCommandTarget* application = nullptr;
  vCommandTarget* tool = nullptr;
  vCommandTarget* mainFrame = nullptr;
};

class vCommandRouter {
 public:
  using ChainSource = std::function<vCommandChain()>;

  // The window layer tells the router where the chain stands; until it does,
  // only the application (given here) is asked.
  explicit vCommandRouter(vCommandTarget* application = nullptr) : application_(application) {}
  void SetChainSource(ChainSource source) { source_ = std::move(source); }

  // Runs the command; false when no link handles it.
  bool Execute(int id);
  // The state the command's menu item or button shows.
  vCommandUI Update(int id);
  bool IsEnabled(int id) { return Update(id).IsEnabled(); }

 private:
  vCommandChain Chain() const;
  template <typename Visit>
  bool Walk(Visit visit);

  vCommandTarget* application_;
  ChainSource source_;
};
