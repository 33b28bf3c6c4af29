// Short MIDI messages from the input ports become input records.
#include "realtime/midi/MidiInput.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/Project.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/player/KeyMapPlayer.h"
#include "realtime/player/OutputRings.h"
#include "realtime/player/PlaybackProject.h"
#include "realtime/core/RealTimeSettings.h"
#include "realtime/recording/Recording.h"

namespace velto {
namespace {

// In a record's pass field this value lets the event through and 0 blocks it. In a MIDI player's
// controller map the same value has the opposite effect: it marks a controller that is blocked.
constexpr std::uint8_t kPass = 255;
// Recorded with a note in place of its second word, because the length is not known when the key
// goes down.
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFFu;

// Both fields are atomic because they are set and read through separate functions that take no
// lock.
struct InputState {
  std::atomic<MidiInputHook> hook{nullptr};
  std::atomic<std::uint8_t> lastStatus{0};
};

InputState& TheInput() {
  static InputState state;
  return state;
}

// What a destination lets through: its MIDI player's settings, or the
// default filter that passes everything unchanged.
struct InputFilter {
  int transpose = 0;
  int velocity = 0;
  const std::uint8_t* pass = nullptr;           // notes, poly pressure, program, after touch, bend
  const std::uint8_t* controllerMap = nullptr;  // null: none
  // Without a MIDI player there is no table, and each kind of message passes.
  std::uint8_t Pass(int index) const { return pass != nullptr ? pass[index] : kPass; }
};

std::uint8_t Clamp7(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 127)); }

void SetWord1(MidiInputRecord& record, std::uint8_t status, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3) {
  record.payload[0] = status;
  record.payload[1] = d1;
  record.payload[2] = d2;
  record.payload[3] = d3;
}

// Copies the four bytes through memcpy, since the payload is a byte array and need not be aligned
// for a 32-bit read. The word has the machine's own byte order, and SetPayloadWord writes it the
// same way.
std::uint32_t PayloadWord(const MidiInputRecord& record, int index) {
  std::uint32_t word;
  std::memcpy(&word, record.payload + 4 * index, sizeof word);
  return word;
}

void SetPayloadWord(MidiInputRecord& record, int index, std::uint32_t word) {
  std::memcpy(record.payload + 4 * index, &word, sizeof word);
}

// The filter of a destination; false when the message is dropped.
bool FilterOf(PlayerId destination, InputFilter& filter) {
  const std::uint32_t kind = PlayerKindOf(destination);
  if (kind == kMidiPlayerKind) {
    const MidiPlayer* player = MidiPlayerOf(destination);
    // A route to a MIDI player that cannot be found drops the message.
    if (player == nullptr) return false;
    filter = {player->transpose, player->velocity, player->pass, player->controllerMap};
    return true;
  }
  // Of the special destinations only the key map player and "no player" accept input. Other kinds
  // keep the default filter, which changes nothing.
  return kind != kSpecialKind || destination == KeyMapPlayerId || destination == NoPlayerId;
}

// Assignments come from the project file: kinds that carry no data a
// controller could give (sysex, composition switches) are not played.
bool Usable(const ControllerAssignment& assignment) {
  const int kind = assignment.eventKind;
  // The range check also protects the cast to one byte in Assign.
  return assignment.inUse != 0 && kind >= 0 && kind < kEventTypeCount && kind != kSysexEvent &&
         kind != kCompositionSwitchEvent;
}

float Scaled(const ControllerAssignment& assignment, int value) {
  // Value 0 gives the minimum and 127 the maximum; with limits 0 and 254, value 64 gives 128.
  // Limits from a project may be infinite or not a number, and the next line then returns 0.
  const float result = assignment.minimum + (assignment.maximum - assignment.minimum) * static_cast<float>(value) / 127.0f;
  return std::isfinite(result) ? result : 0.0f;
}

void Assign(const ControllerAssignment& assignment, int channel, int value, MidiInputRecord& record) {
  record.type = static_cast<std::uint8_t>(assignment.eventKind);
  record.pass = kPass;
  // A parameter event holds the parameter number in its first word and the bits of the scaled
  // float in its second, so the channel and the raw value are not kept.
  if (assignment.eventKind == kParameterEvent) {
    SetPayloadWord(record, 0, static_cast<std::uint32_t>(assignment.number));
    SetPayloadWord(record, 1, std::bit_cast<std::uint32_t>(Scaled(assignment, value)));
    return;
  }
  SetWord1(record, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(assignment.number & 0x7F),
           static_cast<std::uint8_t>(value), 0);
}

// Fills in the plain controller message first, then lets the first rule that applies change it: a
// global assignment for this channel and number, then the MIDI player's controller map, then the
// assignments of the destination's kind. The record's destination must already be set.
void BuildController(const Project& project, const InputFilter& filter, int channel, int number, int value,
                     MidiInputRecord& record) {
  record.type = kControllerEvent;
  record.pass = kPass;
  SetWord1(record, static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
           static_cast<std::uint8_t>(value), 0);
  // While a controller is being learned, the record keeps the number and value as received,
  // untouched by assignments and maps.
  if (project.controllerLearningCount >= 1) return;
  if (const ControllerAssignment& global = project.globalAssignments[channel][number]; Usable(global)) {
    Assign(global, channel, value, record);
    // A global assignment also replaces the route, so the event goes to its own destination
    // instead of the channel's.
    record.destination = global.destination;
    return;
  }
  const std::uint32_t kind = PlayerKindOf(record.destination);
  if (kind == kMidiPlayerKind && filter.controllerMap != nullptr) {
    const std::uint8_t mapped = filter.controllerMap[number];
    if (mapped == kPass) {
      // The record is still built and still reaches the GUI ring; PlayMidiInput is what stops at a
      // pass of 0.
      record.pass = 0;
    } else {
      record.payload[1] = static_cast<std::uint8_t>(mapped & 0x7F);
    }
    return;
  }
  if (kind >= kPatchKind && kind <= kSynthRackKind) {
    // The table has no row for kind 0, so kind 1 uses row 0.
    const ControllerAssignment& own = project.kindAssignments[kind - 1][number];
    if (Usable(own)) Assign(own, channel, value, record);
  }
}

// Each kind of message takes its own entry of the pass table, and only notes are transposed or
// have their velocity changed. The note number is clamped, not wrapped: note 120 transposed by 12
// becomes 127.
void BuildChannelMessage(const InputFilter& filter, int kind, int channel, int d1, int d2, MidiInputRecord& record) {
  const auto status = [&](int high) { return static_cast<std::uint8_t>(high | channel); };
  switch (kind) {
    // A note-off is stored as a note event with status 0x90 and velocity 0, and its release
    // velocity moves to the fourth byte. Later code therefore has one status to handle for both
    // ends of a note.
    case 0x80:
      record.type = kNoteEvent;
      record.pass = filter.Pass(0);
      SetWord1(record, status(0x90), Clamp7(d1 + filter.transpose), 0, static_cast<std::uint8_t>(d2));
      return;
    case 0x90:
      // A note-on stays a note-on whatever the offset: velocity 0 would end it.
      record.type = kNoteEvent;
      record.pass = filter.Pass(0);
      // An offset of -20 turns velocity 10 into 1, and an offset of 40 turns 100 into 127. A
      // received velocity of 0 means note-off and stays 0.
      SetWord1(record, status(0x90), Clamp7(d1 + filter.transpose),
               d2 == 0 ? 0 : static_cast<std::uint8_t>(std::clamp(d2 + filter.velocity, 1, 127)), 0);
      return;
    case 0xA0:
      record.type = kPolyPressureEvent;
      record.pass = filter.Pass(1);
      SetWord1(record, status(0xA0), static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), 0);
      return;
    case 0xC0:
      record.type = kProgramChangeEvent;
      record.pass = filter.Pass(2);
      SetWord1(record, status(0xC0), static_cast<std::uint8_t>(d1), 0, 0);
      return;
    case 0xD0:
      record.type = kAfterTouchEvent;
      record.pass = filter.Pass(3);
      SetWord1(record, status(0xD0), static_cast<std::uint8_t>(d1), 0, 0);
      return;
    default:  // 0xE0
      record.type = kPitchBendEvent;
      record.pass = filter.Pass(4);
      SetWord1(record, status(0xE0), static_cast<std::uint8_t>(d1), static_cast<std::uint8_t>(d2), 0);
      return;
  }
}

void QueueForGui(const MidiInputRecord& record) {
  // A full ring keeps the records the GUI has not read (see FixedRing).
  GuiMidiRing().Push(record);
}

// Recorded events are stamped with the player's last published tick, not with the time the message
// arrived at the port.
Ticks RecordTime() { return PublishedPlayerPositions().tickCounter; }

}  // namespace

// The release store pairs with the acquire loads, so whatever was prepared before the hook was set
// is visible to the thread that calls it.
void SetMidiInputHook(MidiInputHook hook) { TheInput().hook.store(hook, std::memory_order_release); }
void InstallMidiInputHook() { SetMidiInputHook(PlayMidiInput); }
void RemoveMidiInputHook() { SetMidiInputHook(nullptr); }
MidiInputHook CurrentMidiInputHook() { return TheInput().hook.load(std::memory_order_acquire); }
std::uint8_t LastReceivedStatus() { return TheInput().lastStatus.load(std::memory_order_relaxed); }
// Reads and clears in one step, so a status is handed out once and one that arrives in between is
// not lost.
std::uint8_t TakeLastReceivedStatus() { return TheInput().lastStatus.exchange(0, std::memory_order_relaxed); }

// Turns one short message into a record: route by channel, filter by destination, then build by
// kind. Returns false for system messages, for words without a status byte and for destinations
// that accept no input; the last received status is then left as it was.
bool BuildMidiInputRecord(const Project& project, std::uint32_t word, MidiInputRecord& record) {
  const std::uint8_t status = MidiWordByte(word, 0);
  if (status < 0x80 || status >= 0xF0) return false;
  const int channel = status & 0x0F;
  // The routing dialog stores whole routes while the timer thread reads them.
  PlayerId destination = std::atomic_ref<PlayerId>(const_cast<PlayerId&>(project.midiInputRouting[channel]))
                             .load(std::memory_order_relaxed);
  // A channel may be routed to the project's general input player, which is looked up here for
  // each message, so changing that player redirects all such channels at once.
  if (destination == MidiInputPlayerId) destination = project.midiInputPlayer;
  InputFilter filter;
  if (!FilterOf(destination, filter)) return false;
  record.destination = destination;
  const int kind = status & 0xF0;
  // Masked to 0..127, because the controller tables are indexed with this value without another
  // check.
  const int d1 = MidiWordByte(word, 1) & 0x7F;
  const int d2 = MidiWordByte(word, 2) & 0x7F;
  if (kind == 0xB0) {
    BuildController(project, filter, channel, d1, d2, record);
  } else {
    BuildChannelMessage(filter, kind, channel, d1, d2, record);
  }
  // A note-off is reported as a note-on of the same channel: 0x83 is stored as 0x93. Messages
  // blocked by a pass of 0 are reported too.
  TheInput().lastStatus.store(static_cast<std::uint8_t>(kind == 0x80 ? 0x90 | channel : status),
                              std::memory_order_relaxed);
  return true;
}

void ProcessMidiInput() {
  FixedRing<MidiInputEntry>& ring = MidiInputRing();
  const Project* project = CurrentProject();
  if (MidiInputBlockCount.load() >= 1 || project == nullptr) {
    // Input that arrives while it is blocked or while there is no project is thrown away, so it
    // does not play late when the block ends.
    ring.Clear();
    return;
  }
  MidiInputEntry entry{};
  while (ring.Pop(entry)) {
    MidiInputRecord record{};
    record.time = entry.time;
    if (!BuildMidiInputRecord(*project, entry.word, record)) continue;
    // The hook is loaded anew for each message, so installing or removing one takes effect within
    // a running batch.
    if (const MidiInputHook hook = TheInput().hook.load(std::memory_order_acquire)) hook(record);
    // The GUI gets the record whether or not a hook is installed and whatever its pass value.
    QueueForGui(record);
  }
}

std::int32_t TempoFromController(std::int32_t value) {
  const TempoControllerSetting& setting = TheTempoController();
  const std::int64_t range = setting.range.load(std::memory_order_relaxed);
  // Value 0 gives centre - range and 127 gives centre + range. With a centre of 120000 and a range
  // of 20000, value 64 gives 100000 + 2560000 / 127 = 120157. The range is 64 bits wide, so the
  // product cannot overflow before the clamp.
  const std::int64_t tempo = setting.centre.load(std::memory_order_relaxed) - range + value * range * 2 / 127;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(tempo, kMinTempo, kMaxTempo));
}

// Plays one record and records it if recording is on. The tempo controller is tested first and
// goes to no player; other events go to their destination.
void PlayMidiInput(const MidiInputRecord& record) {
  if (record.pass == 0) return;
  const std::uint32_t word1 = PayloadWord(record, 0);
  const std::uint32_t word2 = PayloadWord(record, 1);
  const auto type = static_cast<std::int8_t>(record.type);
  // The number compared is the one left after the controller map. With the setting at 255 nothing
  // matches, since controller numbers end at 127.
  if (type == kControllerEvent && record.payload[1] == TheTempoController().controller.load(std::memory_order_relaxed)) {
    const std::int32_t tempo = TempoFromController(record.payload[2]);
    SetProjectTempo(tempo);
    // The tempo itself is recorded, already scaled and clamped, so playback does not depend on the
    // controller's later settings.
    if (IsRecording()) RecordEvent(EventSource::Timer, kTempoEvent, 0, RecordTime(), static_cast<std::uint32_t>(tempo), 0);
    return;
  }
  // Events for a MIDI player are dispatched at once, and those for other destinations are written
  // to the timer's output rings.
  if (PlayerKindOf(record.destination) == kMidiPlayerKind) {
    DispatchEvent(EventSource::Timer, record.destination, type, word1, word2, record.payload[3]);
  } else {
    WriteOutputRing(TimerClockRings(), 0, record.destination, type, word1, word2, record.payload[3]);
  }
  // What is played into the key map player is left out of the recording here.
  if (IsRecording() && record.destination != KeyMapPlayerId) {
    RecordEvent(EventSource::Timer, type, record.destination, RecordTime(), word1,
                type == kNoteEvent ? kUnknownLength : word2);
  }
}

void PassInputToKeyMapper(SequencerPlayer& player) {
  // Inside the player's gate, so a key never meets its sequence half
  // changed or freed by the GUI; while the GUI holds the player the input
  // waits in the ring for the next slice.
  const GatePass pass{player.gate};
  // The pass may be refused; nothing has been taken from the ring at this point.
  if (!pass) return;
  player.unitsDone = 0;  // what a key sends at once lies at the slice's start
  FixedRing<RingEvent>& ring = TimerClockRings().Ring(OutputRingKind::Extra);
  // Taken one by one rather than visited and then cleared, so a record the
  // timer writes meanwhile waits for the next slice instead of being lost.
  RingEvent entry{};
  while (ring.Pop(entry)) {
    // Records for other destinations in this ring are taken out and dropped.
    if (entry.destination != KeyMapPlayerId) continue;
    KeyboardMapperMidiInput(player.source, entry.destination, entry.type, static_cast<std::uint32_t>(entry.data1), entry.data2);
  }
}

void RecordSysexInput() {
  FixedRing<std::uint8_t*>& ring = SysexMessageRing();
  std::uint8_t* message = nullptr;
  // Empties the ring even when nothing is being recorded, so old messages do not turn up in a
  // later recording.
  while (ring.Pop(message)) {
    // Marks system exclusive as received before the recording test, so it is reported in either
    // case.
    TheInput().lastStatus.store(0xF0, std::memory_order_relaxed);
    if (!IsRecording() || RecordSysexPort < 0 || message == nullptr) continue;
    // The first byte of a message is handed over separately, and the data begins at the second.
    RecordSysexEvent(MidiInputPlayer(false), RecordTime(), message + 1, message[0]);
  }
}

// One setting shared by the windows that change it and the input code that reads it. Its fields
// are atomics, so neither side needs a lock.
TempoControllerSetting& TheTempoController() {
  static TempoControllerSetting setting;
  return setting;
}

}  // namespace velto
