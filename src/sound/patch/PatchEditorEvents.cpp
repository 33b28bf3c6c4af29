// What the Patch Editor does with its input: the follow rule at POLL, the
// list, the faders, the buttons and the keys.
#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/menus/MenuRows.h"
#include "controls/text/Help.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Frame.h"
#include "gui/objects/ObjectNotices.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Question.h"
#include "controls/dialogs/NamingDialogs.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "realtime/door/Recording.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctions.h"
#include "shell/UserFuncMenus.h"
#include "shell/frames/MainFrames.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/ShellSettings.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/patch/PatchEditor.h"
#include "sound/SoundSettings.h"

namespace velto {
namespace {

constexpr FourCC kListRightClickMenu = MakeCode("RCLK");

// Recorded fader moves and assigned MIDI controllers both reach the patch through this id, which
// is built the same way as the one CreateSequence gives its note.
PlayerId PatchPlayer(const Patch& patch) { return MakePlayerId(kPatchKind, patch.word); }

// A null patch changes nothing, which callers rely on: stepping past either end of the list or
// clicking where no patch is keeps the present one. Otherwise the edited patch is set first, for
// FollowEdited to pick up.
void ShowPatch(PatchEditorWindow& w, Patch* patch) {
  if (patch == nullptr) return;
  SetEditedPatch(patch);
  w.FollowEdited();
}

// PreviewPatch returns only after the mouse button and Tab are let go, so the button is lit and
// redrawn before the call and put out after it. Key events that queued up meanwhile are thrown
// away, or a repeated Tab could start the preview again.
void PlayShown(PatchEditorWindow& w) {
  w.playLit = kByteOn;
  w.play.state = kByteOn;
  if (w.play.IsOpen()) RedrawButton(w.play);
  PreviewPatch(w.shown);
  w.playLit = 0;
  w.play.state = 0;
  if (w.play.IsOpen()) RedrawButton(w.play);
  FlushKeyEvents();
  WaitMouseReleased();
}

// The row number arrives in an unsigned event word, so 0xFFFFFFFF becomes -1 here and gives no
// patch.
Patch* ListedPatch(std::int32_t n) { return n >= 0 ? NthPatch(n) : nullptr; }

std::int32_t SelectedPatchCount() {
  std::int32_t count = 0;
  for (const Patch* p = PatchList(); p != nullptr; p = p->Next()) count += p->IsSelected() ? 1 : 0;
  return count;
}

void SelectAllPatches(bool on) {
  for (Patch* p = PatchList(); p != nullptr; p = p->Next()) {
    // Only the kSelected bit is touched, because the same word carries other marks such as
    // kPatchHandled.
    p->flags = static_cast<std::uint16_t>(on ? p->flags | kSelected : p->flags & ~kSelected);
  }
}

void DeleteFromList(PatchEditorWindow& w, Patch* clicked);

// The commands act on the patch under the mouse, which need not be the one the window shows.
void ListPopUp(PatchEditorWindow& w, Patch* clicked) {
  if (clicked == nullptr) return;
  const MenuRow rows[] = {
      {"New", [&] { ShowPatch(w, AddPatch()); }},
      {"Duplicate", [&] { ShowPatch(w, CopyPatch(clicked, nullptr)); }},
      {"Rename",
       [&] {
         if (clicked->wave != nullptr) WaveNameDialog(clicked->wave);
       }},
      {"Delete", [&] { DeleteFromList(w, clicked); }},
      {"#"},
      {"Select All", [] { SelectAllPatches(true); }},
      {"Select None", [] { SelectAllPatches(false); }},
  };
  // When the pop-up reports that nothing was run, the list is left alone. Otherwise it is
  // refreshed here once for all rows, which is why the rows do not do it themselves.
  if (!PopUpRowsAtMouse(nullptr, rows)) return;
  w.RefreshList();
  InvalidateIactor(w, true);
}

// Any selection takes precedence over the clicked patch: with three patches selected and a fourth
// one clicked, the three are deleted and the fourth stays. The clicked patch is used only when
// nothing is selected.
void DeleteFromList(PatchEditorWindow& w, Patch* clicked) {
  const std::int32_t selected = SelectedPatchCount();
  if (selected == 0) {
    Question_yn("Sure to delete patch '%s' ?", PatchDisplayName(clicked));
    if (AnswerKey() == kYesKey) DeletePatch(clicked, kAskAboutWave);
  } else {
    Question_yn("Sure to delete %i patches ?\n(This will also delete their unused waves)", selected);
    if (AnswerKey() != kYesKey) return;
    for (Patch* p = PatchList(); p != nullptr;) {
      // The next patch is read before the deletion, since p can no longer be followed afterwards.
      Patch* next = p->Next();
      // The question above has already covered the unused waves for the whole selection, so -1 is
      // passed here in place of kAskAboutWave, which the single deletion uses.
      if (p->IsSelected()) DeletePatch(p, -1);
      p = next;
    }
  }
  (void)w;
}

void HandleList(PatchEditorWindow& w) {
  // Works on a copy because the handlers below can poll for input, as a preview does while it
  // waits, and that changes CurrentEvent.
  const InputEvent event = CurrentEvent;
  Patch* patch = ListedPatch(static_cast<std::int32_t>(event.words[1]));
  // words[1] is the row and words[2] its new state, where anything but 0 means selected. Selecting
  // a row does not make its patch the edited one; that takes kChosen or a click in the icon
  // column.
  if (event.subKind == kSelectionChanged) {
    if (patch != nullptr) {
      patch->flags = static_cast<std::uint16_t>(event.words[2] != 0 ? patch->flags | kSelected : patch->flags & ~kSelected);
    }
  } else if (event.subKind == kChosen) {
    ShowPatch(w, patch);
  } else if (event.subKind == kIconColumnClick1) {
    ShowPatch(w, patch);
    if (w.shown != nullptr) PreviewPatch(w.shown);
  } else if (event.subKind == kListRightClickMenu) {
    ListPopUp(w, patch);
  }
}

// The desk opens on the Channels strip the shown patch plays through.
void OpenDeskOnPatchStrip(const PatchEditorWindow& w) {
  // Only an output below kMixerStripCount has a strip to select. With another output, or no patch,
  // the desk still opens, but its section is not changed from here.
  if (w.shown != nullptr && w.shown->output < kMixerStripCount) SelectMixingDeskSection(kChannelsSection, w.shown->output);
  RunUserFuncOrNotice(kAudioMixingDeskCode);
}

// At the first or last patch the neighbour is null, and ShowPatch then keeps the present one, so
// stepping does not wrap round.
void StepPatch(PatchEditorWindow& w, bool next) {
  Patch* to = next ? w.shown->Next() : w.shown->Previous();
  ShowPatch(w, to);
  w.RefreshList();
}

// The keys the editor uses: the arrows step through the patches, Tab plays.
bool IsPatchEditorKey(const InputEvent& event) {
  const bool plain = event.shift == 0 && event.control == 0 && event.alt == 0 && event.cmd == 0;
  // The arrows count only without modifier keys, while Tab counts with any of them. HandleInput
  // makes the same distinction, and the two must agree, or a key would be claimed and then do
  // nothing.
  return (plain && (IsKey(kKeyArrowLeft) != 0 || IsKey(kKeyArrowRight) != 0)) || IsKey(kKeyTab) != 0;
}

// Keys and buttons share their actions: left arrow and PREV, right arrow and NEXT, Tab and PLAY.
// The button code is taken from subKind for every event, so it means something only where the kind
// is tested as kButton as well.
void HandleInput(PatchEditorWindow& w) {
  const InputEvent& event = CurrentEvent;
  const bool plain = event.shift == 0 && event.control == 0 && event.alt == 0 && event.cmd == 0;
  const auto button = static_cast<FourCC>(event.subKind);
  if ((event.kind == kKeyDown && plain && IsKey(kKeyArrowLeft) != 0) || (event.kind == kButton && button == MakeCode("PREV"))) {
    return StepPatch(w, false);
  }
  if ((event.kind == kKeyDown && plain && IsKey(kKeyArrowRight) != 0) ||
      (event.kind == kButton && button == MakeCode("NEXT"))) {
    return StepPatch(w, true);
  }
  if (event.kind == kButton && button == MakeCode("WLAB")) return RunUserFuncOrNotice(kWaveLaboCode);
  if (event.kind == kButton && button == MakeCode("AMIX")) return OpenDeskOnPatchStrip(w);
  if ((event.kind == kKeyDown && IsKey(kKeyTab) != 0) || (event.kind == kButton && button == MakeCode("PLAY"))) {
    return PlayShown(w);
  }
  if (event.kind == kButton && button == MakeCode("XTRA")) return RunPatchOptions(w);
}

void HandleFader(PatchEditorWindow& w) {
  // words[0] holds the fader's code and words[1] its value. A code that belongs to none of the
  // patch faders gives a negative index and is dropped before it can be used in the table below.
  const int fader = PatchFaderOfCode(static_cast<std::int32_t>(CurrentEvent.words[0]));
  if (fader < 0 || w.shown == nullptr) return;
  const auto value = static_cast<std::int32_t>(CurrentEvent.words[1]);
  if (CurrentEvent.subKind == kFaderMove) return MovePatchFader(w, fader, value);
  // A click leaves the patch's value alone and offers the fader's controller for assignment to a
  // MIDI controller, whereas a move goes into the patch through MovePatchFader.
  if (CurrentEvent.subKind == kFaderClick) {
    AssignMidiController(kAssignController, PatchPlayer(*w.shown), kControllerEvent,
                         PatchFaderSpecs()[static_cast<std::size_t>(fader)].controller,
                         PatchControllerScale(fader, value));
  }
}

}  // namespace

// Returns true when the window already shows the edited patch or has just taken it over, and false
// otherwise. Title, faders and list are renewed only on a takeover, so repeated calls without a
// change cost little.
bool PatchEditorWindow::FollowEdited() {
  const EditedTaken taken = TakeEditedObject(shown, EditedPatch());
  if (taken != EditedTaken::kTaken) return taken == EditedTaken::kSame;
  if (IsShown()) DrawTitleBar(SoundFrame(), PatchEditorTitle());
  SetPatchFadersFromPatch(*this);
  RefreshList();
  InvalidateIactor(*this, true);
  return true;
}

void SetPatchFadersFromPatch(PatchEditorWindow& w) {
  if (w.shown == nullptr) return;
  for (int f = 0; f < kPatchFaderCount; ++f) {
    Fader& fader = w.faders[static_cast<std::size_t>(f)];
    // Closed faders are passed over; they have to be set by another call once they are open.
    if (fader.IsOpen()) SetFaderValue(fader, PatchFaderValue(*w.shown, f), false);
  }
}

void MovePatchFader(PatchEditorWindow& w, int fader, std::int32_t value) {
  // The range is tested before anything else because the number is used as an index into the fader
  // table further down.
  if (w.shown == nullptr || fader < 0 || fader >= kPatchFaderCount) return;
  StorePatchFaderValue(*w.shown, fader, value);
  // The patch is changed whether or not the engine records. The recorded event carries the value
  // as converted by PatchControllerValue, not the fader's own number.
  if (EngineIsRecording()) {
    RecordSoundController(PatchPlayer(*w.shown), PatchFaderSpecs()[static_cast<std::size_t>(fader)].controller,
                          PatchControllerValue(fader, value));
  }
}

bool PatchEditorWindow::UsesKey(const InputEvent& event) const { return IsPatchEditorKey(event); }

void PatchEditorWindow::HandleOwnInput() { HandleInput(*this); }

void PatchEditorWindow::HandleListMessage() { HandleList(*this); }

bool PatchEditorWindow::HandleOwnMessage() {
  // False leaves every message that does not come from a fader to the caller. Fader messages count
  // as handled even when HandleFader ignores them.
  if (CurrentEvent.kind != kFader) return false;
  HandleFader(*this);
  return true;
}

void PatchEditorWindow::Refresh() {
  // The faders are renewed only while the shown patch is still the edited one. If another has
  // become edited, FollowEdited sets them when it takes that patch over.
  if (shown != nullptr && shown == EditedPatch()) SetPatchFadersFromPatch(*this);
}

void PatchEditorWindow::EditLayouts() { EditSettings(InterfaceSettings(), {&SoundLayouts[kPatchEditorLayout]}); }

}  // namespace velto
