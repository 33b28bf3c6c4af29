#pragma once
// Peak meters: one second of 50 ms slots that the render feeds and a
// window reads with a delay (the output latency), so a meter shows what is
// heard. The render writes the slots while the GUI reads and clears them:
// every shared field is a relaxed atomic, and a value lost between the two
// only makes one slot show a little less.
#include <array>
#include <atomic>
#include <cstdint>

namespace velto {

inline constexpr int kPeakMeterSlots = 20;
inline constexpr float kPeakMeterMaximum = 4.0f;

struct PeakMeter {
  std::array<std::atomic<float>, 2 * kPeakMeterSlots> peaks{};  // left, right per slot
  std::atomic<std::int32_t> writeSlot{0};                         // render thread
  std::atomic<std::uint32_t> lastPutTime{0};                      // render thread
  std::atomic<bool> everPut{false};                               // render thread
  std::int32_t readSlot = 0;                                      // reading thread from here on
  float shownLeft = 0.0f;
  float shownRight = 0.0f;
  std::uint32_t lastReadTime = 0;
  bool everRead = false;
};

// Everything 0.
void InitPeakMeter(PeakMeter& meter);
// Feeds the slot of the present tick count.
void PutPeakMeter(PeakMeter& meter, float left, float right);
void PutPeakMeterAt(PeakMeter& meter, float left, float right, std::uint32_t now);
// The shown values `delayMs` behind the present: the largest peaks since the
// last read (the first read: of the whole second the slots hold), falling by
// 1.0 per 500 ms at most. Slots last fed more than a second before the read
// moment are stale (the ring only knows the time modulo a second) and read 0.
void ReadPeakMeter(PeakMeter& meter, float& left, float& right, std::int32_t delayMs);

// The mixing desk's eight strip meters and the section they show; the
// Synth Rack's five slot meters; the input meter of the capture device.
struct MixerStripMeterSet {
  std::array<PeakMeter, 8> meters{};
  std::atomic<std::int32_t> section{0};
};
MixerStripMeterSet& MixerStripMeters();
std::array<PeakMeter, 5>& SynthRackMeters();
PeakMeter& InputPeakMeter();
// Every meter above 0 again: an engine that starts or ends leaves no peak
// of what it played before for a window to show.
void ClearPeakMeters();
// Raised while a MixDown renders: the meters are not fed.
extern std::atomic<bool> MixdownRunning;

}  // namespace velto
