#include "app/command_line.h"

vCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  vCommandLine line;
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument.front() == '-') {
      // Case matters: "-T" is not the report switch.
      if (argument == "-t") line.textReport = true;
      continue;
    }
    // The first plain parameter is the project to open; any further ones
    // are passed over, as they always were.
    if (line.fileToOpen.empty() && !argument.empty()) line.fileToOpen = argument;
  }
  return line;
}
