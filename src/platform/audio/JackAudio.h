#pragma once
// An audio client of a JACK server: input and output ports of 32-bit float
// samples, a process callback on JACK's real-time thread for every period,
// and JACK's notices (xrun, new period size, server gone) handed on.
//
// The server decides the sample rate and the period; the client only asks.
// Nothing here starts a server: a client finds one that runs or fails.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/jack/JackLibrary.h"

namespace velto::platform {

inline constexpr int kJackMaxPorts = 32;

struct JackCycle {
  std::uint32_t frames = 0;                 // this period's frames
  std::uint32_t framesSinceCycleStart = 0;  // how late the callback runs
  std::uint32_t firstFrameTime = 0;         // the server's frame clock at the period's first frame
  const float* const* inputs = nullptr;     // one per input port
  float* const* outputs = nullptr;          // one per output port
  int inputCount = 0;
  int outputCount = 0;
};

// Called with the client's context. `process` runs on JACK's real-time
// thread and must not allocate, lock or log; the notices come on JACK's
// notification thread (and `shutdown` possibly on the real-time one).
struct JackAudioCallbacks {
  void (*process)(void* context, const JackCycle& cycle) = nullptr;
  void (*xrun)(void* context) = nullptr;
  void (*periodChanged)(void* context, std::uint32_t frames) = nullptr;
  void (*shutdown)(void* context) = nullptr;
};

class JackAudioClient {
 public:
  JackAudioClient() = default;
  ~JackAudioClient() { Close(); }
  JackAudioClient(const JackAudioClient&) = delete;
  JackAudioClient& operator=(const JackAudioClient&) = delete;

  // Connects to the server `server` (empty: the default one) as `name`
  // with a port for each bit set in the masks, named after the bit's
  // number from 1 ("in_1", "out_3"), handed to `process` in bit order;
  // false with the reason in `error`.
  bool Open(const std::string& server, const std::string& name, std::uint32_t inputMask, std::uint32_t outputMask,
            const JackAudioCallbacks& callbacks, void* context, std::string& error);
  // Starts the callbacks; with `connect` the ports are wired to the
  // server's physical playback and capture ports in order.
  bool Activate(bool connect);
  // Wires the port `from` (an output) to `to` (an input), by full names.
  bool Connect(const std::string& from, const std::string& to);
  bool Deactivate();
  void Close();

  bool IsOpen() const { return client_ != nullptr; }
  std::uint32_t SampleRate() const;
  std::uint32_t PeriodFrames() const;
  // Output latency of the first output port in frames (0 when unknown).
  std::uint32_t OutputLatency() const;
  // Capture latency of the first input port in frames (0 when unknown).
  std::uint32_t InputLatency() const;
  // The full names other clients connect to ("velto:out_1").
  std::string InputPortName(int port) const;
  std::string OutputPortName(int port) const;

 private:
  static int OnProcess(std::uint32_t frames, void* self);
  static int OnXrun(void* self);
  static int OnBufferSize(std::uint32_t frames, void* self);
  static void OnShutdown(void* self);
  // The server went away, or the library freed the client itself: nothing
  // may reach the client any more.
  bool Gone() const { return serverGone_.load() || age_.Freed(); }

  void* client_ = nullptr;
  std::vector<void*> inputPorts_;
  std::vector<void*> outputPorts_;
  std::vector<const float*> inputBuffers_;
  std::vector<float*> outputBuffers_;
  JackAudioCallbacks callbacks_;
  void* context_ = nullptr;
  bool active_ = false;
  // Set by the shutdown notice (any of JACK's threads).
  std::atomic<bool> serverGone_{false};
  JackClientAge age_;
};

// True when a JACK server (`server`, empty: the default) answers a client.
bool JackServerAnswers(const std::string& server);
// The server a client connects to by default ("default" unless the
// environment names another).
std::string DefaultJackServerName();

}  // namespace velto::platform
