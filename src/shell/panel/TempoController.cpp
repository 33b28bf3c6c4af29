// The Tempo Controller window.
#include "shell/panel/TempoController.h"

#include <algorithm>
#include <memory>

#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/updaters/Updater.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"

namespace velto {
namespace {

constexpr FourCC kSetupCode = MakeCode("SETP");
constexpr FourCC kDoneCode = MakeCode("DONE");
constexpr std::int32_t kFaderLength = 200;
constexpr std::int32_t kValueDigits = 7;
// Lies outside the controller numbers 0 to 127, so it can stand for "none" in the stored setting;
// the dialog uses -1 for the same thing.
constexpr std::int32_t kNoController = 255;

// Holds the one window in a function-local static, so nothing is built before the first call. The
// getter fills it and DestroyTempoControllerWindow empties it, after which the getter would make a
// new one.
std::unique_ptr<TempoControllerWindow>& WindowStore() {
  static std::unique_ptr<TempoControllerWindow> window;
  return window;
}

void TempoFaderText(Fader&, std::int32_t value, char* text) { TempoText(TempoOfFaderValue(value), text); }

// The centre, range and controller are edited on copies: the real-time
// input reads the setting while the dialog runs.
void RunTempoSetup() {
  TempoControl setting = ReadTempoControl();
  std::int32_t centre = setting.centre;
  std::int32_t range = setting.range;
  const std::int32_t stored = setting.controller;
  // Anything outside 0 to 127 becomes -1 before the narrowing: the stored 255 would not fit a
  // signed byte.
  std::int8_t controller = static_cast<std::int8_t>(stored >= 0 && stored < 128 ? stored : -1);
  FramedUpdate dialog;
  InitLongField(*AddUpdater(dialog), "Center Tempo", &centre, kSlowestTempo, kFastestTempo);
  InitLongField(*AddUpdater(dialog), "Tempo Range", &range, kSlowestTempo, kFastestTempo);
  InitMidiData1Field(*AddUpdater(dialog), "Midi Controller", &controller, 'c');
  RunFramedUpdate(dialog, -1, -1, "Tempo Controller Setup");
  setting.centre = centre;
  setting.range = range;
  setting.controller = controller < 0 ? kNoController : controller;
  WriteTempoControl(setting);
}

// Turns a fader value into a tempo, sets it in the engine at once and passes the same tempo on as
// a user event for recording, under the project's MIDI input player. Without a project neither
// happens.
void FollowFader(std::int32_t value) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  const std::int32_t tempo = TempoOfFaderValue(value);
  EngineSetTempo(tempo);
  EngineRecordUserEvent(project->midiInputPlayer, kTempoEvent, static_cast<std::uint32_t>(tempo), 0);
}

std::int32_t HandleTempoControllerEvent(Frame& frame) {
  auto& window = static_cast<TempoControllerWindow&>(frame);
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kDoneCode)) != 0) {
    CloseIactor(window);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kSetupCode)) != 0) {
    RunTempoSetup();
    return kHandled;
  }
  // The sender is compared too, so a move of another fader is not taken for a tempo; words[1]
  // carries the fader's value.
  if (CurrentEvent.kind == kFader && CurrentEvent.subKind == kFaderMove && CurrentEvent.sender == &window.fader) {
    FollowFader(static_cast<std::int32_t>(CurrentEvent.words[1]));
    return kHandled;
  }
  if (IsLeftClick() != 0 || IsRightClick() != 0) {
    SetFocus(window.fader, true);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("ToolsMenu:TempoController");
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace

TempoControllerWindow& TheTempoControllerWindow() {
  std::unique_ptr<TempoControllerWindow>& window = WindowStore();
  if (window == nullptr) window = std::make_unique<TempoControllerWindow>();
  return *window;
}

void DestroyTempoControllerWindow() { WindowStore().reset(); }

std::int32_t TempoOfFaderValue(std::int32_t f) {
  const TempoControl setting = ReadTempoControl();
  // Computed in floating point so that small steps are not lost before the sum: centre 120000,
  // range 1000 and f = 1 give 120007.8, cut to 120007. The limits apply before the cast: with
  // range 100000, f = -128 gives 20000, which is raised to kSlowestTempo.
  const double tempo = setting.centre + static_cast<double>(f) * setting.range / 128.0;
  return static_cast<std::int32_t>(
      std::clamp(tempo, static_cast<double>(kSlowestTempo), static_cast<double>(kFastestTempo)));
}

void TempoText(std::int32_t tempo, char* text) {
  char fraction[kFormatCapacity];
  // Adding 1000 keeps the zeros: for 120005 the number is 1005, its last three digits are "005",
  // and the text becomes "120.005".
  Format("%3i", fraction, 1000 + tempo % 1000);  // the last three digits, zeros kept
  Format("%i.%s", text, tempo / 1000, fraction);
}

// Can be called in any state of the window: a shown one is brought forward with its fader value
// untouched, any other is built anew.
void SetupTempoController(TempoControllerWindow& window) {
  if (window.IsShown()) {
    KickIactor(window);
    SetFocus(window.fader, true);
    return;
  }
  // Open but not shown: it is closed first, so that the set-up below starts from a closed frame.
  if (window.IsOpen()) CloseIactor(window);
  SetupFrame(window, "Tempo Controller", nullptr, -1, -1, HandleTempoControllerEvent);
  // Seven characters are enough for "500.000", the longest text within the tempo limits.
  window.fader.valueTextWidth = TypicalTextWidth(kSmallFont, '0', kValueDigits);
  window.fader.valueText = TempoFaderText;
  OpenFader(window.fader, kFaderLength, nullptr, kFaderHorizontal, kTempoFaderMinimum, 0, kTempoFaderMaximum, 0);
  OpenIactor(window.fader, &window, 0, 0);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1], &window.buttons[2]};
  AddButtonRow(window, row, 2, {{"Setup", kSetupCode}, {"Done", kDoneCode}, {"Help", kHelpButtonCode}});
  FitFrame(window, -1, -1);
  // The client width is read after FitFrame has sized the window around the fader and the buttons;
  // the fader is then centred in it, and a negative margin is raised to 0.
  const std::int32_t left = (window.clientWidth - window.fader.Bounds().width) / 2;
  MoveIactor(window.fader, 0, 0, '=', std::max(left, 0), 0, 0, 0, 0);
  OpenIactor(window, nullptr, -1, -1);
  ShowIactor(window, true, true);
  SetFocus(window.fader, true);
}

void OpenTempoController() { SetupTempoController(TheTempoControllerWindow()); }

}  // namespace velto
