#pragma once
// Commands that arrive while a project is being chosen and opened wait, and
// run once the open is over, in the order they came. The window system
// delivers keys typed right after the Open dialog's Return while the program
// is still inside that dialog and the open that follows it: run there, a
// second Open would start inside the first and its answer would decide
// which project ends up open.

#include <deque>
#include <functional>
#include <memory>

class vHeldCommands {
 public:
  using Command = std::function<void()>;
  // How the waiting commands are run once the open is over: the window
  // layer posts the call to its event loop, so that they run after the
  // open's own steps have returned. Without one they run at once.
  using Poster = std::function<void(std::function<void()>)>;

  vHeldCommands() = default;
  vHeldCommands(const vHeldCommands&) = delete;
  vHeldCommands& operator=(const vHeldCommands&) = delete;

  void SetPoster(Poster poster) { poster_ = std::move(poster); }

  // Runs the command now, or keeps it while an open is going on or earlier
  // commands still wait.
  void Submit(Command command);
  bool IsHolding() const { return busy_ > 0 || !waiting_.empty(); }
  std::size_t WaitingCount() const { return waiting_.size(); }

  // While one lives, commands wait; opens may nest.
  class vOpening {
   public:
    explicit vOpening(vHeldCommands& held) : held_(held) { ++held_.busy_; }
    ~vOpening() { held_.EndOpening(); }
    vOpening(const vOpening&) = delete;
    vOpening& operator=(const vOpening&) = delete;

   private:
    vHeldCommands& held_;
  };

 private:
  void EndOpening();
  // Runs the waiting commands in order until none is left or one of them
  // starts another open (the rest then wait for its end).
  void RunWaiting();

  int busy_ = 0;
  bool posted_ = false;
  bool running_ = false;
  std::deque<Command> waiting_;
  Poster poster_;
  std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
};
