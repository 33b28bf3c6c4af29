// A jam take: the composition switches played live become one new song
// composition holding the parts each switch played, cut at the next switch.
#include "arrange/playroom/JamTake.h"

#include <algorithm>

#include "arrange/playroom/PlayRoom.h"
#include "editing/RecordedEvents.h"
#include "editing/take/RecordTake.h"
#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/door/Transport.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr FourCC kRealTimeModule = MakeCode("RLTM");
constexpr std::int32_t kJamTakeWhileRecording = 1839;

// Working state of one conversion. The initial sequence gathers the switches' initial events until
// PlaceInitialEvents gives it to a part or deletes it; usedTracks records which tracks received
// parts.
struct JamTake {
  Composition* target = nullptr;
  Sequence* initial = nullptr;
  bool usedTracks[kTrackCount] = {};
};

// Adds in 64 bits and clamps to 0 through kEndless - 1, so that a finite time neither turns
// negative nor reads as endless: 100 shifted by -300 gives 0.
Ticks ShiftTime(std::int64_t time, std::int64_t by) {
  const std::int64_t shifted = time + by;
  return static_cast<Ticks>(std::clamp<std::int64_t>(shifted, 0, kEndless - 1));
}

void CopyInitialEvents(JamTake& jam, const Composition* source, Ticks switchTime) {
  const std::int32_t offset = EngineCompositionHeaderOffset(source);
  for (const Event* e = source->initialEvents.events; e != nullptr; e = e->Next()) {
    Event* copy = CopyEvent(e, nullptr);
    if (copy == nullptr) return;
    // With a header offset of 960 and an event at 480, a switch at 1000 gives 520, which goes into
    // the initial sequence. A switch at 0 gives -480, which lies before the song's start and goes
    // into the target's own header, re-based by the target's offset.
    const std::int64_t time = std::int64_t{switchTime} + e->position - offset;
    if (time >= 0) {
      copy->position = ShiftTime(time, 0);
      InsertEvent(jam.initial, copy, nullptr);
    } else {
      copy->position = ShiftTime(time, EngineCompositionHeaderOffset(jam.target));
      InsertEvent(&jam.target->initialEvents, copy, nullptr);
    }
  }
}

void CopyPart(JamTake& jam, const Composition* source, const Part* part, Ticks switchTime, Ticks cut) {
  Part* copy = NewPart();
  if (copy == nullptr) return;
  InitPart(copy);
  copy->mode = part->mode;
  copy->track = part->track;
  // The player is resolved now, because the target's used tracks are later set to OwnPlayerId and
  // each part must then carry its own.
  copy->player = PartPlayer(part);
  copy->options = part->options;
  copy->start = ShiftTime(PartStart(part), switchTime);
  const Ticks end = PartEnd(part) >= kEndless ? kEndless : ShiftTime(PartEnd(part), switchTime);
  // The next switch silences the part: with switches at 1000 and 3000, a part from 500 to 2500
  // becomes 1500 to 3500 and is cut at 3000. An endless part ends at the cut too.
  copy->end = std::min(end, cut);
  copy->muteCount = IsTrackMuted(source, part->track) ? 1 : 0;
  copy->sequence = part->sequence;
  InsertPart(jam.target, copy, nullptr);
  jam.usedTracks[part->track & 0x7F] = true;
}

// One switch: its composition's initial events and the parts it starts before the next switch.
void CopySwitch(JamTake& jam, const Event& switchEvent, Ticks nextSwitch) {
  const Composition* source = NthComposition(static_cast<int>(switchEvent.data));
  if (source == nullptr || source == jam.target) return;
  const Ticks at = switchEvent.position;
  // The span is in the source's own time: switches at 1000 and 3000 give 2000, so a part starting
  // at 2000 is left out. The loop below stops at the first such part and so relies on the parts
  // being ordered by start.
  const std::int64_t span = nextSwitch >= kEndless ? kEndless : std::int64_t{nextSwitch} - at;
  CopyInitialEvents(jam, source, at);
  for (const Part* part = source->parts; part != nullptr && PartStart(part) < span; part = part->Next()) {
    if (part->sequence != nullptr) CopyPart(jam, source, part, at, nextSwitch);
  }
}

Ticks NextSwitchTime(const Event* after) {
  for (const Event* e = after->Next(); e != nullptr; e = e->Next()) {
    if (e->type == kCompositionSwitchEvent) return e->position;
  }
  return kEndless;
}

// Runs after the parts are in, since it needs the used tracks and the highest track.
void PlaceInitialEvents(JamTake& jam) {
  Composition* target = jam.target;
  for (int track = 0; track < kTrackCount; ++track) {
    if (jam.usedTracks[track]) target->trackPlayers[track] = OwnPlayerId;
  }
  Part* part = jam.initial->events != nullptr ? NewPart() : nullptr;
  if (part == nullptr) {
    DeleteSequence(jam.initial);
    return;
  }
  InitPart(part);
  // When the last track is already taken, the initial events share it.
  const int track = std::min(HighestTrack(target) + 1, kTrackCount - 1);
  part->track = static_cast<std::uint8_t>(track);
  part->start = 0;
  part->end = kEndless;
  part->player = OwnPlayerId;
  part->sequence = jam.initial;
  InsertPart(target, part, nullptr);
  target->trackPlayers[track] = OwnPlayerId;
}

// The switches recorded (`events`, freed here) become the parts of `target`.
void FillJamComposition(Composition* target, Event* events) {
  Project* project = CurrentProject();
  JamTake jam;
  jam.target = target;
  // Switches name compositions by their place in the project; the new one
  // took a place among them.
  const std::uint32_t added = EngineCompositionSwitchNumber(jam.target);
  for (Event* e = events; e != nullptr; e = e->Next()) {
    e->position = ShiftTime(e->position, -std::int64_t{EngineRecordStart()});
    // If the new composition took place 3, a switch to 2 stays and a switch to 3 becomes 4. The
    // whole list is adjusted before any switch is copied, because NextSwitchTime reads positions
    // further on.
    if (e->type == kCompositionSwitchEvent && e->data >= added) ++e->data;
  }
  jam.initial = NewSequence(project, "Initial Events");
  if (jam.initial != nullptr) {
    for (const Event* e = events; e != nullptr; e = e->Next()) {
      if (e->type == kCompositionSwitchEvent) CopySwitch(jam, *e, NextSwitchTime(e));
    }
  }
  // The parts and events placed in the target are copies, so the recorded list can go, even when
  // no initial sequence could be made.
  FreeEventList(events);
  if (jam.initial != nullptr) PlaceInitialEvents(jam);
}

}  // namespace

void TakeJamRecording() {
  // Refused before the events are taken from the engine, so a running recording keeps them.
  if (EngineIsRecording()) {
    ReportError(0, kRealTimeModule, kJamTakeWhileRecording);
    return;
  }
  Event* events = EngineTakeRecordedEvents();
  if (events == nullptr) return;
  Project* project = CurrentProject();
  Composition* target = project != nullptr ? NewJamComposition(project) : nullptr;
  // The events belong to this function once taken: they are freed here or by FillJamComposition.
  if (target == nullptr) {
    FreeEventList(events);
    BriefMessage("Recording undone");
    return;
  }
  FillJamComposition(target, events);
  RunUserFunc(kArrangeEditorCode);
}

void TakeJamRecordingInto(Composition* target) {
  Event* events = EngineTakeRecordedEvents();
  if (target == nullptr) {
    FreeEventList(events);
    return;
  }
  FillJamComposition(target, events);
}

void TakeStoppedRecording(EngineRecordMode mode, bool asking) {
  if (mode == EngineRecordMode::Midi && asking) {
    TakeRecording();
  } else if (mode == EngineRecordMode::Jam && asking) {
    // With asking set, a mode other than Midi or Jam does nothing; without it, each mode goes to
    // KeepTakeUnasked.
    TakeJamRecording();
  } else if (!asking) {
    KeepTakeUnasked(mode == EngineRecordMode::Midi);
  }
}

}  // namespace velto
