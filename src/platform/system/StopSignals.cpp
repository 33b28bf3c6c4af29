/*
 * Stop signals are reduced to lock-free atomics that ordinary code polls. A StopSignalScope routes
 * them to one handler, which keeps the first number and counts each arrival; NoteStop takes the
 * same path without a signal. While an EndAtOnceOnStopSignal lives, that handler exits instead of
 * returning.
 */
#include "platform/system/StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace velto::platform {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> received{0};
std::atomic<int> count{0};
// A count rather than a flag, so nested scopes work.
std::atomic<int> endAtOnce{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch a lock-free flag");

// One slot per signal, so StopSignalScopes must not overlap.
std::array<struct sigaction, kStopSignals.size()> previous{};

extern "C" void NoteStopSignal(int number) {
  int none = 0;
  // Succeeds only from 0: SIGTERM (15) then SIGINT (2) leaves 15, with a count of 2.
  received.compare_exchange_strong(none, number);
  count.fetch_add(1);
  if (endAtOnce.load() > 0) _exit(128 + number);
}

}  // namespace

StopSignalScope::StopSignalScope() {
  // Cleared before the handlers go in, so a signal arriving during installation is kept.
  received.store(0);
  count.store(0);
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &action, &previous[i]);
}

// The flag goes with the scope: a signal belongs to the run it stopped, and
// a later run in the same process (tests) starts unstopped.
StopSignalScope::~StopSignalScope() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) ::sigaction(kStopSignals[i], &previous[i], nullptr);
  received.store(0);
  count.store(0);
}

EndAtOnceOnStopSignal::EndAtOnceOnStopSignal() { endAtOnce.fetch_add(1); }
EndAtOnceOnStopSignal::~EndAtOnceOnStopSignal() { endAtOnce.fetch_sub(1); }

int StopSignalReceived() { return received.load(); }

int StopSignalCount() { return count.load(); }

void NoteStop(int number) { NoteStopSignal(number); }

void EndProcessNow(int status) {
  // _exit skips the stdio flush, so it is done here.
  std::fflush(nullptr);
  _exit(status);
}

void WriteErrorLine(const std::string& text) {
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void WriteOutputLine(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace velto::platform
