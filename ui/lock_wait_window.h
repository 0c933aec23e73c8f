#pragma once
// The window a library save shows while another program holds the file's
// lock: it says what the save waits for and has a Stop Waiting button, and
// the program's windows go on painting meanwhile. Installed as the file
// lock's wait sink for the program's life.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <filesystem>

#include "platform/file_lock.h"


class vLockWaitWindow final : public vLockWaitSink {
 public:
  vLockWaitWindow();
  ~vLockWaitWindow() override;
  vLockWaitWindow(const vLockWaitWindow&) = delete;
  vLockWaitWindow& operator=(const vLockWaitWindow&) = delete;

  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  void WaitBegins(const std::filesystem::path& target) override;
  bool KeepWaiting() override;
  void WaitEnds() override;

 private:
  QPointer<QWidget> parent_;
  // Its parent's while a wait lasts: gone with it should the parent go first.
  QPointer<QDialog> window_;
  QElapsedTimer waited_;
  bool stopped_ = false;
};
