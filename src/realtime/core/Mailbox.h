#pragma once
// One-slot mailboxes through which the GUI thread has a command run on a
// real-time thread: the timer mailbox (served by the tick: GREV, PVEV, TXSX)
// and the player's mailbox (served at every player step: PPLY).
//
// The poster writes the arguments, then the command (release); the server
// claims the command, runs it, writes the result and clears the command
// last. A post never waits forever: when its server is not running, or does
// not answer within a second, the poster takes the command back; with no
// server running it then runs the command itself (nothing else can be
// running it), after a time-out it gives up with result 0.
#include <atomic>
#include <cstdint>
#include <variant>

#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"

namespace velto {

struct Event;
struct Patch;

inline constexpr FourCC kTakeRecordedEvents = MakeCode("GREV");
inline constexpr FourCC kPlayVoice = MakeCode("PPLY");
inline constexpr FourCC kPostInstrumentEvent = MakeCode("PVEV");
inline constexpr FourCC kTransmitSysex = MakeCode("TXSX");

using MailboxWord = std::intptr_t;

// One argument record per command; the record's type names its command.
struct TakeRecordedEventsArguments {
  static constexpr FourCC kCommand = kTakeRecordedEvents;
  Event** where = nullptr;
};
// Starts a voice of `patch` (result: its index, or -1), or stops `voice`.
struct PlayVoiceArguments {
  static constexpr FourCC kCommand = kPlayVoice;
  bool start = false;
  Patch* patch = nullptr;
  double ratio = 1.0;
  double gain = 1.0;
  std::int32_t mode = 0;
  std::int32_t voice = 0;  // the number of the voice to stop
};
struct PostInstrumentEventArguments {
  static constexpr FourCC kCommand = kPostInstrumentEvent;
  std::int32_t time = 0;
  PlayerId destination = 0;
  std::int32_t type = 0;
  std::uintptr_t data1 = 0;
  std::uint32_t data2 = 0;
};
// Result: the queue entry's remaining-length word, or null.
struct TransmitSysexArguments {
  static constexpr FourCC kCommand = kTransmitSysex;
  PlayerId player = 0;
  const std::uint8_t* bytes = nullptr;
  std::int32_t length = 0;
};
using MailboxArguments = std::variant<std::monostate, TakeRecordedEventsArguments, PlayVoiceArguments,
                                      PostInstrumentEventArguments, TransmitSysexArguments>;

struct RealTimeMailbox {
  std::atomic<FourCC> command{0};  // 0 = empty
  MailboxArguments arguments;
  MailboxWord result = 0;
  // Set while the thread that serves the mailbox is running.
  std::atomic<bool> serverRunning{false};
  // The tag the serving thread uses (also when the poster serves itself).
  std::atomic<EventSource> serverTag{EventSource::Timer};
};

// Milliseconds a post waits for a running server before giving up.
inline constexpr std::uint32_t kMailboxTimeoutMs = 1000;

MailboxWord PostToMailbox(RealTimeMailbox& box, const MailboxArguments& arguments, FourCC command);
template <class Arguments>
MailboxWord PostToMailbox(RealTimeMailbox& box, const Arguments& arguments) {
  return PostToMailbox(box, MailboxArguments(arguments), Arguments::kCommand);
}
// Runs a waiting command with the serving thread's tag.
void ServeMailbox(RealTimeMailbox& box, EventSource tag);

RealTimeMailbox& TimerMailbox();

}  // namespace velto
