#include "platform/background_work.h"

#include <gtest/gtest.h>

#include <QThread>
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

}  // namespace

}  // namespace background_work_test
