#pragma once
// A second JACK client for the whole-program tests, listening at the port of
// the program's MIDI player 0, on a JACK server of the test's own; and the
// note-ons it heard, in order.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/objects/Event.h"
#include "platform/midi/MidiPorts.h"
#include "realtime/JackServer.h"
#include "realtime/MidiFake.h"
#include "realtime/midi/MidiDriver.h"

namespace velto::test {

// A JACK server with its dummy back-end and a second client whose input
// port (the program's output device ":MIDI In 8") `heard` is called for;
// Problem() is empty once all is set up.
class MidiListener {
 public:
  static constexpr int kSlot = 7;

  explicit MidiListener(platform::MidiInputCallback heard) {
    if (!jack_.Up()) {
      problem_ = "no JACK server: " + jack_.Log();
      return;
    }
    platform::MidiSystem& host = platform::HostMidiSystem();
    if (host.OpenInput(kSlot, platform::kMidiUnconnectedDevice, heard, nullptr, false) != platform::kMidiOk) {
      problem_ = "the listening client did not open";
      return;
    }
    open_ = true;
    if (host.StartInput(kSlot) != platform::kMidiOk) {
      problem_ = "the listening client did not start";
      return;
    }
    device_ = FindDevice(ListMidiOutputs, ":MIDI In 8");
    if (device_ < 0) problem_ = "the program lists no output device of the listening client";
  }
  ~MidiListener() {
    if (open_) platform::HostMidiSystem().CloseInput(kSlot);
  }
  MidiListener(const MidiListener&) = delete;
  MidiListener& operator=(const MidiListener&) = delete;

  const std::string& Problem() const { return problem_; }
  // The settings that give MIDI player 0 the listener's port.
  std::string Settings() const { return "MidiOutDevice1=" + std::to_string(device_) + "\r\n"; }

 private:
  JackServer jack_;
  std::string problem_;
  std::int32_t device_ = -1;
  bool open_ = false;
};

// A note-on as heard: its key and velocity.
struct HeardNote {
  std::int32_t key;
  std::int32_t velocity;
  auto operator<=>(const HeardNote&) const = default;
};
inline void PrintTo(const HeardNote& note, std::ostream* out) {
  *out << "key " << note.key << " velocity " << note.velocity;
}

// The note-ons the listener heard, in order (written on JACK's thread, the
// only writer; those past its room are dropped).
class NotesHeard {
 public:
  static NotesHeard& Now() {
    static NotesHeard heard;
    return heard;
  }
  static void Listen(void*, platform::MidiInputEvent what, std::uint32_t word, platform::MidiLongBuffer*) {
    if (what != platform::MidiInputEvent::Short || (MidiWordByte(word, 0) & 0xF0) != 0x90) return;
    if (MidiWordByte(word, 2) == 0) return;  // a note-off
    Now().Add(word & 0xFFFF00);
  }
  int Count() const { return count_.load(std::memory_order_acquire); }
  // Those heard after the first `mark`.
  std::vector<HeardNote> After(int mark) const {
    std::vector<HeardNote> notes;
    for (int i = mark; i < Count(); ++i) {
      const std::uint32_t word = words_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
      notes.push_back({MidiWordByte(word, 1), MidiWordByte(word, 2)});
    }
    return notes;
  }

 private:
  void Add(std::uint32_t word) {
    const int at = count_.load(std::memory_order_relaxed);
    if (at >= static_cast<int>(words_.size())) return;
    words_[static_cast<std::size_t>(at)].store(word, std::memory_order_relaxed);
    count_.store(at + 1, std::memory_order_release);
  }
  std::array<std::atomic<std::uint32_t>, 1024> words_{};
  std::atomic<int> count_{0};
};

}  // namespace velto::test
