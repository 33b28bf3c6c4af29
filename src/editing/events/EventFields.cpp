/*
 * Translates between an event's packed words and the separate fields that an edit works on.
 * Loading unpacks each reading of the data and length words whatever the type, setup ties one
 * column's value field to the member that fits the type, and storing writes back only what that
 * type uses. Value fields keep pointers into the EventFields, so it must stay in place until the
 * dialog has ended. Load and store need the same offset for the position to come back unchanged.
 */
#include "editing/events/EventFields.h"

#include <algorithm>
#include <cstring>

#include "controls/updaters/Updater.h"
#include "editing/events/EventColumns.h"
#include "model/objects/Event.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

constexpr std::uint32_t kEventPlayers =
    kListMidiPlayers | kListPatches | kListPrograms | kListMixingDesk | kListSynthRack | kListKeyMapPlayer;

bool IsMidiEventType(std::int32_t type) { return type >= kNoteEvent && type <= kPitchBendEvent; }

// The mask keeps the result within 0 to 127, so it is never negative as a signed byte: 0xC5 gives
// 0x45, or 69.
std::int8_t ByteOf(std::uint32_t word, int index) { return static_cast<std::int8_t>(MidiWordByte(word, index) & 0x7F); }

bool SetupValue1(EventFields& f, Updater& field) {
  switch (f.type) {
    case kNoteEvent: InitMidiData1Field(field, "", &f.data1, 'K'); return true;
    case kPolyPressureEvent:
    case kProgramChangeEvent:
    case kAfterTouchEvent:
    case kPitchBendEvent: InitMidiData1Field(field, "", &f.data1, '*'); return true;
    case kControllerEvent: InitControllerField(field, f.controller, "", &f.data1, 'C', &f.player); return true;
    case kXProgramEvent: InitProgramField(field, "", &f.program, f.player); return true;
    case kTempoEvent: InitTempoField(field, "", &f.tempo); return true;
    case kTrackMuteEvent: InitByteFieldFromOne(field, "", &f.data1, 0, 127); return true;
    case kParameterEvent: InitSynthParameterField(field, "", &f.parameter, kParameterRequired, &f.player); return true;
    default: return false;
  }
}

bool SetupValue2(EventFields& f, Updater& field) {
  if (IsMidiEventType(f.type)) {
    InitMidiData2Field(field, "", &f.data2);
    return true;
  }
  switch (f.type) {
    case kTrackMuteEvent:
    case kPlayerMuteEvent: InitByteSwitchField(field, "", &f.data2); return true;
    case kParameterEvent: InitFloatField(field, "", &f.value, 0.0f, 1.0f, 3); return true;
    default: return false;
  }
}

}  // namespace

EventFields LoadEventFields(const Event& event, Ticks offset) {
  EventFields f;
  f.type = event.type;
  f.position = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{event.position} + offset, kEndless));
  f.player = event.player;
  // Mute events keep their two values in bytes 0 and 1, the others in bytes 1 and 2.
  // StoreEventFields must use the same places.
  const int firstByte = event.type == kTrackMuteEvent || event.type == kPlayerMuteEvent ? 0 : 1;
  f.data1 = ByteOf(event.data, firstByte);
  f.data2 = ByteOf(event.data, firstByte + 1);
  f.tempo = static_cast<std::int32_t>(event.data);
  // Compared as unsigned, so a length too large for a signed number is capped and does not turn
  // negative.
  f.length = static_cast<std::int32_t>(std::min<std::uint32_t>(event.length, kEndless));
  f.parameter = static_cast<std::int32_t>(event.data);
  // For a parameter event the length word holds the bits of a float. For other types this value
  // means nothing and is not stored.
  std::memcpy(&f.value, &event.length, sizeof f.value);
  std::memcpy(&f.program.program, &event.data, sizeof f.program.program);
  return f;
}

void StoreEventFields(const EventFields& f, Ticks offset, Event& event) {
  event.position = static_cast<Ticks>(std::max<std::int64_t>(std::int64_t{f.position} - offset, 0));
  // Types without a player keep whatever that member holds.
  if (EventHasPlayer(&event)) event.player = f.player;
  const auto byte = [](std::int8_t value) { return static_cast<std::uint8_t>(std::clamp<int>(value, 0, 127)); };
  if (IsMidiEventType(event.type)) {
    SetMidiWordByte(event.data, 1, byte(f.data1));
    SetMidiWordByte(event.data, 2, byte(f.data2));
    if (event.type == kNoteEvent) event.length = static_cast<std::uint32_t>(std::max(f.length, 0));
    return;
  }
  switch (event.type) {
    case kXProgramEvent: std::memcpy(&event.data, &f.program.program, sizeof f.program.program); return;
    case kTempoEvent: event.data = static_cast<std::uint32_t>(f.tempo); return;
    case kTrackMuteEvent:
      SetMidiWordByte(event.data, 0, byte(f.data1));
      // Any nonzero switch value is stored as 1.
      SetMidiWordByte(event.data, 1, f.data2 != 0 ? 1 : 0);
      return;
    // Byte 0 is left as it was, since no column edits it for this type.
    case kPlayerMuteEvent: SetMidiWordByte(event.data, 1, f.data2 != 0 ? 1 : 0); return;
    case kParameterEvent: {
      event.data = static_cast<std::uint32_t>(f.parameter);
      const float value = std::clamp(f.value, 0.0f, 1.0f);
      std::memcpy(&event.length, &value, sizeof value);
      return;
    }
    default: return;
  }
}

bool SetupEventField(EventFields& f, std::int32_t column, Updater& field) {
  ResetUpdater(field);
  switch (InfoColumnCode(column)) {
    case kPositionColumn: InitPositionField(field, "", &f.position, kSongPosition); return true;
    case kPlayerColumn: {
      // EventHasPlayer needs an event, so an empty one with just the type set stands in for it.
      Event probe{};
      probe.type = f.type;
      if (!EventHasPlayer(&probe)) return false;
      InitSoundField(field, "", &f.player, kEventPlayers, kPartPlayerContext);
      return true;
    }
    case kValue1Column: return SetupValue1(f, field);
    case kValue2Column: return SetupValue2(f, field);
    case kLengthColumn:
      // Only notes have an editable length; in a parameter event the same word holds the value.
      if (f.type != kNoteEvent) return false;
      InitPositionField(field, "", &f.length, kTriggerLength);
      return true;
    default: return false;
  }
}

}  // namespace velto
