/*
 * Edits the current project's metronome and MIDI sync settings and computes its table of clock
 * pulses, kept as ticks within a beat of 960. The dialogs point their fields straight at the
 * project, so they do nothing when there is none. From the Synchronisation Setup the extra button
 * opens the pulse editor, whose own extra button offers to initialize, match or shift the same
 * table while the editor is open. Shifting sorts the table itself, and the editor sorts it once
 * more when it closes, since typed values can stand in any order.
 */
#include "shell/setup/MetronomeSync.h"

#include <algorithm>
#include <array>

#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "kernel/messages/Message.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr Ticks kBeat = 960;
constexpr std::int32_t kInitialPulseStep = 40;
// All the divisors of 24, so the 24 pulses share out among the grid points with no remainder.
constexpr std::array<int, 8> kPulseDivisions = {1, 2, 3, 4, 6, 8, 12, 24};
constexpr char kFrameRateTexts[3][8] = {"24 f/s", "25 f/s", "30 f/s"};
// Same order as kFrameRateTexts, because the list's row index picks the rate here.
constexpr std::array<std::int32_t, 3> kFrameRates = {24, 25, 30};
constexpr char kPulseLabel[] = "                 ";  // 17 blanks
// What may play the click: MIDI players, patches and Synth Rack instruments.
constexpr std::uint32_t kMetronomeSounds = kListMidiPlayers | kListPatches | kListSynthRack;

// A MIDI data byte of the metronome event's word (1 key, 2 velocity).
std::int8_t* MetronomeByte(Project& project, int byte) {
  // Counts bytes in memory from the start of the word, so the dialog's key and velocity fields
  // edit the event in place.
  return reinterpret_cast<std::int8_t*>(&project.metronomeEvent.data) + byte;
}

void SortPulses(Project& project) { std::sort(std::begin(project.clockTable), std::end(project.clockTable)); }

std::int32_t FrameRateChoice(std::int32_t rate) {
  for (std::size_t i = 0; i < kFrameRates.size(); ++i) {
    if (kFrameRates[i] == rate) return static_cast<std::int32_t>(i);
  }
  // A rate outside the table is shown as 25 f/s, and OK then stores 25.
  return 1;
}

// The first `count` grid points from 0, the grid's events repeated period
// after period.
std::array<Ticks, 25> GridPoints(const Sequence& grid, int count) {
  // The caller must make sure of at least one event, or the loop below would not end, and of a
  // count of at most 25. A grid 480 long with events at 0 and 300 gives 0, 300, 480, 780 for a
  // count of 4.
  std::array<Ticks, 25> points{};
  Ticks base = 0;
  int taken = 0;
  while (taken < count) {
    for (const Event* e = grid.events; e != nullptr && taken < count; e = e->Next()) points[taken++] = e->position + base;
    base += grid.length;
  }
  return points;
}

}  // namespace

void InitializeSyncPulses(Project& project) {
  for (int i = 0; i < kClockTableSize; ++i) project.clockTable[i] = i * kInitialPulseStep;
}

void ShiftSyncPulses(Project& project, std::int32_t shift) {
  for (Ticks& pulse : project.clockTable) {
    Ticks moved = pulse + shift;
    // One added beat is enough for shifts down to -960, which the dialog's -959 respects: pulse 0
    // shifted by -40 becomes 920, and pulse 920 shifted by 100 becomes 60.
    if (moved < 0) moved += kBeat;
    if (moved >= kBeat) moved %= kBeat;
    pulse = moved;
  }
  // Wrapped pulses land on the other side of the rest, so the order has to be restored.
  SortPulses(project);
}

void SortSyncPulses() {
  if (Project* project = CurrentProject()) SortPulses(*project);
}

bool MatchPulsesToGrid(Project& project) {
  const Sequence* grid = project.grid;
  int events = 0;
  if (grid != nullptr) {
    for (const Event* e = grid->events; e != nullptr; e = e->Next()) ++events;
  }
  // A grid of no length or no points cannot be matched (and must not divide by zero).
  if (grid == nullptr || grid->length <= 0 || events == 0) return false;
  // Grid points in one beat: a length of 480 with two events gives 2 * 2 = 4. A grid longer than a
  // beat gives 0, which is refused below before the table is touched.
  const std::int64_t perBeat = std::int64_t{kBeat / grid->length} * events;
  if (std::find(kPulseDivisions.begin(), kPulseDivisions.end(), perBeat) == kPulseDivisions.end()) return false;
  const int a = static_cast<int>(perBeat);
  const int p = kClockTableSize / a;
  const std::array<Ticks, 25> points = GridPoints(*grid, a);
  for (int k = 0; k < a; ++k) {
    const Ticks s = points[k];
    const Ticks e = k + 1 < a ? points[k + 1] : points[0] + kBeat;
    // Multiplying before dividing keeps the rounding from adding up. With points 0, 300, 480, 780
    // there are 6 pulses to each: 0, 50 ... 250, then 300, 330 ... 450, and the last stretch runs
    // from 780 to 960.
    for (int d = 0; d < p; ++d) project.clockTable[k * p + d] = (e - s) * d / p + s;
  }
  return true;
}

void MatchSyncToGrid() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  if (!MatchPulsesToGrid(*project)) {
    Message("Unable to match sync with the Current Grid");
    return;
  }
  BriefMessage("Sync grooved");
}

void EditMetronome() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  FramedUpdate dialog;
  SetHelpKeyText(dialog, CurrentUserFuncTitle(true));
  InitIntSwitchField(*AddUpdater(dialog), "Play Metronome", &project->metronomeOn);
  InitSoundField(*AddUpdater(dialog), "Player", &project->metronomeEvent.player, kMetronomeSounds, 0);
  SetUpdaterSpacing(dialog, 16, 0);
  InitMidiData1Field(*AddUpdater(dialog), "Key", MetronomeByte(*project, 1), 'K');
  InitMidiData2Field(*AddUpdater(dialog), "Velocity", MetronomeByte(*project, 2));
  InitIntField(*AddUpdater(dialog), "Count-Off", &project->countIn, 0, 64);
  RunFramedUpdate(dialog, -1, -1, "Metronome");
}

void EditSynchronisation() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // The list field works on a row index while the project keeps the rate itself, so this copy is
  // turned back into a rate only after OK.
  std::int32_t rateChoice = FrameRateChoice(project->smpteFrameRate);
  FramedUpdate dialog;
  SetHelpKeyText(dialog, CurrentUserFuncTitle(true));
  SetExtraButton(dialog, "Edit Sync Pulses", EditSyncPulses, kToggleButton);
  InitSoundField(*AddUpdater(dialog), "Transmit MIDI Sync", &project->clockPlayer, kListMidiPlayers | kListNoPlayer, 0);
  InitIntSwitchField(*AddUpdater(dialog), "TX Start = $FA", &project->txStartFA);
  InitIntField(*AddUpdater(dialog), "TX Start Delay", &project->txStartDelay, 0, 200);
  InitIntSwitchField(*AddUpdater(dialog), "TX Extra $F8", &project->txExtraF8);
  InitIntListField(*AddUpdater(dialog), "MTC Frame Rate", &rateChoice, kFrameRateTexts, 3, 8, 0);
  RunFramedUpdate(dialog, -1, -1, "Synchronisation Setup");
  if (dialog.resultByte == kFramedUpdateOk) {
    project->smpteFrameRate = kFrameRates[static_cast<std::size_t>(std::clamp(rateChoice, 0, 2))];
  }
}

void EditSyncPulses(FramedUpdate&) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  FramedUpdate editor;
  // Each field edits its table entry directly, by reference; a copy of the pulse would lose the
  // edit.
  for (Ticks& pulse : project->clockTable) {
    Updater& field = *AddUpdater(editor);
    InitIntField(field, kPulseLabel, &pulse, 0, kBeat - 1);
    field.font = 0;  // 24 rows: the small font
  }
  SetExtraButton(editor, nullptr, SyncPulseOptions, kToggleButton);
  RunFramedUpdate(editor, -1, -1, "MIDI Sync Editor");
  SortSyncPulses();  // after Cancel too: the restored pulses
}

void SyncPulseOptions(FramedUpdate& editor) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // Stays true for the first two rows; only a Shift box left without OK clears it, and the editor
  // is then not redrawn.
  bool changed = true;
  const MenuRow rows[] = {
      {"Initialize", [&] { InitializeSyncPulses(*project); }},
      {"Match to Current Grid", [] { MatchSyncToGrid(); }},
      {"Shift ...",
       [&] {
         std::int32_t shift = 0;
         FramedUpdate box;
         InitIntField(*AddUpdater(box), nullptr, &shift, -959, 959);
         RunFramedUpdate(box, -1, -1, "Shift by ...");
         changed = box.resultByte == kFramedUpdateOk;
         if (changed) ShiftSyncPulses(*project, shift);
       }},
  };
  if (PopUpRowsNearMouse(nullptr, rows) && changed) InvalidateIactor(editor, true);
}

}  // namespace velto
