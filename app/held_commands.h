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
  // How the input the person gave so far reaches the windows: the window
  // layer lets its event loop deliver what is pending.
  void SetInputDelivery(std::function<void()> deliver) { deliver_ = std::move(deliver); }

  // Runs the command now, or keeps it while an open is going on or earlier
  // commands still wait.
  void Submit(Command command);
  bool IsHolding() const { return busy_ > 0 || !waiting_.empty(); }
  bool IsOpening() const { return busy_ > 0; }
  std::size_t WaitingCount() const { return waiting_.size(); }

  // Before a message comes up while a chosen project is read and shown: the
  // input the person gave meanwhile was meant for the window under it, but
  // the message's own loop would hand it to the message, which the window
  // system has made the active window by then. Delivered first, the
  // commands in it wait as any other. Questions before the read (whether to
  // save the project before) keep the keys typed ahead for them.
  void BeforeMessage();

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

  // While one lives, a chosen project is read and its window shown.
  class vReading {
   public:
    explicit vReading(vHeldCommands& held) : held_(held) { ++held_.reading_; }
    ~vReading() { --held_.reading_; }
    vReading(const vReading&) = delete;
    vReading& operator=(const vReading&) = delete;

   private:
    vHeldCommands& held_;
  };

 private:
  void EndOpening();
  // Runs the waiting commands in order until none is left or one of them
  // starts another open (the rest then wait for its end).
  void RunWaiting();

  int busy_ = 0;
  int reading_ = 0;
  bool delivering_ = false;
  bool posted_ = false;
  bool running_ = false;
  std::deque<Command> waiting_;
  Poster poster_;
  std::function<void()> deliver_;
  std::shared_ptr<const char> lifetime_ = std::make_shared<const char>();
};
