#include "platform/background_work.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <vector>

namespace background_work_test {

namespace {

TEST(BackgroundWorkTest, WithoutAWakeWorkRunsAtOnceOnTheCallersThread) {
  background_work::SetWake({});
  QThread* ranOn = nullptr;
  bool done = false;
  background_work::Run([&] { ranOn = QThread::currentThread(); }, [&] { done = true; });
  EXPECT_EQ(ranOn, QThread::currentThread());
  EXPECT_TRUE(done);
  EXPECT_TRUE(background_work::OnDeliveringThread());
}

TEST(BackgroundWorkTest, WorkRunsOnAWorkerAndIsDeliveredOnlyOnTheDeliveringThread) {
  std::atomic<int> wakes{0};
  background_work::SetWake([&wakes] { ++wakes; });
  background_work::SetWorkers(1);
  std::atomic<QThread*> ranOn{nullptr};
  std::vector<int> delivered;
  background_work::Run([&] { ranOn = QThread::currentThread(); }, [&] { delivered.push_back(0); });
  // Urgent work, and more of it: delivered in the order it finished.
  background_work::Run([] {}, [&] { delivered.push_back(1); }, 1);

  background_work::WaitAndDeliver();
  EXPECT_NE(ranOn.load(), QThread::currentThread());
  EXPECT_EQ(delivered.size(), 2u);
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_TRUE(background_work::OnDeliveringThread());
  bool onWorker = true;
  background_work::Run([&] { onWorker = background_work::OnDeliveringThread(); }, [] {});
  background_work::WaitAndDeliver();
  EXPECT_FALSE(onWorker);

  background_work::SetWake({});
  background_work::SetWorkers(0);
}

// A thumbnail already being decoded when the photo in view asks for its
// picture gives it the cores: it pauses where it may until that is done.
TEST(BackgroundWorkTest, OtherWorkPausesWhereItMayWhileUrgentWorkRuns) {
  background_work::SetWake([] {});
  std::atomic<bool> otherStarted{false};
  std::atomic<bool> urgentRunning{false};
  std::atomic<bool> urgentStarted{false};
  std::atomic<bool> wentOnBeside{false};
  background_work::Run(
      [&] {
        otherStarted = true;
        while (!urgentStarted) QThread::usleep(100);
        background_work::YieldToUrgentWork();
        if (urgentRunning) wentOnBeside = true;
      },
      [] {});
  while (!otherStarted) QThread::usleep(100);
  background_work::Run(
      [&] {
        urgentRunning = true;
        urgentStarted = true;
        QThread::msleep(100);
        urgentRunning = false;
      },
      [] {}, 1);
  background_work::WaitAndDeliver();
  EXPECT_FALSE(wentOnBeside);
  // Outside the workers there is nothing to wait for.
  background_work::YieldToUrgentWork();
  background_work::SetWake({});
}

// A photo's decode that is no longer wanted still runs to its end, but the
// photo stepped to meanwhile is decoded beside it at once, and thumbnails no
// longer wait for it.
TEST(BackgroundWorkTest, UrgentWorkThatStepsAsideLetsOtherWorkRunBesideIt) {
  background_work::SetWake([] {});
  background_work::SetWorkers(1);
  std::atomic<bool> steppedAside{false};
  std::atomic<bool> urgentRan{false};
  std::atomic<bool> otherRan{false};
  std::atomic<bool> bothRanBeside{false};
  background_work::Run(
      [&] {
        background_work::StepAside();
        background_work::StepAside();  // once is enough
        steppedAside = true;
        // A bound far above any wait, so that a fault fails rather than hangs.
        for (int i = 0; i < 10000 && !(urgentRan && otherRan); ++i) QThread::msleep(1);
        bothRanBeside = urgentRan && otherRan;
      },
      [] {}, 1);
  while (!steppedAside) QThread::usleep(100);
  background_work::Run([&] { urgentRan = true; }, [] {}, 1);
  background_work::Run([&] { otherRan = true; }, [] {});
  background_work::WaitAndDeliver();
  EXPECT_TRUE(bothRanBeside);

  // The workers are as many as before: two urgent pieces of work run one
  // after the other again.
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  for (int i = 0; i < 2; ++i) {
    background_work::Run(
        [&] {
          most = std::max(most.load(), ++running);
          QThread::msleep(30);
          --running;
        },
        [] {}, 1);
  }
  background_work::WaitAndDeliver();
  EXPECT_EQ(most.load(), 1);
  // Outside the workers there is nothing to step aside from.
  background_work::StepAside();
  background_work::SetWake({});
  background_work::SetWorkers(0);
}

}  // namespace

}  // namespace background_work_test
