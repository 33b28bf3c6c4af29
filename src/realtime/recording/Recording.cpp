/*
 * Carries recorded events from the GUI, audio and timer threads into one doubly linked list, and
 * keeps stocks of event nodes and sysex blocks for real-time code. RecordEvent picks the path by
 * source: the two rings hold what the GUI and audio threads record until DrainRecordRings appends
 * it, while timer events go straight onto the list. TakeRecordedEvents then detaches the whole
 * chain on the timer side. AttachRecordRings must come before the rings are used. Taking from the
 * pools or refilling them runs under a PoolUse, which is refused while the pools are disabled or
 * being freed.
 */
#include "realtime/recording/Recording.h"

#include <algorithm>
#include <cstring>

#include "kernel/memory/ObjectMemory.h"
#include "model/objects/ObjectTypes.h"
#include "realtime/core/Mailbox.h"
#include "realtime/core/RealTimeErrors.h"
#include "realtime/core/RealTimeGate.h"
#include "realtime/core/RealTimeSettings.h"

namespace velto {

std::atomic<std::int32_t> RecordMode{kRecordOff};

namespace {

constexpr std::int32_t kSysexBlockBytes = 256;

// The list's ends are null together or set together. Nodes waiting in guiRing belong to the ring
// until a drain appends them; audioRing holds plain values that become nodes only then.
struct RecordState {
  FixedRing<Event*> guiRing;
  FixedRing<AudioRecord> audioRing;
  Event* first = nullptr;
  Event* last = nullptr;
  // Pools: event nodes chained through `next`, sysex blocks through their
  // first message bytes.
  Event* eventPool = nullptr;
  SysexData* sysexPool = nullptr;
  // Relaxed access is enough for both counts: they steer the refill and the statistics, while the
  // list heads decide whether a pool has anything to give.
  std::atomic<std::int32_t> eventCount{0};
  std::atomic<std::int32_t> sysexCount{0};
  std::atomic<bool> poolsEnabled{true};  // cleared by the model while it reorganises
  // Held while the GUI frees the pools; real-time pool work passes through it.
  RealTimeGate poolGate;
};

RecordState& TheRecordState() {
  static RecordState state;
  return state;
}

// Real-time pool work: ReleaseRealTimePools waits it out, and none begins
// while the pools are being freed.
class PoolUse {
 public:
  PoolUse() : pass_(TheRecordState().poolGate) {}
  // Both tests are needed: the pass fails while ReleaseRealTimePools holds the gate, and the flag
  // bars pool work for as long as the model keeps the pools disabled. The pass is taken before the
  // flag is read, so a user that still saw the flag set is one that WaitIdle waits for.
  bool Allowed() const { return pass_ && TheRecordState().poolsEnabled.load(); }

 private:
  GatePass pass_;
};

// The link occupies the first pointer's worth of message bytes, so it means something only while
// the block is pooled. It is copied with memcpy because those bytes are not a pointer object and
// need not be aligned like one.
SysexData* NextPooled(SysexData* block) {
  SysexData* next = nullptr;
  std::memcpy(&next, block->Bytes(), sizeof next);
  return next;
}
void SetNextPooled(SysexData* block, SysexData* next) { std::memcpy(block->Bytes(), &next, sizeof next); }

// Call inside a PoolUse that is Allowed, since the list itself has no protection. The successor is
// read before InitEvent, because the pool chains nodes through the event's own link field.
Event* TakePooledEvent() {
  RecordState& state = TheRecordState();
  Event* node = state.eventPool;
  if (node == nullptr) return nullptr;
  state.eventPool = node->Next();
  state.eventCount.fetch_sub(1, std::memory_order_relaxed);
  InitEvent(node);
  return node;
}

void FillNode(Event* node, std::int32_t type, PlayerId destination, std::int32_t time, std::uint32_t data1,
              std::uint32_t data2) {
  SetEvent(node, type, destination, time, data1, data2);
  node->next = nullptr;
  node->previous = nullptr;
}

// A jam take accepts composition switches and nothing else; the other modes accept all but those.
// For a note in jam mode the test is true == false, so it is refused; in MIDI mode it is false ==
// false, so it passes. Mode off behaves like MIDI mode here, so this is no test for whether
// recording is on.
bool ModeTakes(std::int32_t type) {
  const bool jam = RecordMode.load(std::memory_order_acquire) == kRecordJam;
  return jam == (type == kCompositionSwitchEvent);
}

void DrainAudioRing(EventSource source) {
  FixedRing<AudioRecord>& ring = TheRecordState().audioRing;
  while (!ring.IsEmpty()) {
    // The node is obtained before the record leaves the ring: when none can be had, the record
    // stays in front and a later drain tries it again. The timer thread uses the real-time
    // allocation, the GUI the ordinary one.
    Event* node = source == EventSource::Timer ? NewRealTimeEvent(true) : NewEvent(true);
    if (node == nullptr) return;
    const AudioRecord& record = ring.Front();
    FillNode(node, record.type, record.destination, record.time, record.data1, record.data2);
    // Popped only after the fields are copied, since record refers to the slot inside the ring.
    ring.Pop();
    AppendRecordedEvent(node);
  }
}

}  // namespace

void AttachRecordRings(Event** guiStorage, AudioRecord* audioStorage) {
  // One slot more than the 512 records allowed to wait; the storage passed in must be that large.
  TheRecordState().guiRing.Attach(guiStorage, kRecordRingSize + 1);
  TheRecordState().audioRing.Attach(audioStorage, kRecordRingSize + 1);
}

void ResetRecordRings() {
  TheRecordState().guiRing.Clear();
  TheRecordState().audioRing.Clear();
}

void RecordEvent(EventSource source, std::int32_t type, PlayerId destination, std::int32_t time,
                 std::uint32_t data1, std::uint32_t data2) {
  if (!ModeTakes(type)) return;
  RecordState& state = TheRecordState();
  switch (source) {
    case EventSource::User: {
      // Tested before allocating, so a full ring costs no node. Should Push refuse all the same,
      // the node still belongs to this call and is freed here.
      if (state.guiRing.Count() >= kRecordRingSize) {
        CountRealTimeError(kRecordRingFull);
        return;
      }
      Event* node = NewEvent(true);
      if (node == nullptr) return;
      FillNode(node, type, destination, time, data1, data2);
      if (!state.guiRing.Push(node)) FreeEvent(node);
      return;
    }
    // The render allocates nothing: it stores a plain record by value, and the thread that drains
    // the ring makes the node.
    case EventSource::Audio:
      if (!state.audioRing.Push(AudioRecord{time, destination, type, data1, data2})) {
        CountRealTimeError(kRecordRingFull);
      }
      return;
    case EventSource::Timer: {
      Event* node = nullptr;
      {
        // The pass covers just the removal from the pool. Once taken, the node belongs to this
        // call and can be filled and appended outside the gate.
        const PoolUse use;
        if (use.Allowed()) node = TakePooledEvent();
      }
      if (node == nullptr) {
        CountRealTimeError(kPoolUnderrun);
        return;
      }
      FillNode(node, type, destination, time, data1, data2);
      AppendRecordedEvent(node);
      return;
    }
    default:
      return;
  }
}

void RecordSysexEvent(PlayerId destination, std::int32_t time, const std::uint8_t* bytes, std::int32_t count) {
  if (!ModeTakes(kSysexEvent)) return;
  RecordState& state = TheRecordState();
  const PoolUse use;
  // Both pools are checked before either is touched, so a shortage in one cannot strand an item
  // taken from the other.
  if (!use.Allowed() || state.eventPool == nullptr || state.sysexPool == nullptr || bytes == nullptr) {
    CountRealTimeError(kPoolUnderrun);
    return;
  }
  SysexData* block = state.sysexPool;
  state.sysexPool = NextPooled(block);
  state.sysexCount.fetch_sub(1, std::memory_order_relaxed);
  // Clears the link from the message bytes; a message shorter than a pointer would otherwise leave
  // part of it behind.
  SetNextPooled(block, nullptr);
  Event* node = TakePooledEvent();
  // The block's size bounds the copy: 300 bytes are cut to the first 256, and a negative count
  // becomes 0.
  block->byteCount = std::clamp(count, 0, kSysexBlockBytes);
  std::memcpy(block->Bytes(), bytes, static_cast<std::size_t>(block->byteCount));
  FillNode(node, kSysexEvent, destination, time, 0, 0);
  node->sysex = block;
  block->owner = node;
  AppendRecordedEvent(node);
}

void RecordUserEvent(std::int32_t type, PlayerId destination, std::int32_t time, std::uint32_t data1,
                     std::uint32_t data2) {
  RecordEvent(EventSource::User, type, destination, time, data1, data2);
}

void DrainRecordRings(EventSource source) {
  const bool recording = IsRecording();
  // One thread at a time may move the rings: the timer while recording, the GUI while not. Other
  // combinations, the audio thread among them, leave the rings as they are.
  if (!(source == EventSource::Timer && recording) && !(source == EventSource::User && !recording)) return;
  // Audio records go first and GUI nodes after them, so the list is in order of collection, not
  // sorted by time.
  DrainAudioRing(source);
  Event* node = nullptr;
  while (TheRecordState().guiRing.Pop(node)) AppendRecordedEvent(node);
}

// The list takes over the node and overwrites both its links, so a node must not be in another
// chain. The tail pointer makes appending take the same time however long the take is.
void AppendRecordedEvent(Event* node) {
  RecordState& state = TheRecordState();
  node->next = nullptr;
  node->previous = state.last;
  if (state.last != nullptr) {
    state.last->next = node;
  } else {
    state.first = node;
  }
  state.last = node;
}

void TakeRecordedEvents(EventSource source, Event** where) {
  if (where == nullptr) return;
  if (source == EventSource::User) {
    // The timer thread may be appending at this moment, so the GUI asks it to detach the list
    // instead of changing the ends itself.
    PostToMailbox(TimerMailbox(), TakeRecordedEventsArguments{.where = where});
    return;
  }
  RecordState& state = TheRecordState();
  *where = state.first;
  // Nothing is freed: whoever receives the first node now owns the whole chain. An empty list
  // yields null.
  state.first = nullptr;
  state.last = nullptr;
}

Event* RecordedEvents() { return TheRecordState().first; }

void FreeRecordedEvents() {
  Event* node = nullptr;
  TakeRecordedEvents(EventSource::User, &node);
  while (node != nullptr) {
    // The link is read before the node is freed, as it is gone afterwards.
    Event* next = node->Next();
    FreeEvent(node);
    node = next;
  }
}

// The object memory is asked first, which saves the pool for the moments when it gives nothing. A
// failure is counted even if the caller did not allow the pool.
Event* NewRealTimeEvent(bool allowPool) {
  if (Event* node = NewModelObject<Event>(kEventCode, kCallerRealTime)) {
    InitEvent(node);
    return node;
  }
  if (allowPool) {
    const PoolUse use;
    if (use.Allowed()) {
      if (Event* node = TakePooledEvent()) return node;
    }
  }
  CountRealTimeError(kPoolUnderrun);
  return nullptr;
}

SysexData* TakePooledSysexBlock() {
  const PoolUse use;
  RecordState& state = TheRecordState();
  SysexData* block = use.Allowed() ? state.sysexPool : nullptr;
  if (block == nullptr) {
    CountRealTimeError(kPoolUnderrun);
    return nullptr;
  }
  // The caller owns the block from here, with its link bytes cleared; a refill makes up for it
  // later.
  state.sysexPool = NextPooled(block);
  state.sysexCount.fetch_sub(1, std::memory_order_relaxed);
  SetNextPooled(block, nullptr);
  return block;
}

bool RealTimePoolsEnabled() { return TheRecordState().poolsEnabled.load(); }
void SetRealTimePoolsEnabled(bool enabled) {
  RecordState& state = TheRecordState();
  state.poolsEnabled.store(enabled);
  // A refill that looked before the store may still be between taking its
  // object from the object memory and counting it in the pool; whoever
  // disables the pools counts or frees them next, so it waits that out.
  if (!enabled) state.poolGate.WaitIdle();
}

// One item of each kind per call keeps the work in a tick short, so an empty pool needs as many
// calls as its target size to fill. If the object memory gives nothing, the next call tries again;
// a pool above its target is not trimmed.
void RefillEventPools() {
  const PoolUse use;
  if (!use.Allowed()) return;
  RecordState& state = TheRecordState();
  if (state.eventCount.load(std::memory_order_relaxed) < RealTimeEventPoolSize) {
    if (Event* node = NewModelObject<Event>(kEventCode, kCallerRealTime)) {
      // Pushed at the head without initialising, which TakePooledEvent does when the node is
      // handed out.
      node->next = state.eventPool;
      state.eventPool = node;
      state.eventCount.fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (state.sysexCount.load(std::memory_order_relaxed) < RealTimeSysexPoolSize) {
    if (SysexData* block = NewRealTimeSysexData(kSysexBlockBytes)) {
      SetNextPooled(block, state.sysexPool);
      state.sysexPool = block;
      state.sysexCount.fetch_add(1, std::memory_order_relaxed);
    }
  }
}

void ReleaseRealTimePools() {
  RecordState& state = TheRecordState();
  // Real-time pool work that began before the hold ends within a tick.
  state.poolGate.Hold();
  while (Event* node = state.eventPool) {
    state.eventPool = node->Next();
    FreeModelObject(node);
  }
  while (SysexData* block = state.sysexPool) {
    state.sysexPool = NextPooled(block);
    FreeSysexData(block);
  }
  // The counts return to 0 before the gate opens, so the next refill finds them in agreement with
  // the empty lists.
  state.eventCount.store(0, std::memory_order_relaxed);
  state.sysexCount.store(0, std::memory_order_relaxed);
  state.poolGate.Release();
}

// Either pointer may be null. The two counts are read one after the other and need not belong to
// the same instant.
void RealTimePoolCounts(std::int32_t* events, std::int32_t* sysex) {
  if (events != nullptr) *events = TheRecordState().eventCount.load(std::memory_order_relaxed);
  if (sysex != nullptr) *sysex = TheRecordState().sysexCount.load(std::memory_order_relaxed);
}

}  // namespace velto
