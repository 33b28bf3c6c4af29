#include "realtime/mix/PeakMeter.h"

#include <algorithm>

#include "kernel/base/OsClock.h"

namespace velto {

std::atomic<bool> MixdownRunning{false};

namespace {

constexpr std::uint32_t kSlotMs = 50;
// The shown value falls by this much per millisecond (1.0 in 500 ms).
constexpr float kFallPerMs = 0.002f;

std::int32_t SlotAt(std::uint32_t time) { return static_cast<std::int32_t>((time / kSlotMs) % kPeakMeterSlots); }
std::int32_t NextSlot(std::int32_t slot) { return (slot + 1) % kPeakMeterSlots; }

std::atomic<float>& Peak(PeakMeter& meter, std::int32_t slot, int side) {
  return meter.peaks[static_cast<std::size_t>(2 * slot + side)];
}

void RaisePeak(std::atomic<float>& peak, float value) {
  const float limited = std::min(value, kPeakMeterMaximum);
  if (limited > peak.load(std::memory_order_relaxed)) peak.store(limited, std::memory_order_relaxed);
}

// Takes the slot's value; `clear` leaves 0 behind.
float TakePeak(std::atomic<float>& peak, bool clear) {
  return clear ? peak.exchange(0.0f, std::memory_order_relaxed) : peak.load(std::memory_order_relaxed);
}

float Shown(float shown, float maximum, float fall) { return std::max(shown - fall, maximum); }

// Nothing put within the second before `moment`: whatever the slots hold
// was played longer ago than the ring reaches.
bool SlotsStale(const PeakMeter& meter, std::uint32_t moment) {
  if (!meter.everPut.load(std::memory_order_relaxed)) return true;
  const std::uint32_t put = meter.lastPutTime.load(std::memory_order_relaxed);
  const std::uint32_t age = TicksBetween(put, moment);
  // A put a little after the moment (the read's delay) is fresh, not 49 days old.
  return age >= kSlotMs * kPeakMeterSlots && age < 0x80000000u;
}

}  // namespace

void InitPeakMeter(PeakMeter& meter) {
  for (std::atomic<float>& peak : meter.peaks) peak.store(0.0f, std::memory_order_relaxed);
  meter.writeSlot.store(0, std::memory_order_relaxed);
  meter.lastPutTime.store(0, std::memory_order_relaxed);
  meter.everPut.store(false, std::memory_order_relaxed);
  meter.readSlot = 0;
  meter.shownLeft = 0.0f;
  meter.shownRight = 0.0f;
  meter.lastReadTime = 0;
  meter.everRead = false;
}

void PutPeakMeter(PeakMeter& meter, float left, float right) { PutPeakMeterAt(meter, left, right, TickCount()); }

void PutPeakMeterAt(PeakMeter& meter, float left, float right, std::uint32_t now) {
  const std::int32_t target = SlotAt(now);
  std::int32_t write = meter.writeSlot.load(std::memory_order_relaxed);
  while (write != target) {
    write = NextSlot(write);
    Peak(meter, write, 0).store(0.0f, std::memory_order_relaxed);
    Peak(meter, write, 1).store(0.0f, std::memory_order_relaxed);
  }
  meter.writeSlot.store(write, std::memory_order_relaxed);
  meter.lastPutTime.store(now, std::memory_order_relaxed);
  meter.everPut.store(true, std::memory_order_relaxed);
  RaisePeak(Peak(meter, target, 0), left);
  RaisePeak(Peak(meter, target, 1), right);
}

void ReadPeakMeter(PeakMeter& meter, float& left, float& right, std::int32_t delayMs) {
  const std::uint32_t now = TickCount();
  const std::int32_t current = SlotAt(now - static_cast<std::uint32_t>(delayMs));
  // The first read takes the whole second the slots hold, from the oldest
  // (the one after the present's) on: peaks put just before a second's
  // turn lie in the slots behind slot 0.
  const std::int32_t first = meter.everRead ? meter.readSlot : NextSlot(SlotAt(now));
  const bool stale = SlotsStale(meter, now - static_cast<std::uint32_t>(delayMs));
  float maxLeft = 0.0f;
  float maxRight = 0.0f;
  for (std::int32_t slot = first;; slot = NextSlot(slot)) {
    const bool passed = slot != current;
    const float peakLeft = TakePeak(Peak(meter, slot, 0), passed);
    const float peakRight = TakePeak(Peak(meter, slot, 1), passed);
    if (!stale) maxLeft = std::max(maxLeft, peakLeft), maxRight = std::max(maxRight, peakRight);
    if (!passed) break;
  }
  meter.readSlot = current;
  if (!meter.everRead) {
    meter.shownLeft = maxLeft;
    meter.shownRight = maxRight;
  } else {
    const float fall = static_cast<float>(TicksBetween(meter.lastReadTime, now)) * kFallPerMs;
    meter.shownLeft = Shown(meter.shownLeft, maxLeft, fall);
    meter.shownRight = Shown(meter.shownRight, maxRight, fall);
  }
  meter.everRead = true;
  meter.lastReadTime = now;
  left = std::max(meter.shownLeft, 0.0f);
  right = std::max(meter.shownRight, 0.0f);
}

MixerStripMeterSet& MixerStripMeters() {
  static MixerStripMeterSet meters;
  return meters;
}

std::array<PeakMeter, 5>& SynthRackMeters() {
  static std::array<PeakMeter, 5> meters;
  return meters;
}

PeakMeter& InputPeakMeter() {
  static PeakMeter meter;
  return meter;
}

void ClearPeakMeters() {
  for (PeakMeter& meter : MixerStripMeters().meters) InitPeakMeter(meter);
  for (PeakMeter& meter : SynthRackMeters()) InitPeakMeter(meter);
  InitPeakMeter(InputPeakMeter());
}

}  // namespace velto
