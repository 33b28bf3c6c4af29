/*
 * Collects what the engine records into a temporary part and hands the result on. A session ends
 * any running recording, puts the part into the composition, arms the engine and calls the start
 * hook. Each poll takes the engine's events through Take, which parks note-ons in held_, turns
 * note-offs into finished notes and passes everything else on to Offer, where the accept hook
 * decides. Positions in the recording sequence count from the session's start until Finish adds
 * that start back. Finish and the destructor both dismantle through StopCollecting, and finished_
 * sees to it that only one of them does.
 */
#include "editing/record/RecordFunctionSession.h"

#include <algorithm>

#include "editing/RecordedEvents.h"
#include "editing/session/RedrawRequests.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"

namespace velto {
namespace {

// The recording's length: the span, endless when the end is.
Ticks RecordingLength(Ticks start, Ticks end) { return end >= kEndless ? kEndless : std::max<Ticks>(end - start, 1); }

}  // namespace

// ---- the temporary part

TemporaryRecordPart::TemporaryRecordPart(Composition& composition, Ticks start, Ticks end, PlayerId player)
    : composition_(&composition),
      formerTrackPlayer_(composition.trackPlayers[kRecordFunctionTrack]),
      formerCurrentPart_(CurrentPart()) {
  sequence_ = NewSequence(composition.owner, nullptr);
  if (sequence_ == nullptr) return;
  sequence_->length = RecordingLength(start, end);
  part_ = NewPart();
  if (part_ == nullptr) {
    // Close does nothing without a part, so the sequence has to go here or nobody would free it.
    DeleteSequence(sequence_);
    sequence_ = nullptr;
    return;
  }
  InitPart(part_);
  part_->track = kRecordFunctionTrack;
  part_->player = player;
  part_->start = start;
  part_->end = end;
  part_->sequence = sequence_;
  InsertPart(composition_, part_, nullptr);
  composition_->trackPlayers[kRecordFunctionTrack] = OwnPlayerId;
  SetCurrentPart(part_, false);
}

TemporaryRecordPart::~TemporaryRecordPart() { FreeEventList(Close()); }

Event* TemporaryRecordPart::Close() {
  // The destructor calls Close again after an explicit call; part_ is null by then, so the former
  // player and part are not put back twice.
  if (part_ == nullptr) return nullptr;
  RemovePart(part_);
  FreePart(part_);
  part_ = nullptr;
  composition_->trackPlayers[kRecordFunctionTrack] = formerTrackPlayer_;
  SetCurrentPart(formerCurrentPart_, false);
  // No part plays the sequence any more: its events can simply be taken.
  Event* events = sequence_->events;
  sequence_->events = nullptr;
  DeleteSequence(sequence_);
  sequence_ = nullptr;
  return events;
}

// ---- the session

RecordFunctionSession::RecordFunctionSession(Ticks start, Ticks end, RecordFunctionHooks& hooks, NoteLengths lengths,
                                             bool play)
    : start_(start), end_(end), hooks_(hooks), lengths_(lengths) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  // A recording that runs ends first, its take going where it belongs
  // before the temporary part is there.
  IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: none ran");
  part_.emplace(*composition, start, end, MidiInputPlayer(false));
  if (!part_->Made()) return;
  // Armed, the engine empties its recorded list and records without
  // starting playback.
  IgnoreOutcome(EngineSetRecord(EngineRecordMode::Armed), "off just above");
  // The hook runs before playback is started below, so it reads the play positions of a player
  // that may still stand.
  hooks_.Start(*this);
  if (play && !EngineIsPlaying()) {
    EngineCountInNextStart();
    IgnoreOutcome(EngineStartPlay(), "not playing, and a composition is current");
  }
}

RecordFunctionSession::~RecordFunctionSession() {
  if (!finished_) FreeEventList(StopCollecting());
}

bool RecordFunctionSession::Poll() {
  // Pause itself switched the recording off; without this test the next line would report an ended
  // recording and the window would close.
  if (paused_) return true;
  if (!EngineIsRecording()) return false;
  hooks_.Poll(*this);
  Take(EngineTakeRecordedEvents());
  return true;
}

// `previous` is the event inserted last in this batch and goes to InsertEvent with the next one.
// It starts at null for each batch, because a clear command between two polls may have freed it.
void RecordFunctionSession::Take(Event* events) {
  Event* previous = nullptr;
  while (events != nullptr) {
    Event* event = events;
    events = event->Next();
    event->next = nullptr;
    event->previous = nullptr;
    if (IsNoteOn(*event)) {
      Hold(event);
      continue;
    }
    // A note event that is no note-on is a release. The held note leaves held_ before Offer counts
    // the keys, so a chord of three released key by key reaches the accept hook with 2, 1 and 0.
    if (event->type == kNoteEvent) {
      Event* note = EndHeldNote(*event);
      FreeEvent(event);
      if (note == nullptr) continue;
      event = note;
    }
    Offer(event, previous);
  }
}

void RecordFunctionSession::Hold(Event* noteOn) {
  // Input that never releases its keys cannot make the list grow for ever:
  // every key of every channel fits, and beyond that the oldest goes.
  if (held_.size() >= kMostHeldNotes) {
    FreeEvent(held_.front());
    held_.erase(held_.begin());
  }
  held_.push_back(noteOn);
}

Event* RecordFunctionSession::EndHeldNote(const Event& noteOff) {
  const auto match = std::find_if(held_.rbegin(), held_.rend(), [&](const Event* on) {
    return IsSameNote(on->data, noteOff.data, true);
  });
  if (match == held_.rend()) return nullptr;
  Event* note = *match;
  // A reverse iterator's base lies one past its element, hence the step before base() to erase the
  // note that was found.
  held_.erase(std::next(match).base());
  note->length = static_cast<std::uint32_t>(LengthOf(*note, noteOff));
  return note;
}

// Played subtracts positions: 480 to 720 gives 240. Grid ignores both events and measures from the
// step: step 0 with the next grid point at 240 gives 239, one tick short of the next step. The
// lower bound of 1 keeps a note whose release falls on its own start.
Ticks RecordFunctionSession::LengthOf(const Event& noteOn, const Event& noteOff) const {
  std::int64_t length = 0;
  if (lengths_ == NoteLengths::Played) {
    length = std::int64_t{noteOff.position} - noteOn.position;
  } else {
    Ticks next = position;
    const Project* project = CurrentProject();
    SnapToGrid(&next, project != nullptr ? project->grid : nullptr, kSnapAfter);
    length = std::int64_t{next} - position - 1;
  }
  return static_cast<Ticks>(std::clamp<std::int64_t>(length, 1, kEndless - 1));
}

void RecordFunctionSession::Offer(Event* event, Event*& previous) {
  event->flags = 0;
  if (!hooks_.Accept(*this, *event, HeldCount())) {
    FreeEvent(event);
    return;
  }
  Sequence& recording = Recording();
  // Inserted only after the accept hook, which may have changed the position that decides its
  // place.
  InsertEvent(&recording, event, previous);
  UpdateInsertedEventFlags(&recording, event);
  previous = event;
}

void RecordFunctionSession::Pause() {
  if (paused_) return;
  // Must come before paused_ is set, since a paused Poll takes nothing.
  Poll();
  paused_ = true;
  IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: the user stopped it already");
}

void RecordFunctionSession::Resume() {
  if (!paused_) return;
  paused_ = false;
  IgnoreOutcome(EngineSetRecord(EngineRecordMode::Armed), "Failed: recording again already");
}

Event* RecordFunctionSession::StopCollecting() {
  IgnoreOutcome(EngineSetRecord(EngineRecordMode::Off), "Failed: stopped already");
  EngineFreeRecordedEvents();  // what came after the last poll
  // Keys still down at the end have no length yet, so their notes are dropped.
  for (Event* note : held_) FreeEvent(note);
  held_.clear();
  return part_.has_value() ? part_->Close() : nullptr;
}

void RecordFunctionSession::Finish() {
  if (finished_) return;
  finished_ = true;
  Event* events = StopCollecting();
  if (events == nullptr) return;
  // The take-over reads the engine's recorded list, in song time.
  for (Event* e = events; e != nullptr; e = e->Next()) {
    // With a start of 3840, a note at 240 moves to 4080. The sum is made in 64 bits and capped
    // below kEndless.
    e->position = static_cast<Ticks>(std::min<std::int64_t>(std::int64_t{e->position} + start_, kEndless - 1));
  }
  EngineTakeOverRecording(start_, events);
}

void ClearRecordedEvents(RecordFunctionSession& session, const std::function<bool(const Event&)>& matches) {
  Sequence& recording = session.Recording();
  Event* event = recording.events;
  while (event != nullptr) {
    Event* next = event->Next();
    if (matches(*event)) {
      RemoveEvent(&recording, event);
      FreeEvent(event);
    }
    event = next;
  }
}

}  // namespace velto
