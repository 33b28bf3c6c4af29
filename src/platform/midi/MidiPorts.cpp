#include "platform/midi/MidiPorts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/system/HostNames.h"
#include "platform/jack/JackConnectionWait.h"
#include "platform/jack/JackLibrary.h"
#include "platform/midi/RtMidiCalls.h"

namespace velto::platform {

int ShortMessageLength(std::uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;  // note off/on, poly pressure, controller
  if (status < 0xE0) return 2;  // program change, channel pressure
  if (status < 0xF0) return 3;  // pitch bend
  switch (status) {
    case 0xF1: case 0xF3: return 2;  // time code quarter frame, song select
    case 0xF2: return 3;             // song position pointer
    case 0xF6: return 1;             // tune request
    case 0xF0: case 0xF4: case 0xF5: case 0xF7: return 0;
    default: return 1;               // real-time messages $F8..$FF
  }
}

namespace {

constexpr const char* kClientName = "Velto";
constexpr unsigned kInputQueueLimit = 100;  // the library's own default
// More devices than any system has: a count beyond it is not believed.
constexpr unsigned kMaxDevices = 1024;
// The longest device name read; JACK's full port names are far shorter.
constexpr int kMaxNameBytes = 4096;

// The MIDI library, loaded once the ports are first asked for (Connect);
// every port exists only after that.
const RtMidiCalls& Midi() { return *LoadRtMidiCalls(); }

// What the MIDI library reported during the last call on one port. Filled on
// the calling thread (a sending one among them), so it keeps a fixed text
// instead of allocating.
struct ErrorRecord {
  bool failed = false;
  char text[128] = {};

  void Clear() {
    failed = false;
    text[0] = '\0';
  }
};

// Every report but a debugging note means the call failed, warnings too: a
// send the system refused, a device number no longer there, a JACK client
// that never came.
void RecordError(int type, const char* text, void* record) {
  if (type == RTMIDI_ERROR_DEBUG_WARNING) return;
  auto* errors = static_cast<ErrorRecord*>(record);
  errors->failed = true;
  const std::size_t count = text != nullptr ? strnlen(text, sizeof errors->text - 1) : 0;
  if (count > 0) std::memcpy(errors->text, text, count);
  errors->text[count] = '\0';
}

enum class MidiDirection { In, Out };

// Closing the port first ends its input thread, or deactivates its JACK
// client (see jack_port_unregister in JackLibrary.cpp): freeing an input
// frees the callback's data before the port, which a message arriving in
// between would read.
struct MidiPortFree {
  MidiDirection direction = MidiDirection::In;
  void operator()(RtMidiWrapper* port) const {
    if (port->ptr != nullptr) Midi().close_port(port);
    if (direction == MidiDirection::In) {
      Midi().in_free(port);
    } else {
      Midi().out_free(port);
    }
  }
};
using MidiPort = std::unique_ptr<RtMidiWrapper, MidiPortFree>;

// The devices the port's system has now; none when it cannot tell.
unsigned CountDevices(RtMidiWrapper& port) {
  port.ok = true;
  const unsigned count = Midi().get_port_count(&port);
  return port.ok ? std::min(count, kMaxDevices) : 0;
}

// The device's name; empty when the library would not tell it (`errors`
// then says why, or, on a failed call, the wrapper).
std::string DeviceNameOf(RtMidiWrapper& port, unsigned device, ErrorRecord& errors) {
  errors.Clear();
  int length = 0;
  port.ok = true;
  if (Midi().get_port_name(&port, device, nullptr, &length) < 0 || !port.ok || errors.failed || length <= 1) return {};
  length = std::min(length, kMaxNameBytes);
  std::string name(static_cast<std::size_t>(length), '\0');
  const int written = Midi().get_port_name(&port, device, name.data(), &length);
  if (written < 0 || !port.ok || errors.failed) return {};
  name.resize(std::min(static_cast<std::size_t>(written), name.size() - 1));
  return name;
}

// Buffers lent to an input port: the lender pushes, the MIDI thread pops.
class LentBuffers {
 public:
  bool Push(MidiLongBuffer* buffer) {
    const std::uint32_t write = write_.load(std::memory_order_relaxed);
    const std::uint32_t next = Next(write);
    if (next == read_.load(std::memory_order_acquire)) return false;
    items_[write] = buffer;
    write_.store(next, std::memory_order_release);
    return true;
  }
  MidiLongBuffer* Pop() {
    const std::uint32_t read = read_.load(std::memory_order_relaxed);
    if (read == write_.load(std::memory_order_acquire)) return nullptr;
    MidiLongBuffer* buffer = items_[read];
    read_.store(Next(read), std::memory_order_release);
    return buffer;
  }

 private:
  static constexpr std::uint32_t kCapacity = 257;
  static std::uint32_t Next(std::uint32_t index) { return index + 1 == kCapacity ? 0 : index + 1; }

  std::array<MidiLongBuffer*, kCapacity> items_{};
  std::atomic<std::uint32_t> read_{0};
  std::atomic<std::uint32_t> write_{0};
};

struct InputSlot {
  MidiPort midi;
  MidiInputCallback callback = nullptr;
  void* context = nullptr;
  std::atomic<bool> running{false};
  LentBuffers lent;
  ErrorRecord errors;
};

struct OutputSlot {
  MidiPort midi;
  ErrorRecord errors;
};

// ---- the input thread: no allocation, no lock, no log

void DeliverSysex(InputSlot& slot, const std::uint8_t* bytes, std::size_t count) {
  std::size_t offset = 0;
  while (offset < count) {
    MidiLongBuffer* buffer = slot.lent.Pop();
    if (buffer == nullptr) {
      slot.callback(slot.context, MidiInputEvent::LongError, 0, nullptr);
      return;
    }
    const std::size_t room = buffer->data != nullptr ? buffer->size : 0;
    const std::size_t chunk = std::min(count - offset, room);
    if (chunk > 0) std::memcpy(buffer->data, bytes + offset, chunk);
    buffer->bytesUsed.store(static_cast<std::uint32_t>(chunk), std::memory_order_relaxed);
    buffer->done.store(true, std::memory_order_release);
    slot.callback(slot.context, MidiInputEvent::LongDone, 0, buffer);
    if (chunk == 0) return;  // a buffer without room would never end the message
    offset += chunk;
  }
}

bool IsShortMessage(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0 || count > 3) return false;
  if (static_cast<std::size_t>(ShortMessageLength(bytes[0])) != count) return false;
  for (std::size_t i = 1; i < count; ++i) {
    if (bytes[i] >= 0x80) return false;
  }
  return true;
}

void OnMidiInput(double, const unsigned char* bytes, std::size_t count, void* user) {
  auto& slot = *static_cast<InputSlot*>(user);
  if (bytes == nullptr || count == 0 || !slot.running.load(std::memory_order_acquire)) return;
  if (bytes[0] == 0xF0) {
    DeliverSysex(slot, bytes, count);
    return;
  }
  if (!IsShortMessage(bytes, count)) {
    slot.callback(slot.context, MidiInputEvent::Error, 0, nullptr);
    return;
  }
  std::uint8_t packed[4] = {};
  std::memcpy(packed, bytes, count);
  std::uint32_t word;
  std::memcpy(&word, packed, sizeof word);
  slot.callback(slot.context, MidiInputEvent::Short, word, nullptr);
}

// ---- which MIDI system

std::string JackServerName() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  return name != nullptr && name[0] != '\0' ? name : "default";
}

// A JACK server leaves its socket in its folder; looking for it first keeps
// the JACK library from complaining on every start when no server runs.
bool JackSocketExists() {
  const std::string server = JackServerName();
  const std::string perUser = "jack_" + server + "_" + std::to_string(getuid()) + "_0";
  const std::string shared = "jack_" + server + "_0";
  std::error_code error;
  for (const char* folder : {"/dev/shm", "/tmp"}) {
    const std::filesystem::path base(folder);
    if (std::filesystem::exists(base / perUser, error) || std::filesystem::exists(base / shared, error)) return true;
  }
  return false;
}

// Which JACK server a client was made on: its socket file. A server that
// stopped, or stopped and came back, has none or a new one; a client of a
// server that is gone must never be closed (closing it touches the dead
// server's memory).
struct ServerStamp {
  bool jack = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t changed = 0;
  bool operator==(const ServerStamp&) const = default;
};

ServerStamp JackServerStamp() {
  ServerStamp stamp{.jack = true};
  const std::string server = JackServerName();
  for (const std::string& name : {"jack_" + server + "_" + std::to_string(getuid()) + "_0", "jack_" + server + "_0"}) {
    for (const char* folder : {"/dev/shm/", "/tmp/"}) {
      struct stat status {};
      if (::stat((folder + name).c_str(), &status) != 0) continue;
      stamp.device = status.st_dev;
      stamp.inode = status.st_ino;
      stamp.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
      return stamp;
    }
  }
  return stamp;
}

// Where and when a client was made: its server, and the JACK library's
// clean-ups up to then.
struct ClientBirth {
  ServerStamp stamp;
  JackClientAge age;
  // The client is gone for good: its server went away or the library freed
  // it (see JackLibrary.h).
  bool Gone() const { return Freed() || (stamp.jack && !(stamp == JackServerStamp())); }
  bool Freed() const { return stamp.jack && age.Freed(); }
};

ClientBirth BirthFor(RtMidiApi api) {
  return {.stamp = api == RTMIDI_API_UNIX_JACK ? JackServerStamp() : ServerStamp{}, .age = JackClientAge()};
}

// Clients that are gone: kept (still reachable), never closed, never used
// again.
std::vector<const void*>& Orphans() {
  static auto* orphans = new std::vector<const void*>;
  return *orphans;
}

// Closes a client, or keeps it unclosed when it is gone. Closing a JACK port
// deactivates its client before the port goes (see jack_port_unregister in
// JackLibrary.cpp).
void Retire(MidiPort& port, const ClientBirth& birth) {
  if (!port) return;
  if (birth.Gone()) {
    Orphans().push_back(port.release());
    return;
  }
  port.reset();
}

// A port whose library reports go into `errors` for as long as it lives.
MidiPort TryMakePort(MidiDirection direction, RtMidiApi api, ErrorRecord& errors, std::string& lastError) {
  errors.Clear();
  if (api == RTMIDI_API_UNIX_JACK) TakeJackMessages();
  MidiPort port(direction == MidiDirection::In
                    ? Midi().in_create(api, kClientName, kInputQueueLimit, RecordError, &errors)
                    : Midi().out_create(api, kClientName, RecordError, &errors),
                MidiPortFree{direction});
  if (!port) {
    lastError = errors.text;
    return nullptr;
  }
  // The JACK client may have failed to connect; counting asks again and
  // reports that through the error record.
  CountDevices(*port);
  if (errors.failed) {
    lastError = errors.text;
    return nullptr;
  }
  return port;
}

// A JACK server busy with another client's arrival may turn a new client
// away for a moment; a second try a little later gets in.
MidiPort MakePort(MidiDirection direction, RtMidiApi api, ErrorRecord& errors, std::string& lastError) {
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    MidiPort port = TryMakePort(direction, api, errors, lastError);
    if (port || api != RTMIDI_API_UNIX_JACK || attempt == kTries || !JackSocketExists()) return port;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::string PortName(const char* kind, int slot) { return std::string("MIDI ") + kind + " " + std::to_string(slot + 1); }

// The full name of the device a port is about to connect to; empty when it
// connects to none or the library cannot tell.
std::string DeviceName(RtMidiWrapper& midi, int device, ErrorRecord& errors) {
  if (device == kMidiUnconnectedDevice) return {};
  return DeviceNameOf(midi, static_cast<unsigned>(device), errors);
}

// A new JACK connection is taken up by the server's cycles a little after
// the connect returns; what the port sent before that would be lost. It
// takes a cycle or so; the limit keeps a stalled server from holding up the
// open for long.
constexpr std::chrono::milliseconds kConnectionLimit{500};

// Waits until our port `portName` is connected to `device` in the graph the
// server runs (at most kConnectionLimit), asking through a client made for
// that alone.
void WaitUntilConnected(const std::string& portName, const std::string& device) {
  unsigned status = 0;
  void* watcher = OpenJackClient("", "Velto watch", status);
  if (watcher == nullptr) return;
  const ClientBirth birth = BirthFor(RTMIDI_API_UNIX_JACK);
  WaitForJackConnection(watcher, kClientName, portName, device, kConnectionLimit);
  CloseJackClient(watcher, birth.Gone());
}

class HostMidi final : public MidiSystem {
 public:
  int InputCount() override {
    Connect();
    return static_cast<int>(inputNames_.size());
  }
  int OutputCount() override {
    Connect();
    return static_cast<int>(outputNames_.size());
  }
  // The names as the last count (or open) read them, so a device number
  // means the same device as in that count.
  bool InputName(int device, std::string& name) override { return NameOf(inputNames_, device, name); }
  bool OutputName(int device, std::string& name) override { return NameOf(outputNames_, device, name); }

  int OpenInput(int slot, int device, MidiInputCallback callback, void* context, bool receiveSysex) override {
    if (!ValidSlot(slot) || callback == nullptr) return kMidiBadDevice;
    InputSlot& input = inputs_[slot];
    if (input.midi) return kMidiAlreadyOpen;
    if (!Connect()) return kMidiNoSystem;
    MidiPort midi = MakePort(MidiDirection::In, api_, input.errors, lastError_);
    if (!midi) return kMidiRefused;
    if (!DeviceExists(CountDevices(*midi), device)) return kMidiBadDevice;
    input.callback = callback;
    input.context = context;
    input.running.store(false, std::memory_order_release);
    Midi().in_set_callback(midi.get(), OnMidiInput, &input);
    Midi().in_ignore_types(midi.get(), !receiveSysex, false, true);
    const std::string deviceName = api_ == RTMIDI_API_UNIX_JACK ? DeviceName(*midi, device, input.errors) : "";
    const int result = OpenPort(*midi, device, PortName("In", slot), input.errors);
    if (result != kMidiOk) return result;
    input.midi = std::move(midi);
    inputBirths_[slot] = BirthFor(api_);
    // What the device sends before the server runs the new connection
    // would be lost, as for an output.
    if (!deviceName.empty()) WaitUntilConnected(PortName("In", slot), deviceName);
    return kMidiOk;
  }
  int StartInput(int slot) override { return SetRunning(slot, true); }
  int StopInput(int slot) override { return SetRunning(slot, false); }
  int ResetInput(int slot) override {
    if (!ValidSlot(slot) || !inputs_[slot].midi) return kMidiNotOpen;
    InputSlot& input = inputs_[slot];
    input.running.store(false, std::memory_order_release);
    // Deleting the port ends its thread (or its JACK client) before the
    // buffers go back, so nothing writes into them afterwards.
    Retire(input.midi, inputBirths_[slot]);
    while (MidiLongBuffer* buffer = input.lent.Pop()) buffer->done.store(true, std::memory_order_release);
    return kMidiOk;
  }
  int CloseInput(int slot) override {
    if (!ValidSlot(slot) || !inputs_[slot].midi) return kMidiNotOpen;
    return ResetInput(slot);
  }
  int AddInputBuffer(int slot, MidiLongBuffer* buffer) override {
    if (!ValidSlot(slot) || !inputs_[slot].midi) return kMidiNotOpen;
    if (buffer == nullptr || buffer->data == nullptr || buffer->size == 0) return kMidiInvalid;
    buffer->done.store(false, std::memory_order_relaxed);
    return inputs_[slot].lent.Push(buffer) ? kMidiOk : kMidiQueueFull;
  }

  int OpenOutput(int slot, int device) override {
    if (!ValidSlot(slot)) return kMidiBadDevice;
    OutputSlot& output = outputs_[slot];
    if (output.midi) return kMidiAlreadyOpen;
    if (!Connect()) return kMidiNoSystem;
    MidiPort midi = MakePort(MidiDirection::Out, api_, output.errors, lastError_);
    if (!midi) return kMidiRefused;
    if (!DeviceExists(CountDevices(*midi), device)) return kMidiBadDevice;
    const std::string deviceName = api_ == RTMIDI_API_UNIX_JACK ? DeviceName(*midi, device, output.errors) : "";
    const int result = OpenPort(*midi, device, PortName("Out", slot), output.errors);
    if (result != kMidiOk) return result;
    output.midi = std::move(midi);
    outputBirths_[slot] = BirthFor(api_);
    // After the birth: should the watcher's open free the port's client,
    // sending on it is refused.
    if (!deviceName.empty()) WaitUntilConnected(PortName("Out", slot), deviceName);
    return kMidiOk;
  }
  int SendShort(int slot, std::uint32_t word) override {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &word, sizeof bytes);
    const int count = ShortMessageLength(bytes[0]);
    if (count == 0) return kMidiInvalid;
    return Send(slot, bytes, static_cast<std::size_t>(count));
  }
  int SendLong(int slot, MidiLongBuffer* buffer) override {
    if (buffer == nullptr) return kMidiInvalid;
    const std::uint32_t count = buffer->bytesUsed.load(std::memory_order_relaxed);
    if (buffer->data == nullptr || count == 0 || count > buffer->size) return kMidiInvalid;
    buffer->done.store(false, std::memory_order_relaxed);
    // The library sends at once, so the buffer is through when this returns,
    // also when it refused the bytes.
    const int result = Send(slot, buffer->data, count);
    buffer->done.store(true, std::memory_order_release);
    return result;
  }
  int ReleaseLong(int slot, MidiLongBuffer* buffer) override {
    if (!ValidSlot(slot) || buffer == nullptr) return kMidiInvalid;
    return buffer->done.load(std::memory_order_acquire) ? kMidiOk : kMidiStillPlaying;
  }
  int CloseOutput(int slot) override {
    if (!ValidSlot(slot) || !outputs_[slot].midi) return kMidiNotOpen;
    Retire(outputs_[slot].midi, outputBirths_[slot]);
    return kMidiOk;
  }

  std::string ErrorText(int code) override {
    switch (code) {
      case kMidiOk: return "No error";
      case kMidiBadDevice: return "There is no such MIDI device.";
      case kMidiNoSystem: return "Neither a JACK server nor the ALSA sequencer answers.";
      case kMidiRefused: return "The MIDI system refused: " + Utf8ToCp1252(lastError_);
      case kMidiNotOpen: return "The MIDI port is not open.";
      case kMidiAlreadyOpen: return "The MIDI port is already open.";
      case kMidiInvalid: return "The MIDI data cannot be sent.";
      case kMidiStillPlaying: return "System exclusive is still being sent.";
      case kMidiQueueFull: return "The MIDI port takes no more buffers.";
      default: return "Unknown MIDI error";
    }
  }

  const char* SystemName() const {
    switch (api_) {
      case RTMIDI_API_UNIX_JACK: return "JACK";
      case RTMIDI_API_LINUX_ALSA: return "ALSA";
      default: return "";
    }
  }

 private:
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kMidiPortSlots; }
  static bool DeviceExists(unsigned count, int device) {
    return device == kMidiUnconnectedDevice || (device >= 0 && static_cast<unsigned>(device) < count);
  }

  // Chooses the system anew (JACK when its server runs, else ALSA) and reads
  // its devices through two clients made for that alone. They are closed at
  // once: a client left open would outlive a server that stops, and the JACK
  // library frees every client of the process once it notices that (see
  // JackLibrary.h). False when neither system answers.
  // Without the MIDI library there is no system either.
  bool Connect() {
    api_ = RTMIDI_API_UNSPECIFIED;
    inputNames_.clear();
    outputNames_.clear();
    if (LoadRtMidiCalls() == nullptr) return false;
    std::vector<RtMidiApi> apis;
    if (JackSocketExists()) apis.push_back(RTMIDI_API_UNIX_JACK);
    apis.push_back(RTMIDI_API_LINUX_ALSA);
    for (const RtMidiApi api : apis) {
      MidiPort inLister = MakePort(MidiDirection::In, api, listErrors_, lastError_);
      const ClientBirth inBirth = BirthFor(api);
      MidiPort outLister = inLister ? MakePort(MidiDirection::Out, api, listErrors_, lastError_) : nullptr;
      const ClientBirth outBirth = BirthFor(api);
      // The second open may have been the one that freed the first client.
      if (inLister && outLister && !inBirth.Gone()) {
        api_ = api;
        ReadNames(*inLister, listErrors_, inputNames_);
        ReadNames(*outLister, listErrors_, outputNames_);
      }
      Retire(inLister, inBirth);
      Retire(outLister, outBirth);
      if (api_ != RTMIDI_API_UNSPECIFIED) return true;
    }
    return false;
  }

  // Every device's name, empty where the system would not tell it.
  static void ReadNames(RtMidiWrapper& lister, ErrorRecord& errors, std::vector<std::string>& names) {
    const unsigned count = CountDevices(lister);
    names.reserve(count);
    for (unsigned device = 0; device < count; ++device) names.push_back(DeviceNameOf(lister, device, errors));
  }

  static bool NameOf(const std::vector<std::string>& names, int device, std::string& name) {
    name.clear();
    if (device < 0 || static_cast<std::size_t>(device) >= names.size() || names[static_cast<std::size_t>(device)].empty()) {
      return false;
    }
    name = Utf8ToCp1252(names[static_cast<std::size_t>(device)]);
    return true;
  }

  // Opens our port `name` on `device`. A device the library can no longer
  // name (a JACK device gone since the count) is reported, and refused.
  int OpenPort(RtMidiWrapper& midi, int device, const std::string& name, ErrorRecord& errors) {
    errors.Clear();
    midi.ok = true;
    if (device == kMidiUnconnectedDevice) {
      Midi().open_virtual_port(&midi, name.c_str());
    } else {
      Midi().open_port(&midi, static_cast<unsigned>(device), name.c_str());
    }
    if (!midi.ok) {
      lastError_ = "the MIDI library could not open the port";
      return kMidiRefused;
    }
    if (errors.failed) {
      lastError_ = errors.text;
      return kMidiRefused;
    }
    return kMidiOk;
  }

  int SetRunning(int slot, bool running) {
    if (!ValidSlot(slot) || !inputs_[slot].midi) return kMidiNotOpen;
    inputs_[slot].running.store(running, std::memory_order_release);
    return kMidiOk;
  }

  int Send(int slot, const std::uint8_t* bytes, std::size_t count) {
    if (!ValidSlot(slot) || !outputs_[slot].midi) return kMidiNotOpen;
    if (outputBirths_[slot].Freed()) return kMidiRefused;
    if (count > static_cast<std::size_t>(INT_MAX)) return kMidiInvalid;
    OutputSlot& output = outputs_[slot];
    output.errors.Clear();
    output.midi->ok = true;
    const int sent = Midi().out_send_message(output.midi.get(), bytes, static_cast<int>(count));
    return sent == 0 && output.midi->ok && !output.errors.failed ? kMidiOk : kMidiRefused;
  }

  std::array<InputSlot, kMidiPortSlots> inputs_;
  std::array<OutputSlot, kMidiPortSlots> outputs_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
  std::array<ClientBirth, kMidiPortSlots> inputBirths_{};
  std::array<ClientBirth, kMidiPortSlots> outputBirths_{};
  RtMidiApi api_ = RTMIDI_API_UNSPECIFIED;
  // The listing clients' reports (Connect).
  ErrorRecord listErrors_;
  std::string lastError_;
};

// Never destroyed: open ports must not be torn down by the exit of the
// process while another library's statics are already gone.
HostMidi& TheHostMidi() {
  static auto* host = new HostMidi;
  return *host;
}

}  // namespace

MidiSystem& HostMidiSystem() { return TheHostMidi(); }

const char* HostMidiSystemName() { return TheHostMidi().SystemName(); }

}  // namespace velto::platform
