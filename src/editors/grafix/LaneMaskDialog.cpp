// The "Edit Lane Mask" dialog and "Choose Mask": a lane's mask set by hand,
// from a combination found in the sequence, from the first selected event
// or from the next message on the MIDI input.
#include "editors/grafix/LaneMaskDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "controls/choosers/Chooser.h"
#include "controls/text/Help.h"
#include "editing/sequence/SequenceEditor.h"
#include "editing/session/EditSession.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneAnalysis.h"
#include "gui/events/InputOutlets.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/events/MidiRing.h"
#include "gui/fonts/Font.h"
#include "gui/window/MainWindow.h"
#include "kernel/messages/Message.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/fields/ControllerNames.h"
#include "shell/sounds/SoundChoice.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

constexpr FourCC kChooseCode = MakeCode("CHOS");
constexpr FourCC kFirstSelectedCode = MakeCode("1SEL");
constexpr FourCC kListenCode = MakeCode("MIDI");
constexpr std::uint32_t kSoundKinds = 0x80007FFF;
constexpr std::int32_t kFieldGap = 4;
// At most this many combinations are offered in "Choose Mask": of 40 found, the last 8 get no row.
constexpr std::int32_t kListedMasks = 32;
constexpr std::int32_t kMaskRowLength = 47;

// All fields take the width of this one label, so their values line up in one column whichever
// type's fields are open.
std::int32_t LabelWidth() { return TextWidth("Default Length", kSmallFont); }

// Spreads the working mask over the members the fields edit through pointers; DialogMask goes the
// other way. The default length and a parameter's number are not copied, as their fields edit the
// working mask itself. A type the editor does not show becomes a note.
void LoadWorking(LaneMaskDialog& d) {
  d.type = static_cast<std::int8_t>(GrafixShowsType(d.working.eventType) ? d.working.eventType
                                                                         : std::uint8_t{kNoteEvent});
  d.display = static_cast<std::int8_t>(std::min<std::int32_t>(d.working.display, kDisplayCount - 1));
  d.player = static_cast<PlayerId>(d.working.player);
  // Only the low byte is kept. A larger parameter number is not harmed by this, as DialogMask
  // reads keyWord back only for notes, poly pressure and controllers.
  d.keyWord = static_cast<std::int8_t>(d.working.number & 0xFF);  // -1 stays -1
}

// The display choices are names wider than as many typical letters: the
// field holds the widest whole instead of cutting its last letter.
void FitDisplayChoices(Updater& field) {
  // Starts from the width the field already has, so it can only grow. This has to happen before
  // OpenFieldAt lays the field out.
  std::int32_t widest = field.valueWidth;
  for (const auto& text : DisplayTexts()) widest = std::max(widest, TextWidth(text.data(), field.font));
  field.valueWidth = static_cast<std::int16_t>(std::min<std::int32_t>(widest, INT16_MAX));
}

// Picks the kind of field by its label's text, so the names tested here must match those
// MaskFieldLabels gives; a label not tested for gets the display choices. Each field is handed the
// address of a member of the dialog and edits it in place, which is why the dialog must stay where
// it is while fields are open.
void InitField(LaneMaskDialog& d, Updater& field, const char* label) {
  const std::string_view name = label;
  if (name == "Player") {
    InitSoundField(field, label, &d.player, kSoundKinds, kPartPlayerContext);
  } else if (name == "Key") {
    InitMidiData1Field(field, label, &d.keyWord, 'k');
  } else if (name == "Controller") {
    InitControllerField(field, d.controller, label, &d.keyWord, 'C', &d.player);
    // A mask without a controller (a lane of another type until now) takes
    // the one the field shows, so that OK gives the lane the user saw.
    const ControllerList& listed = TheControllerList();
    // A list position of -1 counts as 0, so the first listed controller is taken; a number already
    // set is left alone.
    if (d.keyWord < 0 && listed.count > 0) {
      d.keyWord = static_cast<std::int8_t>(listed.numbers[static_cast<std::size_t>(std::max<std::int8_t>(d.controller.position, 0))]);
    }
  } else if (name == "Parameter") {
    // A mask for all numbers holds -1, which is no parameter; it becomes 0 before the field is
    // bound to it.
    d.working.number = std::max(d.working.number, 0);
    InitSynthParameterField(field, label, &d.working.number, kParameterRequired, &d.player);
  } else if (name == "Default Length") {
    InitPositionField(field, label, &d.working.defaultLength, kTriggerLength);
  } else {
    InitByteListField(field, label, &d.display, DisplayTexts().data(), kDisplayCount, kDisplayTextSize, 0);
    FitDisplayChoices(field);
  }
}

// Call it after InitField: the label width has to be set before the layout, and the layout done
// before the field opens. RebuildMaskFields reads the height of the opened field to place the next
// one.
void OpenFieldAt(LaneMaskDialog& d, Updater& field, std::int32_t top) {
  field.labelWidth = static_cast<std::int16_t>(LabelWidth());
  LayoutUpdater(field);
  OpenIactor(field, &d, top, 0);
}

PlayerId PartPlayerOrOwn() { return EditedPartPlayer(); }

// Makes the working mask from one event, searching up to three times from the start of the
// sequence: for a selected event in range, then for one in range, then for one of a type the
// editor shows. With an unselected event in range ahead of a selected one, the selected one is
// taken. Only the last search looks at the type.
void TakeFirstEvent(LaneMaskDialog& d) {
  const Sequence* sequence = SequenceBeingEdited();
  const Event* found = nullptr;
  // Without a sequence the walk is empty, and each search gives null.
  const auto first = [sequence](auto&& test) -> const Event* {
    for (const Event* e = sequence != nullptr ? sequence->events : nullptr; e != nullptr; e = e->Next()) {
      if (test(*e)) return e;
    }
    return nullptr;
  };
  found = first([](const Event& e) { return (e.flags & kInRange) != 0 && e.IsSelected(); });
  if (found == nullptr) found = first([](const Event& e) { return (e.flags & kInRange) != 0; });
  if (found == nullptr) found = first([](const Event& e) { return GrafixShowsType(e.type); });
  // The working mask stays as it was; the caller loads it into the fields again, which changes
  // nothing the user set.
  if (found == nullptr) return BriefMessage("No event found");
  MakeLaneMask(d.working, found->type, LanePlayerOf(PartPlayerOrOwn(), *found), EventNumber(*found), -1,
               static_cast<Ticks>(found->length));
}

// Goes on listening after a message has been taken, so the last usable one before a key or click
// decides the mask: play one key and then another, and the second counts.
void ListenToMidi(LaneMaskDialog& d) {
  // Drops what arrived before the button was pressed, so that old notes do not set the mask.
  FlushMidiInput();
  StatusMessage("Listening ...          ");
  for (;;) {
    WaitForEvent(true, true, true, true, true);
    const InputEvent& event = CurrentEvent;
    if (event.kind == kSystem) {
      UngetEvent();  // a request to quit: the main loop answers it
      break;
    }
    if (event.kind == kKeyDown) break;
    if (event.kind == kMouse && (event.subKind == kLeftClick || event.subKind == kRightClick)) {
      // The click that ends the listening is waited out here, before the dialog goes on.
      WaitMouseRelease();
      break;
    }
    if (event.kind != kMidi) continue;
    const auto type = static_cast<std::int32_t>(event.subKind);
    // A message that gives no mask leaves the status text alone, and the listening goes on.
    if (!MaskFromMidi(d.working, type, event.midi.data1, event.midi.data2, MidiInputPlayer(false))) continue;
    StatusMessage("%s, %3i, %3i", EventTypeName(type), static_cast<int>(event.midi.data1),
                  static_cast<int>(event.midi.data2));
  }
  StatusMessage();
}

// A part that sets a player overrules the user's choice: the old value is put back and the field
// drawn again. OwnPlayerId means that the part sets none, and then any choice stands.
void PlayerChanged(LaneMaskDialog& d) {
  const PlayerId part = PartPlayerOrOwn();
  if (part != OwnPlayerId && d.player != part) {
    d.player = part;
    InvalidateIactor(d.fields[1], false);
    BriefMessage("Player set by Track/Part");
  }
  Updater& chooser = d.fields[2];
  // The second field after the type differs by type. Only a controller or parameter field depends
  // on the player's sound and has to hear of the change; a Key field is passed over.
  if (chooser.IsOpen() && (chooser.kind == kControllerFieldKind || chooser.kind == kSynthParameterFieldKind)) {
    TellSoundChanged(chooser);
  }
}

// Shows a changed working mask. Loading comes first, because the rebuilding picks its fields by
// the type loaded. The type field is not rebuilt, so it has to be redrawn on its own.
void AfterMaskTaken(LaneMaskDialog& d) {
  LoadWorking(d);
  InvalidateIactor(d.fields[0], false);
  RebuildMaskFields(d);
  InvalidateFrame(d);
}

// The answer is kept in the dialog, where EditLaneMask reads it once the modal run is over.
void Finish(LaneMaskDialog& d, bool ok) {
  d.ok = ok;
  CloseIactor(d);
}

std::int32_t HandleDialogEvent(Frame& frame) {
  auto& d = static_cast<LaneMaskDialog&>(frame);
  if (CurrentEvent.kind == kValueField && CurrentEvent.subKind == kValueChanged) {
    if (CurrentEvent.sender == &d.fields[0]) {
      // The display follows the new type, while player and keyWord carry over: key 60 of a note
      // lane becomes controller 60.
      d.display = static_cast<std::int8_t>(DisplayForNewType(d.type));
      RebuildMaskFields(d);
      InvalidateFrame(d);
    } else if (CurrentEvent.sender == &d.fields[1]) {
      PlayerChanged(d);
    }
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kChooseCode)) != 0) {
    // Brings the fields' edits into the working mask first. AfterMaskTaken reloads the fields from
    // it even when nothing was chosen, and would otherwise undo what the user had set. The two
    // buttons below need the same step.
    d.working = DialogMask(d);
    ChooseLaneMask(d.working);
    AfterMaskTaken(d);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kFirstSelectedCode)) != 0) {
    d.working = DialogMask(d);
    TakeFirstEvent(d);
    AfterMaskTaken(d);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kListenCode)) != 0) {
    d.working = DialogMask(d);
    ListenToMidi(d);
    AfterMaskTaken(d);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    Finish(d, true);
    return kHandled;
  }
  if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    Finish(d, false);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("The Grafix Editor");
    return kHandled;
  }
  return kNotHandled;
}

// "All Note, Piano" ...: a combination's row in "Choose Mask".
void MaskRowText(const LaneKey& key, char* text) {
  // A type the editor does not show gets an empty row but keeps its place, so a row's index is
  // still its key's index in ChooseLaneMask. The buffer must hold kControllerTextSize characters.
  text[0] = '\0';
  if (!GrafixShowsType(key.eventType)) return;
  char name[kControllerTextSize];
  switch (key.eventType) {
    case kNoteEvent:
    case kPolyPressureEvent: std::snprintf(name, sizeof name, "All %s", EventTypeName(key.eventType)); break;
    case kControllerEvent: ControllerName(key.player, key.number, name); break;
    case kParameterEvent: SynthParameterName(key.player, key.number, name); break;
    default: std::snprintf(name, sizeof name, "%s", "Pitch Bend"); break;
  }
  // Blanks at the end of a name are cut, so that the comma follows its last letter.
  std::size_t n = std::char_traits<char>::length(name);
  while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
  char player[kControllerTextSize];
  PlayerName(CurrentProject(), key.player, player, kPartPlayerContext);
  const std::string row = std::string(name) + ", " + player;
  std::snprintf(text, kControllerTextSize, "%s", row.c_str());
  ShortenText(text, kMaskRowLength);
}

}  // namespace

// Works on a copy: the caller's mask changes only through TakeDialogMask. A dialog still open is
// closed before it is set up again.
void SetupLaneMaskDialog(LaneMaskDialog& d, const LaneMask& mask) {
  if (d.IsOpen()) CloseIactor(d);
  d.working = mask;
  // The player set by the part replaces the mask's own, and must do so before LoadWorking copies
  // it to the field's member.
  if (EditedPartPlayer() != OwnPlayerId) d.working.player = static_cast<std::int32_t>(EditedPartPlayer());
  LoadWorking(d);
  // Stays false unless OK or Return is used, so closing in another way counts as Cancel.
  d.ok = false;
  SetupFrame(d, "Edit Lane Mask", nullptr, -1, -1, HandleDialogEvent);
  InitEventTypeField(d.fields[0], "Event Type", &d.type);
  OpenFieldAt(d, d.fields[0], 0);
  // Needs the type field open already, since its height decides where the others begin.
  RebuildMaskFields(d);
  const std::int32_t fieldHeight = d.fields[0].Bounds().height;
  // Room for the type field and four more, whatever the type, so a change of type needs no new
  // size. The 16 is four gaps of kFieldGap: with fields 20 high the last starts at 96 and ends at
  // 116, which is 5 * 20 + 16.
  GrowFrameExtent(d, 0, 0, 5 * fieldHeight + 16, LabelWidth() + LargeLettersWidth(22) + 56);
  Iactor* const first[] = {&d.buttons[0], &d.buttons[1], &d.buttons[2]};
  AddButtonRow(d, first, 2,
               {{"Choose Mask", kChooseCode}, {"First (Selected) Event", kFirstSelectedCode}, {"Listen To MIDI ...", kListenCode}});
  Iactor* const second[] = {&d.buttons[3], &d.buttons[4], &d.buttons[5]};
  AddButtonRow(d, second, 2, {{"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode}, {"Help", kHelpButtonCode}});
  FitFrame(d, -1, -1);
}

// The redraw is held back until all fields are in place; a way out added in between must still
// reach ResumeRedraw. Closed fields are also reset, so nothing of the former type's field remains.
void RebuildMaskFields(LaneMaskDialog& d) {
  DeferRedraw(&d);
  for (std::size_t i = 1; i < d.fields.size(); ++i) {
    if (d.fields[i].IsOpen()) CloseIactor(d.fields[i]);
    ResetUpdater(d.fields[i]);
  }
  const std::array<const char*, 4> labels = MaskFieldLabels(d.type);
  std::int32_t top = d.fields[0].Bounds().height + kFieldGap;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The first empty label ends the list. Fields after it stay closed, which is why PlayerChanged
    // asks whether its field is open.
    if (labels[i][0] == '\0') break;
    Updater& field = d.fields[i + 1];
    InitField(d, field, labels[i]);
    OpenFieldAt(d, field, top);
    // Fields opened into a dialog already on the screen show only when
    // told to (the dialog's first ones show with it).
    if (d.IsShown()) ShowIactor(field, false, false);
    top += field.Bounds().height + kFieldGap;
  }
  ResumeRedraw(&d);
}

// Starts from the working mask, so the default length and a parameter's number, edited there
// directly, come along unchanged.
LaneMask DialogMask(const LaneMaskDialog& d) {
  LaneMask mask = d.working;
  mask.eventType = static_cast<std::uint8_t>(d.type);
  mask.display = static_cast<std::uint8_t>(std::clamp<std::int32_t>(d.display, 0, kDisplayCount - 1));
  mask.player = static_cast<std::int32_t>(d.player);
  // A keyWord of -1 passes through as -1, a mask for all numbers.
  if (d.type == kNoteEvent || d.type == kPolyPressureEvent || d.type == kControllerEvent) mask.number = d.keyWord;
  // Pitch bend has no number, so one left over from a former type is dropped; CollectLaneKeys also
  // gives -1 for it.
  if (d.type == kPitchBendEvent) mask.number = -1;
  return mask;
}

// A refused type leaves the caller's mask as it was.
bool TakeDialogMask(const LaneMaskDialog& d, LaneMask& mask) {
  const LaneMask result = DialogMask(d);
  if (!GrafixShowsType(result.eventType)) {
    BriefMessage("Cannot edit %s events here", EventTypeName(result.eventType));
    return false;
  }
  mask = result;
  return true;
}

bool EditLaneMask(LaneMask& mask) {
  LaneMaskDialog dialog;
  SetupLaneMaskDialog(dialog, mask);
  OpenIactor(dialog, nullptr, -1, -1);
  CentreFrame(dialog);
  RunModal(dialog);
  // The fields point into this local dialog, so it must be closed before the function returns.
  if (dialog.IsOpen()) CloseIactor(dialog);
  // After Cancel the mask is not even tried, so there is no message and the caller's mask stays.
  return dialog.ok && TakeDialogMask(dialog, mask);
}

// Offers the combinations of the whole sequence, shown or not. A single one is taken without
// asking, and a false answer leaves the mask unchanged.
bool ChooseLaneMask(LaneMask& mask) {
  LaneKeys keys;
  const std::int32_t n = CollectLaneKeys(SequenceBeingEdited(), false, false, EditedPartPlayer(), keys);
  if (n == 0) {
    Message("Nothing found");
    return false;
  }
  std::int32_t chosen = 0;
  if (n > 1) {
    const std::int32_t listed = std::min(n, kListedMasks);
    // Made at full size at once: texts holds pointers into these rows, which growing the vector
    // would break.
    std::vector<std::array<char, kControllerTextSize>> rows(static_cast<std::size_t>(listed));
    std::vector<const char*> texts;
    for (std::int32_t i = 0; i < listed; ++i) {
      MaskRowText(keys[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(i)].data());
      texts.push_back(rows[static_cast<std::size_t>(i)].data());
    }
    chosen = ChooseFromListV(CursorState.y, CursorState.x, "Choose Mask", texts);  // at the mouse
    if (chosen < 0 || chosen >= listed) return false;
  }
  const LaneKey& key = keys[static_cast<std::size_t>(chosen)];
  // A combination has no length of its own, so the mask keeps its default length.
  MakeLaneMask(mask, key.eventType, key.player, key.number, -1, mask.defaultLength);
  return true;
}

}  // namespace velto
