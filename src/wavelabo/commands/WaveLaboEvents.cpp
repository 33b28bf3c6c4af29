// What the sample editor's window does with its events: the keys, the menu
// column, the scroll bar and ZOOM button, the view's reports, POLL and the
// frame's notices.
#include <limits>

#include "controls/text/Help.h"
#include "controls/tracking/MouseTracking.h"
#include "controls/updaters/UpdaterPullDown.h"
#include "gui/events/InputTests.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "realtime/door/Preview.h"
#include "shell/ShellSettings.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UnderConstruction.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/window/WaveLaboWindow.h"
#include "wavelabo/WaveLaboSettings.h"

namespace velto {
namespace {

bool NoModifier(const InputEvent& e) { return e.shift == 0 && e.control == 0 && e.alt == 0 && e.cmd == 0; }

// Shift is tested before Ctrl, so both together play the patch as set. Alt or Cmd alone starts
// nothing.
void Preview(const InputEvent& e) {
  if (e.shift != 0) return ToggleWaveLaboPreview(MakeCode("SHFT"));
  if (e.control != 0) return ToggleWaveLaboPreview(MakeCode("CTRL"));
  if (NoModifier(e)) ToggleWaveLaboPreview(0);
}

// Takes the same three steps as Scroll: the span is read, then changed, and WaveLaboViewChanged is
// told last, so that it finds the new span.
void Zoom(WaveLaboWindow& w, bool in) {
  if (w.view.wave == nullptr) return;
  ReadWaveSpan(w.view);
  if (in) {
    ZoomSpanIn(w.view.span);
  } else {
    ZoomSpanOut(w.view.span);
  }
  WaveLaboViewChanged(w);
}

void Scroll(WaveLaboWindow& w, int direction, bool coarse) {
  if (w.view.wave == nullptr) return;
  ReadWaveSpan(w.view);
  ScrollSpan(w.view.span, direction, coarse);
  WaveLaboViewChanged(w);
}

// "play" looks at the modifiers of the menu event just as the space bar does. A command that is
// not listed does nothing.
void RunMenuCommand(FourCC command) {
  if (command == MakeCode("play")) return Preview(CurrentEvent);
  if (command == MakeCode("rcrd")) return RunUserFuncOrNotice(kRecordAudioCode);
  if (command == MakeCode("slct")) return SelectPatch();
  if (command == MakeCode("file")) return ShowFilePopUp();
  if (command == MakeCode("edit")) return ShowEditPopUp();
  if (command == MakeCode("dsp")) return ShowDspMenu();
}

// Shared by the Home key and the ZOOM button: plain shows the whole wave, with any modifier the
// selection.
void HomeOrZoomButton(const InputEvent& e) {
  if (NoModifier(e)) return ZoomWaveAll();
  ZoomWaveSelection();
}

// The command table of keys, menu commands and buttons.
void RunCommand(WaveLaboWindow& w) {
  const InputEvent e = CurrentEvent;
  if (e.kind == kMenu) return RunMenuCommand(static_cast<FourCC>(e.words[0]));
  if (e.kind == kButton) {
    if (static_cast<FourCC>(e.subKind) == kWaveLaboZoomCode) HomeOrZoomButton(e);
    if (static_cast<FourCC>(e.subKind) == kHelpButtonCode) ShowDocs("The Vozi Zade");
    return;
  }
  if (e.kind == kMouse && e.subKind == kWheel) {
    // Runs the table again for the arrow key made from the wheel. The inner call takes its own
    // copy of CurrentEvent, as `e` here still holds the wheel event.
    if (WheelToArrowKey()) RunCommand(w);
    return;
  }
  if (e.kind != kKeyDown) return;
  const std::int32_t key = CurrentKey();
  switch (key) {
    case ' ': return Preview(e);
    // Left and Down go together, as do Right and Up. With Ctrl the first pair zooms in and the
    // second out; without it they scroll by -1 and 1, coarsely with Shift.
    case kKeyArrowLeft:
    case kKeyArrowDown: return e.control != 0 ? Zoom(w, true) : Scroll(w, -1, e.shift != 0);
    case kKeyArrowRight:
    case kKeyArrowUp: return e.control != 0 ? Zoom(w, false) : Scroll(w, 1, e.shift != 0);
    case kKeyHome: return HomeOrZoomButton(e);
    case kKeyBackspace:
    case kKeyDelete: return DeleteWaveSelectionOrAsk();
    case 'F': return ShowFilePopUp();
    case 'E': return ShowEditPopUp();
    case 'D': return ShowDspMenu();
    default: break;
  }
}

void ReportFromView(FourCC what, std::int32_t a, std::int32_t b, std::int32_t c) {
  WaveLaboWindow& w = TheWaveLabo();
  // The patch may have changed since the view was drawn, so the window is synchronised first; a
  // result of 0 drops the report.
  if (SyncWaveLaboPatch(w) == 0) return;
  HandleWaveReport(what, a, b, c);
}

void EditLayouts() {
  EditSettings(InterfaceSettings(),
               {&WaveLaboLayouts[kWaveLaboTimebarLayout], &WaveLaboLayouts[kWaveLaboLocatorLayout],
                &WaveLaboColours[kWaveLaboDefaultBackColor], &WaveLaboColours[kWaveLaboDefaultForeColor],
                &WaveLaboColours[kWaveLaboSelectionBackColor], &WaveLaboColours[kWaveLaboSelectionForeColor],
                &WaveLaboColours[kWaveLaboDefaultLocatorColor], &WaveLaboColours[kWaveLaboSelectionLocatorColor]});
  InvalidateIactor(TheWaveLabo(), true);
}

void Poll(WaveLaboWindow& w) {
  if (SyncWaveLaboPatch(w) == 0) return;
  UpdateWaveLaboPlayLine(w, 1);
  // A negative frame means the preview has ended. Forgetting it here keeps previewVoice from
  // naming a voice that is over.
  if (w.previewVoice >= 0 && ReadPreviewVoice(w.previewVoice).frame < 0) w.previewVoice = -1;
}

}  // namespace

// The order of the tests matters. Space, Ctrl+A and Ctrl+Z come before HandleGlobalKey, so the
// program-wide keys never see them, while other keys pass there first. Commands run only when
// SyncWaveLaboPatch gives something other than 0, but their events count as handled even when it
// does not, so they go no further.
std::int32_t WaveLaboWindow::HandleEvent() {
  WaveLaboWindow& w = *this;
  w.view.report = ReportFromView;
  const InputEvent& e = CurrentEvent;
  if (e.kind == kInit || (e.kind == kByeEvent && e.subKind == kByeEvent)) return kHandled;
  if (e.kind == kExit) {
    // Without this the preview could play on after the window that stops it has closed.
    StopWaveLaboPreview();
    return kHandled;
  }
  if (e.kind == kProgramBroadcast && e.subKind == kReorganised) return SyncWaveLaboPatch(w), kHandled;
  if (e.kind == kFrameNotice && e.subKind == kResized) return OpenWaveLabo(false), kHandled;
  if (e.kind == kKeyDown && CurrentKey() == ' ') {
    if (SyncWaveLaboPatch(w) != 0) Preview(e);
    return kHandled;
  }
  if (e.kind == kKeyDown && CurrentKey() == 'A' && e.control != 0) {
    if (SyncWaveLaboPatch(w) != 0) SelectWaveAll();
    return kHandled;
  }
  if (e.kind == kKeyDown && CurrentKey() == 'Z' && e.control != 0) {
    if (SyncWaveLaboPatch(w) != 0) UndoWaveLabo();
    return kHandled;
  }
  if (HandleGlobalKey() != 0) return kHandled;
  if (e.kind == kKeyDown || e.kind == kMouse || e.kind == kButton || e.kind == kMenu) {
    if (SyncWaveLaboPatch(w) == 0) return kHandled;
    // Mouse events get through only as clicks or wheel turns, so plain movement runs no command.
    // Keys, buttons and menu choices pass unconditionally.
    if (e.kind != kMouse || IsClick() != 0 || e.subKind == kWheel) {
      // A click brings the focus to the window before its command runs; a key needs no such step.
      if (e.kind != kKeyDown && IsClick() != 0) SetFocus(w, true);
      RunCommand(w);
    }
    return kHandled;
  }
  if (e.kind == kScrollBar) {
    if (SyncWaveLaboPatch(w) == 0 || w.view.wave == nullptr) return kHandled;
    if (e.subKind == kScroll) {
      // The scroll bar delivers the new offset itself, so it is set outright instead of being
      // stepped as in Scroll.
      w.view.span.offset = static_cast<std::int32_t>(e.words[1]);
      WaveLaboViewChanged(w);
    } else if (e.subKind == kZoomIn) {
      Zoom(w, true);
    } else if (e.subKind == kZoomOut) {
      Zoom(w, false);
    }
    return kHandled;
  }
  if (e.kind == kPoll) return Poll(w), kHandled;
  if (e.kind == kEditLayout) return EditLayouts(), kHandled;
  return kNotHandled;
}

}  // namespace velto
