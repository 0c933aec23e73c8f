#include "app/held_commands.h"

#include <memory>
#include <utility>

void vHeldCommands::Submit(Command command) {
  if (!command) return;
  if (IsHolding()) {
    waiting_.push_back(std::move(command));
    return;
  }
  command();
}

void vHeldCommands::EndOpening() {
  if (--busy_ > 0 || waiting_.empty()) return;
  // A command that started this open is still on the way out; the loop
  // that ran it goes on by itself.
  if (running_ || posted_) return;
  if (!poster_) {
    RunWaiting();
    return;
  }
  posted_ = true;
  // The call may come after the application has gone (a test's or the end
  // of the program's): it then does nothing.
  poster_([this, alive = std::weak_ptr<const char>(lifetime_)] {
    if (alive.expired()) return;
    posted_ = false;
    RunWaiting();
  });
}

void vHeldCommands::RunWaiting() {
  if (running_) return;
  running_ = true;
  while (busy_ == 0 && !waiting_.empty()) {
    Command next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
  }
  running_ = false;
}

void vHeldCommands::BeforeMessage() {
  // What is delivered may bring a message of its own.
  if (reading_ == 0 || delivering_ || !deliver_) return;
  delivering_ = true;
  deliver_();
  delivering_ = false;
}
