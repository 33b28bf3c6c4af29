#pragma once
// Operations on MIDI words (status, data 1, data 2 and a spare byte in MIDI
// stream order in memory), the tables of the last controller values and
// programs sent per output port, and the time helpers of the sequencer.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "model/base/MusicalTime.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Part;
struct Sequence;

std::uint32_t PackMidiWord(std::uint32_t status, std::uint32_t data1, std::uint32_t data2, std::uint32_t extra);
// Types 0..5 write status, value 1, value 2 and 0; type 9 writes the two
// values into the first two bytes; other types report BASX 4012 and leave it.
void MakeMidiWord(std::uint32_t* word, int type, int value1, int value2);
void SetMidiChannel(std::uint32_t* word, int channel);
std::uint32_t NoteOffWord(std::uint32_t word);
// Whether the words name the same note (note-on and note-off match).
bool IsSameNote(std::uint32_t a, std::uint32_t b, bool withChannel);
// ANDs with a mask written big-endian in stream order (0xF0FF0000 keeps the
// message kind and data byte 1).
std::uint32_t MaskMidiWord(std::uint32_t word, std::uint32_t mask);
// Key + key offset and velocity + velocity offset, each kept in 0..127; a
// velocity above 0 stays above 0.
std::uint32_t ApplyKeyVelocityOffsets(std::uint32_t word, int keyOffset, int velocityOffset);

inline constexpr int kOutputPortCount = 8;
// The state tables; ports outside 0..7 read 0 and write nothing. Single
// bytes, written by the sending thread and read by the GUI.
int LastControllerValue(int port, int channel, int controller);
void SetLastControllerValue(int port, int channel, int controller, int value);
int LastProgram(int port, int channel);
void SetLastProgram(int port, int channel, int program);
void ClearMidiStateTables();

Ticks NextBeat(Ticks position);
// Snap modes.
enum SnapMode : int { kSnapNearest = 0, kSnapAtOrBefore = 1, kSnapBefore = 2, kSnapAtOrAfter = 3, kSnapAfter = 4 };
void SnapToGrid(Ticks* position, const Sequence* grid, int mode);

// Writes a copy of an event into the part's sequence at a position from the
// sequence's start (updating one that matches); Failed when the user
// cancelled or memory ran out.
Outcome WriteEventToPart(const Event* event, Ticks position, Part* part);

std::int32_t MeasureProcessorSpeed();

}  // namespace velto
