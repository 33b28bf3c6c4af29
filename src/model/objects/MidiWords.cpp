/*
 * Builds, alters and compares MIDI words byte by byte, remembers the last controller and program
 * values per port and channel, and moves positions to beats and grid events. The word functions
 * keep no state of their own; the value tables are shared between threads, and their readers and
 * writers check the indexes first. Writing an event into a part combines several steps: a position
 * inside the sequence is settled with the user, then a matching event is overwritten or, failing
 * that, a copy is inserted.
 */
#include "model/objects/MidiWords.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "kernel/bytes/Bytes.h"
#include "kernel/messages/Errors.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "model/objects/Event.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Part.h"
#include "model/objects/Sequence.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {
namespace {

constexpr FourCC kBasx = MakeCode("BASX");

// The state tables: single bytes written by the sending thread and read by
// the GUI; relaxed atomics keep that race defined.
struct MidiStateTables {
  std::atomic<std::uint8_t> controllers[kOutputPortCount][16][128];
  std::atomic<std::uint8_t> programs[kOutputPortCount][16];
};
// Created zeroed on first use, so a cell reads 0 until something is stored in it.
MidiStateTables& Tables() {
  static MidiStateTables tables{};
  return tables;
}

// Program lookups leave the controller at 0, which passes its own test, so one check serves both
// tables.
bool InTable(int port, int channel, int controller = 0) {
  return port >= 0 && port < kOutputPortCount && channel >= 0 && channel < 16 && controller >= 0 &&
         controller < 128;
}

// Indexed by event type, so the order must follow the type numbers. The channel bits are 0: a word
// from MakeMidiWord is on channel 0 until SetMidiChannel changes it.
constexpr std::uint8_t kStatusOfType[6] = {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};

}  // namespace

// The status lands in the lowest byte. For example 0x90, 60, 100 and 0 give 0x00643C90. The last
// argument needs no mask because the shift pushes its upper bits out.
std::uint32_t PackMidiWord(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t extra) {
  return (status & 0xFF) | (data1 & 0xFF) << 8 | (data2 & 0xFF) << 16 | extra << 24;
}

void MakeMidiWord(std::uint32_t* word, int type, int value1, int value2) {
  if (type >= kNoteEvent && type <= kPitchBendEvent) {
    *word = MidiWord(kStatusOfType[type], static_cast<std::uint8_t>(value1), static_cast<std::uint8_t>(value2));
  } else if (type == kTrackMuteEvent) {
    // Bytes 2 and 3 keep what the word held before, so the caller's word must already be
    // initialised.
    SetMidiWordByte(*word, 0, static_cast<std::uint8_t>(value1));
    SetMidiWordByte(*word, 1, static_cast<std::uint8_t>(value2));
  } else {
    SystemError(kBasx, 4012);
  }
}

void SetMidiChannel(std::uint32_t* word, int channel) {
  // The upper four bits, the message kind, survive and the channel wraps to four bits: status 0x93
  // with channel 17 becomes 0x91.
  SetMidiWordByte(*word, 0, static_cast<std::uint8_t>((MidiWordByte(*word, 0) & 0xF0) | (channel & 0x0F)));
}

std::uint32_t NoteOffWord(std::uint32_t word) {
  // The status byte stays as it is, because a note-on with velocity 0 already counts as a note-off
  // in MIDI.
  SetMidiWordByte(word, 2, 0);
  return word;
}

bool IsSameNote(std::uint32_t a, std::uint32_t b, bool withChannel) {
  // Note-off 0x80 and note-on 0x90 differ just in bit 0x10, which both masks drop: 0x93 and 0x83
  // both become 0x83 under 0xEF. The mask 0xE0 drops the channel as well.
  const std::uint8_t mask = withChannel ? 0xEF : 0xE0;
  return MidiWordByte(a, 1) == MidiWordByte(b, 1) && (MidiWordByte(a, 0) & mask) == (MidiWordByte(b, 0) & mask);
}

std::uint32_t MaskMidiWord(std::uint32_t word, std::uint32_t mask) {
  // The mask's most significant byte applies to the status, the first byte in memory.
  const std::uint8_t maskBytes[4] = {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
                                     static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
  // Going through memory instead of shifting keeps the mask aligned with the word's bytes on
  // either byte order; on a little-endian machine 0xF0FF0000 turns into 0x0000FFF0.
  std::uint32_t inMemoryOrder;
  std::memcpy(&inMemoryOrder, maskBytes, sizeof inMemoryOrder);
  return word & inMemoryOrder;
}

std::uint32_t ApplyKeyVelocityOffsets(std::uint32_t word, int keyOffset, int velocityOffset) {
  // Keys stop at the ends of the range instead of wrapping: key 120 with offset 12 gives 127.
  SetMidiWordByte(word, 1, static_cast<std::uint8_t>(std::clamp(MidiWordByte(word, 1) + keyOffset, 0, 127)));
  // A lowered note stays a note: velocity 0 would make it a note-off, which
  // silences it and may end the same key sounding from another part.
  const int velocity = MidiWordByte(word, 2);
  // Velocity 20 with offset -50 therefore ends at 1, while velocity 0 with the same offset stays
  // 0.
  const int quietest = velocity == 0 ? 0 : 1;
  SetMidiWordByte(word, 2, static_cast<std::uint8_t>(std::clamp(velocity + velocityOffset, quietest, 127)));
  return word;
}

int LastControllerValue(int port, int channel, int controller) {
  if (!InTable(port, channel, controller)) return 0;
  // The store keeps eight bits and the read drops the top one, so results lie in 0..127: a stored
  // 200 reads back as 72.
  return Tables().controllers[port][channel][controller].load(std::memory_order_relaxed) & 0x7F;
}

void SetLastControllerValue(int port, int channel, int controller, int value) {
  if (!InTable(port, channel, controller)) return;
  Tables().controllers[port][channel][controller].store(static_cast<std::uint8_t>(value), std::memory_order_relaxed);
}

int LastProgram(int port, int channel) {
  if (!InTable(port, channel)) return 0;
  return Tables().programs[port][channel].load(std::memory_order_relaxed) & 0x7F;
}

void SetLastProgram(int port, int channel, int program) {
  if (!InTable(port, channel)) return;
  Tables().programs[port][channel].store(static_cast<std::uint8_t>(program), std::memory_order_relaxed);
}

// Cells are cleared one by one with atomic stores, so a reader running at the same time may find
// some cleared and others still holding their old value.
void ClearMidiStateTables() {
  MidiStateTables& tables = Tables();
  for (auto& port : tables.controllers) {
    for (auto& channel : port) {
      for (auto& cell : channel) cell.store(0, std::memory_order_relaxed);
    }
  }
  for (auto& port : tables.programs) {
    for (auto& cell : port) cell.store(0, std::memory_order_relaxed);
  }
}

// From 0 upwards the result is strictly later than the position: one that already lies on a beat
// moves on by a full beat.
Ticks NextBeat(Ticks position) { return position / kTicksPerBeat * kTicksPerBeat + kTicksPerBeat; }

void SnapToGrid(Ticks* position, const Sequence* grid, int mode) {
  // A grid without a length would divide by zero: it snaps nothing.
  if (grid == nullptr || grid->events == nullptr || grid->length <= 0) return;
  // The sums below are done in 64 bits so that adding a grid length near the end of the tick range
  // can't overflow; the result is clamped when stored.
  const std::int64_t length = grid->length;
  const std::int64_t p = *position;
  // The grid repeats every length ticks: r is the offset within the current repeat and base is
  // where that repeat starts. Position 250 on a grid of length 96 gives r 58 and base 192.
  std::int64_t r = p % length;
  const std::int64_t base = p - r;
  const Event* first = grid->events;
  const Event* last = grid->LastEvent();
  // An endless grid has no neighbouring repeat, so the distances below must not wrap around its
  // length.
  const bool bounded = length < kEndless;

  if (mode == kSnapBefore) {
    const Event* before = nullptr;
    // The strict comparison skips an event exactly at r. If none lies earlier, the last event of
    // the preceding repeat is taken: with events at 0 and 48, length 96 and position 96, the
    // result is 96 - 96 + 48 = 48.
    for (const Event* e = first; e != nullptr && e->position < r; e = e->Next()) before = e;
    std::int64_t result = before != nullptr ? base + before->position : base - length + last->position;
    // In the first repeat that step back would land before time 0.
    if (before == nullptr && result < 0) result = 0;
    *position = static_cast<Ticks>(result);
    return;
  }
  const Event* previous = nullptr;
  const Event* next = nullptr;
  // Relies on the events being in position order: previous ends as the last event at or before r,
  // next as the first one after it.
  for (const Event* e = first; e != nullptr; e = e->Next()) {
    if (e->position <= r) {
      previous = e;
    } else {
      next = e;
      break;
    }
  }
  // If an endless grid has no event at or before r, this default leads back to the start of the
  // grid.
  std::int64_t back = r;
  if (previous != nullptr) {
    back = r - previous->position;
  } else if (bounded) {
    // With events at 24 and 72, length 96 and r 10, the event at 72 of the preceding repeat is 10
    // + 96 - 72 = 34 ticks back.
    back = r + length - last->position;
  }
  std::int64_t forward = 0;
  if (next != nullptr) {
    forward = next->position - r;
  } else if (previous != nullptr && bounded) {
    // With the same grid and r 80, the event at 24 of the following repeat is 24 + 96 - 80 = 40
    // ticks ahead. Past the last event of an endless grid, forward stays 0 and kSnapAfter leaves
    // the position alone.
    forward = first->position + length - r;
  }
  switch (mode) {
    // A tie goes to the earlier event: r 24 between events at 0 and 48 snaps to 0.
    case kSnapNearest: r = back <= forward ? r - back : r + forward; break;
    case kSnapAtOrBefore: r -= back; break;
    case kSnapAtOrAfter:
      // A position exactly on a grid event has back 0 and stays; kSnapAfter has no such test and
      // moves on to the following event.
      if (back != 0) r += forward;
      break;
    case kSnapAfter: r += forward; break;
    default: break;
  }
  *position = static_cast<Ticks>(std::clamp<std::int64_t>(base + r, INT32_MIN, INT32_MAX));
}

namespace {

// The event of the sequence at exactly `position` that a written event replaces.
Event* MatchingEvent(const Sequence& sequence, const Event& written, Ticks position) {
  for (Event* e = sequence.events; e != nullptr && e->position <= position; e = e->Next()) {
    if (e->position != position || e->type != written.type) continue;
    // Channel messages match on player, message kind and data byte 1, with the channel ignored:
    // statuses 0x90 and 0x93 for key 60 count as the same note. A kXProgramEvent needs the same
    // player, and the remaining types match on type and position alone.
    if (written.type >= kNoteEvent && written.type <= kPitchBendEvent) {
      if (e->player == written.player &&
          MaskMidiWord(e->data, 0xF0FF0000u) == MaskMidiWord(written.data, 0xF0FF0000u)) {
        return e;
      }
    } else if (written.type != kXProgramEvent || e->player == written.player) {
      return e;
    }
  }
  return nullptr;
}

// Asks until the position lies inside the sequence; false when cancelled.
bool AskWritePosition(const Part& part, Ticks* position) {
  const Sequence& sequence = *part.sequence;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  while (*position < 0 || *position >= sequence.length) {
    // The position counts from the sequence's start, but the user sees and enters song time, so
    // the part's start is added for display and subtracted from the answer.
    const Ticks start = PartStart(&part);
    char at[kFormatCapacity];
    char from[kFormatCapacity];
    char to[kFormatCapacity];
    shell.positionText(static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{start} + *position, INT32_MAX)), at);
    shell.positionText(start, from);
    if (sequence.length >= kEndless) {
      Format("OO", to);
    } else {
      shell.positionText(static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{start} + sequence.length, INT32_MAX)),
                         to);
    }
    char text[kFormatCapacity];
    Format("Position %s is out of %s's write range from %s to %s", text, at, SequenceDisplayName(&sequence), from,
           to);
    if (AskQuestion(text, {"Edit position", kCancel}) != 0) return false;
    // The edit begins at the part's start, not at the refused position. With a start of 1000, an
    // entry of 1200 becomes position 200, and the loop then tests it again.
    Ticks entered = start;
    if (!shell.editWritePosition(&entered)) return false;
    *position = static_cast<Ticks>(std::clamp<std::int64_t>(std::int64_t{entered} - start, INT32_MIN, INT32_MAX));
  }
  return true;
}

}  // namespace

Outcome WriteEventToPart(const Event* event, Ticks position, Part* part) {
  if (part == nullptr || part->sequence == nullptr) return Outcome::Failed;
  // May change position, so the search and the insertion below must come after it.
  if (!AskWritePosition(*part, &position)) return Outcome::Failed;
  Sequence* sequence = part->sequence;
  SoundShellSeams& shell = TheSoundObjectSeams().shell;
  if (Event* found = MatchingEvent(*sequence, *event, position)) {
    // The event found already has the right position and type, so it keeps its place in the list
    // and needs no relinking.
    found->data = event->data;
    found->length = event->length;
    shell.markInserted(sequence, found);
    ShowBriefMessage("Event updated");
    return Outcome::Done;
  }
  Event* copy = CopyEvent(event, nullptr);
  if (copy == nullptr) return Outcome::Failed;
  copy->position = position;
  copy->data = event->data;
  copy->length = event->length;
  // The copy must not carry links to neighbours in another list when it is inserted.
  copy->next = nullptr;
  copy->previous = nullptr;
  InsertEvent(sequence, copy, nullptr);
  shell.markInserted(sequence, copy);
  ShowBriefMessage("Event created");
  return Outcome::Done;
}

// Times a million rounds of small memory writes and returns the inverse of the time taken, so a
// larger number means a faster machine.
std::int32_t MeasureProcessorSpeed() {
  const std::uint32_t begin = TickCount();
  std::uint32_t buffer[16] = {};
  volatile float sink = 0.0f;
  for (int i = 0; i < 1000000; ++i) {
    // Stays in 0..7, so the highest index written directly is 10, inside the 16 elements.
    const int at = i & 7;
    buffer[at] = 0x8888EEEEu;
    buffer[at + 1] = buffer[at];
    buffer[at + 2] = 0x86ED0A44u;
    buffer[at + 3] = buffer[at + 2];
    MoveBytes(&buffer[0], &buffer[8], &buffer[8]);
    sink = static_cast<float>(buffer[at + 1] & 0xFF);
  }
  (void)sink;
  const std::uint32_t elapsed = TicksBetween(begin, TickCount());
  // Avoids dividing by 0; one tick would give this maximum anyway. Two ticks give 1073741824.
  if (elapsed <= 1) return 2147483647;
  return static_cast<std::int32_t>(std::lround(2147483647.0 / elapsed));
}

}  // namespace velto
