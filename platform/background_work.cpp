#include "platform/background_work.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

namespace background_work {

namespace {

struct State {
  std::mutex mutex;
  std::function<void()> wake;
  std::deque<std::function<void()>> finished;
  QThread* deliverer = nullptr;
};

State& Shared() {
  static State state;
  return state;
}

// A pool of its own, so that nothing else queued on Qt's global pool delays
// a photo. One thread is left for the window.
QThreadPool& Pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 1));
    return p;
  }();
  return *pool;
}

}  // namespace

void SetWake(std::function<void()> wake) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.deliverer = wake ? QThread::currentThread() : nullptr;
  s.wake = std::move(wake);
}

bool Enabled() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<bool>(s.wake);
}

void Run(std::function<void()> work, std::function<void()> done, int priority) {
  if (!Enabled()) {
    work();
    done();
    return;
  }
  Pool().start([work = std::move(work), done = std::move(done)]() mutable {
    work();
    State& s = Shared();
    std::function<void()> wake;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.finished.push_back(std::move(done));
      wake = s.wake;
    }
    if (wake) wake();
  }, priority);
}

int Deliver() {
  State& s = Shared();
  int count = 0;
  for (;;) {
    std::function<void()> done;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.finished.empty()) return count;
      done = std::move(s.finished.front());
      s.finished.pop_front();
    }
    done();
    ++count;
  }
}

void WaitAndDeliver() {
  // Delivering may start more work (a reduced picture asks for the full one).
  do {
    Pool().waitForDone();
  } while (Deliver() > 0);
}

void SetWorkers(int count) {
  Pool().setMaxThreadCount(count >= 1 ? count : std::max(2, QThread::idealThreadCount() - 1));
}

bool OnDeliveringThread() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.deliverer == nullptr || s.deliverer == QThread::currentThread();
}

}  // namespace background_work
