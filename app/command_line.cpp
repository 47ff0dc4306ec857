/*
 * Turns the client's arguments into a start mode, rejecting the whole line on any argument it does
 * not know.
 */
#include "app/command_line.h"

namespace app {

const char* const kUsage = "Kullanım: suvratv [--tray]\n";

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    // A repeated --tray is accepted.
    if (argument != "--tray") return std::nullopt;
    line.mode = Program::StartMode::InTray;
  }
  return line;
}

}  // namespace app
