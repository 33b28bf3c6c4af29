/*
 * Ties a value field to the XProgramValue it edits, so that the number and the bytes selecting
 * that program change together. Initialization takes the field's range from a short-lived
 * ProgramSource and keeps the sound in kindData[0], where the callbacks find it again. Setting a
 * value builds a fresh source, clamps the number, fills in the bytes and may play them as an
 * event. The init event runs the same path with sending switched off.
 */
#include "shell/fields/ProgramField.h"

#include <algorithm>
#include <cstring>

#include "gui/fonts/Font.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/Project.h"
#include "model/objects/XProgramList.h"
#include "realtime/door/Preview.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// The highest number, not how many there are: it serves directly as the field's maximum.
constexpr std::int32_t kProgramNumbers = 127;

// Where a sound's programs come from: a MIDI player's loaded list, or a list
// made for the moment from a Synth Rack instrument's program names (freed
// with the source).
class ProgramSource {
 public:
  // Leaves exists_ false when the sound is neither a MIDI player nor a Synth Rack slot with an
  // instrument. hasList_ and list_ are separate because a list may be assigned and its data still
  // come back null.
  explicit ProgramSource(PlayerId sound) {
    if (const MidiPlayer* player = MidiPlayerOf(sound)) {
      exists_ = true;
      hasList_ = player->loadedList != kNoLoadedList;
      if (hasList_) list_ = XProgramListData(player->loadedList);
      return;
    }
    if (PlayerKindOf(sound) != kSynthRackKind) return;
    const Project* project = CurrentProject();
    AudioPlugIn* instrument = project != nullptr ? SynthSlotPlugin(project, SynthRackSlotOf(sound)) : nullptr;
    if (instrument == nullptr) return;
    exists_ = true;
    temporary_ = XProgramListFromPlugIn(instrument);
    // Index 0 is a valid list, so only a negative result means none; the instrument then still
    // exists and falls back to plain numbers.
    hasList_ = temporary_ >= 0;
    if (hasList_) list_ = XProgramListData(temporary_);
  }
  ~ProgramSource() {
    if (temporary_ >= 0) FreeXProgramList(temporary_);
  }
  // A copy would free the same temporary list a second time.
  ProgramSource(const ProgramSource&) = delete;
  ProgramSource& operator=(const ProgramSource&) = delete;

  bool Exists() const { return exists_; }
  // Without a list the programs are the 128 numbers; a list that cannot be
  // read offers only its first entry.
  std::int32_t Maximum() const {
    if (!exists_) return 0;
    if (!hasList_) return kProgramNumbers;
    return list_ != nullptr ? std::max(list_->count - 1, 0) : 0;
  }
  bool HasList() const { return hasList_; }
  const XProgramEntry* Entry(std::int32_t index) const {
    return list_ != nullptr && index >= 0 && index < list_->count ? &list_->Entries()[index] : nullptr;
  }

 private:
  bool exists_ = false;
  bool hasList_ = false;
  const XProgramList* list_ = nullptr;
  std::int32_t temporary_ = -1;
};

// Set while a dialog opens, so that matching the bytes to the program sends
// nothing.
bool SendingSuppressed = false;

PlayerId SoundOf(const Updater& field) { return static_cast<PlayerId>(field.kindData[0]); }
// The field's variable points at `program`, so this cast holds only while `program` stays the
// first member of XProgramValue.
XProgramValue& ValueOf(Updater& field) { return *static_cast<XProgramValue*>(field.variable); }

void SendProgram(PlayerId sound, const XProgramValue& value) {
  Event event;
  InitEvent(&event);
  event.type = kXProgramEvent;
  event.player = sound;
  // The format goes first, then the three values: four bytes at the start of the event's data.
  const std::uint8_t bytes[4] = {value.format, value.values[0], value.values[1], value.values[2]};
  std::memcpy(&event.data, bytes, sizeof bytes);
  PlayEventNow(event, OwnPlayerId);
}

}  // namespace

Updater& InitProgramField(Updater& field, const char* label, XProgramValue* value, PlayerId sound) {
  const std::int32_t maximum = ProgramSource(sound).Maximum();
  // A number out of range goes back to the first program, not to the nearest end: 40 in a list of
  // 16 entries becomes 0, not 15.
  if (value->program < 0 || value->program > maximum) value->program = 0;
  InitWordField(field, label, &value->program, 0, maximum);
  field.pullDown = 1;
  field.valueWidth = static_cast<std::int16_t>(31 * CharWidth(kLargeFont, 'a'));
  field.kindData[0] = static_cast<std::int32_t>(sound);
  field.displayCallback = ProgramFieldText;
  field.editCallback = HandleProgramFieldEvent;
  field.setCallback = SetProgramFieldValue;
  return field;
}

void ProgramFieldText(Updater& field, ChooserEntry& entry) {
  XProgramName(GetUpdaterValue(field), SoundOf(field), entry.text.data());
}

bool HandleProgramFieldEvent(Updater& field) {
  if (CurrentEvent.kind != kInit) return false;
  SendingSuppressed = true;
  // Sets the number it already has, which refreshes the format and values from the sound's present
  // list.
  SetProgramFieldValue(field, ValueOf(field).program);
  SendingSuppressed = false;
  return true;
}

void SetProgramFieldValue(Updater& field, std::int32_t value) {
  const PlayerId sound = SoundOf(field);
  const ProgramSource source(sound);
  if (!source.Exists()) return;
  XProgramValue& program = ValueOf(field);
  // The range dates from initialization, while the source is new; Entry therefore checks the index
  // against the present count again.
  program.program = static_cast<std::int16_t>(std::clamp(value, field.minimum, field.maximum));
  if (!source.HasList()) {
    program.format = 0;
    program.values[0] = static_cast<std::uint8_t>(program.program & 0x7F);
    program.values[1] = program.values[2] = 0;
  } else if (const XProgramEntry* entry = source.Entry(program.program)) {
    program.format = entry->format;
    std::memcpy(program.values, entry->values, sizeof program.values);
  } else {
    program.format = kNoXProgramFormat;
  }
  if (TxXProgOnUpdate != 0 && !SendingSuppressed) SendProgram(sound, program);
}

}  // namespace velto
