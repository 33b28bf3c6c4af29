// Keys of the keyboard map pressed and released live.
#include "realtime/player/KeyMapPlayer.h"

#include <algorithm>
#include <array>

#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/PlayerInternal.h"

namespace velto {

using namespace player_detail;

namespace {

constexpr Ticks kKeyMapBar = 3840;

// The notes a Chordal key started, so that its release ends exactly those
// even when the sequence was edited or emptied meanwhile. Written only on
// the render thread inside the player's gate or on the GUI thread under
// HoldRealTime, so the two never meet.
struct ChordNote {
  PlayerId destination;
  // The word as it was sent, already transposed, so that the note-off names the same key.
  std::uint32_t word;
};
struct SoundingChord {
  std::int32_t count = 0;
  std::array<ChordNote, kChordNotesRemembered> notes{};
};

std::array<SoundingChord, kKeyCount>& Chords() {
  static std::array<SoundingChord, kKeyCount> chords;
  return chords;
}

// A key map part's track number is its key; the mask keeps the index within the 128 keys.
SoundingChord& ChordOf(const Part* part) { return Chords()[part->track & 0x7F]; }

// Holds the player for the GUI's calls; the real-time side is inside the
// gate already.
class HoldForUser {
 public:
  // Only the GUI takes the hold.
  explicit HoldForUser(EventSource source) : held_(source == EventSource::User) {
    if (held_) HoldRealTime(true);
  }
  ~HoldForUser() {
    if (held_) HoldRealTime(false);
  }
  HoldForUser(const HoldForUser&) = delete;
  HoldForUser& operator=(const HoldForUser&) = delete;

 private:
  bool held_;
};

PlayerId KeyPlayer(const Part* part) {
  const Composition* composition = part->composition;
  return composition != nullptr ? composition->trackPlayers[part->track & 0x7F] : NoPlayerId;
}

PlayerId DestinationOf(const Part* part, const Event& event) {
  const PlayerId player = KeyPlayer(part);
  // With OwnPlayerId set for the key, each event goes to its own player, so one sequence can reach
  // several.
  return player == OwnPlayerId ? event.player : player;
}

// A part whose sequence may be walked now: assigned, with events, and not
// held by an edit of its sequence.
const Sequence* PlayableSequence(const Part* part) {
  const Sequence* sequence = part->sequence;
  if (sequence == nullptr || sequence->events == nullptr || part->holdCount != 0) return nullptr;
  return sequence;
}

void EndChord(EventSource source, Part* part) {
  SoundingChord& chord = ChordOf(part);
  for (std::int32_t i = 0; i < chord.count; ++i) {
    const ChordNote& note = chord.notes[static_cast<std::size_t>(i)];
    // Goes to the destination stored at the press, so a new player assigned to the key in between
    // cannot leave the note sounding.
    DispatchEvent(source, note.destination, kNoteEvent, NoteOffWord(note.word), 0);
  }
  chord.count = 0;
}

void StartChord(EventSource source, Part* part, const Sequence& sequence, int velocity) {
  // Pressing a key that still sounds ends the old notes first; otherwise their entries would be
  // overwritten and their note-offs lost.
  EndChord(source, part);
  SoundingChord& chord = ChordOf(part);
  const int transpose = PartTranspose(part);
  // Positions are ignored: the whole sequence is sent in one go.
  for (const Event* event = sequence.events; event != nullptr; event = event->Next()) {
    const PlayerId destination = DestinationOf(part, *event);
    if (event->type != kNoteEvent) {
      DispatchEvent(source, destination, event->type, EventData1(*event), 0);
      continue;
    }
    const std::uint32_t word = ApplyKeyVelocityOffsets(event->data, transpose, velocity);
    // A note whose end could not be remembered is not started: it would hang.
    if (MidiWordByte(word, 2) != 0 && chord.count >= kChordNotesRemembered) continue;
    DispatchEvent(source, destination, kNoteEvent, word, 0);
    // A word with velocity 0 is itself a note-off and needs no entry.
    if (MidiWordByte(word, 2) != 0) chord.notes[static_cast<std::size_t>(chord.count++)] = {destination, word};
  }
}

// One event of a Gate Play or Triggered key sent at once, its note ended by
// its length like every note the player plays.
void SendNow(EventSource source, const Part* part, const Event& event, int velocity) {
  const PlayerId destination = DestinationOf(part, event);
  // On the real-time side the player's own scheduling takes over; the rest of this method serves
  // the GUI.
  if (source != EventSource::User) {
    ScheduleEvent(ThePlayer(), event, destination, PartTranspose(part), velocity, kEndless);
    return;
  }
  if (event.type != kNoteEvent) {
    DispatchEvent(source, destination, event.type, EventData1(event), event.length);
    return;
  }
  const std::uint32_t word = ApplyKeyVelocityOffsets(event.data, PartTranspose(part), velocity);
  // The note-off is scheduled before the note starts, and if that fails the note is left out, so
  // none can hang. A length of 0 counts as 1 tick.
  if (MidiWordByte(word, 2) != 0 &&
      !ScheduleNoteOff(ThePlayer(), destination, word, std::max<std::int64_t>(event.length, 1))) {
    return;
  }
  DispatchEvent(source, destination, kNoteEvent, word, event.length);
}

// `base` is the song position at which the sequence's tick 0 falls. With base 960, an event at 240
// and the song at 1000, the play time is 1200 and the part is filed 200 ticks ahead. The distance
// is at least 1, so a late event comes on the next tick.
void FileKeyPart(Part* part, Event* cursor, std::int64_t base, Ticks position) {
  part->playCursor = cursor;
  part->loopBase = static_cast<Ticks>(base);
  part->playTime = static_cast<Ticks>(base + cursor->position);
  InsertPartInWheel(part, static_cast<Ticks>(std::max<std::int64_t>(base + cursor->position - position, 1)));
}

void StartSequence(EventSource source, Part* part, const Sequence& sequence, int velocity) {
  const Ticks position = PartState().songPosition;
  const Ticks offset = KeyMapStartOffset(KeyMapQuantize(part), position);
  // Kept in 64 bits so that later sums cannot overflow before they are narrowed to Ticks.
  const std::int64_t base = static_cast<std::int64_t>(position) + offset;
  for (Event* event = sequence.events; event != nullptr; event = event->Next()) {
    // Events due now or already past are sent at once, and the first later one is left to the
    // wheel, so events must be in order of position. With offset -40 at song position 1000, events
    // at 0 and 40 sound immediately and one at 100 is filed for 1060.
    if (event->position + offset > 0) {
      FileKeyPart(part, event, base, position);
      return;
    }
    SendNow(source, part, *event, velocity);
  }
  // Reached when every event was already due. A looping sequence continues with its next pass; one
  // that does not loop is finished and never enters the wheel.
  if (Loops(&sequence)) FileKeyPart(part, sequence.events, base + sequence.length, position);
}

bool IsKeyMode(std::uint8_t mode) { return mode == kGatePlayMode || mode == kTriggeredMode; }

}  // namespace

int KeyMapQuantize(const Part* part) {
  const int value = part->shift;
  return value >= 0 && value < kKeyMapQuantizeCount ? value : 0;
}

void SetKeyMapQuantize(Part* part, int quantize) {
  part->shift = static_cast<std::int16_t>(quantize >= 0 && quantize < kKeyMapQuantizeCount ? quantize : 0);
}

Ticks KeyMapStartOffset(int quantize, Ticks position) {
  static constexpr std::array<Ticks, kKeyMapQuantizeCount> kUnits{0, 240, 240, 480, 480, 960, 960, kKeyMapBar,
                                                                  kKeyMapBar};
  if (quantize <= 0 || quantize >= kKeyMapQuantizeCount) return 0;
  const Ticks unit = kUnits[static_cast<std::size_t>(quantize)];
  const Ticks rest = WrapTicks(position, unit);
  // Even settings round up: at position 1000 with unit 480 the rest is 40 and the offset 440.
  if (quantize % 2 == 0) return unit - rest;  // "Next"
  // Odd settings take the closer grid point: with unit 480, position 1000 gives -40 and position
  // 1300 gives +140.
  return rest >= unit / 2 ? unit - rest : -rest;
}

void KeyboardMapperMidiInput(EventSource source, PlayerId, std::int32_t type, std::uint32_t word1, std::uint32_t) {
  Project* project = CurrentProject();
  if (project == nullptr || type != kNoteEvent) return;
  TriggerKeyMap(source, &project->keyMapParts[MidiWordByte(word1, 1) & 0x7F], MidiWordByte(word1, 2) & 0x7F);
}

void TriggerKeyMap(EventSource source, Part* part, int velocity) {
  if (part == nullptr) return;
  const HoldForUser hold(source);
  if (part->mode == kChordalMode) {
    // The release is handled before the sequence is looked at, so a chord ends even while its
    // sequence is held by an edit or gone.
    if (velocity <= 0) {
      EndChord(source, part);
    } else if (const Sequence* sequence = PlayableSequence(part)) {
      StartChord(source, part, *sequence, velocity);
    }
    return;
  }
  if (!IsKeyMode(part->mode) || part->sequence == nullptr || part->sequence->events == nullptr) return;
  if (velocity <= 0) {
    if (part->mode == kGatePlayMode) StopKeyMap(source, part);
    return;
  }
  // The key is already playing: a new press stops a Triggered key and is ignored for a Gate Play
  // key.
  if (part->scheduled != 0) {
    if (part->mode == kTriggeredMode) StopKeyMap(source, part);
    return;
  }
  const Sequence* sequence = PlayableSequence(part);
  if (sequence == nullptr || !IsPlaying()) return;
  StartSequence(source, part, *sequence, velocity);
}

void StopKeyMap(EventSource source, Part* part) {
  if (part == nullptr) return;
  const HoldForUser hold(source);
  if (part->mode == kChordalMode) {
    EndChord(source, part);
    return;
  }
  // This only stops further events; notes already started end through the note-offs scheduled with
  // them.
  if (IsKeyMode(part->mode) && IsPlaying() && part->scheduled != 0) RemovePartFromWheel(part);
}

void AssignKeyMapSequence(Part* part, Sequence* sequence, PlayerId player) {
  if (part == nullptr || part->composition == nullptr) return;
  // StopKeyMap takes the hold again below, so HoldRealTime must allow nested holds.
  const HoldForUser hold(EventSource::User);
  if (part->sequence != nullptr) {
    // The key is stopped while its old sequence is still attached, since the part must leave the
    // wheel before it is detached.
    StopKeyMap(EventSource::User, part);
    DetachKeyMapPart(part);
  }
  // Needed even after StopKeyMap, which ends a chord only if the key is still in Chordal mode.
  EndChord(EventSource::User, part);
  if (sequence == nullptr) return;
  // Set before linking, because LinkPartToSequence is given only the part.
  part->sequence = sequence;
  LinkPartToSequence(part);
  part->composition->trackPlayers[part->track & 0x7F] = player;
}

namespace player_detail {

void CarryKeyMapParts(Ticks jump) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  const Ticks position = PartState().songPosition;
  for (Part& part : project->keyMapParts) {
    if (part.scheduled == 0 || part.playCursor == nullptr) continue;
    // Loop base and play time move by the same amount, so the key keeps its place in its sequence
    // across the jump.
    part.loopBase = TickAfter(part.loopBase, jump);
    part.playTime = TickAfter(part.playTime, jump);
    // The distance is measured from the current song position, which must already be the one after
    // the jump.
    InsertPartInWheel(&part, std::max(TickDistance(part.playTime, position), 1));
  }
}

}  // namespace player_detail

int SoundingChordNotes(const Part* part) { return part != nullptr ? ChordOf(part).count : 0; }

// Only clears the lists; no note-offs are sent from here.
void ForgetSoundingChords() { Chords().fill(SoundingChord{}); }

}  // namespace velto
