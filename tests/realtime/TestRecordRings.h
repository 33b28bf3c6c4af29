#pragma once
// Record rings a test owns: attached with a record mode, drained as the
// engine drains them once recording stops, and left clean afterwards.
#include <array>
#include <cstdint>
#include <vector>

#include "model/objects/Event.h"
#include "realtime/recording/Recording.h"

namespace velto::test {

class TestRecordRings {
 public:
  void Attach(std::int32_t mode) {
    AttachRecordRings(gui_.data(), audio_.data());
    RecordMode.store(mode);
  }
  // Recording off, the rings empty and the recorded events freed.
  static void Release() {
    RecordMode.store(kRecordOff);
    ResetRecordRings();
    FreeRecordedEvents();
  }
  // What the rings hold, handed over as the engine does once recording stops.
  static std::vector<Event> Recorded() {
    RecordMode.store(kRecordOff);
    DrainRecordRings(EventSource::User);
    std::vector<Event> events;
    for (const Event* e = RecordedEvents(); e != nullptr; e = e->Next()) events.push_back(*e);
    return events;
  }

 private:
  std::array<Event*, kRecordRingSize + 1> gui_{};
  std::array<AudioRecord, kRecordRingSize + 1> audio_{};
};

}  // namespace velto::test
