// A JACK MIDI client stamping what passes its ports with the server's
// frame clock.
#include "platform/midi/JackMidiPeer.h"

#include <algorithm>
#include <cstring>

#include "platform/jack/JackCalls.h"
#include "platform/system/HostClock.h"
#include "platform/midi/MidiPorts.h"

namespace velto::platform {
namespace {

jack_client_t* PeerClient(void* client) { return static_cast<jack_client_t*>(client); }
jack_port_t* PeerPort(void* port) { return static_cast<jack_port_t*>(port); }

// Signed distance from frame `from` to frame `to` on the wrapping clock.
std::int32_t FramesFrom(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

}  // namespace

// Writes the stamp first and publishes it by raising the count with release order, so a reader
// never sees a half-written entry. A full list drops new stamps instead of overwriting old ones.
void JackMidiPeer::StampList::Add(const JackMidiStamp& stamp) {
  const int n = count.load(std::memory_order_relaxed);
  if (n >= kMaxStamps) return;
  stamps[static_cast<std::size_t>(n)] = stamp;
  count.store(n + 1, std::memory_order_release);
}

// Entries below the count never change again, so they are copied without a lock. With a count of
// 5, `from` 3 gives stamps 3 and 4; a negative `from`, or one of 5 or more, gives none.
std::vector<JackMidiStamp> JackMidiPeer::StampList::From(int from) const {
  const int n = count.load(std::memory_order_acquire);
  if (from < 0 || from >= n) return {};
  return {stamps.begin() + from, stamps.begin() + n};
}

// Only the shutdown flag, the age and the cycle gap start afresh here; stamps, cycle and xrun
// counts and words still queued carry over from an earlier open.
bool JackMidiPeer::Open(const std::string& server, const std::string& name, std::string& error) {
  Close();
  auto* client = static_cast<jack_client_t*>(OpenJackClient(server, name, error));
  if (client == nullptr) return false;
  client_ = client;
  serverGone_.store(false);
  age_ = JackClientAge();
  lastCycleUs_ = 0;  // before the process thread starts
  longestGapUs_.store(0);
  input_ = Jack().port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  output_ = Jack().port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  // The callbacks go in before activation, and the ports are already stored, because OnProcess
  // uses them from its first cycle.
  Jack().set_process_callback(client, OnProcess, this);
  Jack().set_xrun_callback(client, OnXrun, this);
  Jack().on_shutdown(client, OnShutdown, this);
  if (input_ == nullptr || output_ == nullptr || Jack().activate(client) != 0) {
    error = "the JACK server refused the ports";
    Close();
    return false;
  }
  return true;
}

// A client that is gone is parked, not closed. Otherwise deactivating first ends the process
// callback before the client and port pointers are cleared.
void JackMidiPeer::Close() {
  if (client_ == nullptr) return;
  if (Gone()) {
    KeepJackOrphan(client_);
  } else {
    Jack().deactivate(PeerClient(client_));
    Jack().client_close(PeerClient(client_));
  }
  client_ = nullptr;
  input_ = nullptr;
  output_ = nullptr;
}

std::string JackMidiPeer::InputPortName() const {
  return input_ == nullptr || Gone() ? std::string() : Jack().port_name(PeerPort(input_));
}

std::string JackMidiPeer::OutputPortName() const {
  return output_ == nullptr || Gone() ? std::string() : Jack().port_name(PeerPort(output_));
}

std::uint32_t JackMidiPeer::SampleRate() const {
  return client_ == nullptr || Gone() ? 0 : Jack().get_sample_rate(PeerClient(client_));
}

std::uint32_t JackMidiPeer::PeriodFrames() const {
  return client_ == nullptr || Gone() ? 0 : Jack().get_buffer_size(PeerClient(client_));
}

std::uint32_t JackMidiPeer::FrameNow() const {
  return client_ == nullptr || Gone() ? 0 : Jack().frame_time(PeerClient(client_));
}

bool JackMidiPeer::SendAt(std::uint32_t word, std::uint32_t frame) {
  std::uint8_t status = 0;
  std::memcpy(&status, &word, 1);
  if (ShortMessageLength(status) == 0) return false;
  const std::uint32_t write = queueWrite_.load(std::memory_order_relaxed);
  // One slot stays empty to tell full from empty, so at most 255 words wait. With `write` at 255,
  // `next` is 0, and the queue is full if `read` is still 0.
  const std::uint32_t next = (write + 1) % kQueueSize;
  if (next == queueRead_.load(std::memory_order_acquire)) return false;
  queue_[write] = {word, frame};
  queueWrite_.store(next, std::memory_order_release);
  return true;
}

// ---- the process thread: no allocation, no lock

int JackMidiPeer::OnProcess(std::uint32_t frames, void* self) {
  auto& me = *static_cast<JackMidiPeer*>(self);
  const std::uint64_t steady = SystemMicroseconds();
  jack_nframes_t cycleStart = 0;
  jack_time_t cycleMicroseconds = 0;
  jack_time_t nextMicroseconds = 0;
  float periodMicroseconds = 0;
  if (Jack().get_cycle_times(PeerClient(me.client_), &cycleStart, &cycleMicroseconds, &nextMicroseconds,
                           &periodMicroseconds) != 0) {
    // Only the frame has this second source; the frame stamps depend on it.
    cycleStart = Jack().last_frame_time(PeerClient(me.client_));
  }
  const JackMidiStamp cycle{.cycleFrame = cycleStart,
                            .cycleMicroseconds = cycleMicroseconds,
                            .xruns = me.Xruns(),
                            .steadyMicroseconds = steady};
  me.Receive(Jack().port_get_buffer(PeerPort(me.input_), frames), cycleStart, cycle);
  me.Transmit(Jack().port_get_buffer(PeerPort(me.output_), frames), frames, cycleStart, cycle);
  // Counted after both ports are served, so whoever sees the new count also finds this cycle's
  // stamps.
  me.cycles_.fetch_add(1, std::memory_order_acq_rel);
  // Zero marks the first cycle after an open, which has no predecessor to measure from.
  if (me.lastCycleUs_ != 0 && steady - me.lastCycleUs_ > me.longestGapUs_.load(std::memory_order_relaxed)) {
    me.longestGapUs_.store(steady - me.lastCycleUs_, std::memory_order_release);
  }
  me.lastCycleUs_ = steady;
  return 0;
}

void JackMidiPeer::Receive(void* buffer, std::uint32_t cycleStart, const JackMidiStamp& cycle) {
  const std::uint32_t count = Jack().midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event{};
    // Longer messages, such as most system exclusive, are skipped because a word has no room for
    // them.
    if (Jack().midi_event_get(&event, buffer, i) != 0 || event.size == 0 || event.size > 3) continue;
    std::uint32_t word = 0;
    std::memcpy(&word, event.buffer, event.size);
    JackMidiStamp stamp = cycle;
    stamp.word = word;
    stamp.frame = cycleStart + event.time;
    received_.Add(stamp);
  }
}

void JackMidiPeer::Transmit(void* buffer, std::uint32_t frames, std::uint32_t cycleStart, const JackMidiStamp& cycle) {
  // A JACK output buffer must be cleared in every cycle, also when nothing is queued.
  Jack().midi_clear_buffer(buffer);
  std::uint32_t offset = 0;  // events of a cycle go in order of time
  std::uint32_t read = queueRead_.load(std::memory_order_relaxed);
  while (read != queueWrite_.load(std::memory_order_acquire)) {
    const Outgoing& out = queue_[read];
    // The signed difference survives the wrap: from cycle start 4294967290 to frame 10 is 16.
    const std::int32_t due = FramesFrom(cycleStart, out.frame);
    // Words queued behind this one wait too, even if they are due earlier, which keeps the queue's
    // order.
    if (due >= static_cast<std::int32_t>(frames)) break;  // a later cycle's
    // Late words go to offset 0, and no offset falls below the one before. With a cycle start of
    // 1000, frames 900, 1100 and 1050 go out at offsets 0, 100 and 100.
    offset = std::max(offset, static_cast<std::uint32_t>(std::max(due, 0)));
    std::uint8_t bytes[4];
    std::memcpy(bytes, &out.word, sizeof bytes);
    const auto size = static_cast<std::size_t>(ShortMessageLength(bytes[0]));
    // `read` has not advanced, so this word is tried again and then counts as late.
    if (Jack().midi_event_write(buffer, offset, bytes, size) != 0) break;  // full: the next cycle
    JackMidiStamp stamp = cycle;
    stamp.word = out.word;
    stamp.frame = cycleStart + offset;
    sent_.Add(stamp);
    read = (read + 1) % kQueueSize;
  }
  // Hands the slots back to SendAt only after their words have been copied out.
  queueRead_.store(read, std::memory_order_release);
}

int JackMidiPeer::OnXrun(void* self) {
  static_cast<JackMidiPeer*>(self)->xruns_.fetch_add(1, std::memory_order_acq_rel);
  return 0;
}

// Only sets the flag; Close later finds it through Gone and leaves the client unclosed.
void JackMidiPeer::OnShutdown(void* self) { static_cast<JackMidiPeer*>(self)->serverGone_.store(true); }

}  // namespace velto::platform
