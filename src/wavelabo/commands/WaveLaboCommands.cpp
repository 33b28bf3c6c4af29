/*
 * Carries out the sample editor's commands on the wave of the window's patch, which the commands
 * look up through EditedWave(). The functions "on a wave" work on a Wave alone and neither ask nor
 * draw; those "on the window" add the null tests, the dialogs and the redraw around them. Clicks
 * in the view enter at HandleWaveReport, which leads on to the selection, the time bar locators
 * and the locator pop-up. The commands share the window's patch and previewVoice and the dialog
 * values kept in Remembered(). AskDeleteWave and UndoWaveLabo stop the preview before they touch
 * the wave.
 */
#include "wavelabo/commands/CommandContext.h"
#include "wavelabo/commands/WaveLaboCommands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "controls/pools/ObjectPools.h"
#include "controls/text/TextEditor.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "realtime/door/Holds.h"
#include "realtime/door/Preview.h"
#include "shell/UnderConstruction.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "shell/fields/MusicalFields.h"
#include "shell/sounds/WaveOverview.h"
#include "sound/fields/SoundFields.h"
#include "sound/patch/PatchEditor.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/processing/WaveReplace.h"
#include "wavelabo/window/WaveLaboWindow.h"
#include "files/audio/AudioFiles.h"

namespace velto {
namespace {

// Free slots have a negative frame; under this key they sort behind the used ones, since no 32-bit
// position can exceed it.
constexpr std::int32_t kFreeSortKey = std::numeric_limits<std::int32_t>::max();

WaveLaboWindow& Window() { return TheWaveLabo(); }
// Null both without a patch and when the patch has no wave, so one test by the caller covers the
// two cases.
Wave* EditedWave() { return Window().patch != nullptr ? Window().patch->wave : nullptr; }
void Redraw() { RedrawWaveView(Window().view); }
// The rate the patch plays its wave at: what lengths are shown in as time.
std::int32_t PlayingRate() {
  const Patch* patch = Window().patch;
  const Wave* wave = EditedWave();
  if (patch == nullptr || wave == nullptr) return 44100;
  // The ratio counts relative to kUnitPitch, and + 0.5 rounds to the nearest whole rate: an 11025
  // Hz wave at half of kUnitPitch gives 5512.5, taken as 5513.
  return static_cast<std::int32_t>(wave->sampleRate * (static_cast<double>(patch->pitchRatio) / kUnitPitch) + 0.5);
}

std::int32_t SortKey(const WaveLocator& l) { return l.frame < 0 ? kFreeSortKey : l.frame; }

// The exchange sort the renaming uses: every later slot found before an
// earlier one changes places with it at once.
template <class Locators>
void ExchangeSort(Locators& locators) {
  const std::size_t n = locators.size();
  // Equal keys can change their order: a at 5, b at 5 and c at 3 become c, b, a, because c trades
  // places with a. ResortMovesUsedLocators must therefore run this very sort to foresee what
  // RenameLocators will do; a stable sort in only one of them would give other slots.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Whole records are exchanged, not the pointers: the slots get new contents while `locators`
      // keeps pointing at the same places in the same order.
      if (SortKey(*locators[j]) < SortKey(*locators[i])) std::swap(*locators[i], *locators[j]);
    }
  }
}

// Patches refer to a locator by its slot number, in start, loopStart or loopEnd, so the project's
// patch list is walked until one that plays this wave names the slot.
bool PatchUsesLocator(const Project& project, const Wave& wave, int slot) {
  for (const Patch* p = project.patches; p != nullptr; p = p->Next()) {
    if (p->wave == &wave && (p->start == slot || p->loopStart == slot || p->loopEnd == slot)) return true;
  }
  return false;
}

// `label` must have room for 8 bytes: 7 characters and the ending zero. The text field works on it
// directly, so after a false return the caller should not count on its old contents.
bool AskLabel(char* label, std::int32_t y, std::int32_t x) {
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Label", label, 7);
  RunFramedUpdate(dialog, y, x, nullptr);
  return dialog.resultByte == kFramedUpdateOk;
}

// Takes a slot first and asks afterwards, because the suggested label is the slot's number counted
// from 1: slot 4 suggests "5". HandleWaveReport has already found a wave, so it is not tested
// again here.
void AddLocatorFromTimeBar(std::int32_t frame) {
  Wave* wave = EditedWave();
  const int slot = AddLocator(wave, nullptr, -1);
  if (slot < 0) return;
  WaveLocator& l = wave->locators[slot];
  l.frame = -1;  // stays free until the label is given
  Format("%i", l.label, slot + 1);
  char label[8];
  std::memcpy(label, l.label, sizeof label);
  // Cancelling gives the slot back, so an abandoned dialog leaves no half-made locator in the
  // table.
  if (!AskLabel(label, MouseY(kGlobalMarker), MouseX(kGlobalMarker))) {
    ClearWaveLocator(wave, slot);
    return;
  }
  std::memcpy(l.label, label, sizeof l.label);
  l.label[7] = '\0';
  // Set last: a position of 0 or more is what makes the slot count as used.
  l.frame = frame;
  Redraw();
}

// The label field edits the record in place while the position goes through a local variable, so
// the copy `before` is needed to take back the typing on cancel. ShowLocatorPopUp has checked the
// wave and the slot number.
void EditLocator(int locator) {
  Wave* wave = EditedWave();
  WaveLocator& l = wave->locators[locator];
  const WaveLocator before = l;
  std::int32_t position = l.frame;
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Label", l.label, 7);
  InitLengthField(*AddUpdater(dialog), "Position", &position, 0, WaveFrameCount(wave), PlayingRate());
  RunFramedUpdate(dialog, MouseY(kGlobalMarker), MouseX(kGlobalMarker), nullptr);
  if (dialog.resultByte != kFramedUpdateOk) {
    l = before;
    return;
  }
  l.label[7] = '\0';
  // The upper limit is the frame count itself, so in a wave of 1000 frames a locator may stand at
  // 1000, just behind the last frame. The lower limit keeps the position from turning negative,
  // which would mark the slot free.
  l.frame = std::clamp(position, 0, WaveFrameCount(wave));
  Redraw();
}

// `point` picks the patch field that receives the slot number, so one function serves Start, Loop
// and End. The hold lasts until the function returns and so covers the write.
void SetPatchPoint(std::int32_t Patch::*point, int locator) {
  Patch* patch = Window().patch;
  if (patch == nullptr) return;
  const PatchHold hold(patch);
  patch->*point = locator;
}

// Gathers the label, the first number and the wish to sort for RenameLocators. With a selection
// the ReSort switch is not offered and `resort` stays 0, because only the table as a whole is ever
// sorted.
void AskRenameLocators() {
  Wave* wave = EditedWave();
  char label[8] = "";
  std::int32_t index = 1;
  std::int32_t resort = 0;
  const bool selection = !WaveSelection(wave).Empty();
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Label", label, 7);
  InitLongField(*AddUpdater(dialog), "Index", &index, 0, 9999);
  if (!selection) InitIntSwitchField(*AddUpdater(dialog), "ReSort", &resort);
  RunFramedUpdate(dialog, MouseY(kGlobalMarker), MouseX(kGlobalMarker), nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  if (resort != 0 && ResortMovesUsedLocators(*wave)) {
    // Patches keep the numbers of their locators, which would then name
    // others: the user decides.
    Question_yn("ReSort gives patches that use these locators other ones.\nReSort anyway ?");
    // Any answer but Yes drops only the sorting; the renaming still takes place.
    if (AnswerKey() != 'Y') resort = 0;
  }
  RenameLocators(*wave, label, index, resort != 0);
  Redraw();
}

void SaveEditedWave(bool ask) {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  if (ask) wave->sourcePath[0] = '\0';
  // The changed mark goes only after a save that succeeded; a failed one keeps it.
  if (Succeeded(SaveWaveFile(wave))) wave->flags &= static_cast<std::uint16_t>(~kWaveChanged);
  Redraw();
}

}  // namespace

// ---- on a wave

void ShiftClickSelection(Wave& wave, FourCC click, std::int32_t frame) {
  const std::int32_t n = WaveFrameCount(&wave);
  const FrameRange s = WaveSelection(&wave);
  std::int32_t start = s.start;
  std::int32_t end = s.end;
  // Left moves the start, right moves the end. With 100 to 200 selected, left at 150 gives 150 to
  // 200, left at 300 lies beyond the end and gives 200 to 300, and left at 200 clears the
  // selection. Right at 150 gives 100 to 150, right at 50 gives 50 to 100, and right at 100 clears
  // it.
  if (click == kLeftClick) {
    if (s.Empty()) {
      start = frame, end = n;
    } else if (frame < s.end) {
      start = frame;
    } else if (frame == s.end) {
      start = end = 0;
    } else {
      start = s.end, end = frame;
    }
  } else if (click == kRightClick) {
    if (s.Empty()) {
      start = 0, end = frame;
    } else if (frame > s.start) {
      end = frame;
    } else if (frame == s.start) {
      start = end = 0;
    } else {
      end = s.start, start = frame;
    }
  }
  wave.selectionStart = start;
  wave.selectionEnd = end;
}

// The end of the range is left out: 0 to 1000 with `every` 400 gives locators at 0, 400 and 800. A
// step of 0 or less is turned away because the loop would never get past its first position.
int AddLocatorsEvery(Wave& wave, std::int32_t every, const char* label) {
  if (every <= 0) return 0;
  const FrameRange range = SelectionOrWave(&wave);
  int count = 0;
  // Counted in 64 bits: near the top of the 32-bit range, adding `every` could overflow before the
  // comparison ends the loop.
  for (std::int64_t p = range.start; p < range.end; p += every) {
    char name[kFormatCapacity];
    Format("%s%i", name, label, count + 1);
    if (AddLocator(&wave, name, static_cast<std::int32_t>(p)) < 0) break;
    ++count;
  }
  return count;
}

// Numbers go by position, not by slot: with label "A" and index 5, locators at 900, 100 and 400 in
// slots 0 to 2 become A7, A5 and A6. Without `resort` no record moves, so the slot numbers kept in
// patches still name the same positions.
void RenameLocators(Wave& wave, const char* label, std::int32_t index, bool resort) {
  const FrameRange selection = WaveSelection(&wave);
  const FrameRange range = SelectionOrWave(&wave);
  if (resort && selection.Empty()) {
    std::vector<WaveLocator*> all;
    for (WaveLocator& l : wave.locators) all.push_back(&l);
    ExchangeSort(all);
  }
  // Gathered after the sorting, since that gives the slots other contents. Free slots have a
  // negative frame and fall below the range.
  std::vector<WaveLocator*> inRange;
  for (WaveLocator& l : wave.locators) {
    if (l.frame >= range.start && l.frame < range.end) inRange.push_back(&l);
  }
  // In the order of their positions; the records stay in their slots.
  std::vector<WaveLocator*> sorted(inRange);
  // Stable, so locators at the same position are numbered in the order of their slots.
  std::stable_sort(sorted.begin(), sorted.end(), [](const WaveLocator* a, const WaveLocator* b) { return a->frame < b->frame; });
  std::int32_t number = index;
  for (WaveLocator* l : sorted) {
    char name[kFormatCapacity];
    Format("%s%i", name, label, number++);
    ShortenText(name, 7);
    // Clearing the whole label ends the new text and removes what a longer old one left behind.
    // ResortMovesUsedLocators compares all bytes of the label, so leftovers would count as a
    // difference.
    std::memset(l->label, 0, sizeof l->label);
    std::memcpy(l->label, name, std::min<std::size_t>(std::strlen(name), 7));
  }
}

// Sorts a copy of the table as RenameLocators would and compares it slot by slot. A slot counts as
// moved only when its position or label differs, so two identical records changing places raise no
// question. Without an owner there is no patch list to search, hence false.
bool ResortMovesUsedLocators(const Wave& wave) {
  if (wave.owner == nullptr) return false;
  std::array<WaveLocator, kWaveLocatorCount> copy{};
  std::copy(std::begin(wave.locators), std::end(wave.locators), copy.begin());
  std::vector<WaveLocator*> all;
  for (WaveLocator& l : copy) all.push_back(&l);
  ExchangeSort(all);
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    const WaveLocator& before = wave.locators[k];
    const WaveLocator& after = copy[static_cast<std::size_t>(k)];
    const bool same = before.frame == after.frame && std::memcmp(before.label, after.label, sizeof before.label) == 0;
    if (!same && PatchUsesLocator(*wave.owner, wave, k)) return true;
  }
  return false;
}

void DeleteLocatorsInSelection(Wave& wave) {
  const FrameRange range = SelectionOrWave(&wave);
  for (int k = 0; k < kWaveLocatorCount; ++k) {
    const std::int32_t p = wave.locators[k].frame;
    // The end is exclusive: with 100 to 200 selected, a locator at 200 stays. Free slots fail the
    // first test.
    if (p >= range.start && p < range.end) ClearWaveLocator(&wave, k);
  }
}

std::string WaveDetailsText(const Wave& wave) {
  char line[kFormatCapacity];
  std::string text;
  // Each call reuses the one line buffer, so the text is appended before the next value is
  // formatted. Format takes the format first and the destination second.
  const auto add = [&](const char* format, auto value) {
    Format(format, line, value);
    text += line;
    text += '\n';
  };
  add("Samplerate = %l Hz", static_cast<std::int64_t>(wave.sampleRate));
  add("Channels = %i", static_cast<std::int32_t>(wave.channels));
  add("Bitdepth = %i", static_cast<std::int32_t>(wave.bitsPerSample));
  text += '\n';
  add("Length = %l samples", static_cast<std::int64_t>(WaveFrameCount(&wave)));
  // A negative size counts as 0, and the division drops the remainder: 2047 bytes show as 1 Kb.
  add("Size = %l Kb", static_cast<std::int64_t>(std::max(wave.dataSize, 0) / 1024));
  text += '\n';
  const FrameRange s = WaveSelection(&wave);
  if (!s.Empty()) {
    add("Selection start : %l", static_cast<std::int64_t>(s.start));
    add("Selection end : %l", static_cast<std::int64_t>(s.end));
    add("Selection length : %l", static_cast<std::int64_t>(s.end - s.start));
    text += '\n';
  }
  if (wave.sourcePath[0] != '\0') {
    add("File path = %s", wave.sourcePath);
  } else {
    text += "Internal wave !\n";
  }
  return text;
}

// ---- on the window

void SelectWaveAll() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  wave->selectionStart = 0;
  wave->selectionEnd = WaveFrameCount(wave);
  Redraw();
}

void SelectWaveNone() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  wave->selectionStart = wave->selectionEnd = 0;
  Redraw();
}

void SelectBetweenLocators() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return CommonMessage(kNoCurrentWave);
  FramedUpdate dialog;
  InitLocatorField(*AddUpdater(dialog), "From", &Remembered().betweenFrom, wave, kLocatorStart);
  InitLocatorField(*AddUpdater(dialog), "To", &Remembered().betweenTo, wave, kLocatorEnd);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  const std::int32_t a = LocatorPosition(wave, Remembered().betweenFrom, kLocatorStart);
  const std::int32_t b = LocatorPosition(wave, Remembered().betweenTo, kLocatorEnd);
  // Two choices at the same position leave the present selection alone. Otherwise the smaller one
  // becomes the start, so From may lie behind To.
  if (a == b) return;
  wave->selectionStart = std::min(a, b);
  wave->selectionEnd = std::max(a, b);
  Redraw();
}

void PutLocatorsAroundSelection() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  const FrameRange s = WaveSelection(wave);
  if (s.Empty()) return;
  // The end is tried only when the start found a slot, so a full table does not get an end without
  // its start.
  if (AddLocator(wave, "SlStart", s.start) >= 0) AddLocator(wave, "SlEnd", s.end);
  Redraw();
}

void AskAddLocatorsEvery() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  const FrameRange range = SelectionOrWave(wave);
  // At least 1, because std::clamp needs a lower limit that is not above the upper one, and an
  // empty range would give 0. A remembered step of 5000 becomes 800 when only 800 frames are
  // selected.
  const std::int32_t span = std::max(range.end - range.start, 1);
  Remembered().everyFrames = std::clamp(Remembered().everyFrames, 1, span);
  FramedUpdate dialog;
  InitLengthField(*AddUpdater(dialog), "Every", &Remembered().everyFrames, 1, span, PlayingRate());
  InitTextField(*AddUpdater(dialog), "Label", Remembered().everyLabel, 7);
  RunFramedUpdate(dialog, -1, -1, "Add Locators");
  if (dialog.resultByte != kFramedUpdateOk) return;
  AddLocatorsEvery(*wave, Remembered().everyFrames, Remembered().everyLabel);
  Redraw();
}

void ZoomWaveAll() { ZoomWaveToRange(Window(), 0, std::numeric_limits<std::int32_t>::max()); }

void ZoomWaveSelection() {
  const FrameRange s = WaveSelection(EditedWave());
  if (!s.Empty()) ZoomWaveToRange(Window(), s.start, s.end);
}

void AskDeleteWave() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  Question_yn("Sure to delete wave %s ?", wave->name);
  if (AnswerKey() != 'Y') return;
  // The order matters: the preview stops while the wave still exists, and its overview is dropped
  // while the pointer still names it. Only then may the wave go.
  StopWaveLaboPreview();
  ForgetWaveOverview(wave);
  DeleteWave(wave);  // and the patches that play it: the window follows at once
  SyncWaveLaboPatch(Window());
}

void SelectPatch() {
  WaveLaboWindow& w = Window();
  Patch* chosen = OpenPatchPool(w.patch, false);
  if (chosen == nullptr) return;
  // The choice goes both to the current patch and to the window, which are set separately;
  // ReloadEditedWave does the same.
  SetEditedPatch(chosen);
  SetWaveLaboPatch(w, chosen);
}

void EditWaveLaboSettings() {
  static constexpr char kModes[3][24] = {"Off", "Any zero-cross", "Positive zero-cross"};
  FramedUpdate dialog;
  // The 3 and 24 are the dimensions of kModes and must change together with it.
  InitByteListField(*AddUpdater(dialog), "Auto match to zerocrossings", &ZeroCrossMatchMode, kModes, 3, 24, 0);
  RunFramedUpdate(dialog, -1, -1, "WaveLabo Settings");
}

void ShowWaveDetails() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  ShowTextInWindow(wave->name, WaveDetailsText(*wave));
}

void UndoWaveLabo() {
  // Stopped before UndoWaveChange, which may swap the samples being played. Only the Swapped
  // result gets past the switch.
  StopWaveLaboPreview();
  bool shown = false;
  switch (UndoWaveChange(Window().patch, shown)) {
    case WaveUndoResult::NotSet: ShowBriefMessage("Undo not set"); return;
    case WaveUndoResult::OtherProject: ShowBriefMessage("Undo set for another project"); return;
    case WaveUndoResult::Swapped: break;
  }
  if (shown) KeepWaveLaboView(Window(), Window().patch);
}

// May be called with nothing playing: -1 means no preview, and previewVoice is -1 afterwards in
// either case.
void StopWaveLaboPreview() {
  WaveLaboWindow& w = Window();
  if (w.previewVoice >= 0) StopPatchPreview(w.previewVoice);
  w.previewVoice = -1;
}

void ToggleWaveLaboPreview(FourCC code) {
  WaveLaboWindow& w = Window();
  if (w.patch == nullptr) return;
  // A frame of 0 or more means the voice still plays, so this call only stops it. A voice that ran
  // out is forgotten instead, and a new preview starts at once.
  if (w.previewVoice >= 0 && ReadPreviewVoice(w.previewVoice).frame >= 0) return StopWaveLaboPreview();
  w.previewVoice = -1;
  if (w.patch->wave == nullptr) return;
  char mode = 0;
  // Mode 0 plays the patch as set, '1' the selection once and 'L' the selection looped. Without a
  // selection CTRL falls back to 0 as well.
  if (!WaveSelection(w.patch->wave).Empty() && code != MakeCode("SHFT")) mode = code == MakeCode("CTRL") ? 'L' : '1';
  w.previewMode = mode;
  w.previewVoice = StartWavePreview(w.patch, mode);
}

void DeleteWaveSelectionOrAsk() {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  if (WaveSelection(wave).Empty()) return AskDeleteWave();
  DeleteWaveSelection();
}

void ShowEditPopUp() {
  const MenuRow rows[] = {
      {"Undo#U", UndoWaveLabo},
      {"#"},
      {"Select All#SA", SelectWaveAll},
      {"Select None#SN", SelectWaveNone},
      {"Select between Locators#SB", SelectBetweenLocators},
      {"#"},
      {"Put Locators around Selection#L", PutLocatorsAroundSelection},
      {"Add Locators every ...", AskAddLocatorsEvery},
      {"#"},
      {"Zoom Out#ZO", ZoomWaveAll},
      {"Zoom Selection#ZS", ZoomWaveSelection},
      {"#"},
      {"Delete Wave#D", AskDeleteWave},
      {"#"},
      {"Settings#ST", EditWaveLaboSettings},
      {"Info#IO", ShowWaveDetails},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

// The reload may move objects: the patch is found again by its slot.
void ReloadEditedWave() {
  const Patch* patch = EditedPatch();
  Wave* wave = EditedWave();
  if (patch == nullptr || wave == nullptr) return;
  // Worked out before the reload, because `patch` may no longer be valid afterwards.
  const PlayerId id = MakePlayerId(kPatchKind, patch->word);
  ReloadPatchWave(wave);
  if (Patch* again = PatchOf(id)) {
    SetEditedPatch(again);
    SetWaveLaboPatch(Window(), again);
  }
  Redraw();
}

void ShowFilePopUp() {
  const MenuRow rows[] = {
      {"Open", [] { RunUserFuncOrNotice(kAddASoundSoundCode); }},
      {"Save", [] { SaveEditedWave(false); }},
      {"Save as ...", [] { SaveEditedWave(true); }},
      {"ReLoad", ReloadEditedWave},
      {"#"},
      {"Wave Manager", [] { RunUserFuncOrNotice(kWaveManagerCode); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

void ShowLocatorPopUp(int locator) {
  Wave* wave = EditedWave();
  // Wave and slot are tested once, before a row can run; the rows keep both by value and rely on
  // this.
  if (wave == nullptr || locator < 0 || locator >= kWaveLocatorCount) return;
  const MenuRow rows[] = {
      {"Edit Locator", [locator] { EditLocator(locator); }},
      {"#"},
      {"Set as Start", [locator] { SetPatchPoint(&Patch::start, locator); }},
      {"Set as Loop", [locator] { SetPatchPoint(&Patch::loopStart, locator); }},
      {"Set as End", [locator] { SetPatchPoint(&Patch::loopEnd, locator); }},
      {"#"},
      {"Rename selected Locator(s)", AskRenameLocators},
      {"#"},
      {"Delete Locator",
       [wave, locator] {
         ClearWaveLocator(wave, locator);
         Redraw();
       }},
      {"Delete selected Locator(s)",
       [wave] {
         DeleteLocatorsInSelection(*wave);
         Redraw();
       }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

// What the numbers mean depends on `what`. For clicks on the time bar or the wave, `a` is the kind
// of click and `b` a frame, with `c` the second frame of a lasso drag. For a locator click, `a` is
// the slot.
void HandleWaveReport(FourCC what, std::int32_t a, std::int32_t b, std::int32_t c) {
  Wave* wave = EditedWave();
  if (wave == nullptr) return;
  const InputEvent& e = CurrentEvent;
  const bool none = e.shift == 0 && e.control == 0 && e.alt == 0 && e.cmd == 0;
  const auto click = static_cast<FourCC>(a);
  if (what == kTimeBarClick) {
    if (click == kLeftClick && none) AddLocatorFromTimeBar(b);
  } else if (what == kWaveClick) {
    if (click == kLassoDrag && e.control != 0 && e.shift == 0) return ZoomWaveToRange(Window(), b, c);
    if (e.shift != 0 && (click == kLeftClick || click == kRightClick)) {
      ShiftClickSelection(*wave, click, b);
      Redraw();
    } else if (click == kLeftClick && none && !WaveSelection(wave).Empty()) {
      SelectWaveNone();
    }
  } else if (what == kLocatorClick) {
    ShowLocatorPopUp(a);
  }
}

void InstallWaveLaboActions() {
  SetUserFuncAction(kWaveLaboCode, [](FourCC) { OpenWaveLabo(true); });
}

void WaveLaboForModel(ModelSeams& seams) {
  // One call from the model drops the undo copy and all wave overviews with it.
  seams.gui.discardWaveLaboUndo = [] {
    DiscardWaveLaboUndo();
    ForgetAllWaveOverviews();
  };
}

}  // namespace velto
