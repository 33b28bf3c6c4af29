#pragma once
// MIDI input processing on the timer thread: short messages from the MIDI
// input ring are routed to their destination through the project's input
// routing, filtered by the destination MIDI player, mapped by the
// controller assignments, played through at once, recorded while recording
// and queued for the GUI. Whole sysex messages are recorded separately.
#include <atomic>
#include <cstdint>

#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"
#include "realtime/core/RealTimeEngine.h"

namespace velto {

struct Project;

// The MIDI-input hook: what happens to each record at once (PlayMidiInput
// while the engine runs, nothing after the module's init).
using MidiInputHook = void (*)(const MidiInputRecord& record);
void SetMidiInputHook(MidiInputHook hook);
void InstallMidiInputHook();  // PlayMidiInput
void RemoveMidiInputHook();
// Who receives MIDI input now: PlayMidiInput while it goes to the MIDI
// input player, none or another receiver otherwise.
MidiInputHook CurrentMidiInputHook();

// The tick, when the MIDI input ring holds messages and a project is current.
void ProcessMidiInput();
// Builds the record of one short message; false when it makes none.
bool BuildMidiInputRecord(const Project& project, std::uint32_t word, MidiInputRecord& record);
void PlayMidiInput(const MidiInputRecord& record);
// The render cycle, at the start of every slice: MIDI input addressed to
// the Keyboard Mapper is handed to it.
void PassInputToKeyMapper(SequencerPlayer& player);
// The tick, when whole sysex messages wait in the SysexMessageRing.
void RecordSysexInput();

// The status byte received last (the control panel's MIDI activity).
std::uint8_t LastReceivedStatus();
// The same, cleared for the next one to show.
std::uint8_t TakeLastReceivedStatus();

// The Tempo Controller window's setting: a controller that sets the
// project tempo (255 none), its centre and range in thousandths of a BPM.
struct TempoControllerSetting {
  std::atomic<std::int32_t> controller{255};
  std::atomic<std::int32_t> centre{132000};
  std::atomic<std::int32_t> range{48000};
};
TempoControllerSetting& TheTempoController();
// The tempo a controller value gives, kept inside the playable range.
std::int32_t TempoFromController(std::int32_t value);


}  // namespace velto
