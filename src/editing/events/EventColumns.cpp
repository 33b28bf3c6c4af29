/*
 * Produces the text shown in each column of an event list. EventFieldText resolves the column,
 * works out which player applies and hands over to a value function that switches on the event
 * type. The player matters because zone, controller, program and parameter names all depend on it.
 * Columns can be named by index or by code, and InfoColumnCode brings both to a code.
 */
#include "editing/events/EventColumns.h"

#include <cstring>

#include "controls/updaters/Updater.h"
#include "editing/session/EditSession.h"
#include "editing/events/MidiValueTexts.h"
#include "editing/events/SysexChecks.h"
#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/text/Text.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Program.h"
#include "model/objects/Sequence.h"
#include "model/objects/XProgramList.h"
#include "shell/fields/ControllerNames.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

// The order here is the column index, so InfoColumnIndex and any index passed in depend on it.
constexpr char kColumnCodes[kInfoColumnCount] = {kPositionColumn, kTypeColumn,   kPlayerColumn,
                                                 kValue1Column,   kValue2Column, kLengthColumn};

std::uint8_t DataByte(const Event& event, int index) { return MidiWordByte(event.data, index); }

void PutNumber(std::int32_t value, char* text) {
  IntToText16(value, text);
  // Cuts the text to six characters; the buffer needs room for at least seven bytes, however short
  // the number is.
  text[6] = '\0';
}

const char* OnOffText(const Event& event) { return DataByte(event, 1) != 0 ? "ON " : "OFF"; }

float ParameterValue(const Event& event) {
  float value;
  // Copying the bytes reads the float stored in the integer field without breaking the aliasing
  // rules.
  std::memcpy(&value, &event.length, sizeof value);
  return value;
}

std::int16_t XProgramNumber(const Event& event) {
  std::int16_t program;
  // Takes the first two bytes of the data word as they lie in memory, as a signed number.
  std::memcpy(&program, &event.data, sizeof program);
  return program;
}

// The zone's label when the player is a program of one zone per key.
bool ZoneName(PlayerId player, std::int32_t key, char* text) {
  const Program* program = ProgramOf(player);
  // Only a program with exactly 128 zones has one for each key. On false the text is untouched and
  // the caller writes the note name instead.
  if (program == nullptr || program->zoneCount != 128) return false;
  StrCopy(program->zones[key & 0x7F].label, text, kZoneLabelSize - 1);
  return true;
}

void SysexText(const Event& event, char* text) {
  const SysexData* data = event.sysex;
  if (data == nullptr || data->byteCount <= 0) return StrCopy("No Sysex Data", text, 255);
  // The count is known to be positive here, so reading the first byte is valid.
  const SysexBytes bytes(data->Bytes(), static_cast<std::size_t>(data->byteCount));
  if (bytes[0] != kSysexStart) return StrCopy("Invalid Sysex", text, 255);
  // A message of the start byte alone has no manufacturer.
  if (bytes.size() < 2) return StrCopy("Invalid Sysex", text, 255);
  StrCopy(ManufacturerName(bytes[1]), text, 255);
}

void Value1Text(const Event& event, PlayerId player, char* text) {
  switch (event.type) {
    case kNoteEvent:
      if (!ZoneName(player, DataByte(event, 1), text)) NoteName(DataByte(event, 1), text);
      return;
    case kPolyPressureEvent:
    case kProgramChangeEvent:
    case kAfterTouchEvent:
    case kPitchBendEvent: return PutNumber(DataByte(event, 1), text);
    case kControllerEvent: ControllerName(player, DataByte(event, 1), text); return;
    case kXProgramEvent: return XProgramName(XProgramNumber(event), player, text);
    case kSysexEvent: return SysexText(event, text);
    case kTempoEvent: {
      // The converter takes a pointer, so it gets a local copy and the event stays out of its
      // reach.
      auto tempo = static_cast<std::int32_t>(event.data);
      return ConvertTempoText(text, kValueToText, &tempo);
    }
    // Tracks are stored from 0 and shown from 1.
    case kTrackMuteEvent: return PutNumber(DataByte(event, 0) + 1, text);
    case kParameterEvent: SynthParameterName(player, static_cast<std::int32_t>(event.data), text); return;
    default: return;
  }
}

void Value2Text(const Event& event, PlayerId player, char* text) {
  switch (event.type) {
    case kNoteEvent:
    case kPolyPressureEvent:
    case kControllerEvent:
    case kPitchBendEvent: return PutNumber(DataByte(event, 2), text);
    case kTrackMuteEvent:
    case kPlayerMuteEvent: return StrCopy(OnOffText(event), text, 255);
    case kParameterEvent:
      FormatSynthParameterValue(player, static_cast<std::int32_t>(event.data), ParameterValue(event), text);
      return;
    default: return;
  }
}

}  // namespace

char InfoColumnCode(std::int32_t column) {
  // Indexes are tried first, so a code is only found by the loop if its value lies outside the
  // index range.
  if (column >= 0 && column < kInfoColumnCount) return kColumnCodes[column];
  for (const char code : kColumnCodes) {
    if (code == column) return code;
  }
  return 0;
}

std::int32_t InfoColumnIndex(std::int32_t column) {
  // Going through the code lets an index or a code end at the same index; an unknown column gives
  // code 0 and so -1.
  const char code = InfoColumnCode(column);
  for (std::int32_t i = 0; i < kInfoColumnCount; ++i) {
    if (code != 0 && kColumnCodes[i] == code) return i;
  }
  return -1;
}

PlayerId ColumnPlayer(const Part* part, const Event* event) {
  if (part != nullptr) {
    const PlayerId partPlayer = PartPlayer(part);
    // The part's player overrides the event's own, unless the part is set to let each event keep
    // its player.
    if (partPlayer != OwnPlayerId) return partPlayer;
  }
  return event != nullptr ? event->player : NoPlayerId;
}

void EventFieldText(const Part* part, const Event* event, std::int32_t column, char* text) {
  // Cleared first, so columns that do not apply to an event type come out empty.
  text[0] = '\0';
  if (event == nullptr) return;
  const PlayerId player = ColumnPlayer(part, event);
  switch (InfoColumnCode(column)) {
    case kPositionColumn: {
      // Event positions count from the part's start: an event at 960 in a part starting at 3840 is
      // shown at 4800. Without a part the position is shown as stored.
      std::int32_t position = event->position + (part != nullptr ? PartStart(part) : 0);
      return ConvertPositionText(kSongPosition, text, kValueToText, &position);
    }
    case kTypeColumn: return StrCopy(EventTypeName(event->type), text, 255);
    case kPlayerColumn:
      if (EventHasPlayer(event)) PlayerName(player, text, kPartPlayerContext);
      return;
    case kValue1Column: return Value1Text(*event, player, text);
    case kValue2Column: return Value2Text(*event, player, text);
    case kLengthColumn:
      // Other types may use the field differently; a parameter event holds its float value there.
      if (event->type == kNoteEvent) {
        auto length = static_cast<std::int32_t>(event->length);
        ConvertPositionText(kTriggerLength, text, kValueToText, &length);
      }
      return;
    default: return;
  }
}

}  // namespace velto
