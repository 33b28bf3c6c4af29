/*
 * Each port is one slot of a fixed array, and the engine reaches it through the overridden calls,
 * which change the slot's state or copy what was sent into it. A test steers the answers
 * beforehand through the public name lists, refusal sets and counters, and reads the records
 * afterwards. Input runs the other way: the test's receive calls go through one delivery step to
 * the callback given at open, and only while that slot is started. Long buffers stay the caller's:
 * only pointers are kept, and the done flag tells who may use a buffer.
 */
#pragma once
// A MIDI system of our own for the engine's tests: devices with names,
// ports that record what they were asked to do, refusals on request, and
// input delivered the way the host system delivers it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/midi/MidiPorts.h"

namespace velto::test {

struct SentMidi {
  // The slot SendShort was called with, not the device number opened on it.
  std::int32_t port;
  std::uint32_t word;
};

class FakeMidiSystem final : public platform::MidiSystem {
 public:
  struct Input {
    bool open = false;
    bool running = false;
    bool sysex = false;
    int device = -1;
    platform::MidiInputCallback callback = nullptr;
    void* context = nullptr;
    std::deque<platform::MidiLongBuffer*> lent;
    // Counts each buffer accepted since the open and never falls when one comes back. With
    // refuseBuffersFrom at 2, a third buffer is refused even if the first two were already filled.
    int lentTotal = 0;
  };
  struct Output {
    bool open = false;
    int device = -1;
    std::vector<std::uint32_t> shorts;
    std::vector<std::vector<std::uint8_t>> chunks;
    platform::MidiLongBuffer* pending = nullptr;  // a long message not yet out
  };

  std::vector<std::string> inputNames;
  std::vector<std::string> outputNames;
  std::set<int> unnamedOutputs;      // devices whose name cannot be asked
  std::set<int> refusedInputs;       // slots whose open is refused
  std::set<int> refusedOutputs;
  std::set<int> refusedStarts;
  bool holdLongMessages = false;     // SendLong leaves the buffer not done
  // At 2, two checks answer still playing while this falls to 0, and the third finishes the
  // buffer. It then stays 0, so later held buffers finish at their first check; -1 leaves
  // finishing to FinishLong.
  int releaseChecksUntilDone = -1;   // ReleaseLong finishes the held buffer after this many checks
  int refuseBuffersFrom = 1 << 30;   // AddInputBuffer refuses from this many lent on
  std::vector<SentMidi> sent;        // every short message sent, on every port, in order
  void (*onShort)() = nullptr;       // runs as each short message leaves
  std::array<Input, platform::kMidiPortSlots> in;
  std::array<Output, platform::kMidiPortSlots> out;

  int InputCount() override { return static_cast<int>(inputNames.size()); }
  int OutputCount() override { return static_cast<int>(outputNames.size()); }
  bool InputName(int device, std::string& name) override { return NameOf(inputNames, {}, device, name); }
  bool OutputName(int device, std::string& name) override { return NameOf(outputNames, unnamedOutputs, device, name); }

  int OpenInput(int slot, int device, platform::MidiInputCallback callback, void* context, bool sysex) override {
    if (refusedInputs.count(slot) != 0) return platform::kMidiRefused;
    Input& input = in[slot];
    // Forgets lent buffers and their count from an earlier open; a refused open returns before
    // this and leaves the slot as it was.
    input = Input{};
    input.open = true;
    input.sysex = sysex;
    input.device = device;
    input.callback = callback;
    input.context = context;
    return platform::kMidiOk;
  }
  int StartInput(int slot) override {
    if (refusedStarts.count(slot) != 0) return platform::kMidiRefused;
    in[slot].running = true;
    return platform::kMidiOk;
  }
  int StopInput(int slot) override {
    in[slot].running = false;
    return platform::kMidiOk;
  }
  // Hands lent buffers back by their done flag alone, with no callback. CloseInput does not do
  // this, so reset before closing.
  int ResetInput(int slot) override {
    for (platform::MidiLongBuffer* buffer : in[slot].lent) buffer->done.store(true);
    in[slot].lent.clear();
    return platform::kMidiOk;
  }
  int CloseInput(int slot) override {
    in[slot].open = false;
    in[slot].running = false;
    return platform::kMidiOk;
  }
  int AddInputBuffer(int slot, platform::MidiLongBuffer* buffer) override {
    if (!in[slot].open) return platform::kMidiNotOpen;
    if (in[slot].lentTotal >= refuseBuffersFrom) return platform::kMidiQueueFull;
    // Cleared only once the buffer is accepted; a refused one keeps its flag.
    buffer->done.store(false);
    in[slot].lent.push_back(buffer);
    ++in[slot].lentTotal;
    return platform::kMidiOk;
  }

  int OpenOutput(int slot, int device) override {
    if (refusedOutputs.count(slot) != 0) return platform::kMidiRefused;
    // Drops the slot's own records of an earlier open, while `sent` keeps them. Closing leaves
    // both readable.
    out[slot] = Output{};
    out[slot].open = true;
    out[slot].device = device;
    return platform::kMidiOk;
  }
  int SendShort(int slot, std::uint32_t word) override {
    if (!out[slot].open) return platform::kMidiNotOpen;
    out[slot].shorts.push_back(word);
    sent.push_back({slot, word});
    // Called on the sending thread, after the message is recorded.
    if (onShort != nullptr) onShort();
    return platform::kMidiOk;
  }
  int SendLong(int slot, platform::MidiLongBuffer* buffer) override {
    if (!out[slot].open) return platform::kMidiNotOpen;
    const std::uint32_t count = buffer->bytesUsed.load();
    out[slot].chunks.emplace_back(buffer->data, buffer->data + count);
    buffer->done.store(!holdLongMessages);
    // A slot remembers one held buffer, so finish it before sending another.
    if (holdLongMessages) out[slot].pending = buffer;
    return platform::kMidiOk;
  }
  int ReleaseLong(int slot, platform::MidiLongBuffer* buffer) override {
    if (releaseChecksUntilDone == 0) FinishLong(slot);
    if (releaseChecksUntilDone > 0) --releaseChecksUntilDone;
    return buffer->done.load() ? platform::kMidiOk : platform::kMidiStillPlaying;
  }
  int CloseOutput(int slot) override {
    out[slot].open = false;
    return platform::kMidiOk;
  }
  std::string ErrorText(int code) override { return "fake error " + std::to_string(code); }

  // ---- what a test makes happen
  void FinishLong(int slot) {
    if (out[slot].pending != nullptr) out[slot].pending->done.store(true);
    out[slot].pending = nullptr;
  }
  void Receive(int slot, std::uint32_t word) { Deliver(slot, platform::MidiInputEvent::Short, word, nullptr); }
  void ReceiveError(int slot) { Deliver(slot, platform::MidiInputEvent::Error, 0, nullptr); }
  // As the host system does it: buffer after buffer, lost when none is lent.
  void ReceiveSysex(int slot, const std::vector<std::uint8_t>& bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      if (in[slot].lent.empty()) {
        Deliver(slot, platform::MidiInputEvent::LongError, 0, nullptr);
        return;
      }
      platform::MidiLongBuffer* buffer = in[slot].lent.front();
      // Taken off before the callback, which may lend the same buffer again for the rest. For 600
      // bytes and two 256-byte buffers, two arrive full; the last 88 need a buffer lent meanwhile,
      // or end in LongError.
      in[slot].lent.pop_front();
      const std::size_t chunk = std::min<std::size_t>(bytes.size() - offset, buffer->size);
      std::memcpy(buffer->data, bytes.data() + offset, chunk);
      buffer->bytesUsed.store(static_cast<std::uint32_t>(chunk));
      buffer->done.store(true);
      Deliver(slot, platform::MidiInputEvent::LongDone, 0, buffer);
      offset += chunk;
    }
  }

 private:
  static bool NameOf(const std::vector<std::string>& names, const std::set<int>& unnamed, int device,
                     std::string& name) {
    // On failure `name` is left untouched.
    if (device < 0 || device >= static_cast<int>(names.size()) || unnamed.count(device) != 0) return false;
    name = names[static_cast<std::size_t>(device)];
    return true;
  }
  void Deliver(int slot, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer* buffer) {
    // Input for a slot not started is dropped silently.
    if (in[slot].running && in[slot].callback != nullptr) in[slot].callback(in[slot].context, what, word, buffer);
  }
};

}  // namespace velto::test
