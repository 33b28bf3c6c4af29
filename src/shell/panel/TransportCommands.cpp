/*
 * Drives the engine's transport for play, stop, record, winding, held tempos, locators, cues and
 * the entry boxes. Plain commands act once and return, while the two hold commands loop on the GUI
 * thread until the key or mouse button is released, redraw the screen in each round and then drop
 * the keys typed meanwhile. The commands are linked through the composition: setting a position
 * writes lastSetPosition and stopping writes lastStopPosition; StopRewind goes back to the first,
 * and PositionAt can go to either.
 */
#include "shell/panel/TransportCommands.h"

#include <algorithm>
#include <array>

#include "controls/updaters/FramedUpdate.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "kernel/system/BusyWait.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "files/projects/ProjectFiles.h"
#include "gui/screen/Screen.h"
#include "gui/window/MainWindow.h"
#include "realtime/door/Devices.h"
#include "realtime/door/Recording.h"
#include "realtime/door/SoundState.h"
#include "realtime/door/Transport.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/MainWindowParts.h"
#include "shell/midi/Panic.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "shell/UserFunctions.h"

namespace velto {

Ticks WindPosition = -1;
Ticks EditWindowStart = 0;
std::int32_t EditWindowBeats = 32;

namespace {

constexpr Ticks kTransportBeat = kTicksPerBeat;
// The shortest a wind round may last, which limits winding to about 100 steps a second however
// fast the screen updates.
constexpr std::uint32_t kWindRoundMs = 10;

// The keys of CTRW, CTFW, CTHT and CTDT, each -1 until first asked (again
// after the FastKeys were rebound).
std::array<std::int32_t, 4> heldKeys = {-1, -1, -1, -1};
std::uint32_t heldKeysRebindings = 0;
constexpr std::array<FourCC, 4> kHeldCommands = {kRewindCode, kForwardCode, kPlayHalfTempoCode,
                                                 kPlayDoubleTempoCode};

// Looks the key up at most once per rebinding count. A found 0 (no FastKey) is kept as well, since
// just negative entries are looked up again; a command outside the table also gives 0.
std::int32_t HeldCommandKey(FourCC command) {
  if (heldKeysRebindings != FastKeysRebindings()) {
    heldKeys = {-1, -1, -1, -1};
    heldKeysRebindings = FastKeysRebindings();
  }
  for (std::size_t i = 0; i < kHeldCommands.size(); ++i) {
    if (kHeldCommands[i] != command) continue;
    if (heldKeys[i] < 0) heldKeys[i] = FindFastKey(command);
    return heldKeys[i];
  }
  return 0;
}

// Key 0 is never held, so without a FastKey only a mouse button keeps it going.
bool StillHeld(std::int32_t key) {
  if (key != 0 && IsKeyDown(key)) return true;
  PollMouse();
  return CurrentEvent.mouse.buttons != 0;
}

bool RightButtonDown() {
  constexpr std::uint16_t kRightButtonBit = 2;
  return (CurrentEvent.mouse.buttons & kRightButtonBit) != 0;
}

// The distance between the player's scale and the song's. Both figures come from one read, so they
// belong to the same moment even while playing.
Ticks PlayOffset() {
  const PlayPositions positions = EnginePlayPositions();
  return positions.tickCounter - positions.songPosition;
}

// The keys typed while a hold ran are dropped, so that they do not start
// their commands afterwards.
void FlushTransportKeys() {
  ForEachQueuedEvent([](InputEvent& event) {
    if (event.kind == kKeyDown || event.kind == kKeyUp) event.kind = 0;
    return true;
  });
}

bool AudioStreamRunning() { return EngineOutputRunning(); }

void OfferAutoSave() {
  const Project* project = CurrentProject();
  if (project == nullptr || SaveRequestTime <= 0) return;
  // The unsigned difference stays right when the tick count wraps. SaveRequestTime is in minutes:
  // 10 means an offer from 600000 ms after the last save; zero or less turns the offers off.
  const std::uint32_t waited = TickCount() - project->lastSaveTime;
  if (waited >= static_cast<std::uint32_t>(SaveRequestTime) * 60000u) IgnoreOutcome(AutoSave('?'), "it tells the user why itself");
}

// StopRewind calls EngineLocateTo directly instead, so rewinding leaves the remembered position as
// it was.
void LocateAndRemember(Composition* composition, Ticks target) {
  EngineLocateTo(target);
  composition->lastSetPosition = target;
}

// Gives -1 for an unknown mark, which PositionAt refuses. Without a current part, mark 4 falls
// back to the start of the song.
Ticks MarkPosition(const Composition& composition, int mark) {
  switch (mark) {
    case 0: return 0;
    case 1: return composition.leftLocator;
    case 2: return composition.rightLocator;
    case 3: return EditWindowStart;
    case 4: {
      const Part* part = CurrentPart();
      return part != nullptr ? part->start : 0;
    }
    case 5: return composition.lastSetPosition;
    case 6: return composition.lastStopPosition;
    case 7: case 8: case 9: return composition.cues[mark - 7];
    default: return -1;
  }
}

}  // namespace

Ticks SongPosition() { return EnginePlayPositions().songPosition; }

void ForgetHeldCommandKeys() { heldKeys = {-1, -1, -1, -1}; }

// At 120000, slow gives 60000 and, with Shift, 30000 raised to kSlowestTempo; fast gives 240000
// and 480000. Doubling runs in 64 bits so that it cannot overflow before the limit applies. Any
// mode but kTempoSlow counts as fast.
HeldTempos TemposWhileHeld(std::int32_t tempo, FourCC mode) {
  if (mode == kTempoSlow) {
    const std::int32_t first = std::max(tempo / 2, kSlowestTempo);
    return {first, std::max(first / 2, kSlowestTempo)};
  }
  const std::int32_t first = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{tempo} * 2, kFastestTempo));
  return {first, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{first} * 2, kFastestTempo))};
}

Ticks WindStep(bool large, std::int32_t beatsPerBar, std::int32_t windowBeats) {
  if (!large) return kTransportBeat;
  // The division is in whole numbers and comes first: a window of 512 beats in 4/4 steps by 4 * 2
  // = 8 beats, while one below 256 beats gives 0 and so gets the minimum of two beats.
  const Ticks step = beatsPerBar * kTransportBeat * (windowBeats / 256);
  return std::max<Ticks>(step, 2 * kTransportBeat);
}

void StartSequencer() {
  if (CurrentComposition() == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  if (!EngineAudioDisabled() && !AudioStreamRunning()) {
    // Play does not follow the restart: the command returns whatever the answer, and the user has
    // to start again.
    if (Question({"Yes", kCancel}, "Audio stream not running.\nRestart realtime engine ?") == 0) Panic(1);
    return;
  }
  if (!EngineIsPlaying()) IgnoreOutcome(EngineStartPlay(), "checked just before");
}

void StopSequencer(bool offerAutoSave) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || !EngineIsPlaying()) return;
  // Read before the engine stops, so it is the position playing had reached. The auto-save offer
  // comes last, when the transport and recording are already off.
  composition->lastStopPosition = SongPosition();
  EngineStopPlay();
  if (EngineIsRecording()) IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: stopped meanwhile");
  if (offerAutoSave) OfferAutoSave();
}

void StopRewind() {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  if (EngineIsPlaying()) {
    StopSequencer(true);
    return;
  }
  // Two stages: with the last set position at 4000 and the song at 5000, the first call goes to
  // 4000 and the next, no longer beyond it, goes to 0.
  EngineLocateTo(SongPosition() > composition->lastSetPosition ? composition->lastSetPosition : 0);
}

void TogglePlayStop() {
  if (EngineIsPlaying()) {
    StopSequencer(true);
  } else {
    StartSequencer();
  }
}

void TogglePlayStopRewind() {
  if (!EngineIsPlaying()) {
    StartSequencer();
    return;
  }
  StopSequencer(true);
  // The engine is stopped by now, so StopRewind takes its rewinding branch; called while playing,
  // it would merely stop.
  StopRewind();
}

void ToggleRecord() {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  if (EngineIsRecording()) {
    IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: stopped meanwhile");
    return;
  }
  // With the cycle on and AutoCycledRecord set, the cycled-record user function takes over. The
  // return holds even if no action is found, so plain recording does not start in its place.
  if (composition->cycle != 0 && AutoCycledRecord != 0) {
    if (UserFuncAction cycled = UserFuncActionOf(kRecordCycledCode)) cycled(kRecordCycledCode);
    return;
  }
  const bool jam = FrameHostsOneOf(StructureFrameHost(), {kPlayRoomCode});
  IgnoreOutcome(EngineSetRecord(jam ? EngineRecordMode::Jam : EngineRecordMode::Midi),
                "Failed: it started meanwhile, which the panel shows");
}

// Moves just the displayed WindPosition during the hold; the engine is located once, on release.
// Shift and the right button are read anew in each round, so the step size can change midway.
void WindWhileHeld(WindDirection direction) {
  const bool rewind = direction == WindDirection::kRewind;
  const int element = rewind ? kPanelRewind : kPanelForward;
  const Composition* composition = CurrentComposition();
  LightPanelElement(element, true);
  const Ticks offset = PlayOffset();
  WindPosition = EnginePlayPositions().tickCounter;
  const std::int32_t key = HeldCommandKey(rewind ? kRewindCode : kForwardCode);
  while (StillHeld(key)) {
    const std::uint32_t roundStart = TickCount();
    ReadModifiers();
    const bool large = CurrentEvent.shift != 0 || RightButtonDown();
    const std::int32_t beatsPerBar = composition != nullptr ? composition->beatsPerBar : 4;
    const Ticks step = WindStep(large, beatsPerBar, EditWindowBeats);
    // The offset is the song's zero in the player's scale. With offset 1000, position 1500 and a
    // step of 800, rewinding gives 700, raised to 1000, which is song position 0.
    WindPosition = std::max(rewind ? WindPosition - step : WindPosition + step, offset);
    const std::uint32_t spent = TickCount() - roundStart;
    // The test also keeps the unsigned subtraction from wrapping after a slow round.
    if (spent < kWindRoundMs) WaitMs(static_cast<std::int32_t>(kWindRoundMs - spent));
    UpdateScreen();
  }
  EngineLocateTo(WindPosition - offset);
  // Reset after the locate, so that the displays do not fall back to the position from before the
  // wind.
  WindPosition = -1;
  FlushTransportKeys();
  LightPanelElement(element, false);
}

void PlayTempoWhileHeld(FourCC mode) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // Worked out once from the tempo at the start, so the rounds below do not halve or double it
  // again and again.
  const HeldTempos tempos = TemposWhileHeld(EngineTempo(), mode);
  const std::int32_t key = HeldCommandKey(mode == kTempoSlow ? kPlayHalfTempoCode : kPlayDoubleTempoCode);
  // The hold changes the engine's tempo and leaves the project's alone, which is what gets
  // restored at the end.
  const std::int32_t kept = project->tempo;
  EngineSetTempo(tempos.first);
  const bool wasPlaying = EngineIsPlaying();
  if (!wasPlaying) StartSequencer();
  while (StillHeld(key)) {
    ReadModifiers();
    EngineSetTempo(CurrentEvent.shift != 0 ? tempos.shifted : tempos.first);
    UpdateScreen();
  }
  EngineSetTempo(kept);
  // Playback this command started ends with the hold, without an auto-save offer; playback that
  // was already running goes on.
  if (!wasPlaying) StopSequencer(false);
  FlushTransportKeys();
}

void AskSongPosition() {
  // Whole-number division drops the ticks, so the box opens on the start of a beat.
  std::int32_t position = EnginePlayPositions().tickCounter / kTransportBeat * kTransportBeat;
  FramedUpdate dialog;
  // Bars, beats and ticks as the panel shows them ("5.1.000", or "5").
  FetchBeatsPerBar();
  InitPositionField(*AddUpdater(dialog), nullptr, &position, kSongPosition);
  const ScreenPoint at = PanelElementOnScreen(kPanelPosition);
  RunFramedUpdate(dialog, at.y, at.x, nullptr);
  // Fetched after the dialog, so the position goes to the composition that is current once it
  // closes.
  Composition* composition = CurrentComposition();
  if (dialog.resultByte != kFramedUpdateOk || composition == nullptr) return;
  LocateAndRemember(composition, position);
}

void PositionAt(int mark) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  const Ticks target = MarkPosition(*composition, mark);
  if (target < 0 || target >= kSongPositionEnd) return;
  LocateAndRemember(composition, target);
}

void SetLeftLocator() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  const Ticks position = SongPosition();
  // The locators stay at least one beat apart: with the right one at beat 8, beat 7 is accepted
  // and anything later is ignored. SetRightLocator keeps the same gap from the other side.
  if (position > composition->rightLocator - kTransportBeat) return;
  EngineSetCycle(composition, position, composition->rightLocator);
}

void SetRightLocator() {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  const Ticks position = SongPosition();
  if (position < composition->leftLocator + kTransportBeat) return;
  EngineSetCycle(composition, composition->leftLocator, position);
}

// Cue 0 to 2 is what PositionAt reaches as mark 7 to 9; other numbers are ignored, which keeps the
// index inside the three cues.
void SetCue(int cue) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr || cue < 0 || cue > 2) return;
  composition->cues[cue] = SongPosition();
}

// Unlike the position box, the field edits the project's tempo directly, so nothing is copied back
// afterwards.
void AskTempo() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  FramedUpdate dialog;
  // Beats per minute as the panel shows them ("120", "120.5").
  InitTempoField(*AddUpdater(dialog), nullptr, &project->tempo);
  const ScreenPoint at = PanelElementOnScreen(kPanelTempo);
  RunFramedUpdate(dialog, at.y, at.x, nullptr);
}

void ChooseMidiInputPlayer() {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // Every kind of sound, the keyboard-map player and no player.
  constexpr std::uint32_t kEverySound = 0x7FFF | kListKeyMapPlayer | kListNoPlayer;
  // A copy, so the project still holds the old player when SetMidiInputPlayer runs, and a
  // cancelled choice changes nothing.
  PlayerId sound = project->midiInputPlayer;
  const ScreenPoint at = PanelElementOnScreen(kPanelMidiInputPlayer);
  if (!ChooseSound(at.y, at.x, nullptr, &sound, kEverySound, 0)) return;
  // Through the model, which resets the old player when ResetOnPlayerChange
  // asks and hands the input to the new one.
  SetMidiInputPlayer(sound);
}

}  // namespace velto
