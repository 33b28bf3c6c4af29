/*
 * Runs a command on another thread through a single slot whose command word is 0 when empty, a
 * code when posted and kClaimed while it runs. The poster stores the arguments, then the code, and
 * spins until the word is 0 again; the server claims, runs, stores the result and clears.
 * Arguments and result are plain fields ordered only by that word, and posting does not check for
 * an empty slot, so a box takes one poster at a time.
 */
#include "realtime/core/Mailbox.h"

#include <thread>

#include "kernel/base/OsClock.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/OutputRings.h"
#include "realtime/core/RealTimeEngine.h"
#include "realtime/recording/Recording.h"
#include "realtime/sampler/Sampler.h"

namespace velto {
namespace {

// The command word while the server runs it.
constexpr FourCC kClaimed = MakeCode("BUSY");

// Each command's record run on the serving thread (tagged `tag`).
struct RunArguments {
  EventSource tag;

  MailboxWord operator()(std::monostate) const { return 0; }
  MailboxWord operator()(const TakeRecordedEventsArguments& a) const {
    TakeRecordedEvents(tag, a.where);
    return 0;
  }
  MailboxWord operator()(const PlayVoiceArguments& a) const {
    if (!a.start) {
      StopVoice(tag, VoiceAt(a.voice));
      return 0;
    }
    const SamplerVoice* voice = StartVoice(tag, a.patch, static_cast<float>(a.ratio), static_cast<float>(a.gain),
                                           static_cast<char>(a.mode));
    return voice != nullptr ? voice->index : -1;
  }
  MailboxWord operator()(const PostInstrumentEventArguments& a) const {
    // Under another tag the event is dropped, and the result is still 0.
    if (tag == EventSource::Timer) WriteOutputRing(TimerClockRings(), a.time, a.destination, a.type, a.data1, a.data2, 0);
    return 0;
  }
  MailboxWord operator()(const TransmitSysexArguments& a) const {
    return reinterpret_cast<MailboxWord>(TransmitSysex(tag, a.player, a.bytes, a.length));
  }
};

MailboxWord RunCommand(RealTimeMailbox& box, FourCC, EventSource tag) {
  // The type of the record held in the arguments selects the command; the code itself is not
  // looked at.
  return std::visit(RunArguments{tag}, box.arguments);
}

// Takes a posted command back; false when the server has claimed it.
bool Withdraw(RealTimeMailbox& box, FourCC command) {
  // Competes with the claim in ServeMailbox for the same word; only one exchange succeeds, so a
  // command is never run twice.
  return box.command.compare_exchange_strong(command, 0, std::memory_order_acq_rel);
}

}  // namespace

RealTimeMailbox& TimerMailbox() {
  static RealTimeMailbox box;
  return box;
}

MailboxWord PostToMailbox(RealTimeMailbox& box, const MailboxArguments& arguments, FourCC command) {
  box.arguments = arguments;
  box.result = 0;
  box.command.store(command, std::memory_order_release);
  WakeRealTimeTimer();

  const std::uint32_t started = TickCount();
  for (std::uint32_t spins = 0;; ++spins) {
    const FourCC now = box.command.load(std::memory_order_acquire);
    if (now == 0) return box.result;
    if (now != kClaimed) {
      if (!box.serverRunning.load(std::memory_order_acquire)) {
        if (Withdraw(box, command)) return RunCommand(box, command, box.serverTag.load());
        // The server claimed it after the load above, so its result is waited for.
        continue;
      }
      // The time limit covers only an unclaimed command; once claimed, it is waited for however
      // long it runs.
      if (TicksBetween(started, TickCount()) >= kMailboxTimeoutMs && Withdraw(box, command)) return 0;
    }
    // Gives up the time slice on every 64th pass (spins 63, 127 and so on).
    if ((spins & 63) == 63) std::this_thread::yield();
  }
}

void ServeMailbox(RealTimeMailbox& box, EventSource tag) {
  FourCC command = box.command.load(std::memory_order_acquire);
  if (command == 0 || command == kClaimed) return;
  // Fails when the poster withdrew the command after the load; nothing is run then.
  if (!box.command.compare_exchange_strong(command, kClaimed, std::memory_order_acq_rel)) return;
  box.result = RunCommand(box, command, tag);
  // Must follow the result, since the poster reads it as soon as it sees 0.
  box.command.store(0, std::memory_order_release);
}

}  // namespace velto
