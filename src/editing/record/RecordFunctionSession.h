#pragma once
// What Cycled and Stepped Record share, apart from their window: a
// temporary part on track 127 of the current composition that plays the
// recording at once, the engine recording in its armed mode, the recorded
// events taken at every poll and paired into notes, and at the end the
// hand-over of the recording to the engine's take-over, which asks where it
// goes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

class Frame;
class RecordFunctionSession;
struct Composition;
struct Event;
struct Part;
struct Sequence;

// The track the temporary part of a record function plays on.
inline constexpr int kRecordFunctionTrack = 127;

// The temporary part and its recording sequence (linked into no project).
// While it lives, track 127 plays the part's own player and the part is
// the current one; whichever way it goes (Close or the destructor), the
// part leaves the composition and the track's player and the part that was
// current come back.
class TemporaryRecordPart {
 public:
  TemporaryRecordPart(Composition& composition, Ticks start, Ticks end, PlayerId player);
  ~TemporaryRecordPart();
  TemporaryRecordPart(const TemporaryRecordPart&) = delete;
  TemporaryRecordPart& operator=(const TemporaryRecordPart&) = delete;

  // False when the object memory could not hold the part or its sequence.
  bool Made() const { return part_ != nullptr; }
  Part& ThePart() { return *part_; }
  Sequence& Recording() { return *sequence_; }
  // Puts everything back and answers the recorded events, in order and
  // unlinked; the caller owns them.
  Event* Close();

 private:
  Composition* composition_;
  Part* part_ = nullptr;
  Sequence* sequence_ = nullptr;
  PlayerId formerTrackPlayer_;
  Part* formerCurrentPart_;
};

// The four things a record function adds.
class RecordFunctionHooks {
 public:
  virtual ~RecordFunctionHooks() = default;
  // Once the session is ready, before the first poll.
  virtual void Start(RecordFunctionSession& session) = 0;
  // At every poll, before the recorded events are taken.
  virtual void Poll(RecordFunctionSession& session) = 0;
  // A key, a click, Options or Help in the window: true when handled.
  virtual bool Options(RecordFunctionSession& session, Frame& window) = 0;
  // A taken event with the number of keys still held: true puts it into
  // the recording, false frees it.
  virtual bool Accept(RecordFunctionSession& session, Event& event, std::int32_t heldCount) = 0;
};

// Note-ons waiting for their note-off at most: every key of every channel.
inline constexpr std::size_t kMostHeldNotes = 128 * 16;

// How a collected note's length is found.
enum class NoteLengths {
  Played,  // from its note-on to its note-off (Cycled Record)
  Grid,    // up to the next grid point after the step position (Stepped Record)
};

class RecordFunctionSession {
 public:
  // Inserts the temporary part from `start` to `end` into the current
  // composition, arms the engine's recording and runs the start hook; with
  // `play` a stopped player starts after the count-off.
  RecordFunctionSession(Ticks start, Ticks end, RecordFunctionHooks& hooks, NoteLengths lengths, bool play);
  // A session that was not finished puts everything back without a take.
  ~RecordFunctionSession();
  RecordFunctionSession(const RecordFunctionSession&) = delete;
  RecordFunctionSession& operator=(const RecordFunctionSession&) = delete;

  // False without a current composition or when memory ran out.
  bool Ready() const { return part_.has_value() && part_->Made(); }

  // The window's poll: false when the recording was ended elsewhere (the
  // record mode went to 0); else the poll hook runs and the events recorded
  // since the last poll are taken.
  bool Poll();
  // Pairs note-ons with their note-offs and gives the events on to the
  // accept hook (the events are the session's from now on).
  void Take(Event* events);
  // A key, a click, Options or Help in the window: the options hook decides.
  bool Options(Frame& window) { return hooks_.Options(*this, window); }
  // Recording stops while a record function asks for something (Clear Key);
  // what was recorded before is taken first. Polls do nothing meanwhile.
  void Pause();
  void Resume();
  bool Paused() const { return paused_; }

  // Recording off, the events nobody took freed, the temporary part gone,
  // and the recording handed to the take-over (when it holds events).
  void Finish();

  Ticks Start() const { return start_; }
  Ticks End() const { return end_; }
  Sequence& Recording() { return part_->Recording(); }
  Part& TemporaryPart() { return part_->ThePart(); }
  std::int32_t HeldCount() const { return static_cast<std::int32_t>(held_.size()); }

  // The current place in the cycle, or the step position; shown in the window.
  Ticks position = 0;
  // The engine tick count that recorded times are taken relative to.
  Ticks reference = 0;

 private:
  void Hold(Event* noteOn);
  // The held note-on a note-off ends, with its length; null when none.
  Event* EndHeldNote(const Event& noteOff);
  void Offer(Event* event, Event*& previous);
  Ticks LengthOf(const Event& noteOn, const Event& noteOff) const;
  // Recording off, the events nobody took freed, the temporary part gone;
  // answers the recorded events.
  Event* StopCollecting();

  Ticks start_;
  Ticks end_;
  RecordFunctionHooks& hooks_;
  NoteLengths lengths_;
  std::optional<TemporaryRecordPart> part_;
  std::vector<Event*> held_;  // note-ons waiting for their note-off, newest last
  bool paused_ = false;
  bool finished_ = false;
};

// Removes and frees the recording's events that `matches`.
void ClearRecordedEvents(RecordFunctionSession& session, const std::function<bool(const Event&)>& matches);

}  // namespace velto
