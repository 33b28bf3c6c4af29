#pragma once
// The central dispatcher: everything that leaves the engine is routed here
// by the kind of its destination PlayerId (MIDI player, patch, program,
// audio mixing desk, Synth Rack instrument), plus MIDI and sysex output.
#include <atomic>
#include <cstdint>

#include "model/objects/Event.h"
#include "model/objects/PlayerId.h"
#include "realtime/core/EventSource.h"
#include "realtime/player/OutputRings.h"

namespace velto {

// At most this many layers of a program sound for one key.
inline constexpr int kMaxProgramLayers = 8;

struct Program;
// The layers of a program that sound for a key: at most kMaxProgramLayers
// destinations with their keys. Layers that name no sound or another program
// (which could only recurse) are left out.
int ProgramLayers(const Program& program, int key, PlayerId* destinations, int* keys);

// Routes one event. Types 8 Tempo, 9 Track Mute and 10 Player Mute act on the
// project, the composition or the desk; every other type goes to the handler
// of the destination's kind. `data1` of a Sysex event is its SysexData's
// address; `data3` is a note-off's release velocity.
void DispatchEvent(EventSource source, PlayerId destination, std::int32_t type, std::uintptr_t data1,
                   std::uint32_t data2, std::uint32_t data3 = 0);
void DispatchUserEvent(PlayerId destination, std::int32_t type, std::uintptr_t data1, std::uint32_t data2);
// Plays an event from the GUI thread now (OwnPlayerId: the event's own player);
// a Note gets the key and velocity offsets.
void SendEventNow(const Event* event, PlayerId destination, int keyOffset, int velocityOffset);
void SendRingEvent(const RingEvent& entry, EventSource source);
// What an event carries as data 1 through the dispatcher.
std::uintptr_t EventData1(const Event& event);

void SendMidiToPlayer(PlayerId player, std::uint32_t word);
void SendMidiToPort(std::int32_t port, std::uint32_t word);
// All notes off, then reset all controllers, on every port and channel.
void ResetAllPorts();
// Ports the MIDI driver opened (set by the HARD module from the settings).
extern std::int32_t MidiOutputPortCount;
// The status byte of the last MIDI message sent (shown by the control panel).
extern std::atomic<std::uint8_t> LastMidiStatusSent;
// Raised while a MixDown runs: no MIDI leaves the ports.
extern std::atomic<std::int32_t> MidiOutputHold;
// Every controller of every port and channel cleared, then volume 127, pan
// 64 and expression 127; every program cleared.
void ResetMidiStateTables();

// Hands a sysex message to the player's port: the GUI thread posts it to the
// timer thread; returns the queue entry's remaining-length word, or null.
// From the GUI a length of 0 or less is counted up to the closing $F7 (at
// most kMaxCountedSysex bytes).
inline constexpr std::int32_t kMaxCountedSysex = 65536;
const std::atomic<std::int32_t>* TransmitSysex(EventSource source, PlayerId player, const std::uint8_t* bytes,
                                               std::int32_t length);
// GUI: sends and waits until the message has left; Esc ("Send Sysex
// aborted ...") empties every sysex queue. False when not sent completely.
bool SendSysexAndWait(PlayerId player, const std::uint8_t* bytes, std::int32_t length);

// The one to three MIDI messages of an XProgram selection (its format and
// three values in the event's four bytes) on a channel; returns the count.
int BuildXProgramMessages(std::uint32_t data, int channel, std::uint32_t words[3]);

}  // namespace velto
