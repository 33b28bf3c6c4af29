#pragma once
// A MIDI client of a JACK server that keeps the server's time: one input
// and one output port of short messages. What arrives is stamped with the
// server's frame clock (the first frame of its cycle plus its offset in the
// cycle); what is sent goes out at the frame asked for and is stamped the
// same way. Checks of another client's timing measure with it, so that a
// busy machine that delays the server's cycles does not move the stamps.
//
// Frames wrap at 2^32: compare them by signed 32-bit differences.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/jack/JackLibrary.h"

namespace velto::platform {

struct JackMidiStamp {
  std::uint32_t word = 0;   // a short message, status first in memory
  std::uint32_t frame = 0;  // the server's frame clock
  // The cycle's first frame, the server's microsecond clock when the cycle
  // began, and the xruns it had reported by then: while these keep pace
  // with the frames, the frame clock kept time.
  std::uint32_t cycleFrame = 0;
  std::uint64_t cycleMicroseconds = 0;
  std::uint32_t xruns = 0;
  // The system's monotonic clock (microseconds) as the peer's process
  // callback for the cycle began: unlike the frame clock of a server
  // starved of processor time, it keeps time.
  std::uint64_t steadyMicroseconds = 0;
};

class JackMidiPeer {
 public:
  static constexpr int kMaxStamps = 4096;

  JackMidiPeer() = default;
  ~JackMidiPeer() { Close(); }
  JackMidiPeer(const JackMidiPeer&) = delete;
  JackMidiPeer& operator=(const JackMidiPeer&) = delete;

  // Connects to `server` as `name` and starts the ports; false with the
  // reason in `error`.
  bool Open(const std::string& server, const std::string& name, std::string& error);
  void Close();
  bool IsOpen() const { return client_ != nullptr; }

  // Full port names, for others to connect to ("peer:in").
  std::string InputPortName() const;
  std::string OutputPortName() const;
  std::uint32_t SampleRate() const;
  std::uint32_t PeriodFrames() const;
  // The server's estimate of the frame now.
  std::uint32_t FrameNow() const;
  std::uint32_t Xruns() const { return xruns_.load(std::memory_order_acquire); }
  // The cycles the server has run with this client so far. A starved
  // server runs fewer than its frame clock's estimate (FrameNow) suggests:
  // waits for the server to have done something count these.
  std::uint64_t Cycles() const { return cycles_.load(std::memory_order_acquire); }
  // The longest time between two cycles' callbacks since the last restart,
  // on the system's monotonic clock: a period, or more when the machine
  // made the server late.
  std::uint64_t LongestCycleGapMicroseconds() const { return longestGapUs_.load(std::memory_order_acquire); }
  void RestartCycleGaps() { longestGapUs_.store(0, std::memory_order_release); }

  // Queues `word` to go out at `frame`, or in the next cycle when that
  // frame has passed; words go out in the order they were queued. False
  // when the queue is full or the message is no short message.
  bool SendAt(std::uint32_t word, std::uint32_t frame);
  bool SendNow(std::uint32_t word) { return SendAt(word, FrameNow()); }

  // Stamps so far (counts only grow; stamps beyond kMaxStamps are dropped),
  // and copies of those from index `from` on.
  int ReceivedCount() const { return received_.count.load(std::memory_order_acquire); }
  int SentCount() const { return sent_.count.load(std::memory_order_acquire); }
  std::vector<JackMidiStamp> Received(int from = 0) const { return received_.From(from); }
  std::vector<JackMidiStamp> Sent(int from = 0) const { return sent_.From(from); }

 private:
  // Written by the process thread only; read by anyone up to `count`.
  struct StampList {
    std::array<JackMidiStamp, kMaxStamps> stamps{};
    std::atomic<int> count{0};
    void Add(const JackMidiStamp& stamp);
    std::vector<JackMidiStamp> From(int from) const;
  };
  struct Outgoing {
    std::uint32_t word;
    std::uint32_t frame;
  };
  static constexpr std::uint32_t kQueueSize = 256;

  static int OnProcess(std::uint32_t frames, void* self);
  static int OnXrun(void* self);
  static void OnShutdown(void* self);
  void Receive(void* buffer, std::uint32_t cycleStart, const JackMidiStamp& cycle);
  void Transmit(void* buffer, std::uint32_t frames, std::uint32_t cycleStart, const JackMidiStamp& cycle);
  bool Gone() const { return serverGone_.load() || age_.Freed(); }

  void* client_ = nullptr;
  void* input_ = nullptr;
  void* output_ = nullptr;
  StampList received_;
  StampList sent_;
  // One sending thread pushes, the process thread pops.
  std::array<Outgoing, kQueueSize> queue_{};
  std::atomic<std::uint32_t> queueRead_{0};
  std::atomic<std::uint32_t> queueWrite_{0};
  std::atomic<std::uint32_t> xruns_{0};
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<std::uint64_t> longestGapUs_{0};
  std::uint64_t lastCycleUs_ = 0;  // the process thread's
  std::atomic<bool> serverGone_{false};
  JackClientAge age_;
};

}  // namespace velto::platform
