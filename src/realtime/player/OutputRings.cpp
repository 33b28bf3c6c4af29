/*
 * Holds the queues for outgoing events and position stamps, and sorts each event into the ring for
 * its destination's kind. WriteOutputRing gets the ring from RingKindOf and pushes the event into
 * the set its caller chose, audio or timer. All rings live in one static object, built on first
 * use.
 */
#include "realtime/player/OutputRings.h"

#include "realtime/core/RealTimeErrors.h"

namespace velto {
namespace {

struct Rings {
  OutputRingSet audio;
  OutputRingSet timer;
  FixedRing<RingEvent> scheduled;
  FixedRing<PositionStamp> positions;
};

Rings& TheRings() {
  static Rings rings;
  return rings;
}

}  // namespace

bool RingKindOf(PlayerId destination, OutputRingKind& kind) {
  // The top byte picks the ring: 0x02000005 gives ring 2 and 0xFF gives Extra. Kinds 5 to 0xFE
  // have none, so their events are dropped.
  const std::uint32_t playerKind = destination >> 24;
  if (playerKind == 0xFF) {
    kind = OutputRingKind::Extra;
    return true;
  }
  if (playerKind > 4) return false;
  kind = static_cast<OutputRingKind>(playerKind);
  return true;
}

void WriteOutputRing(OutputRingSet& set, std::int32_t time, PlayerId destination, std::int32_t type,
                     std::uintptr_t data1, std::uint32_t data2, std::uint32_t data3) {
  OutputRingKind kind{};
  if (!RingKindOf(destination, kind)) return;
  // A full ring loses the event and counts an error; the writer does not retry.
  if (!set.Ring(kind).Push(RingEvent{time, destination, type, data2, data1, data3})) {
    CountRealTimeError(kOutputRingFull);
  }
}

void ResetOutputRings(OutputRingSet& set, FourCC code) {
  static constexpr FourCC kSingle[kOutputRingCount] = {kRingsMidi,   kRingsPatch,      kRingsProgram,
                                                       kRingsMixer,  kRingsInstrument, kRingsExtra};
  for (int i = 0; i < kOutputRingCount; ++i) {
    // kRingsAudio clears every ring except the first, the MIDI one.
    const bool named = code == kRingsAll || code == kSingle[i] || (code == kRingsAudio && i != 0);
    if (named) set.rings[i].Clear();
  }
}

OutputRingSet& AudioClockRings() { return TheRings().audio; }
OutputRingSet& TimerClockRings() { return TheRings().timer; }
FixedRing<RingEvent>& ScheduledEventRing() { return TheRings().scheduled; }
FixedRing<PositionStamp>& PositionStampRing() { return TheRings().positions; }

}  // namespace velto
