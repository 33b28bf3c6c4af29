#include "app/InformationOptions.h"

#include <string>
#include <string_view>

#include "platform/system/StopSignals.h"
#include "shell/RunProgram.h"

namespace velto {
namespace {

constexpr const char* kHelp =
    "Usage: velto [PROJECT]\n"
    "Starts Velto and opens PROJECT, a project file (.Vlt), when one is given.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end";

}  // namespace

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    if (argument == "--") break;
    const bool known = argument == "--help" || argument == "-h" || argument == "--version";
    // An option the program does not know is a mistake the user should
    // hear of, as from any command: its name and the usage, and status 2.
    if (argument.size() > 1 && argument[0] == '-' && !known) {
      platform::WriteErrorLine("velto: unknown option '" + std::string(argument) + "'\n" + kHelp);
      return 2;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
    if (argument == "--") break;  // what follows are names, even "--help"
    if (argument == "--help" || argument == "-h") {
      platform::WriteOutputLine(kHelp);
      return 0;
    }
    if (argument == "--version") {
      platform::WriteOutputLine(VersionText());
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace velto
