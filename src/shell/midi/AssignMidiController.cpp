// Assign MIDI Controller and Write value into Composition.
#include "shell/midi/AssignMidiController.h"

#include <algorithm>
#include <bit>

#include "controls/choosers/Chooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "gui/events/MidiRing.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Question.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/Transport.h"
#include "shell/fields/ControllerFields.h"

namespace velto {

// Outlives the dialog, so Listen opens in the state it was last left in.
bool AssignListen = true;
// The Global choice offered for the next new assignment; 0 is off, and other values count as on
// when the assignment is stored.
std::int32_t AssignGlobal = -1;

namespace {

// Marks a table row as taken; Matches passes over rows without it, whatever their other fields
// hold.
constexpr std::uint8_t kAssigned = 255;
// AssignGlobal while a dialog for a new assignment runs: the dialog's final
// choice is remembered afterwards.
constexpr std::int32_t kGlobalPending = 63;
// These two indexes follow the order in which RunAssignDialog adds its fields; a field added ahead
// of them would shift the listening to the wrong ones.
constexpr std::int32_t kChannelField = 0;
constexpr std::int32_t kControllerField = 1;

bool Matches(const ControllerAssignment& record, PlayerId sound, std::int32_t eventKind, std::int32_t number) {
  return record.inUse == kAssigned && record.eventKind == eventKind && record.destination == sound &&
         record.number == number;
}

void Take(const ControllerAssignment& record, AssignmentChoice& found) {
  found.minimum = record.minimum;
  found.maximum = record.maximum;
}

ControllerAssignment RecordOf(const AssignmentChoice& choice, PlayerId sound, std::int32_t eventKind,
                              std::int32_t number) {
  return ControllerAssignment{kAssigned, static_cast<std::int8_t>(eventKind), sound, number, choice.minimum,
                              choice.maximum};
}

void FlipListen(FramedUpdate& dialog) {
  AssignListen = !AssignListen;
  if (Button* extra = ExtraButton(dialog)) extra->state = AssignListen ? kByteOn : 0;
}

// Listening, a controller moved on the keyboard shows its channel and number.
bool HandleAssignEvent(FramedUpdate& dialog) {
  if (CurrentEvent.kind != kMidi) return false;
  // MIDI that is not a controller, or that arrives with Listen off, changes nothing but still
  // returns true; false is for other kinds of event.
  if (!AssignListen || CurrentEvent.subKind != static_cast<std::uint32_t>(kMidiController)) return true;
  Updater& channel = dialog.fields[kChannelField];
  Updater& controller = dialog.fields[kControllerField];
  SetUpdaterValue(channel, CurrentEvent.midi.channel);
  SetUpdaterValue(controller, CurrentEvent.midi.data1);
  if (channel.IsShown()) DrawUpdaterValue(channel, false);
  if (controller.IsShown()) DrawUpdaterValue(controller, false);
  return true;
}

// Edits the assignment that already exists for this target, or starts a new one with the
// remembered Global choice. The fields write into the local choice, and the project's tables
// change only when the dialog ends with OK.
void RunAssignDialog(PlayerId sound, std::int32_t eventKind, std::int32_t number) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  AssignmentChoice choice;
  std::int32_t channel = 0;
  if (FindControllerAssignment(*project, sound, eventKind, number, channel, choice)) {
    // An assignment found in a kind table reports channel -1, which lies outside the field's range
    // of 0 to 15.
    choice.channel = static_cast<std::int8_t>(std::max(channel, 0));
  } else {
    choice.global = AssignGlobal;
    AssignGlobal = kGlobalPending;
  }
  const PlayerId anyController = NoPlayerId;
  ControllerFieldState controllerState;
  FramedUpdate dialog;
  InitByteFieldFromOne(*AddUpdater(dialog), "Channel", &choice.channel, 0, 15);
  InitControllerField(*AddUpdater(dialog), controllerState, "Controller", &choice.controller, kControllerOrNone,
                      &anyController);
  if (eventKind == kParameterEvent) {
    InitFloatField(*AddUpdater(dialog), "Minimum", &choice.minimum, 0.0f, 1.0f, 5);
    InitFloatField(*AddUpdater(dialog), "Maximum", &choice.maximum, 0.0f, 1.0f, 5);
  }
  InitIntSwitchField(*AddUpdater(dialog), "Global", &choice.global);
  SetExtraButton(dialog, "Listen ...", FlipListen, AssignListen ? kExtraSwitchOn : kExtraSwitchOff);
  dialog.eventCallback = HandleAssignEvent;
  dialog.flags |= kTakesMidi;
  // Raised only for the time of the dialog; the lowering below stops at 0 and calculates in int
  // before it goes back to 8 bits.
  ++project->controllerLearningCount;
  FlushMidiInput();
  RunFramedUpdate(dialog, -1, -1, "Assign MIDI Controller");
  project->controllerLearningCount = static_cast<std::int8_t>(std::max(project->controllerLearningCount - 1, 0));
  if (dialog.resultByte == kFramedUpdateOk) StoreControllerAssignment(*project, choice, sound, eventKind, number);
  // Runs after Cancel as well, so the marker does not stay behind; when an existing assignment was
  // edited the marker was not set and the remembered choice stays.
  if (AssignGlobal == kGlobalPending) AssignGlobal = choice.global;
}

void WriteValue(PlayerId sound, std::int32_t eventKind, std::int32_t number, double value) {
  Composition* composition = CurrentComposition();
  if (composition == nullptr) {
    CommonMessage(kNoCurrentComposition);
    return;
  }
  Part* part = CurrentPart();
  bool header = true;
  if (part != nullptr) {
    char partText[kFormatCapacity];
    Format("Write into current part '%s'", partText, SequenceDisplayName(part->sequence));
    const std::int32_t chosen = ChooseFromList(nullptr, {partText, "Write into Composition Header"});
    if (chosen < 0) return;
    header = chosen == 1;
  } else if (Question({"Yes", kCancel}, "Write into Composition Header ?") != 0) {
    return;
  }
  Event event{};
  if (!MakeValueEvent(sound, eventKind, number, value, event)) return;
  if (header) {
    IgnoreOutcome(WriteEventToPart(&event, 0, &composition->initialPart), "Failed only when the user cancelled the position: nothing to write");
    return;
  }
  // Read only after the questions, so the value lands where the song is once the user has
  // answered. With song position 5000, origin 1000 and part start 1500 the event goes to 2500
  // within the part.
  const PlayPositions positions = EnginePlayPositions();
  IgnoreOutcome(WriteEventToPart(&event, positions.songPosition - positions.compositionOrigin - part->start, part), "Failed only when the user cancelled the position: nothing to write");
}

}  // namespace

// Searches the global table first, then the kind tables, and the first match wins. When nothing
// matches, channel and found keep what the caller put there.
bool FindControllerAssignment(const Project& project, PlayerId sound, std::int32_t eventKind, std::int32_t number,
                              std::int32_t& channel, AssignmentChoice& found) {
  for (std::int32_t row = 0; row < kMidiChannelCount * 128; ++row) {
    // Row 300 is channel index 2, controller 44, since 300 = 2 * 128 + 44.
    const ControllerAssignment& record = project.globalAssignments[row / 128][row % 128];
    if (!Matches(record, sound, eventKind, number)) continue;
    channel = row / 128;
    found.controller = static_cast<std::int8_t>(row % 128);
    found.global = -1;
    Take(record, found);
    return true;
  }
  for (const auto& table : project.kindAssignments) {
    for (std::int32_t row = 0; row < 128; ++row) {
      if (!Matches(table[row], sound, eventKind, number)) continue;
      channel = -1;
      found.controller = static_cast<std::int8_t>(row);
      found.global = 0;
      Take(table[row], found);
      return true;
    }
  }
  return false;
}

void StoreControllerAssignment(Project& project, const AssignmentChoice& choice, PlayerId sound,
                               std::int32_t eventKind, std::int32_t number) {
  // A negative controller means none was chosen; the tables stay as they are.
  if (choice.controller < 0) return;
  const std::int32_t controller = choice.controller & 0x7F;
  const ControllerAssignment record = RecordOf(choice, sound, eventKind, number);
  if (choice.global != 0) {
    // The masks hold the indexes within 16 channels and 128 controllers; what the slot held before
    // is replaced.
    project.globalAssignments[choice.channel & 0x0F][controller] = record;
    return;
  }
  const PlayerId input = project.midiInputPlayer;
  const std::uint32_t kind = PlayerKindOf(input);
  if (kind == kMidiPlayerKind) {
    if (MidiPlayer* player = MidiPlayerOf(input)) player->controllerMap[controller] = number & 0x7F;
  } else if (kind >= kPatchKind && kind <= kSynthRackKind) {
    // Kinds outside this span have no table, and nothing is stored for them; the lower bound also
    // keeps the unsigned subtraction from wrapping.
    project.kindAssignments[kind - kPatchKind][controller] = record;
  }
}

bool MakeValueEvent(PlayerId sound, std::int32_t eventKind, std::int32_t number, double value, Event& event) {
  // Clamps, scales to 0 to 127 and rounds to the nearest: 0.5 gives 63.5 + 0.5 = 64, and 1.0 gives
  // 127.5, cut to 127.
  const int data = static_cast<int>(std::clamp(value, 0.0, 1.0) * 127 + 0.5);
  event.type = static_cast<std::int8_t>(eventKind);
  event.player = sound;
  switch (eventKind) {
    case kControllerEvent: MakeMidiWord(&event.data, kControllerEvent, number & 0x7F, data); return true;
    // Only the second data byte carries the value, so 0.5 gives 64, the centre position of a MIDI
    // bend.
    case kPitchBendEvent: MakeMidiWord(&event.data, kPitchBendEvent, 0, data); return true;
    case kParameterEvent:
      event.data = static_cast<std::uint32_t>(number);
      // The float's bits are kept unchanged in the integer length field: 1.0 becomes 0x3F800000.
      event.length = std::bit_cast<std::uint32_t>(static_cast<float>(value));
      return true;
    default: return false;
  }
}

void AssignMidiController(FourCC mode, PlayerId sound, std::int32_t eventKind, std::int32_t number, double value) {
  if (mode == kAskWhatToDo) {
    // A negative value means there is none to write, so the second entry is left out; entry 0 is
    // the same in both lists, which lets one test below serve both.
    const std::int32_t chosen = value >= 0 ? ChooseFromList(nullptr, {"Assign MIDI Controller", "Write value into Composition"})
                                           : ChooseFromList(nullptr, {"Assign MIDI Controller"});
    if (chosen < 0) return;
    mode = chosen == 0 ? kAssignController : kWriteValue;
  }
  if (mode == kAssignController) {
    RunAssignDialog(sound, eventKind, number);
  } else if (mode == kWriteValue && value >= 0) {
    WriteValue(sound, eventKind, number, value);
  }
}

}  // namespace velto
