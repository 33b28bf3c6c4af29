#pragma once
// Helpers of the operating-system service tests: program paths inside a
// temporary folder and the text of the box an action shows.
#include <filesystem>
#include <string>

#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "platform/system/HostNames.h"

namespace velto::test {

// The program path (Windows-1252, backslashes) of a host path.
inline std::string ProgramPath(const std::filesystem::path& host) {
  return platform::ProgramPathFromHost(host.string());
}

// Runs `action` with the interface down and one scripted answer; returns the
// text of the box it showed, or "" when it showed none.
template <class Action>
std::string BoxShownBy(Action&& action, int answer = 0) {
  GuiIsUp = 0;
  ClearScriptedAnswers();
  ScriptAnswers({answer});
  action();
  const bool shown = ScriptedAnswersLeft() == 0;
  ClearScriptedAnswers();
  return shown ? LastShownBox().text : std::string();
}

}  // namespace velto::test
