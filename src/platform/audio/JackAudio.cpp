// JACK audio client: ports, the process callback and the server's notices.
#include "platform/audio/JackAudio.h"

#include <algorithm>
#include <cstdlib>

#include "platform/jack/JackCalls.h"

namespace velto::platform {
namespace {

jack_client_t* Client(void* client) { return static_cast<jack_client_t*>(client); }
jack_port_t* Port(void* port) { return static_cast<jack_port_t*>(port); }

// Bit i becomes the port numbered i + 1, appended in bit order: mask 5 with "in_" gives "in_1" and
// "in_3" at indices 0 and 1. On a refusal the ports made so far stay in the list, and Open cleans
// up through Close.
bool RegisterPorts(jack_client_t* client, const char* prefix, unsigned long flags, std::uint32_t mask,
                   std::vector<void*>& ports) {
  for (int i = 0; i < kJackMaxPorts; ++i) {
    if ((mask >> i & 1u) == 0) continue;
    const std::string name = prefix + std::to_string(i + 1);
    jack_port_t* port = Jack().port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
    if (port == nullptr) return false;
    ports.push_back(port);
  }
  return true;
}

// Pairs by position in the list, not by port number: out_1 and out_3 go to the first and second
// physical port. The shorter list ends the pairing. Results of connect are ignored, so a port that
// could not be wired does not make Activate fail.
void ConnectInOrder(jack_client_t* client, const std::vector<void*>& ports, unsigned long physicalFlags, bool ours) {
  const char** physical = Jack().get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | physicalFlags);
  if (physical == nullptr) return;
  for (std::size_t i = 0; i < ports.size() && physical[i] != nullptr; ++i) {
    const char* mine = Jack().port_name(Port(ports[i]));
    // JACK takes the source first, so our outputs stand first and our inputs second.
    if (ours) {
      Jack().connect(client, mine, physical[i]);
    } else {
      Jack().connect(client, physical[i], mine);
    }
  }
  Jack().free(physical);
}

}  // namespace

bool JackAudioClient::Open(const std::string& server, const std::string& name, std::uint32_t inputMask,
                           std::uint32_t outputMask,
                           const JackAudioCallbacks& callbacks, void* context, std::string& error) {
  Close();
  unsigned status = 0;
  auto* client = static_cast<jack_client_t*>(OpenJackClient(server, name, status));
  if (client == nullptr) {
    error = (status & JackServerFailed) != 0 ? "no JACK server answers" : "the JACK server refused the client";
    error += " (status " + std::to_string(status) + ")";
    return false;
  }
  client_ = client;
  // Both halves of Gone() start afresh for the new client; a flag left from an earlier server
  // would make the calls below refuse to work.
  serverGone_.store(false);
  age_ = JackClientAge();
  callbacks_ = callbacks;
  context_ = context;
  if (!RegisterPorts(client, "in_", JackPortIsInput, inputMask, inputPorts_) ||
      !RegisterPorts(client, "out_", JackPortIsOutput, outputMask, outputPorts_)) {
    error = "the JACK server refused a port";
    Close();
    return false;
  }
  // Sized here so that OnProcess just overwrites elements and need not allocate on the real-time
  // thread.
  inputBuffers_.assign(inputPorts_.size(), nullptr);
  outputBuffers_.assign(outputPorts_.size(), nullptr);
  // JACK wants its callbacks set before the client is activated. They keep `this`, so the object
  // must stay at its address while the client is open.
  Jack().set_process_callback(client, OnProcess, this);
  Jack().set_xrun_callback(client, OnXrun, this);
  Jack().set_buffer_size_callback(client, OnBufferSize, this);
  Jack().on_shutdown(client, OnShutdown, this);
  return true;
}

bool JackAudioClient::Activate(bool connect) {
  // A closed client gives false; an active one gives true and is not wired a second time.
  if (client_ == nullptr || active_) return active_;
  if (Jack().activate(Client(client_)) != 0) return false;
  active_ = true;
  // JACK connects ports of active clients only, so the wiring has to follow the activation.
  if (connect) {
    ConnectInOrder(Client(client_), outputPorts_, JackPortIsInput, true);
    ConnectInOrder(Client(client_), inputPorts_, JackPortIsOutput, false);
  }
  return true;
}

bool JackAudioClient::Connect(const std::string& from, const std::string& to) {
  if (client_ == nullptr || Gone()) return false;
  return Jack().connect(Client(client_), from.c_str(), to.c_str()) == 0;
}

bool JackAudioClient::Deactivate() {
  if (client_ == nullptr || !active_) return false;
  // Cleared before the call, so Close does not deactivate again even when this one fails. With the
  // server gone there is nothing left to stop, which counts as success.
  active_ = false;
  if (Gone()) return true;
  return Jack().deactivate(Client(client_)) == 0;
}

void JackAudioClient::Close() {
  if (client_ == nullptr) return;
  // A client that is gone must not be passed to JACK again, so its pointer is handed to
  // KeepJackOrphan instead of being closed.
  if (Gone()) {
    KeepJackOrphan(client_);
  } else {
    if (active_) Jack().deactivate(Client(client_));
    Jack().client_close(Client(client_));
  }
  client_ = nullptr;
  active_ = false;
  // On a live client these lists are emptied after the callbacks have stopped, since OnProcess
  // walks them on JACK's thread.
  inputPorts_.clear();
  outputPorts_.clear();
}

std::uint32_t JackAudioClient::SampleRate() const {
  return client_ == nullptr || Gone() ? 0 : Jack().get_sample_rate(Client(client_));
}

std::uint32_t JackAudioClient::PeriodFrames() const {
  return client_ == nullptr || Gone() ? 0 : Jack().get_buffer_size(Client(client_));
}

std::uint32_t JackAudioClient::OutputLatency() const {
  if (client_ == nullptr || outputPorts_.empty() || Gone()) return 0;
  jack_latency_range_t range{};
  Jack().port_get_latency_range(Port(outputPorts_.front()), JackPlaybackLatency, &range);
  // The range covers all paths from the port to the hardware; the longest one is reported.
  return range.max;
}

std::uint32_t JackAudioClient::InputLatency() const {
  if (client_ == nullptr || inputPorts_.empty() || Gone()) return 0;
  jack_latency_range_t range{};
  Jack().port_get_latency_range(Port(inputPorts_.front()), JackCaptureLatency, &range);
  return range.max;
}

std::string JackAudioClient::InputPortName(int port) const {
  // No check of client_ is needed: Close empties the port list, so every index is then out of
  // range.
  if (port < 0 || port >= static_cast<int>(inputPorts_.size()) || Gone()) return {};
  return Jack().port_name(Port(inputPorts_[static_cast<std::size_t>(port)]));
}

std::string JackAudioClient::OutputPortName(int port) const {
  if (port < 0 || port >= static_cast<int>(outputPorts_.size()) || Gone()) return {};
  return Jack().port_name(Port(outputPorts_[static_cast<std::size_t>(port)]));
}

// Fetches the port buffers anew in each cycle, because JACK does not promise the same addresses
// next time. The arrays in the cycle belong to this client and are overwritten by the next period,
// so a callback must not keep them.
int JackAudioClient::OnProcess(std::uint32_t frames, void* self) {
  auto& me = *static_cast<JackAudioClient*>(self);
  for (std::size_t i = 0; i < me.inputPorts_.size(); ++i) {
    me.inputBuffers_[i] = static_cast<const float*>(Jack().port_get_buffer(Port(me.inputPorts_[i]), frames));
  }
  for (std::size_t i = 0; i < me.outputPorts_.size(); ++i) {
    me.outputBuffers_[i] = static_cast<float*>(Jack().port_get_buffer(Port(me.outputPorts_[i]), frames));
  }
  JackCycle cycle;
  cycle.frames = frames;
  cycle.framesSinceCycleStart = Jack().frames_since_cycle_start(Client(me.client_));
  cycle.firstFrameTime = Jack().last_frame_time(Client(me.client_));
  cycle.inputs = me.inputBuffers_.data();
  cycle.outputs = me.outputBuffers_.data();
  cycle.inputCount = static_cast<int>(me.inputBuffers_.size());
  cycle.outputCount = static_cast<int>(me.outputBuffers_.size());
  if (me.callbacks_.process != nullptr) {
    me.callbacks_.process(me.context_, cycle);
  } else {
    // Output buffers are not cleared by JACK, so without a process function they are filled with
    // silence.
    for (float* out : me.outputBuffers_) std::fill_n(out, frames, 0.0f);
  }
  return 0;
}

int JackAudioClient::OnXrun(void* self) {
  auto& me = *static_cast<JackAudioClient*>(self);
  if (me.callbacks_.xrun != nullptr) me.callbacks_.xrun(me.context_);
  return 0;
}

int JackAudioClient::OnBufferSize(std::uint32_t frames, void* self) {
  auto& me = *static_cast<JackAudioClient*>(self);
  if (me.callbacks_.periodChanged != nullptr) me.callbacks_.periodChanged(me.context_, frames);
  return 0;
}

void JackAudioClient::OnShutdown(void* self) {
  auto& me = *static_cast<JackAudioClient*>(self);
  // Set before the notice goes out, so a handler that asks this client for its rate or latency
  // gets 0 instead of reaching into the lost server.
  me.serverGone_.store(true);
  if (me.callbacks_.shutdown != nullptr) me.callbacks_.shutdown(me.context_);
}

// Opens a short-lived client and closes it again, so a true answer holds for that moment only. Any
// failure to open counts as no answer, a refusal by a running server included.
bool JackServerAnswers(const std::string& server) {
  unsigned status = 0;
  void* client = OpenJackClient(server, "velto-probe", status);
  if (client == nullptr) return false;
  Jack().client_close(static_cast<jack_client_t*>(client));
  return true;
}

std::string DefaultJackServerName() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  // A variable that is set but empty counts as unset.
  return name != nullptr && name[0] != '\0' ? name : "default";
}

}  // namespace velto::platform
