#include "app/InformationOptions.h"

#include <string_view>

#include "platform/StopSignals.h"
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
