#pragma once
// The memory load the status bar shows: the share of the machine's memory
// in use, in percent.

#include <string>

// From /proc/meminfo (total less available); -1 when it cannot be read.
int MemoryLoadPercent();
// The load from the text of a meminfo file; -1 when the two lines are missing.
int MemoryLoadFromMeminfo(const std::string& meminfo);
