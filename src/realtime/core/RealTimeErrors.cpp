/*
 * Collects real-time errors in atomic counters and reports them later, apart from the code that
 * hit them. CountRealTimeError only raises a byte; ShowRealTimeErrors empties the counters and
 * hands each raised one to ReportCounter, which shows a message or just logs it. The same pass
 * also announces an AudioEngineState of 48.
 */
#include "realtime/core/RealTimeErrors.h"

#include <array>
#include <atomic>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "realtime/core/EngineSeams.h"

namespace velto {

std::atomic<std::int32_t> AudioEngineState{-1};

namespace {

constexpr FourCC kErrorsRealTimeModule = MakeCode("RLTM");
constexpr std::uint32_t kQuietMs = 1000;

std::array<std::atomic<std::uint8_t>, kRealTimeErrorCounterCount>& Counters() {
  static std::array<std::atomic<std::uint8_t>, kRealTimeErrorCounterCount> counters{};
  return counters;
}

struct ErrorText {
  std::int32_t number;
  const char* text;  // "%i" takes the counter's number
};

ErrorText TextOf(int counter) {
  switch (counter) {
    case kPoolUnderrun: return {2891, "RealTime pool underrun"};
    case kSysexOutputOverflow: return {2892, "Sysex Output Overflow"};
    case kSysexInputNotOk: return {2893, "Receive sysex not ok"};
    case kAudioOutError: return {2893, "AudioOutEngine error"};
    default: return {2895, "RealTime %i !"};
  }
}

struct ReportState {
  bool running = false;
  bool shownOnce = false;
  std::uint32_t lastShown = 0;
};

ReportState& Report() {
  static ReportState state;
  return state;
}

void ReportCounter(ReportState& state, int counter) {
  const ErrorText error = TextOf(counter);
  const std::uint32_t now = TickCount();
  // True once a second has passed since the last message: after one at 5000, an error at 5600 is
  // only logged, one at 6000 is shown.
  const bool quiet = !state.shownOnce || TicksBetween(state.lastShown, now) >= kQuietMs;
  if (ErrorTreshold == 0 && quiet) {
    ReportError(1, kErrorsRealTimeModule, error.number, error.text, counter);
    state.shownOnce = true;
    // Read anew, so time spent inside ReportError doesn't use up the quiet second.
    state.lastShown = TickCount();
    if (TheEngineSeams().gui.modifierKeyHeld()) ErrorTreshold = 1;
  } else {
    Log(kErrorsRealTimeModule, 2907, "RltmError %i !", counter);
  }
}

}  // namespace

void CountRealTimeError(int number) {
  if (number < 0 || number >= kRealTimeErrorCounterCount) return;
  std::atomic<std::uint8_t>& counter = Counters()[number];
  std::uint8_t value = counter.load(std::memory_order_relaxed);
  // Stops at 255, since wrapping to 0 would look like no error; a failed exchange reloads the
  // value and tries again.
  while (value < 255 && !counter.compare_exchange_weak(value, value + 1, std::memory_order_relaxed)) {
  }
}

std::uint8_t RealTimeErrorCount(int number) {
  if (number < 0 || number >= kRealTimeErrorCounterCount) return 0;
  return Counters()[number].load(std::memory_order_relaxed);
}

void ClearRealTimeErrors() {
  for (std::atomic<std::uint8_t>& counter : Counters()) counter.store(0, std::memory_order_relaxed);
  // A fresh engine shows its first error at once, whatever an earlier one showed.
  Report().shownOnce = false;
  Report().lastShown = 0;
}

void ShowRealTimeErrors() {
  ReportState& state = Report();
  // A call made while a message is still being shown returns here.
  if (state.running) return;
  state.running = true;
  for (int counter = 0; counter <= kRecordRingFull; ++counter) {
    // Reads and clears in one step, so an error counted just afterwards stays for the next pass;
    // five occurrences give one report.
    if (Counters()[counter].exchange(0, std::memory_order_relaxed) == 0) continue;
    ReportCounter(state, counter);
  }
  if (AudioEngineState == 48) {
    ShowMessageWithHelp("Your system is too slow");
    // The Help button leaves the Help key as the current event.
    if (AnswerKey() == kHelpKey) TheEngineSeams().gui.showDocs("Messages");
    // Keeps the next pass from repeating the message unless 48 is set again.
    AudioEngineState = 0;
  }
  state.running = false;
}

}  // namespace velto
