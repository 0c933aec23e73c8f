#pragma once
// The program's one log, "logfile.txt" beside the data files. Solver traces
// and the rule engine's own messages go here. Until it is opened, what is
// written is discarded, so headless tools and tests need no file.

#include <ostream>
#include <string>

// Opens the log at `path`, appending when `append` is set, else truncating.
// Returns false (and keeps discarding) when the file cannot be opened.
bool OpenLogStream(const std::string& path, bool append);
void CloseLogStream();

// The log stream; writers end each line with a line break and a flush.
std::ostream& GetLogStream();

// Sends the log into the given buffer (tests use a string buffer); null
// restores the discarding log.
void RedirectLogStream(std::streambuf* buffer);
