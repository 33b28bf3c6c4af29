#include "shell/commands/ShellCommands.h"

#include "files/projects/ProjectFiles.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/base/ModelSettings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Reorganise.h"
#include "platform/system/StopSignals.h"
#include "shell/commands/FastKeyEvents.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr FourCC kSystemQuit = MakeCode("QUIT");
constexpr FourCC kSystemSleep = MakeCode("SLEP");

DeveloperMenu developerMenu = nullptr;

void CloseEverything() {
  if (ErrorTreshold == 0) CheckAllObjects(false);
  CloseMainWindows();
}

void RunActionOf(FourCC code) {
  if (UserFuncAction action = UserFuncActionOf(code)) action(code);
}

// The help key of the hosted editor under the focus, or the path of its
// command when it has none.
void NameFocusedWindow() {
  const MainFrameHost* host = nullptr;
  const Iactor* editor = FocusedHostedEditor(&host);
  if (editor == nullptr) {
    Message("? help ?");
    return;
  }
  if (editor->helpKey[0] != '\0') {
    Message("%s", editor->helpKey.data());
    return;
  }
  char path[kUserFuncPathSize];
  UserFuncPath(host->editorCode, path);
  Message("%s", path);
}

bool NoCommandModifier() {
  return CurrentEvent.shift == 0 && CurrentEvent.control == 0 && CurrentEvent.alt == 0 && CurrentEvent.cmd == 0;
}

// The editor a FastKey opens becomes the current part's preferred one, so
// that the part opens in it later as well.
void RememberPreferredEditor(FourCC code) {
  if (code != kKeyEditorCode && code != kGrafixEditorCode && code != kListEditorCode) return;
  Part* part = CurrentPart();
  if (part != nullptr && part->sequence != nullptr) part->sequence->preferredEditor = code;
}

}  // namespace

void SendClipboardCommand(FourCC subKind) {
  Iactor* editor = FocusedHostedEditor();
  if (editor == nullptr) return;
  const InputEvent saved = CurrentEvent;
  MakeEvent(CurrentEvent, kClipboardEvent, subKind);
  DispatchToIactor(*editor);
  CurrentEvent = saved;
}

void SetDeveloperMenu(DeveloperMenu menu) { developerMenu = menu; }

void CutCommand() { SendClipboardCommand(kClipboardCut); }
void CopyCommand() { SendClipboardCommand(kClipboardCopy); }
void PasteCommand() { SendClipboardCommand(kClipboardPaste); }

void QuitProgram(std::int32_t mode) {
  if (mode == 0) return;
  // Nothing to lose when the project is just as it was opened or saved:
  // the question would only be in the way.
  if (mode == kQuitAsking && !ProjectMatchesItsFile()) {
    const std::int32_t answer = Question({"Save before Quit", "Quit without Save", kCancel}, "Quitting ...");
    if (answer < 0) return;
    // A failed save keeps the program, and the work, open.
    if (answer == 0 && !Succeeded(SaveProjectWhereTheUserKeepsIt())) return;
  }
  CloseEverything();
}

bool KeepWorkUnasked() {
  // Until the main loop runs the user has done no work of this run.
  if (RegularShutdown != kShutdownRunning || CurrentProject() == nullptr || !Succeeded(SaveProjectUnasked())) {
    return false;
  }
  RegularShutdown = 0;
  return true;
}

// A stop signal is no user at the keyboard: a question would wait for an
// answer that never comes.
void QuitForStopSignal() {
  KeepWorkUnasked();
  QuitProgram(kQuitNow);
}

std::int32_t HandleGlobalKey() {
  if (CurrentEvent.kind == kSystem && CurrentEvent.subKind == kSystemQuit) {
    if (platform::StopSignalReceived() != 0) {
      QuitForStopSignal();
    } else {
      QuitProgram(kQuitAsking);
    }
    return kHandled;
  }
  if (CurrentEvent.kind == kSystem && CurrentEvent.subKind == kSystemSleep) {
    RunActionOf(kSleepCode);
    return kHandled;
  }
  if (CurrentEvent.kind != kKeyDown) return kNotHandled;
  const std::int32_t key = static_cast<std::int32_t>(CurrentEvent.subKind);
  if (CurrentEvent.alt != 0 && key == kF1Key) {
    NameFocusedWindow();
    return kHandled;
  }
  if ((CurrentEvent.control != 0 && key == kF10Key) || key == kF12Key) {
    if (developerMenu != nullptr) developerMenu();
    return kHandled;
  }
  if (key == kUndoKey && NoCommandModifier()) {
    RunActionOf(kUndoLastEditCode);
    return kHandled;
  }
  FastKeyCombination combination;
  const FourCC* codes = FastKeyCodes();
  if (!KeyEventToFastKey(combination) || codes == nullptr) return kNotHandled;
  const FourCC code = codes[SlotOfCombination(combination)];
  if (code == 0) return kNotHandled;
  RememberPreferredEditor(code);
  RunUserFunc(code);
  return kHandled;
}

}  // namespace velto
