// What MIDI devices send, as the engine's input side receives it: short
// messages of any value, malformed ones, system exclusive spread over the
// lent buffers in any chunks (with any count claimed), lost buffers, and
// the timer's periods collecting and assembling it all. Every message that
// comes out is whole: $F0, data bytes below $80, $F7, at most 255 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzScript.h"
#include "FuzzTarget.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/memory/RawMemory.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/midi/MidiDriver.h"
#include "realtime/midi/MidiSysex.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/RealTimeModule.h"
#include "realtime/core/RealTimeSettings.h"

namespace {

using namespace velto;

// One input device whose port fills the lent buffers in the order they came.
class FuzzMidiSystem final : public platform::MidiSystem {
 public:
  platform::MidiInputCallback callback = nullptr;
  void* context = nullptr;

  // The next lent buffer, or null when none is lent.
  platform::MidiLongBuffer* TakeLent() {
    if (first_ == count_) return nullptr;
    return lent_[first_++ % lent_.size()];
  }

  int InputCount() override { return 1; }
  int OutputCount() override { return 0; }
  bool InputName(int, std::string& name) override { return name = "Fuzz In", true; }
  bool OutputName(int, std::string&) override { return false; }
  int OpenInput(int, int, platform::MidiInputCallback given, void* givenContext, bool) override {
    callback = given;
    context = givenContext;
    return platform::kMidiOk;
  }
  int StartInput(int) override { return platform::kMidiOk; }
  int StopInput(int) override { return platform::kMidiOk; }
  int ResetInput(int) override { return platform::kMidiOk; }
  int CloseInput(int) override { return platform::kMidiOk; }
  int AddInputBuffer(int, platform::MidiLongBuffer* buffer) override {
    if (count_ - first_ >= lent_.size()) return platform::kMidiQueueFull;
    lent_[count_++ % lent_.size()] = buffer;
    return platform::kMidiOk;
  }
  int OpenOutput(int, int) override { return platform::kMidiRefused; }
  int SendShort(int, std::uint32_t) override { return platform::kMidiNotOpen; }
  int SendLong(int, platform::MidiLongBuffer*) override { return platform::kMidiNotOpen; }
  int ReleaseLong(int, platform::MidiLongBuffer*) override { return platform::kMidiNotOpen; }
  int CloseOutput(int) override { return platform::kMidiNotOpen; }
  std::string ErrorText(int) override { return "fuzz"; }

 private:
  std::array<platform::MidiLongBuffer*, 256> lent_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

FuzzMidiSystem& System() {
  static FuzzMidiSystem system;
  return system;
}

void DeliverLong(fuzz::Script& script) {
  FuzzMidiSystem& system = System();
  platform::MidiLongBuffer* buffer = system.TakeLent();
  if (buffer == nullptr) {
    system.callback(system.context, platform::MidiInputEvent::LongError, 0, nullptr);
    return;
  }
  const std::uint32_t wanted = script.Byte() * 2u;  // up to 510: more than a buffer holds
  std::uint32_t filled = 0;
  for (; filled < wanted && filled < buffer->size; ++filled) buffer->data[filled] = script.Byte();
  // The count a port claims is not trusted either.
  buffer->bytesUsed.store((script.Byte() & 1) != 0 ? wanted : filled, std::memory_order_relaxed);
  buffer->done.store(true, std::memory_order_release);
  system.callback(system.context, platform::MidiInputEvent::LongDone, 0, buffer);
}

// Whatever the timer has assembled must be whole messages.
void CheckAssembledMessages() {
  std::uint8_t* message = nullptr;
  while (SysexMessageRing().Pop(message)) {
    const std::uint32_t length = message[0];
    if (length < 2 || length > kMaxSysexMessageBytes) __builtin_trap();
    if (message[1] != 0xF0 || message[length] != 0xF7) __builtin_trap();
    for (std::uint32_t i = 2; i < length; ++i) {
      if (message[i] >= 0x80) __builtin_trap();
    }
  }
  MidiInputEntry entry{};
  while (MidiInputRing().Pop(entry)) {
  }
}

bool SetUpEngineInput() {
  if (!TheRawMemory().Allocate(RealTimeAreaBytes(1024) + (1u << 20))) return false;
  if (!Succeeded(InitHardModule(MakeCode("COLD"))) || !Succeeded(InitRealTimeModule(MakeCode("COLD")))) return false;
  UseMidiSystem(&System());
  MidiInDevice[0] = 0;
  RecordSysexPort = 0;
  OpenMidiInputs();
  return MidiInputIsOpen(0);
}

}  // namespace

VELTO_FUZZ_TARGET(MidiInput) {
  static const bool ready = SetUpEngineInput();
  if (!ready) __builtin_trap();
  ResetSysexInput();
  FuzzMidiSystem& system = System();
  fuzz::Script script(data, size);
  while (script.More()) {
    switch (script.Byte() % 5) {
      case 0:
        system.callback(system.context, platform::MidiInputEvent::Short, script.Word(), nullptr);
        break;
      case 1:
        system.callback(system.context, platform::MidiInputEvent::Error, 0, nullptr);
        break;
      case 2:
        DeliverLong(script);
        break;
      case 3:
        system.callback(system.context, platform::MidiInputEvent::LongError, 0, nullptr);
        break;
      default:  // a timer period
        CollectMidiInput();
        PumpSysexInput();
        CheckAssembledMessages();
        break;
    }
  }
  CollectMidiInput();
  PumpSysexInput();
  CheckAssembledMessages();
  // The assembly itself, over the same bytes cut anywhere.
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  ParseSysexInput(data, data + cut);
  ParseSysexInput(data + cut, data + size);
  CheckAssembledMessages();
  return 0;
}
