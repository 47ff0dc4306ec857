#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/program.h"

namespace app {

// What the client's command line asks for: its only option, --tray, starts it put away
// in the tray, as a start at log-in does.
struct CommandLine {
  Program::StartMode mode = Program::StartMode::Shown;
};

// The arguments after the program's name; nothing when one of them is not understood.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments);

// One line on the options, for a command line that was not understood.
extern const char* const kUsage;

}  // namespace app
