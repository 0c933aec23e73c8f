#pragma once
// What the Calculate 3D dialog and the wizard's problems page say about a
// problem record: its message with the inserts filled, up to three icons
// and the help topic, and the line each calculation phase shows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class vProblem;

// Icons of the problem area and of the dialog's busy animation.
inline constexpr int32_t kIconBlank = 249;        // also the finished icon
inline constexpr int32_t kIconProhibited = 266;   // the calculation cannot go on
inline constexpr int32_t kIconWarning = 267;
// The busy animation's frames in the order they are shown.
inline constexpr std::array<int32_t, 8> kBusyIcons = {270, 271, 272, 273, 274, 275, 276, 269};

// The help topic of problems without one of their own, and of no problem.
inline constexpr uint32_t kCalcHelpDefault = 101;

struct vProblemText {
  std::string text;
  // Icon ids left to right; 0 where the problem shows none (the dialog
  // shows the blank icon there).
  std::array<int32_t, 3> icons = {0, 0, 0};
};

// The message and icons of a problem. A kind the table does not know still
// gets a message of its own, so no earlier problem's words stay on screen.
vProblemText FormatCalcProblem(const vProblem& problem);
// The help topic of a problem kind.
uint32_t CalcProblemHelpContext(int32_t kind);
// Every kind the message table knows, in ascending order.
std::vector<int32_t> CalcProblemKinds();

// The text id of a calculation phase; any other code is its own id.
int32_t PhaseStringId(int32_t phase);

// The average-residual line of a calculation ("Average difference ...")
// with the average as a percentage, and the percentage of its progress.
std::string AverageDifferenceText(double average);
std::string PercentText(double percent);
// A number as the printf format writes it, in the "C" format.
std::string FormatNumber(const char* format, double value);
