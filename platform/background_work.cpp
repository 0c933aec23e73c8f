#include "platform/background_work.h"

#include <algorithm>
#include <condition_variable>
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
  // Other work waits to start while urgent work is queued or running, so
  // that the photo in view has the cores.
  std::condition_variable urgentDone;
  int urgent = 0;
  std::function<void()> wake;
  std::deque<std::function<void()>> finished;
  QThread* deliverer = nullptr;
};

State& Shared() {
  static State state;
  return state;
}

// Whether this thread runs work of priority 0 now (which yields to urgent
// work where it may pause).
thread_local bool t_yields = false;
// Whether this thread runs urgent work now, and whether that work has
// stepped aside.
thread_local bool t_urgent = false;
thread_local bool t_steppedAside = false;

// Pools of their own, so that nothing else queued on Qt's global pool delays
// a photo: one for what the person waits for (priority above 0), so that
// it never waits behind a row of thumbnails, and one for the rest. One core
// is left for the window.
int UrgentWorkers() { return 2; }
int OtherWorkers() { return std::max(1, QThread::idealThreadCount() - 1 - UrgentWorkers()); }

QThreadPool& Pool(bool urgent) {
  static QThreadPool* pools[2] = {nullptr, nullptr};
  static std::once_flag made;
  std::call_once(made, [] {
    pools[0] = new QThreadPool;
    pools[0]->setMaxThreadCount(OtherWorkers());
    pools[1] = new QThreadPool;
    pools[1]->setMaxThreadCount(UrgentWorkers());
  });
  return *pools[urgent ? 1 : 0];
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
  const bool urgent = priority > 0;
  if (urgent) {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    ++Shared().urgent;
  }
  Pool(urgent).start([work = std::move(work), done = std::move(done), urgent]() mutable {
    State& s = Shared();
    if (!urgent) {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.urgentDone.wait(lock, [&s] { return s.urgent == 0; });
    }
    t_yields = !urgent;
    t_urgent = urgent;
    t_steppedAside = false;
    work();
    t_yields = false;
    t_urgent = false;
    // Its place among the urgent workers was lent out when it stepped aside.
    if (t_steppedAside) Pool(true).reserveThread();
    std::function<void()> wake;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (urgent && !t_steppedAside && --s.urgent == 0) s.urgentDone.notify_all();
      s.finished.push_back(std::move(done));
      wake = s.wake;
    }
    if (wake) wake();
  }, priority);
}

void YieldToUrgentWork() {
  if (!t_yields) return;
  State& s = Shared();
  std::unique_lock<std::mutex> lock(s.mutex);
  s.urgentDone.wait(lock, [&s] { return s.urgent == 0; });
}

void StepAside() {
  if (!t_urgent || t_steppedAside) return;
  t_steppedAside = true;
  {
    State& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (--s.urgent == 0) s.urgentDone.notify_all();
  }
  Pool(true).releaseThread();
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
    Pool(true).waitForDone();
    Pool(false).waitForDone();
  } while (Deliver() > 0);
}

void SetWorkers(int count) {
  Pool(true).setMaxThreadCount(count >= 1 ? count : UrgentWorkers());
  Pool(false).setMaxThreadCount(count >= 1 ? count : OtherWorkers());
}

bool OnDeliveringThread() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.deliverer == nullptr || s.deliverer == QThread::currentThread();
}

}  // namespace background_work
