// The Program Editor's opening, layout, drawing and fields.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/ControlBasics.h"
#include "controls/updaters/FramedUpdate.h"
#include "editing/session/EditorDrawing.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Format.h"
#include "model/objects/CommonMessage.h"
#include "model/objects/CurrentObjects.h"
#include "model/base/NoteName.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "realtime/door/SoundState.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "shell/UserFunctions.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "sound/program/ProgramEditor.h"
#include "sound/program/ProgramRanges.h"
#include "sound/SoundSettings.h"

namespace velto {

namespace {

// Indexed by the row number in LayOutLayers, so the order here is the order of the program's first
// four zones.
const char* const kLayerLabels[4] = {"Layer 1", "Layer 2", "Layer 3", "Layer 4"};
// This is the upper bound only: LayOutSplit lowers the strip to as little as 16 when the window is
// short.
constexpr std::int32_t kStripHeight = 64;

ProgramEditorWindow& ProgramWin() { return TheProgramEditor(); }
Program* ShownProgram() { return ProgramWin().shown; }
// The index is -1 without a program. It then matches neither 0 nor 1, so the layout opens no zone
// fields.
std::int32_t Modus() { return ShownProgram() != nullptr ? ProgramModusIndex(*ShownProgram()) : -1; }

// Pointer subtraction gives the position, so the field must be an element of the window's own
// array. The modus field is a separate member and must not be passed here.
int FieldIndex(const Updater& field) { return static_cast<int>(&field - ProgramWin().fields.data()); }

// The zone a field edits: a layer row's in "Quad Layer", the current key's in "Split 128".
ProgramZone* ZoneOf(const Updater& field) {
  // Quad Layer fields lie in pairs, sound then key, so halving the index gives the layer: fields 4
  // and 5 both edit zone 2. Otherwise the zone is looked up by the current key at each call, and
  // the same fields follow the key without being set up again.
  Program* program = ShownProgram();
  if (program == nullptr) return nullptr;
  if (Modus() == 0) return &program->zones[FieldIndex(field) / 2];
  return CurrentZone(ProgramWin());
}

// The "%s" keeps a percent sign in a user's name from being read as a format. Text longer than the
// entry is cut, and the result ends in a zero.
void Text(const char* text, ChooserEntry& entry) { std::snprintf(entry.text.data(), entry.text.size(), "%s", text); }

void ModusText(Updater&, ChooserEntry& entry) { Text(ProgramModusName(Modus()), entry); }

// Without a zone the entry is left as it came. The other zone texts below do the same.
void SoundText(Updater& field, ChooserEntry& entry) {
  if (const ProgramZone* zone = ZoneOf(field)) {
    char name[kFormatCapacity];
    PlayerName(zone->destination, name, 0);
    Text(name, entry);
  }
}

void KeyText(Updater& field, ChooserEntry& entry) {
  if (const ProgramZone* zone = ZoneOf(field)) {
    char name[kFormatCapacity];
    NoteName(zone->baseKey, name);
    Text(name, entry);
  }
}

void LabelText(Updater& field, ChooserEntry& entry) {
  if (const ProgramZone* zone = ZoneOf(field)) {
    // The label is a fixed array that may fill its last byte, so it is copied into a zeroed buffer
    // one byte longer, which guarantees the terminating zero.
    char label[kZoneLabelSize + 1] = {};
    std::memcpy(label, zone->label, kZoneLabelSize);
    Text(label, entry);
  }
}

void LengthText(Updater& field, ChooserEntry& entry) {
  if (ProgramZone* zone = ZoneOf(field)) {
    // The conversion takes the value by address, so it gets a local copy and the zone itself is
    // not handed out for a mere display.
    std::int32_t length = zone->defaultLength;
    char text[kFormatCapacity];
    ConvertPositionText(kTriggerLength, text, kValueToText, &length);
    Text(text, entry);
  }
}

// Called by the click handlers after an edit. The notice goes out even when the field is hidden,
// because it concerns the program and not this one widget.
void Changed(Updater& field) {
  if (field.IsShown()) DrawUpdaterValue(field, false);
  if (Program* program = ShownProgram()) NotifyObjectChange(program->owner, kChangeNotice, kProgramCode, program);
}

// The click must fall on the value part of the field, with either mouse button. Handlers return
// false otherwise, which leaves the click unused.
bool ValueClicked(Updater& field) { return IsUpdaterValueClick(field) && (IsLeftClick() != 0 || IsRightClick() != 0); }

// A dialog of the one field at the field's place.
void RunAtField(FramedUpdate& dialog, Updater& field) {
  // Adding the field's height to its top puts the dialog directly under the field, with the left
  // edges in line.
  const Rect at = field.Bounds();
  RunFramedUpdate(dialog, IactorTopInFrame(field) + at.height, IactorLeftInFrame(field), nullptr);
}

bool ClickModus(Updater& field) {
  if (ShownProgram() == nullptr || !ValueClicked(field)) return false;
  WaitMouseReleased();
  // The two names are listed in modus order, so the chosen position is already the modus index. A
  // negative result means nothing was picked; the click still counts as used.
  const std::int32_t chosen = ChooseFromListAtMouse(nullptr, {ProgramModusName(0), ProgramModusName(1)});
  if (chosen >= 0) ChangeProgramModus(ProgramWin(), chosen);
  return true;
}

bool ClickSound(Updater& field) {
  ProgramZone* zone = ZoneOf(field);
  if (zone == nullptr || !ValueClicked(field)) return false;
  WaitMouseReleased();
  // A layer's sound is edited in a small dialog, while a split zone uses the sound chooser. Both
  // write straight into the zone's destination.
  if (Modus() == 0) {
    FramedUpdate dialog;
    InitSoundField(*AddUpdater(dialog), nullptr, &zone->destination, kZoneSounds, 0);
    RunAtField(dialog, field);
  } else if (ChooseSound(-1, -1, nullptr, &zone->destination, kZoneSounds, 0)) {
    // A split zone's label is made from its sound, so it is renamed after the choice. The label
    // has a field of its own, hence the whole window is invalidated and not just the clicked
    // field.
    NameProgramZone(ShownProgram(), zone);
    InvalidateIactor(ProgramWin(), true);
  }
  Changed(field);
  return true;
}

// The dialog's field edits baseKey in place through the pointer, so there is nothing to copy back
// when it closes. ClickLabel and ClickLength work the same way.
bool ClickKey(Updater& field) {
  ProgramZone* zone = ZoneOf(field);
  if (zone == nullptr || !ValueClicked(field)) return false;
  WaitMouseReleased();
  FramedUpdate dialog;
  InitMidiData1Field(*AddUpdater(dialog), nullptr, &zone->baseKey, 'K');
  RunAtField(dialog, field);
  Changed(field);
  return true;
}

bool ClickLabel(Updater& field) {
  ProgramZone* zone = ZoneOf(field);
  if (zone == nullptr || !ValueClicked(field)) return false;
  WaitMouseReleased();
  FramedUpdate dialog;
  // The limit is one below the label's size, which leaves the last byte for a terminating zero.
  InitTextField(*AddUpdater(dialog), nullptr, zone->label, kZoneLabelSize - 1);
  RunAtField(dialog, field);
  Changed(field);
  return true;
}

bool ClickLength(Updater& field) {
  ProgramZone* zone = ZoneOf(field);
  if (zone == nullptr || !ValueClicked(field)) return false;
  WaitMouseReleased();
  FramedUpdate dialog;
  // Uses the same kTriggerLength form as LengthText, so the length is typed in the notation in
  // which it is shown.
  InitPositionField(*AddUpdater(dialog), nullptr, &zone->defaultLength, kTriggerLength);
  RunAtField(dialog, field);
  Changed(field);
  return true;
}

// Prepares a field for either layout. The field objects are shared by both, so one is closed
// before it is set up anew. Its value pointer is just the window's shown program; the callbacks
// find the zone themselves through ZoneOf. LayoutUpdater comes last and must run before a caller
// reads the field's Bounds to place its neighbours.
void Custom(Updater& field, const char* label, std::int32_t width, Updater::DisplayCallback display,
            Updater::EditCallback click) {
  CloseIactor(field);
  InitCustomField(field, label, &ProgramWin().shown, width, display, click);
  LayoutUpdater(field);
}

void FillProgramList(ChooserEntries& list) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  // Counts list positions along with the programs, so that currentIndex names the row of the shown
  // program. It is left alone when that program is not in the project's list.
  std::int32_t n = 0;
  for (const Program* p = project->programs; p != nullptr; p = p->Next(), ++n) {
    ChooserEntry entry;
    entry.selected = p->IsSelected() ? 255 : 0;
    // One byte more than the stored name, zeroed, because the name array may have no terminating
    // zero.
    char name[sizeof p->name + 1] = {};
    std::memcpy(name, p->name, sizeof p->name);
    Text(name, entry);
    AddChooserEntry(list, entry);
    if (p == ShownProgram()) list.currentIndex = n;
  }
}

// Takes the window back to having no children, ready for a fresh layout. Emptying the strip
// matters as much as closing the widgets: a width of 0 is what stops Draw from painting a keyboard
// and StripKeyAt from finding keys after a change to Quad Layer.
void CloseProgramChildren(ProgramEditorWindow& w) {
  CloseIactor(w.list);
  CloseIactor(w.modus);
  for (Updater& field : w.fields) CloseIactor(field);
  for (Button* b : {&w.keysDown, &w.keysUp, &w.jump, &w.options, &w.mute, &w.solo}) CloseIactor(*b);
  w.strip = {};
}

// Room for two wide letters and two digits; both layouts use it for their key fields.
std::int32_t KeyFieldWidth() { return LargeCharsWidth('M', 2) + LargeDigitsWidth(2); }

void LayOutLayers(ProgramEditorWindow& w, std::int32_t top, std::int32_t left) {
  std::int32_t y = top + 16;
  for (int row = 0; row < 4; ++row) {
    // Row r owns fields 2r and 2r + 1. ZoneOf divides by two to get back to the row, so the two
    // must change together.
    Updater& sound = w.fields[static_cast<std::size_t>(2 * row)];
    Updater& key = w.fields[static_cast<std::size_t>(2 * row + 1)];
    Custom(sound, kLayerLabels[row], LargeLettersWidth(20), SoundText, ClickSound);
    Custom(key, nullptr, KeyFieldWidth(), KeyText, ClickKey);
    OpenIactor(sound, &w, y, left);
    OpenIactor(key, &w, y, left + sound.Bounds().width + 8);
    // The first layer is set apart by a wider gap. With top 30 and fields 20 high, the rows start
    // at 46, 86, 110 and 134.
    y += sound.Bounds().height + (row == 0 ? 20 : 4);
  }
}

// Places the key strip, three rows of fields under it, and the buttons around them. The field
// heights must be known first, since the strip gets what the rows leave over.
void LayOutSplit(ProgramEditorWindow& w, std::int32_t top, std::int32_t left, std::int32_t height,
                 std::int32_t width) {
  Updater* f = w.fields.data();
  Custom(f[kKeyLabelField], "Key Label", LargeLettersWidth(15), LabelText, ClickLabel);
  Custom(f[kPlayerField], "Player", LargeLettersWidth(20), SoundText, ClickSound);
  Custom(f[kZoneKeyField], nullptr, KeyFieldWidth(), KeyText, ClickKey);
  Custom(f[kDefaultLengthField], "Default Length", LargeDigitsWidth(10), LengthText, ClickLength);
  AlignUpdaters({&f[kKeyLabelField], &f[kPlayerField], &f[kDefaultLengthField]}, -1);
  // The strip is at most 64 high, less when the three rows under it would not fit.
  const std::int32_t rows = 3 * (f[kKeyLabelField].Bounds().height + 4);
  // With height 200, top 30 and fields 20 high, the rows need 72 and the strip gets 200 - 30 - 16
  // - 4 - 20 - 72 = 58. At height 300 the sum is 158, held at 64.
  const std::int32_t stripHeight = std::clamp(height - top - 16 - 4 - 20 - rows, 16, kStripHeight);
  // The 48 is the strip's 32 on the left plus 16 on the right. For width 640 and left 150, 442 /
  // 36 gives keys 12 wide. The strip is then exactly 36 keys wide, so Draw and StripKeyAt get the
  // same key width back by dividing.
  const std::int32_t keyWidth = std::max<std::int32_t>(1, (width - left - 48) / kStripKeys);
  w.strip = MakeRect(top + 16, left + 32, stripHeight, keyWidth * kStripKeys);
  const std::int32_t fieldsLeft = w.strip.left;
  std::int32_t y = w.strip.Bottom() + 4 + 20;
  // Remembers the first row, because mute and solo stand on it but take their x from the jump
  // button, which is placed a row later.
  const std::int32_t switchTop = y;
  OpenIactor(f[kKeyLabelField], &w, y, fieldsLeft);
  const std::int32_t rowHeight = f[kKeyLabelField].Bounds().height;
  y += rowHeight + 4;
  OpenIactor(f[kPlayerField], &w, y, fieldsLeft);
  const std::int32_t keyLeft = fieldsLeft + f[kPlayerField].Bounds().width + 8;
  OpenIactor(f[kZoneKeyField], &w, y, keyLeft);
  const std::int32_t jumpLeft = keyLeft + f[kZoneKeyField].Bounds().width + 8;
  OpenIactor(w.jump, &w, y, jumpLeft);
  OpenIactor(f[kDefaultLengthField], &w, y + rowHeight + 4, fieldsLeft);
  OpenIactor(w.mute, &w, switchTop, jumpLeft - 16);
  OpenIactor(w.solo, &w, switchTop, jumpLeft - 16 + w.mute.Bounds().width + 4);
  // Lines up the lower edges of the arrow buttons with that of the strip. The height of keysDown
  // serves for both.
  const std::int32_t arrowsTop = w.strip.Bottom() - w.keysDown.Bounds().height;
  OpenIactor(w.keysDown, &w, arrowsTop, w.strip.left - w.keysDown.Bounds().width - 4);
  OpenIactor(w.keysUp, &w, arrowsTop, w.strip.Right() + 4);
}

// Runs before the layout opens any of the buttons: LayOutSplit reads their sizes to place them,
// and only the options button appears in both layouts.
void SetUpProgramButtons(ProgramEditorWindow& w) {
  SetupPushIconButton(w.keysDown, SkinIconPicture(kIconArrowLeft), static_cast<std::int32_t>(MakeCode("KALF")));
  SetupPushIconButton(w.keysUp, SkinIconPicture(kIconArrowRight), static_cast<std::int32_t>(MakeCode("KARG")));
  SetupPushIconButton(w.jump, SkinIconPicture(kIconJump), static_cast<std::int32_t>(MakeCode("JUMP")));
  SetupSmallTextButton(w.options, "Options", static_cast<std::int32_t>(MakeCode("XTRA")));
  SetupIconButton(w.mute, SkinIconPicture(kIconMute), static_cast<std::int32_t>(MakeCode("MUTE")));
  SetupIconButton(w.solo, SkinIconPicture(kIconSolo), static_cast<std::int32_t>(MakeCode("SOLO")));
  // Mute and solo hold a state, unlike the arrows; RefreshZoneSwitches sets it from the current
  // zone.
  w.mute.behaviour = kSwitchButton;
  w.solo.behaviour = kSwitchButton;
}

}  // namespace

namespace {
// A compile-time constant, so it is ready however early the window that refers to it is
// constructed.
constexpr SoundWindowKind kProgramEditorKind{"The Program Editor", kProgramListCode, kProgramCode, OpenProgramEditor};
}  // namespace

ProgramEditorWindow::ProgramEditorWindow() : SoundWindow(kProgramEditorKind) {}

// The one window is built on the first call and lives until the program ends, so references to it
// stay valid.
ProgramEditorWindow& TheProgramEditor() {
  static ProgramEditorWindow window;
  return window;
}

// Gives null unless the program has the full set of 128 zones, so callers must test the result.
// The key is clamped before it indexes: a current key of 130 would give zone 127.
ProgramZone* CurrentZone(ProgramEditorWindow& w) {
  if (w.shown == nullptr || w.shown->zoneCount != kZoneRecordCount) return nullptr;
  return &w.shown->zones[std::clamp(ProgramCurrentKey(), 0, kZoneRecordCount - 1)];
}

void ForgetProgramEditorChoices() { TheProgramEditor().choices = {}; }

// The text is built in the window's own buffer. The returned pointer stays good after the call,
// but the next call overwrites what it points to.
const char* ProgramEditorTitle() {
  char* title = TheProgramEditor().title.data();
  if (const Program* program = ShownProgram(); program != nullptr) {
    // As with the list's names, the extra zero byte ends a name that fills its array.
    char name[sizeof program->name + 1] = {};
    std::memcpy(name, program->name, sizeof program->name);
    Format("%s : %s", title, "Program Editor", name);
  } else {
    Format("Program Editor", title);
  }
  return title;
}

void RefreshZoneSwitches(ProgramEditorWindow& w) {
  const ProgramZone* zone = CurrentZone(w);
  if (zone == nullptr) return;
  // Solo wins over mute on the buttons: a zone with muteCount 1 and soloCount 1 lights solo alone.
  w.mute.state = zone->muteCount > 0 && zone->soloCount <= 0 ? kByteOn : 0;
  w.solo.state = zone->soloCount > 0 ? kByteOn : 0;
  for (Button* b : {&w.mute, &w.solo}) {
    // The layer layout does not open these buttons, so only shown ones are redrawn.
    if (b->IsShown()) RedrawButton(*b);
  }
}

// Rebuilds the inside of the window from nothing, so it can be called again after a change of
// size, program or modus. It reads the shown program, which must be set beforehand.
void LayOutProgramEditor(std::int32_t height, std::int32_t width) {
  ProgramEditorWindow& w = ProgramWin();
  CloseProgramChildren(w);
  // Without room the children stay closed and nothing is opened.
  if (height <= 0 || width <= 0) {
    if (!w.IsOpen()) SetIactorSize(w, 0, 0);
    return;
  }
  // The size is set here only while the window is closed; OpenProgramEditor sizes it before
  // hosting it.
  if (!w.IsOpen()) SetIactorSize(w, height, width);
  w.flags |= kRedrawAlways | kTakesNotices | kTakesPoll;
  SetHelpKeyText(w, "The Program Editor");
  SetTitleText(w, "This is the Program Editor");
  // The reset comes before the modes are set, since they are this window's own choice and must
  // outlast it.
  ResetChooser(w.list);
  w.list.choiceMode = kChooseFast;
  w.list.highlightMode = kHighlightInside;
  const std::int32_t listWidth = LargeLettersWidth(14);
  SetupChooser(w.list, height, listWidth, FillProgramList, static_cast<std::int32_t>(kProgramListCode));
  // Cleared after SetupChooser, so that the setup cannot put the flag back.
  w.list.flags &= ~kFocusOnClick;
  OpenIactor(w.list, &w, 0, 0);
  SetUpProgramButtons(w);
  const std::int32_t left = listWidth + 16;
  Custom(w.modus, "Modus", LargeLettersWidth(15), ModusText, ClickModus);
  OpenIactor(w.modus, &w, 8, left);
  OpenIactor(w.options, &w, 8, left + w.modus.Bounds().width + 16);
  const std::int32_t below = 8 + w.modus.Bounds().height;
  if (Modus() == 0) LayOutLayers(w, below, left);
  if (Modus() == 1) LayOutSplit(w, below, left, height, width);
  RefreshZoneSwitches(w);
  // No key has the number -1, so this says that no key marker has been drawn yet; Draw then stores
  // the real key.
  w.drawnKey = -1;
}

void OpenProgramEditor(bool restore) {
  Project* project = CurrentProject();
  if (project == nullptr) return CommonMessage(kNoCurrentProgram);
  // An already edited program is kept. Otherwise the first of the list is taken, and a project
  // without programs gets a new one.
  if (EditedProgram() == nullptr) {
    Program* program = ProgramList() != nullptr ? ProgramList() : NewProgram(project, "Unnamed");
    if (program == nullptr) return CommonMessage(kNoCurrentProgram);
    SetEditedProgram(program);
  }
  ProgramEditorWindow& w = ProgramWin();
  // Must precede the title and the layout, as both read the shown program.
  w.shown = EditedProgram();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  const Rect room = GetFrameClientRect(frame, true);
  // Hosted first: the widgets take their places inside the hosted window.
  SetIactorSize(w, std::max<std::int32_t>(room.height, 0), std::max<std::int32_t>(room.width, 0));
  ShowInFrame(frame, kProgramEditorCode, ProgramEditorTitle(), w, true);
  LayOutProgramEditor(room.height, room.width);
  ShowIactor(w, true, true);
  SetFrameButton(frame, kProgramEditorButtonCode);
}

// Turns a point into a key number, or -1 outside the strip. The 4 extra pixels below take in the
// band of the key marker. The test of the width also keeps the division below from a zero key
// width.
std::int32_t StripKeyAt(const ProgramEditorWindow& w, std::int32_t y, std::int32_t x) {
  if (w.strip.width <= 0 || y < w.strip.top || y >= w.strip.Bottom() + 4 || x < w.strip.left || x >= w.strip.Right()) {
    return -1;
  }
  const std::int32_t keyWidth = w.strip.width / kStripKeys;
  // With keys 12 wide, the strip's left at 182 and current key 40, the window starts at key 36; x
  // = 230 gives 36 + 48 / 12 = key 40.
  return KeyStripFirstKey(ProgramCurrentKey()) + (x - w.strip.left) / keyWidth;
}

std::int32_t ProgramEditorWindow::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  DrawLayout(GetLayout(&SoundLayouts[kProgramEditorLayout]), 0, 0, 0, bounds.height, bounds.width);
  EndIactorDraw(*this);
  // The keyboard belongs to the split layout alone. It is drawn after the background, outside the
  // Begin and End pair, and the marker then gets a pair of its own.
  if (strip.width > 0) {
    const std::int32_t first = KeyStripFirstKey(ProgramCurrentKey());
    DrawKeyboard(*this, 'H', strip.top, strip.left, strip.height, strip.width, first, first + kStripKeys);
    BeginIactorDraw(*this, false);
    const std::int32_t keyWidth = strip.width / kStripKeys;
    // The marker is a bar one key wide in the 4 pixels under the strip. Current key 127 has first
    // key 92, so it stands under the 36th and last key.
    const Rect marker = MakeRect(strip.Bottom(), strip.left + (ProgramCurrentKey() - first) * keyWidth, 4, keyWidth);
    marker.Draw3DBox(SoundColours[kProgramEditorKeyIndicatorColor], false);
    EndIactorDraw(*this);
    drawnKey = ProgramCurrentKey();
  }
  return 0;
}

void InstallProgramEditorAction() {
  // Passing true makes the user function also bring back a minimised frame.
  SetUserFuncAction(kProgramEditorCode, [](FourCC) { OpenProgramEditor(true); });
}

}  // namespace velto
