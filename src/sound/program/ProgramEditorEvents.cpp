// What the Program Editor does with its input: the follow rule at POLL, the
// list, the modus, the key strip and its buttons, and the Options pop-up
// with the range commands.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/menus/MenuRows.h"
#include "controls/text/Help.h"
#include "controls/dialogs/NamingDialogs.h"
#include "controls/pools/ObjectPools.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/session/SoundFocus.h"
#include "files/audio/SoundFiles.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Frame.h"
#include "gui/objects/ObjectNotices.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/settings/Settings.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "realtime/door/SoundState.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctions.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "sound/program/ProgramEditor.h"
#include "sound/program/ProgramRanges.h"
#include "sound/SoundSettings.h"

namespace velto {

void RefreshZoneSwitches(ProgramEditorWindow& w);

namespace {


// Null means there is nothing to show, so callers can pass the result of a dialog or a load
// straight in. Calling FollowEdited here updates the window at once instead of at the next POLL.
void ShowProgram(ProgramEditorWindow& w, Program* program) {
  if (program == nullptr) return;
  SetEditedProgram(program);
  w.FollowEdited();
}

// Called after a program has been changed in place, so that the notice goes out when the new
// contents are already there.
void Announce(Program* program) { NotifyObjectChange(program->owner, kChangeNotice, kProgramCode, program); }

// Replaces the current patch selection with the patches this program plays, then opens the Patch
// Editor if there are any.
void SelectThesePatches(ProgramEditorWindow& w) {
  DeselectAllPatches();
  // A split program is searched through all its zone records, any other through the first four.
  const int zones = w.shown->zoneCount == kZoneRecordCount ? kZoneRecordCount : 4;
  std::int32_t count = 0;
  for (int z = 0; z < zones; ++z) {
    // The test for an earlier selection makes a patch shared by several zones count once: three
    // zones on the same patch add 1. It relies on the selection having been cleared above.
    if (Patch* patch = PatchOf(w.shown->zones[z].destination); patch != nullptr && !patch->IsSelected()) {
      patch->flags |= kSelected;
      ++count;
    }
  }
  BriefMessage("Selected %i patches", count);
  if (count > 0) RunUserFunc(kPatchEditorCode);
}

// The pool's result merely tells whether the user went through with it; the sounds come from the
// patches left selected. Clearing the selection first keeps older selections out of the
// assignment.
void AddPatchesFromPool(ProgramEditorWindow& w) {
  DeselectAllPatches();
  if (OpenPatchPool(nullptr, true) == nullptr) return;
  const std::vector<PlayerId> sounds = SelectedPatchSounds();
  AssignSoundsFromKey(*w.shown, ProgramCurrentKey(), sounds);
  Announce(w.shown);
  InvalidateIactor(w, true);
}

void AskToDeleteProgram(ProgramEditorWindow& w, Program* program) {
  // The name is a field of fixed size, and the extra zero byte ends it when all of its characters
  // are used.
  char name[sizeof program->name + 1] = {};
  std::memcpy(name, program->name, sizeof program->name);
  Question_yn("Sure to delete program '%s' ?", name);
  if (AnswerKey() == kYesKey) DeleteProgram(program);
  w.RefreshList();
}

void RenameShown(ProgramEditorWindow& w, Program* program) {
  ProgramNameDialog(program);
  w.RefreshList();
  // The list's pop-up can rename a program other than the one on show, in which case title and
  // window need no redrawing.
  if (program == w.shown) {
    DrawTitleBar(SoundFrame(), ProgramEditorTitle());
    InvalidateIactor(w, true);
  }
}

void GetNamesFromPlayers(ProgramEditorWindow& w) {
  for (ProgramZone& zone : w.shown->zones) NameProgramZone(w.shown, &zone);
  Announce(w.shown);
  InvalidateIactor(w, true);
}

// The selected programs, or the clicked one when none is selected, deleted
// on the user's word: false when the list was left to the asked delete.
bool DeleteFromProgramList(ProgramEditorWindow& w, Program* clicked) {
  std::int32_t selected = 0;
  // Counted before asking, because the number decides between the question about the clicked
  // program and the one about the whole selection.
  for (const Program* p = ProgramList(); p != nullptr; p = p->Next()) selected += p->IsSelected() ? 1 : 0;
  if (selected == 0) {
    AskToDeleteProgram(w, clicked);
    return false;
  }
  Question_yn("Sure to delete %i programs ?", selected);
  // A refusal changes nothing, so the caller is told not to refresh the list.
  if (AnswerKey() != kYesKey) return false;
  for (Program* p = ProgramList(); p != nullptr;) {
    // The next program is fetched before the delete, since `p` cannot be followed afterwards.
    Program* next = p->Next();
    if (p->IsSelected()) DeleteProgram(p);
    p = next;
  }
  return true;
}

// The rows act on the clicked program, which need not be the one on show. Their lambdas hold
// references to locals of this function, so they must run before it returns. Delete can switch the
// final refresh off, as AskToDeleteProgram has already done its own.
void ProgramListPopUp(ProgramEditorWindow& w, Program* clicked) {
  if (clicked == nullptr) return;
  bool refresh = true;
  const MenuRow rows[] = {
      {"New", [&] { ShowProgram(w, NewProgramDialog()); }},
      {"Duplicate", [&] { ShowProgram(w, CopyProgram(clicked, nullptr)); }},
      {"Rename", [&] { RenameShown(w, clicked); }},
      {"Delete", [&] { refresh = DeleteFromProgramList(w, clicked); }},
  };
  if (PopUpRowsAtMouse(nullptr, rows) && refresh) w.RefreshList();
}

void HandleProgramList(ProgramEditorWindow& w) {
  // Taken as a copy, so the second test below does not depend on what ShowProgram leaves in
  // CurrentEvent.
  const InputEvent event = CurrentEvent;
  // The event's second word is the row. Read as signed, a negative row yields no program, and both
  // handlers ignore null.
  Program* program = static_cast<std::int32_t>(event.words[1]) >= 0 ? NthProgram(static_cast<int>(event.words[1])) : nullptr;
  if (event.subKind == kChosen) ShowProgram(w, program);
  if (event.subKind == kRowRightClick) ProgramListPopUp(w, program);
}

// Any left or right click on a key makes it current, but a note sounds just for a left click
// without modifier keys.
void ClickStrip(ProgramEditorWindow& w) {
  // Comes first because the hit test below uses the mouse position relative to this window.
  ToLocalMouse(w);
  const std::int32_t key = StripKeyAt(w, CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
  if (key < 0) return;
  SetProgramCurrentKey(w, key);
  const InputEvent& e = CurrentEvent;
  const bool plain = e.shift == 0 && e.control == 0 && e.alt == 0 && e.cmd == 0;
  if (plain && IsLeftClick() != 0) PreviewNote(MakePlayerId(kProgramKind, w.shown->word), key);
  WaitMouseReleased();
}

// Tests run from the general to the particular: Options works for any program, the arrow keys need
// zones, and the rest belongs to split programs. After the Options button the shown program is
// read directly, so one must be set.
void HandleProgramInput(ProgramEditorWindow& w) {
  const InputEvent& e = CurrentEvent;
  const auto button = static_cast<FourCC>(e.subKind);
  if (e.kind == kButton && button == MakeCode("XTRA")) return RunProgramOptions(w);
  const bool split = w.shown->zoneCount == kZoneRecordCount;
  if (w.shown->zoneCount != 0 && e.kind == kKeyDown && IsKey(kKeyArrowLeft) != 0) {
    return SetProgramCurrentKey(w, std::max(ProgramCurrentKey() - 1, 0));
  }
  if (w.shown->zoneCount != 0 && e.kind == kKeyDown && IsKey(kKeyArrowRight) != 0) {
    // The last zone is the upper limit, so with 128 zones the key stops at 127.
    return SetProgramCurrentKey(w, std::min(ProgramCurrentKey() + 1, std::max(w.shown->zoneCount - 1, 0)));
  }
  if (!split) return;
  // The two buttons move by an octave and stop at the ends: from key 5 down gives 0, from key 120
  // up gives 127.
  if (e.kind == kButton && button == MakeCode("KALF")) return SetProgramCurrentKey(w, std::max(ProgramCurrentKey() - 12, 0));
  if (e.kind == kButton && button == MakeCode("KARG")) return SetProgramCurrentKey(w, std::min(ProgramCurrentKey() + 12, 127));
  if (e.kind == kButton && button == MakeCode("JUMP")) {
    if (const ProgramZone* zone = CurrentZone(w)) OpenSoundEditor(zone->destination);
    return;
  }
  if (e.kind == kButton && (button == MakeCode("MUTE") || button == MakeCode("SOLO"))) {
    ProgramZone* zone = CurrentZone(w);
    // The button's own state is taken as the wanted setting, and the switches are then refreshed
    // from the program.
    const bool on = (button == MakeCode("MUTE") ? w.mute.state : w.solo.state) != 0;
    if (button == MakeCode("MUTE")) SetZoneMute(w.shown, zone, on);
    if (button == MakeCode("SOLO")) SetZoneSolo(w.shown, zone, on);
    return RefreshZoneSwitches(w);
  }
  if (e.kind == kMouse && (IsLeftClick() != 0 || IsRightClick() != 0)) ClickStrip(w);
}

}  // namespace

// The single way here to move the current key. Out of range keys are held to the ends, and an
// unchanged key returns early, so an arrow pressed at the end of the range causes no redraw. The
// key is stored before the switches are refreshed, as they belong to its zone.
void SetProgramCurrentKey(ProgramEditorWindow& w, std::int32_t key) {
  const std::int32_t held = std::clamp(key, 0, kZoneRecordCount - 1);
  if (held == ProgramCurrentKey()) return;
  ProgramCurrentKey() = held;
  RefreshZoneSwitches(w);
  InvalidateIactor(w, true);
}

// Returns true when the window has a program to go on with, whether the same as before or a newly
// taken one; any other outcome returns false and leaves the layout alone.
bool ProgramEditorWindow::FollowEdited() {
  const EditedTaken taken = TakeEditedObject(shown, EditedProgram());
  if (taken != EditedTaken::kTaken) return taken == EditedTaken::kSame;
  // A hidden window merely takes the program. A visible one is laid out again at its present size,
  // because the widgets depend on the kind of program.
  if (IsShown()) {
    DrawTitleBar(SoundFrame(), ProgramEditorTitle());
    const Rect b = Bounds();
    LayOutProgramEditor(b.height, b.width);
    ShowIactor(*this, true, false);
    InvalidateIactor(*this, true);
  }
  return true;
}

bool ChangeProgramModus(ProgramEditorWindow& w, std::int32_t modus) {
  if (w.shown == nullptr || modus < 0 || modus >= kProgramModusCount) return false;
  // A program without zones has nothing to lose, so its modus changes without a question.
  if (w.shown->zoneCount != 0) {
    Question_yn("Changing Modus resets this Program -> OK ?");
    if (AnswerKey() != kYesKey) return false;
  }
  ApplyProgramModus(w.shown, modus);
  // Each modus has its own set of widgets, so the editor is opened again, without restoring a
  // minimised frame. The notice follows once the new layout stands.
  OpenProgramEditor(false);
  Announce(w.shown);
  return true;
}

void AssignRangeDialog(ProgramEditorWindow& w) {
  // The current key is held to 0..127, so it fits the signed byte the key field edits.
  std::int8_t from = static_cast<std::int8_t>(ProgramCurrentKey());
  std::int8_t to = static_cast<std::int8_t>(ProgramCurrentKey());
  PlayerId player = 0;
  std::int8_t xposeStart = 0;
  std::int8_t increment = 0;
  std::int32_t length = 0;
  FramedUpdate dialog;
  InitMidiData1Field(*AddUpdater(dialog), "From Key", &from, 'K');
  InitMidiData1Field(*AddUpdater(dialog), "To Key", &to, 'K');
  InitSoundField(*AddUpdater(dialog), "Player", &player, kZoneSounds, 0);
  InitMidiData1Field(*AddUpdater(dialog), "XPose Start", &xposeStart, 'K');
  InitByteField(*AddUpdater(dialog), "XPose Increment", &increment, 0, 24);
  InitPositionField(*AddUpdater(dialog), "Default Length", &length, kTriggerLength);
  RunFramedUpdate(dialog, -1, -1, "Assign range");
  // The fields edit locals, so leaving the dialog any other way than by OK has changed nothing in
  // the program.
  if (dialog.resultByte != kFramedUpdateOk) return;
  AssignRange(*w.shown, {from, to, player, xposeStart, increment, length});
  Announce(w.shown);
  InvalidateIactor(w, true);
}

// Copies within the shown program, or from another one chosen in the pool. The question about
// overwriting concerns the destination, so it comes before the pool opens, and a refusal at either
// point leaves the program unchanged.
void CopyRangeDialog(ProgramEditorWindow& w) {
  std::int32_t other = 0;
  std::int8_t from = static_cast<std::int8_t>(ProgramCurrentKey());
  std::int32_t count = 1;
  std::int8_t to = static_cast<std::int8_t>(ProgramCurrentKey());
  FramedUpdate dialog;
  InitIntSwitchField(*AddUpdater(dialog), "Copy from other Program", &other);
  InitMidiData1Field(*AddUpdater(dialog), "From Key", &from, 'K');
  InitLongField(*AddUpdater(dialog), "Key Count", &count, 1, 128);
  InitMidiData1Field(*AddUpdater(dialog), "To Key", &to, 'K');
  RunFramedUpdate(dialog, -1, -1, "Copy range");
  if (dialog.resultByte != kFramedUpdateOk) return;
  if (RangeHasSound(*w.shown, to, count)) {
    Question_yn("Destination range not empty => Overwrite ?");
    if (AnswerKey() != kYesKey) return;
  }
  const Program* source = w.shown;
  if (other != 0) {
    source = OpenProgramPool(w.shown, false);
    if (source == nullptr) return;
  }
  CopyRange(*source, *w.shown, from, count, to);
  Announce(w.shown);
  InvalidateIactor(w, true);
}

namespace {

// Sends the chosen sound through the patch selection, so that it is assigned from the current key
// just as patches from the pool are. A sound that is not a patch selects nothing.
void AddWaveFromDisk(ProgramEditorWindow& w) {
  DeselectAllPatches();
  PlayerId sound = NoPlayerId;
  if (!ChooseSoundFromDisk(&sound)) return;
  if (Patch* patch = PatchOf(sound)) patch->flags |= kSelected;
  AssignSoundsFromKey(*w.shown, ProgramCurrentKey(), SelectedPatchSounds());
  Announce(w.shown);
  InvalidateIactor(w, true);
}

}  // namespace

void RunProgramOptions(ProgramEditorWindow& w) {
  if (w.shown == nullptr) return;
  // The rows reach the program through `w` when chosen, and they run before this function returns.
  // The range and zone commands are appended for split programs alone.
  std::vector<MenuRow> rows = {
      {"New Program", [&] { ShowProgram(w, NewProgramDialog()); }},
      {"Duplicate Program", [&] { ShowProgram(w, CopyProgram(w.shown, nullptr)); }},
      {"Rename Program", [&] { RenameShown(w, w.shown); }},
      {"Delete Program", [&] { AskToDeleteProgram(w, w.shown); }},
      {"Open Program", [&] { ShowProgram(w, LoadProgramFile(nullptr)); }},
      {"Save Program", [&] { SaveProgramFile(w.shown); }},
      {"#"},
      {"Select these Patches", [&] { SelectThesePatches(w); }},
  };
  const bool split = w.shown->zoneCount == kZoneRecordCount;
  if (split) {
    rows.insert(rows.end(), {
                                {"#"},
                                {"Add Patches (Ram)", [&] { AddPatchesFromPool(w); }},
                                {"Add Waves (Disk)", [&] { AddWaveFromDisk(w); }},
                                {"Assign range", [&] { AssignRangeDialog(w); }},
                                {"Copy range", [&] { CopyRangeDialog(w); }},
                                {"Get names from Player", [&] { GetNamesFromPlayers(w); }},
                                {"Clear all Mutes/Solos",
                                 [&] {
                                   ClearMutesAndSolos(*w.shown);
                                   RefreshZoneSwitches(w);
                                   InvalidateIactor(w, true);
                                 }},
                            });
  }
  PopUpRowsAt(-1, -1, nullptr, rows);
}

// The arrows move the current key.
bool ProgramEditorWindow::UsesKey(const InputEvent&) const {
  // Claims the arrows for any program; HandleProgramInput then ignores them when the program has
  // no zones.
  return IsKey(kKeyArrowLeft) != 0 || IsKey(kKeyArrowRight) != 0;
}

void ProgramEditorWindow::HandleOwnInput() { HandleProgramInput(*this); }

void ProgramEditorWindow::HandleListMessage() { HandleProgramList(*this); }

void ProgramEditorWindow::Refresh() {
  // Catches a current key that was changed through the reference from ProgramCurrentKey() without
  // SetProgramCurrentKey. When the edited program itself has changed, the redraw is left to
  // FollowEdited.
  if (shown != nullptr && shown == EditedProgram() && ProgramCurrentKey() != drawnKey) InvalidateIactor(*this, false);
}

void ProgramEditorWindow::EditLayouts() {
  EditSettings(InterfaceSettings(), {&SoundLayouts[kProgramEditorLayout], &SoundColours[kProgramEditorKeyIndicatorColor]});
}

}  // namespace velto
