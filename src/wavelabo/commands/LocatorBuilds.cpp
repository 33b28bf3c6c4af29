/*
 * Turns a wave's locators into playable things: programs with a slice on each key, note sequences,
 * and separate waves cut at the locators. The builders take their values as arguments, and the
 * dialog commands fill those from the values the window remembers. Slicing a loop chains the
 * steps: find locators if the range has none, derive a pitch or tempo, build the program, then if
 * wanted a sequence that plays it. Program and sequence must walk the slots in the same order over
 * the same range, because a note finds its slice by key number alone.
 */
#include "wavelabo/commands/LocatorBuilds.h"
#include "model/base/UserFuncCodes.h"
#include "wavelabo/commands/CommandContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "editing/session/Snapping.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/edits/InsertSequencePart.h"
#include "model/edits/MatchToGrid.h"
#include "model/objects/MidiWords.h"
#include "model/base/ModelSettings.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "shell/UserFunctions.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "sound/patch/PatchEditor.h"
#include "wavelabo/processing/WaveFunctions.h"
#include "wavelabo/processing/WaveRange.h"
#include "wavelabo/window/WaveLaboWindow.h"

namespace velto {
namespace {

constexpr double kNoteGapSeconds = 0.015;
constexpr int kMostNotes = 128;

// The range is half open: a locator on its start belongs to it, one on its end does not.
bool InRange(const Wave* wave, int slot, FrameRange range) {
  if (!IsLocatorUsed(wave, slot)) return false;
  const std::int32_t at = wave->locators[slot].frame;
  return at >= range.start && at < range.end;
}

bool RangeHasLocators(const Wave* wave, FrameRange range) {
  for (int i = 0; i < kMostPeaks; ++i) {
    if (InRange(wave, i, range)) return true;
  }
  return false;
}

// The lowest-numbered used slot whose position lies after slot i's; -1.
int NextLocatorSlot(const Wave* wave, int i) {
  // This is the nearest later locator as long as the slots stand in order of position.
  for (int j = 0; j < kMostPeaks; ++j) {
    if (IsLocatorUsed(wave, j) && wave->locators[j].frame > wave->locators[i].frame) return j;
  }
  return -1;
}

// The patch's pitch set to `ratio` while `work` runs.
template <class Work>
auto WithPitch(Patch* patch, std::uint32_t ratio, Work work) {
  // BuildLocatorSequence reads the pitch from the patch, so it is lent the ratio here and the old
  // one is put back. The work must return normally for that to happen.
  const std::uint32_t kept = patch->pitchRatio;
  patch->pitchRatio = ratio;
  auto made = work();
  patch->pitchRatio = kept;
  return made;
}

// Adding 0.5 before the cast rounds to the nearest step, and the clamp keeps the value within 32
// bits, where the cast is defined. A ratio of 1.0 gives kUnitPitch.
std::uint32_t RatioFixed(double ratio) {
  return static_cast<std::uint32_t>(std::clamp(ratio * kUnitPitch + 0.5, 0.0, 4294967295.0));
}

// A part of the current composition playing the sequence from the song
// position (snapped) for its length.
void PutSequencePart(Sequence* sequence, PlayerId player) {
  InsertSequencePart(sequence, -1, -1, player);
}

void SetNoteLengths(Sequence* sequence, Ticks end, std::int32_t tempo) {
  // Tempo counts thousandths of a beat per minute: 120000 is 2 beats a second, so the gap of 0.015
  // seconds is 0.03 of a beat, in ticks.
  const double gap = tempo / 60000.0 * kTicksPerBeat * kNoteGapSeconds;
  for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
    const Ticks next = e->Next() != nullptr ? e->Next()->position : end;
    // Needs the events in order of position. Each note stops a tick and the gap before the next,
    // the last one before the end. Close notes can make this negative, so it is computed signed
    // and raised to at least 1.
    const auto length = static_cast<std::int64_t>(static_cast<double>(next) - e->position - 1 - gap);
    e->length = static_cast<std::uint32_t>(std::max<std::int64_t>(length, 1));
  }
}

}  // namespace

int PutPeakLocators(Wave* wave, int sensitivity, bool overwrite) {
  if (wave == nullptr) return 0;
  if (overwrite) ClearWaveLocators(wave);
  std::int32_t peaks[kMostPeaks];
  int count = 0;
  if (FindPeaks(wave, peaks, sensitivity, true, count) == WaveOutcome::kNoRoom) CommonMessage(kOutOfMemoryMessage);
  // A full table simply takes no more.
  for (int i = 0; i < count; ++i) AddLocator(wave, nullptr, peaks[i]);
  // Counts the peaks found, not the locators added; SliceLoopWith takes 0 as nothing to slice.
  return count;
}

// Puts one copy of the patch on each key from firstKey upwards, a copy for each locator in the
// selection, or in the whole wave without one. Slots left over after key 127 get no zone: a first
// key of 120 leaves room for 8 slices.
Program* BuildProgramFromLocators(Patch* patch, const char* name, int firstKey, bool endAtNext) {
  Wave* wave = patch != nullptr ? patch->wave : nullptr;
  if (wave == nullptr) return nullptr;
  const FrameRange range = SelectionOrWave(wave);
  Program* program = NewProgram(CurrentProject(), name != nullptr ? name : wave->name);
  if (program == nullptr) return nullptr;
  LayoutProgramZones(program, 128, 1, 1, 1);
  int key = std::clamp(firstKey, 0, 127);
  for (int i = 0; i < kMostPeaks && key <= 127; ++i) {
    if (!InRange(wave, i, range)) continue;
    Patch* slice = CopyPatch(patch, nullptr);
    // A failed copy uses up no key, so the filled keys stay without gaps.
    if (slice == nullptr) continue;
    // The start and loop fields take slot numbers here, not frames, with -1 for no loop locator.
    slice->start = i;
    // The search covers the whole wave, so the last slice of a selection can still end at a
    // locator behind it.
    const int next = endAtNext ? NextLocatorSlot(wave, i) : -1;
    slice->loopStart = next;
    slice->loopEnd = next;
    ProgramZone& zone = program->zones[key];
    zone.destination = MakePlayerId(kPatchKind, slice->word);
    NameProgramZone(program, &zone);
    ++key;
  }
  return program;
}

// Without asking, the program starts at key 0 and its slices end at the next locator;
// SliceLoopWith counts on that key when it moves the zones. Null also stands for a cancelled
// dialog.
Program* CreateProgramFromLocators(Patch* patch, const char* name, bool ask) {
  if (patch == nullptr || patch->wave == nullptr) return nullptr;
  if (!ask) return BuildProgramFromLocators(patch, name, 0, true);
  FramedUpdate dialog;
  InitMidiData1Field(*AddUpdater(dialog), "First Key", &Remembered().programFirstKey, 'K');
  InitIntSwitchField(*AddUpdater(dialog), "Patches end at next loc.", &Remembered().programEndsAtNext);
  if (!Confirmed(dialog, "Create Program using Locators")) return nullptr;
  return BuildProgramFromLocators(patch, name, Remembered().programFirstKey, Remembered().programEndsAtNext != 0);
}

// Writes one note for each locator in the range, on keys counted up from 0, spaced as the patch's
// current pitch would play the wave.
Sequence* BuildLocatorSequence(Patch* patch, const char* name) {
  Wave* wave = patch != nullptr ? patch->wave : nullptr;
  Project* project = CurrentProject();
  if (wave == nullptr || project == nullptr) return nullptr;
  const FrameRange range = SelectionOrWave(wave);
  const double ratio = patch->pitchRatio / static_cast<double>(kUnitPitch);
  Ticks length = FramesToTicks(wave, range.Length(), ratio);
  if (project->grid != nullptr) SnapToGrid(&length, project->grid, kSnapNearest);
  Sequence* sequence = NewSequence(project, name != nullptr ? name : wave->name);
  if (sequence == nullptr) return nullptr;
  sequence->length = length;
  int key = 0;
  for (int i = 0; i < kMostPeaks && key < kMostNotes; ++i) {
    if (!InRange(wave, i, range)) continue;
    // Measured from the start of the range, so a locator right there falls on tick 0.
    const Ticks at = FramesToTicks(wave, wave->locators[i].frame - range.start, ratio);
    // A note-on at full velocity; the length of 1 holds the place until SetNoteLengths runs.
    Event* note = NewEventWith(kNoteEvent, MakePlayerId(kPatchKind, patch->word), at,
                               MidiWord(0x90, static_cast<std::uint8_t>(key), 127), 1);
    // The notes made so far are kept, and the sequence is still finished and returned.
    if (note == nullptr) break;
    InsertEvent(sequence, note, nullptr);
    ++key;
  }
  SetNoteLengths(sequence, length, project->tempo);
  return sequence;
}

// Gives the tempo at which the frames last loopTicks, at 960 ticks a beat. For 88200 frames at
// 44100 and 3840 ticks, 2 seconds cover 4 beats, or 0.5 seconds each, which makes 120000 before
// the clamp. Values of zero or less would break the divisions and give the least tempo instead.
std::int32_t TempoToLoop(std::int32_t frames, std::int32_t rate, std::int32_t loopTicks) {
  if (frames <= 0 || rate <= 0 || loopTicks <= 0) return kLeastTempo;
  const double tempo = 60000.0 / ((static_cast<double>(frames) / rate) / (loopTicks / 960.0)) + 0.5;
  return static_cast<std::int32_t>(std::clamp(tempo, static_cast<double>(kLeastTempo), static_cast<double>(kGreatestTempo)));
}

Program* SliceLoopWith(Patch* patch, const SliceSettings& s) {
  Wave* wave = patch != nullptr ? patch->wave : nullptr;
  Project* project = CurrentProject();
  if (wave == nullptr || project == nullptr || wave->sampleRate <= 0) return nullptr;
  const FrameRange range = SelectionOrWave(wave);
  // Locators already in the range are used as they are. The peak search runs when there are none,
  // and it adds to those outside the range without clearing them.
  if (!RangeHasLocators(wave, range) && PutPeakLocators(wave, s.sensitivity, false) == 0) return nullptr;
  std::uint32_t p = kUnitPitch;
  if (s.action == 2) {
    // The whole wave lasts the loop: the project follows it.
    project->tempo = TempoToLoop(WaveFrameCount(wave), wave->sampleRate, s.loopLength);
  } else if (s.loopLength < kEndless && s.loopLength > 0) {
    const double seconds = static_cast<double>(range.Length()) / wave->sampleRate;
    // Divides the time the range lasts by the time the loop should last. At tempo 120000 there are
    // 1920 ticks a second, so a loop of 3840 lasts 2 seconds, and a range of 3 seconds needs a
    // ratio of 1.5.
    p = RatioFixed(seconds / (s.loopLength / (project->tempo * 960 / 60000.0)));
    // Set before the program is built, so that the copied slices take the pitch over. With action
    // 0 the slices keep their own pitch, and p still spaces the notes to the loop length.
    if (s.action == 1) patch->pitchRatio = p;
  }
  const std::uint8_t output = patch->output;
  // The slices are copies of the patch, so the channel is set on it for the time of the copying
  // and put back afterwards.
  patch->output = static_cast<std::uint8_t>(std::clamp<int>(s.channel, 0, kMixerStripCount - 1));
  Program* program = CreateProgramFromLocators(patch, nullptr, false);
  patch->output = output;
  if (program == nullptr) return nullptr;
  const int f = std::clamp<int>(s.firstKey, 0, 127);
  // Runs from the top down so that each zone is read before it is overwritten. With f at 36, zone
  // 127 takes zone 91 and zone 36 takes zone 0; what stood above 91 drops out.
  for (int k = 127; k >= f; --k) program->zones[k] = program->zones[k - f];
  // The keys below the first one still hold slices from before the move, so they are emptied.
  for (int k = f - 1; k >= 0; --k) {
    program->zones[k].label[0] = '\0';
    program->zones[k].destination = NoPlayerId;
  }
  if (s.createPart != 0) {
    Sequence* sequence = WithPitch(patch, p, [&] { return BuildLocatorSequence(patch, nullptr); });
    if (sequence != nullptr) {
      for (Event* e = sequence->events; e != nullptr; e = e->Next()) {
        // The sequence was built for the patch on keys from 0, so its notes are sent to the
        // program and moved up by the same f as the zones: key 5 becomes 41 with f at 36. The cap
        // is the highest MIDI key.
        e->player = MakePlayerId(kProgramKind, program->word);
        SetMidiWordByte(e->data, 1, static_cast<std::uint8_t>(std::min(MidiWordByte(e->data, 1) + f, 127)));
      }
      PutSequencePart(sequence, MakePlayerId(kProgramKind, program->word));
    }
  }
  return program;
}

void SliceLoop(Patch* patch) {
  Wave* wave = patch != nullptr ? patch->wave : nullptr;
  Project* project = CurrentProject();
  if (wave == nullptr || project == nullptr) return;
  // The position in this list is the action number that SliceLoopWith tests for.
  static constexpr char kActions[3][16] = {"Off", "Pitch to Tempo", "Tempo to Loop"};
  char sensitivities[5][16] = {};
  for (int i = 0; i < 5; ++i) std::snprintf(sensitivities[i], sizeof sensitivities[i], "%s", kSensitivityNames[i]);
  SliceSettings& slicing = Remembered().slicing;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), "Loop length", &slicing.loopLength, kLength);
  InitIntListField(*AddUpdater(dialog), "Action", &slicing.action, kActions, 3, 16, 0);
  // Offered under the same condition on which SliceLoopWith would search for peaks.
  if (!RangeHasLocators(wave, SelectionOrWave(wave))) {
    InitIntListField(*AddUpdater(dialog), "Peak Sensitivity", &slicing.sensitivity, sensitivities, 5, 16, 0);
  }
  InitMidiData1Field(*AddUpdater(dialog), "Program first key", &slicing.firstKey, 'K');
  InitByteListField(*AddUpdater(dialog), "Mixdesk channel", &slicing.channel, project->mixer.names[0],
                    kMixerStripCount, kMixerStripNameSize, 0);
  InitIntSwitchField(*AddUpdater(dialog), "Create new Part", &slicing.createPart);
  if (!Confirmed(dialog, PatchDisplayName(patch))) return;
  SliceLoopWith(patch, slicing);
  if (TheWaveLabo().patch == patch) SetWaveLaboPatch(TheWaveLabo(), patch);
}

int SplitWaveAtLocators(Wave* wave, const char* names, std::int32_t db) {
  if (wave == nullptr) return 0;
  int n = 0;
  int made = 0;
  const std::int32_t frames = WaveFrameCount(wave);
  for (int i = 0; i < kMostPeaks; ++i) {
    if (!IsLocatorUsed(wave, i)) continue;
    std::int32_t start = wave->locators[i].frame;
    // A piece ends where the next slot stands, or at the end of the wave if that slot is empty or
    // i is the last one. Slots are therefore expected in order and without gaps.
    std::int32_t end = i < kMostPeaks - 1 && IsLocatorUsed(wave, i + 1) ? wave->locators[i + 1].frame : frames;
    TrimToThreshold(wave, start, end, db, true);
    char name[32];
    // The number is padded with spaces to three places, as in "Snare-  7", and goes up even when
    // the copy fails.
    std::snprintf(name, sizeof name, "%s-%3i", names, n++);
    Wave* piece = CopyWaveRange(wave, name, start, end);
    if (piece == nullptr) continue;
    auto* samples = reinterpret_cast<std::int16_t*>(piece->Samples());
    // Reads the piece as 16-bit samples: dataSize is in bytes, so half of it is the sample count
    // that marks the end.
    NormalizeSamples16(samples, samples + piece->dataSize / 2);
    Patch* player = NewPatch(CurrentProject(), true);
    if (player != nullptr) SetPatchWave(player, piece, true);
    // Counts the new waves, including one for which no patch could be made.
    ++made;
  }
  return made;
}

void AnalyzePeaks() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  char texts[5][16] = {};
  for (int i = 0; i < 5; ++i) std::snprintf(texts[i], sizeof texts[i], "%s", kSensitivityNames[i]);
  FramedUpdate dialog;
  InitIntListField(*AddUpdater(dialog), "Sensitivity", &Remembered().peakSensitivity, texts, 5, 16, 0);
  const bool hasLocators = CountLocators(wave) > 0;
  if (hasLocators) InitIntSwitchField(*AddUpdater(dialog), "Overwrite", &Remembered().peakOverwrite);
  if (!Confirmed(dialog, "Analyze Peaks")) return;
  // A remembered overwrite counts only if the switch was shown this time.
  PutPeakLocators(wave, Remembered().peakSensitivity, hasLocators && Remembered().peakOverwrite != 0);
  SetWaveLaboPatch(TheWaveLabo(), WindowPatch());
}

void RunCreateProgramFromLocators() {
  Program* program = CreateProgramFromLocators(WindowPatch(), nullptr, true);
  if (program == nullptr) return;
  // The program exists already and stays whatever the answer; the first button, 0, opens the
  // editor.
  if (Question({"Yes", kCancel}, "Jump to Program Editor ?") != 0) return;
  const std::int32_t follows = SoundFrameFollowsFocusPlayer;
  // Switched off just while the edited program is set, then given back the user's value.
  SoundFrameFollowsFocusPlayer = 0;
  SetEditedProgram(program);
  SoundFrameFollowsFocusPlayer = follows;
  RunUserFunc(kProgramEditorCode);
}

void CreateSequenceFromLocators() {
  Patch* patch = EditedPatch();
  Project* project = CurrentProject();
  if (patch == nullptr || patch->wave == nullptr || project == nullptr) return;
  Wave* wave = patch->wave;
  // Room for 15 characters and the end mark, the same limit the text field gets.
  char name[16] = "";
  std::snprintf(name, sizeof name, "%s", wave->name);
  WaveLaboDialogValues& kept = Remembered();
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Sequence name", name, 15);
  InitPositionField(*AddUpdater(dialog), "Loop length", &kept.sequenceLoopLength, kLength);
  InitMidiData1Field(*AddUpdater(dialog), "Current Grid fill key", &kept.gridFillKey, 'k');
  InitByteSwitchField(*AddUpdater(dialog), "Create new Part", &kept.sequenceCreatesPart);
  if (!Confirmed(dialog, "Create Sequence using Locators")) return;
  const double frames = SelectionOrWave(wave).Length();
  double ratio = 1.0;
  if (kept.sequenceLoopLength < kEndless && kept.sequenceLoopLength > 0 && wave->sampleRate > 0) {
    // The bracket is the selection's length in ticks at its natural speed. With 88200 frames at
    // 44100 and tempo 120000 that is 3840, so a loop length of 1920 gives a ratio of 2. Without a
    // usable loop length the ratio stays 1.
    ratio = (frames / wave->sampleRate * project->tempo / 60000.0 * 960.0) / kept.sequenceLoopLength;
  }
  // The ratio just spaces the notes; the patch gets its own pitch back.
  Sequence* sequence = WithPitch(patch, RatioFixed(ratio), [&] { return BuildLocatorSequence(patch, name); });
  if (sequence == nullptr) return;
  // A negative key turns the grid fill off.
  if (kept.gridFillKey >= 0 && project->grid != nullptr) MatchToGrid(sequence, project->grid, kept.gridFillKey);
  if (kept.sequenceCreatesPart != 0) PutSequencePart(sequence, MakePlayerId(kPatchKind, patch->word));
}

void SliceLoopInWaveLabo() { SliceLoop(WindowPatch()); }

void SplitMultisample() {
  Wave* wave = WindowWave();
  if (wave == nullptr) return;
  if (CountLocators(wave) == 0) {
    ShowBriefMessage("No Locators found");
    return;
  }
  FramedUpdate dialog;
  // With 11 characters, the dash and three digits, a piece's name comes to 15 at most.
  InitTextField(*AddUpdater(dialog), "New Names", Remembered().splitNames, 11);
  InitIntField(*AddUpdater(dialog), "Treshold (dB)", &Remembered().splitThreshold, -96, 0);
  if (!Confirmed(dialog, "Splitup Multisample")) return;
  SplitWaveAtLocators(wave, Remembered().splitNames, Remembered().splitThreshold);
}

}  // namespace velto
