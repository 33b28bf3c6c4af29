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

#include "kernel/FourCC.h"
#include "realtime/EventSource.h"

namespace velto {

inline constexpr FourCC kTakeRecordedEvents = MakeCode("GREV");
inline constexpr FourCC kPlayVoice = MakeCode("PPLY");
inline constexpr FourCC kPostInstrumentEvent = MakeCode("PVEV");
inline constexpr FourCC kTransmitSysex = MakeCode("TXSX");
// PPLY's first argument that starts a voice (anything else stops one).
inline constexpr std::intptr_t kStartVoiceArgument = 43;

using MailboxWord = std::intptr_t;

struct RealTimeMailbox {
  std::atomic<FourCC> command{0};  // 0 = empty
  MailboxWord arguments[5] = {};
  MailboxWord result = 0;
  // Set while the thread that serves the mailbox is running.
  std::atomic<bool> serverRunning{false};
  // The tag the serving thread uses (also when the poster serves itself).
  std::atomic<EventSource> serverTag{EventSource::Timer};
};

// Milliseconds a post waits for a running server before giving up.
inline constexpr std::uint32_t kMailboxTimeoutMs = 1000;

MailboxWord PostToMailbox(RealTimeMailbox& box, FourCC command, MailboxWord a1 = 0, MailboxWord a2 = 0,
                          MailboxWord a3 = 0, MailboxWord a4 = 0, MailboxWord a5 = 0);
// Runs a waiting command with the serving thread's tag.
void ServeMailbox(RealTimeMailbox& box, EventSource tag);

RealTimeMailbox& TimerMailbox();

}  // namespace velto
