#include "realtime/Mailbox.h"

#include <thread>

#include "kernel/OsClock.h"
#include "realtime/EngineSeams.h"
#include "realtime/EventDispatch.h"
#include "realtime/OutputRings.h"
#include "realtime/Recording.h"

namespace velto {
namespace {

// The command word while the server runs it.
constexpr FourCC kClaimed = MakeCode("BUSY");

MailboxWord StartOrStopVoice(const RealTimeMailbox& box, EventSource tag) {
  const MailboxWord* a = box.arguments;
  SoundSeams& sound = TheEngineSeams().sound;
  if (a[0] == kStartVoiceArgument) {
    const double ratio = a[2] != 0 ? *reinterpret_cast<const double*>(a[2]) : 1.0;
    const double gain = a[3] != 0 ? *reinterpret_cast<const double*>(a[3]) : 1.0;
    return sound.startVoice(tag, reinterpret_cast<Patch*>(a[1]), ratio, gain, static_cast<std::int32_t>(a[4]));
  }
  sound.releaseVoice(tag, static_cast<std::int32_t>(a[1]));
  return 0;
}

MailboxWord RunCommand(RealTimeMailbox& box, FourCC command, EventSource tag) {
  const MailboxWord* a = box.arguments;
  switch (command) {
    case kTakeRecordedEvents:
      TakeRecordedEvents(tag, reinterpret_cast<Event**>(a[0]));
      return 0;
    case kPlayVoice:
      return StartOrStopVoice(box, tag);
    case kPostInstrumentEvent:
      if (tag == EventSource::Timer) {
        WriteOutputRing(TimerClockRings(), static_cast<std::int32_t>(a[0]), static_cast<PlayerId>(a[1]),
                        static_cast<std::int32_t>(a[2]), static_cast<std::uintptr_t>(a[3]),
                        static_cast<std::uint32_t>(a[4]), 0);
      }
      return 0;
    case kTransmitSysex: {
      const auto* remaining = TransmitSysex(tag, static_cast<PlayerId>(a[0]),
                                            reinterpret_cast<const std::uint8_t*>(a[1]),
                                            static_cast<std::int32_t>(a[2]));
      return reinterpret_cast<MailboxWord>(remaining);
    }
    default:
      return 0;
  }
}

// Takes a posted command back; false when the server has claimed it.
bool Withdraw(RealTimeMailbox& box, FourCC command) {
  return box.command.compare_exchange_strong(command, 0, std::memory_order_acq_rel);
}

}  // namespace

RealTimeMailbox& TimerMailbox() {
  static RealTimeMailbox box;
  return box;
}

MailboxWord PostToMailbox(RealTimeMailbox& box, FourCC command, MailboxWord a1, MailboxWord a2, MailboxWord a3,
                          MailboxWord a4, MailboxWord a5) {
  box.arguments[0] = a1;
  box.arguments[1] = a2;
  box.arguments[2] = a3;
  box.arguments[3] = a4;
  box.arguments[4] = a5;
  box.result = 0;
  box.command.store(command, std::memory_order_release);

  const std::uint32_t started = TickCount();
  for (std::uint32_t spins = 0;; ++spins) {
    const FourCC now = box.command.load(std::memory_order_acquire);
    if (now == 0) return box.result;
    if (now != kClaimed) {
      if (!box.serverRunning.load(std::memory_order_acquire)) {
        if (Withdraw(box, command)) return RunCommand(box, command, box.serverTag.load());
        continue;
      }
      if (TicksBetween(started, TickCount()) >= kMailboxTimeoutMs && Withdraw(box, command)) return 0;
    }
    if ((spins & 63) == 63) std::this_thread::yield();
  }
}

void ServeMailbox(RealTimeMailbox& box, EventSource tag) {
  FourCC command = box.command.load(std::memory_order_acquire);
  if (command == 0 || command == kClaimed) return;
  if (!box.command.compare_exchange_strong(command, kClaimed, std::memory_order_acq_rel)) return;
  box.result = RunCommand(box, command, tag);
  box.command.store(0, std::memory_order_release);
}

}  // namespace velto
