#pragma once
// What the Calculate 3D dialog shows and does, without a window: while its
// calculation runs it is the progress sink (phase, counts, percentage, busy
// animation, Stop); once the starting residuals come it lists the open
// document's problems one at a time; when the calculation has finished it
// shows the final residual until OK, which may write the statistics report.
//
// It is the sink only for the run it was opened for: the solver's final
// report ends that, and closing it while the run still goes stops the run
// first, so no later calculation reports to it or is stopped by it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/problem_walk.h"
#include "solver/calc_progress.h"

class vPhoto;
class vProblem;

// The edit mode while a calculation dialog is open: the photo views and
// tools treat the calculation as running.
inline constexpr int kEditModeCalculating = 20;

// Everything the window shows, as it should show it now.
struct vCalculateDisplay {
  std::string phase;
  // Located and not-located points and cameras.
  std::string locatedPoints = "0";
  std::string locatedCameras = "0";
  std::string unlocatedPoints = "0";
  std::string unlocatedCameras = "0";
  std::string percent;
  int progress = 0;          // 0..100
  std::string average;       // the average-residual line
  std::string stopCaption;   // empty: the window's own "Stop"
  int32_t statusIcon = 270;  // a busy frame, or the blank icon once finished
  bool reportUnlocated = false;

  // The problem area; hidden (a compact window) while `expanded` is false.
  bool expanded = false;
  bool walkEnabled = true;
  std::string message;
  std::array<int32_t, 3> icons = {0, 0, 0};  // 0 shows the blank icon
  std::string picturePath;
  vPhoto* photo = nullptr;
};

class vCalculateMonitor {
 public:
  enum class State { kRunning = 0, kStartErrorsShown = 1, kFinished = 2 };

  // Becomes the progress sink of the calculation about to run (which starts
  // its counts and clears the abort flag) and puts the calculating edit
  // mode, keeping the one it found.
  vCalculateMonitor();
  // Closes when not closed yet.
  ~vCalculateMonitor();
  vCalculateMonitor(const vCalculateMonitor&) = delete;
  vCalculateMonitor& operator=(const vCalculateMonitor&) = delete;

  // Called with every change of what the window shows.
  void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  // The window is first shown: phase "Initializing" and the counts.
  void Start();

  // The progress sink's operations.
  void ShowStartErrors(double average, double maximum);
  void ShowFinalErrors(double average, double maximum);
  void ShowCounts(int32_t locatedPoints, int32_t locatedCameras, int32_t unlocatedPoints,
                  int32_t unlocatedCameras);
  void SetPhase(int32_t phase);
  void SetPercent(double percent);

  // The buttons.
  void Next();
  void Prior();
  void Help() const;
  void SetReportUnlocated(bool on);
  // Stop, later OK (also the window's close box and Escape): while running
  // it stops and shows the residuals as they are; once finished it closes
  // (restores the edit mode, writes the report with switch "t", frees the
  // run's problem records). True when the window should now go.
  bool Cancel();
  // The window goes for another reason (the program or the project
  // closes): a run still going is stopped first, the edit mode restored.
  void Close();

  State GetState() const { return state_; }
  // Whether the run it watches still goes (it is then the progress sink).
  bool IsWatchingRun() const { return sink_ != nullptr; }
  bool IsClosed() const { return closed_; }
  const vCalculateDisplay& Display() const { return display_; }
  int ProblemCount() const { return walk_.Count(); }
  const vProblem* CurrentProblem() const { return walk_.Current(); }

 private:
  class Sink;

  void RunFinished(double average, double maximum);
  void UpdateCounts();
  void ShowAverage(double average);
  void RebuildProblemList();
  void ShowCurrentProblem();
  void RestoreEditMode();
  void WriteReport() const;
  void Changed();

  std::unique_ptr<Sink> sink_;
  vProblemWalk walk_;
  State state_ = State::kRunning;
  std::size_t busyIndex_ = 0;
  int savedTool_ = 0;
  bool toolRestored_ = false;
  bool closed_ = false;
  vCalculateDisplay display_;
  std::function<void()> changed_;
};
