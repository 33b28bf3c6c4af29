// The chase after a locate: the Initial Events, the last state of every
// controller, program, tempo, mute and parameter before the position, and
// the SMPTE position as a MIDI Time Code full message.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>

#include "kernel/messages/Message.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/core/Mailbox.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/player/PlayerInternal.h"
#include "realtime/player/PlayerOutlets.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/player/Transport.h"

namespace velto {
namespace {

using player_detail::Loops;
using player_detail::TrackSilent;

// How long the chase waits for the time code message to leave the port.
constexpr std::uint32_t kMtcWaitMicroseconds = 1'000'000;
constexpr std::int32_t kMtcMaxPolls = 1'000'000;
constexpr std::uint8_t kMtcDeviceAllCall = 0x7F;

struct ChaseRecord {
  Ticks time;
  PlayerId destination;
  std::int8_t type;
  std::uint32_t word;
  std::uint32_t length;
};

// The table lives in one handle for one chase, sized by the events that
// could fill it. It never takes the whole free top: the engine keeps
// allocating from the top meanwhile, and a block of its above a huge table
// would leave the heap's top near its end once the table goes.
struct ChaseTable {
  Handle handle = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  bool overflow = false;

  ChaseRecord* Records() const { return static_cast<ChaseRecord*>((*handle)->Data()); }
};

bool Collected(std::int32_t type) {
  return type != kNoteEvent && type != kSysexEvent && type != kCompositionSwitchEvent && type >= 0 &&
         type < kEventTypeCount;
}

// Whether an event sets the same state as a record (then it replaces it).
bool SameState(const ChaseRecord& record, std::int32_t type, PlayerId destination, std::uint32_t word) {
  if (record.type != type) return false;
  switch (type) {
    case kPolyPressureEvent:
    case kControllerEvent:
      return record.destination == destination && MidiWordByte(record.word, 1) == MidiWordByte(word, 1);
    case kTempoEvent:
      return true;
    case kTrackMuteEvent:
      return MidiWordByte(record.word, 0) == MidiWordByte(word, 0);
    case kParameterEvent:
      return record.destination == destination && record.word == word;
    default:
      return record.destination == destination;
  }
}

void Collect(const Event& event, Ticks time, PlayerId destination, void* context) {
  auto& table = *static_cast<ChaseTable*>(context);
  if (!Collected(event.type)) return;
  ChaseRecord* records = table.Records();
  for (std::int32_t i = 0; i < table.count; ++i) {
    ChaseRecord& record = records[i];
    if (!SameState(record, event.type, destination, event.data)) continue;
    if (time >= record.time) record = {time, destination, event.type, event.data, event.length};
    return;
  }
  if (table.count >= table.capacity) {
    table.overflow = true;
    return;
  }
  records[table.count++] = {time, destination, event.type, event.data, event.length};
}

void CountCollected(const Event& event, Ticks, PlayerId, void* context) {
  if (Collected(event.type)) ++*static_cast<std::int64_t*>(context);
}

// Room for every event that could be chased, or, when that much is not
// free, the largest block there is (the table then may overflow).
Handle NewChaseHandle(std::int64_t events) {
  ObjectMemory& memory = TheObjectMemory();
  const std::int64_t bytes = events * static_cast<std::int64_t>(sizeof(ChaseRecord));
  if (bytes <= std::numeric_limits<std::uint32_t>::max() / 2) {
    if (Handle handle = memory.NewHandle(bytes)) return handle;
  }
  return memory.NewHandle(kLargestBlock);
}

void SendChasedStates(EventSource source) {
  ObjectMemory& memory = TheObjectMemory();
  std::int64_t events = 0;
  ForEachEventBefore(CountCollected, &events);
  if (events == 0) return;
  ChaseTable table;
  table.handle = NewChaseHandle(events);
  if (table.handle == nullptr) {
    BriefMessage("Couldn't complete chase cause out of memory");
    return;
  }
  table.capacity = static_cast<std::int32_t>((*table.handle)->size / sizeof(ChaseRecord));
  ForEachEventBefore(Collect, &table);
  for (std::int32_t i = 0; i < table.count; ++i) {
    const ChaseRecord record = table.Records()[i];  // fetched again: a dispatch may move the handle
    DispatchEvent(source, record.destination, record.type, record.word, record.length);
  }
  memory.FreeHandle(table.handle);
  if (table.overflow) BriefMessage("Couldn't complete chase cause out of memory");
}

PlayerId EventDestination(const Part* part, const Event& event) {
  const PlayerId player = PartPlayer(part);
  return player == OwnPlayerId ? event.player : player;
}

// The events of one pass of a part's sequence, from `base`, before `limit`.
template <class Visit>
void VisitPass(const Part* part, Ticks base, Ticks limit, Visit&& visit) {
  const Sequence* sequence = part->sequence;
  const bool loops = Loops(sequence);
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    if (loops && e->position >= sequence->length) break;
    const std::int64_t time = std::int64_t{base} + e->position;
    if (time >= limit) break;
    visit(*e, static_cast<Ticks>(time));
  }
}

// Every pass of a part before `limit` (all of them when `passesBack` is
// negative, else the pass holding the limit and that many before it).
template <class Visit>
void VisitPart(const Part* part, Ticks limit, int passesBack, Visit&& visit) {
  const Sequence* sequence = part->sequence;
  if (sequence == nullptr) return;
  const Ticks start = PartStart(part);
  limit = std::min(limit, PartEnd(part));
  if (limit <= start) return;
  if (!Loops(sequence)) {
    VisitPass(part, start, limit, visit);
    return;
  }
  const std::int64_t length = sequence->length;
  const std::int64_t last = (std::int64_t{limit} - 1 - start) / length;
  const std::int64_t first = passesBack < 0 ? 0 : std::max<std::int64_t>(0, last - passesBack);
  for (std::int64_t pass = first; pass <= last; ++pass) {
    VisitPass(part, static_cast<Ticks>(start + pass * length), limit, visit);
  }
}

bool PartSounds(const Composition* composition, const Part* part) {
  return !IsPartMuted(part) && !TrackSilent(composition, part->track);
}

// ---- SMPTE position

std::int32_t TempoOf(const Event& event) {
  return static_cast<std::int32_t>(std::clamp<std::uint32_t>(event.data, kMinTempo, kMaxTempo));
}

struct TempoWalk {
  double unitsPerTickTimesTempo;  // K
  double units;
  std::int32_t tempo;
  Ticks lastChange = 0;

  void AdvanceTo(Ticks time) { units += unitsPerTickTimesTempo / tempo * (std::int64_t{time} - lastChange); }
};

double UnitsToPosition(const Composition* composition, Ticks position) {
  const SequencerPlayer& player = ThePlayer();
  TempoWalk walk{player.tempoConstant, static_cast<double>(player.chaseOffset), PlayerTempo()};
  for (const Event* e = composition->initialEvents.events; e != nullptr; e = e->Next()) {
    if (e->type == kTempoEvent) walk.tempo = TempoOf(*e);
  }
  Ticks previousEnd = 0;
  for (const Part* part = composition->parts; part != nullptr; part = part->Next()) {
    if (part->track != 0 || IsPartMuted(part) || PartStart(part) < previousEnd) continue;
    previousEnd = PartEnd(part);
    VisitPart(part, position, -1, [&walk](const Event& event, Ticks time) {
      if (event.type != kTempoEvent) return;
      walk.AdvanceTo(time);
      walk.tempo = TempoOf(event);
      walk.lastChange = time;
    });
  }
  walk.AdvanceTo(position);
  return walk.units;
}

void SetSmpteClock(double units) {
  SequencerPlayer& player = ThePlayer();
  const std::int64_t perSecond = 4 * std::int64_t{PlayerFrameRate()};
  const double quarterFrames = std::max(0.0, perSecond * units / player.unitsPerSecond);
  const double whole = std::floor(quarterFrames);
  SetQuarterFrameFraction(quarterFrames - whole);
  const auto count = static_cast<std::int64_t>(std::min(whole, 1.0e15));
  const std::int64_t seconds = count / perSecond;
  player.smpte.quarterFrames = static_cast<std::int32_t>(count % perSecond);
  player.smpte.seconds = static_cast<std::int32_t>(seconds % 60);
  player.smpte.minutes = static_cast<std::int32_t>(seconds / 60 % 60);
  player.smpte.hours = static_cast<std::int32_t>(seconds / 3600 % 24);
  PublishTimeCode(player.smpte);
}

// A bounded wait: a port that stalls or a timer that stops never keeps the
// GUI here for ever, nor does a clock that stands still (the test clock).
void SendMtc(PlayerId player, const std::uint8_t* bytes) {
  const std::atomic<std::int32_t>* remaining = TransmitSysex(EventSource::User, player, bytes, kMtcFullMessageBytes);
  if (remaining == nullptr) return;
  const std::uint32_t start = ReadMicrosecondClock();
  for (std::int32_t polls = 0; remaining->load(std::memory_order_acquire) > 0 && polls < kMtcMaxPolls; ++polls) {
    if (ReadMicrosecondClock() - start >= kMtcWaitMicroseconds) return;
    if (!TimerMailbox().serverRunning.load(std::memory_order_acquire)) kPlayerOutlets.pumpSysexOutput();
    std::this_thread::yield();
  }
}

}  // namespace

void ForEachEventBefore(ChaseVisitor visit, void* context) {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr || visit == nullptr) return;
  const Ticks position = ThePlayerPartState().songPosition;
  for (const Part* part = composition->parts; part != nullptr && PartStart(part) < position; part = part->Next()) {
    if (!PartSounds(composition, part)) continue;
    VisitPart(part, position, 1, [&](const Event& event, Ticks time) {
      visit(event, time, EventDestination(part, event), context);
    });
  }
}

void SendInitialEvents(const Composition* composition, EventSource source) {
  if (composition == nullptr || IsPartMuted(&composition->initialPart)) return;
  for (const Event* e = composition->initialEvents.events; e != nullptr; e = e->Next()) {
    DispatchEvent(source, e->player, e->type, EventData1(*e), e->length);
  }
}

void MakeMtcFullMessage(std::uint8_t message[kMtcFullMessageBytes]) {
  const SmpteClock& clock = ThePlayer().smpte;
  const std::int32_t rate = PlayerFrameRate();
  const int rateCode = rate == 24 ? 0 : rate == 30 ? 3 : 1;
  const std::array<std::uint8_t, kMtcFullMessageBytes> bytes = {
      0xF0, 0x7F, kMtcDeviceAllCall, 0x01, 0x01, static_cast<std::uint8_t>((clock.hours & 0x1F) + 32 * rateCode),
      static_cast<std::uint8_t>(clock.minutes & 0x3F), static_cast<std::uint8_t>(clock.seconds & 0x3F),
      static_cast<std::uint8_t>((clock.quarterFrames / 4) & 0x1F), 0xF7};
  std::copy(bytes.begin(), bytes.end(), message);
}

void ChaseTo(EventSource source) {
  const Composition* composition = CurrentComposition();
  if (composition == nullptr) return;
  SendInitialEvents(composition, source);
  if (source == EventSource::User) SendChasedStates(source);
  SetSmpteClock(UnitsToPosition(composition, ThePlayerPartState().songPosition));
  const Project* project = CurrentProject();
  if (project != nullptr && project->mtcPlayer != NoPlayerId) {
    // Kept beyond the call: the port may still be sending it when the wait ends.
    static std::array<std::uint8_t, kMtcFullMessageBytes> message;
    MakeMtcFullMessage(message.data());
    SendMtc(project->mtcPlayer, message.data());
  }
  ThePlayer().smpte.chaseWord = 0;
}

}  // namespace velto
