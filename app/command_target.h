#pragma once
// Something that handles commands: the photo view, the document, the project
// window, the application, the image tools and the main frame. Each fills its
// own table of command handlers and update handlers; the command router asks
// the targets of its chain in turn.

#include <functional>
#include <map>

#include "app/command_ui.h"

class vCommandTarget {
 public:
  virtual ~vCommandTarget() = default;

  // Runs the command's handler; false when this target has none.
  virtual bool RunCommand(int id);
  // Runs the command's update handler; false when this target has none.
  virtual bool RunUpdate(int id, vCommandUI& ui);
  virtual bool HasCommandHandler(int id) const;

 protected:
  using Handler = std::function<void()>;
  using RangeHandler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(vCommandUI& ui)>;

  void OnCommand(int id, Handler handler);
  // One handler for the ids first to last (the recent files, for example).
  void OnCommandRange(int first, int last, RangeHandler handler);
  void OnUpdate(int id, UpdateHandler handler);
  void OnUpdateRange(int first, int last, UpdateHandler handler);

 private:
  std::map<int, RangeHandler> commands_;
  std::map<int, UpdateHandler> updates_;
};
