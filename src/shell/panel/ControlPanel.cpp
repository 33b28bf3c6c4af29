/*
 * Keeps the transport bar in step with the program and turns clicks on it into commands.
 * BuildControlPanel must succeed first: it fills fieldIndex, through which drawing and hit tests
 * find an element's rectangle. From then on a redraw request reaches HandleEvent, and
 * UpdateControlPanel compares project and engine state with the cache in Shown and paints the
 * elements that differ. A click goes through kClickOrder to ClickElement, which runs the command
 * and then updates the panel at once. PublishGeometry copies the frame's place into the shared
 * PanelGeometry after it moves.
 */
#include "shell/panel/ControlPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "controls/menus/MenuRows.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Icon.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "gui/skin/Layout.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Composition.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/door/MidiWatch.h"
#include "realtime/door/Recording.h"
#include "realtime/door/Transport.h"
#include "shell/panel/HelpMenu.h"
#include "shell/frames/MainArrangement.h"
#include "shell/frames/MainPictures.h"
#include "shell/midi/Panic.h"
#include "shell/panel/PanelService.h"
#include "shell/fields/PositionText.h"
#include "shell/commands/ShellCommands.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/panel/TempoController.h"
#include "shell/panel/TransportCommands.h"
#include "shell/panel/GridCommands.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"

namespace velto {

namespace {

// Indexed by PanelElementNumber, so the order must follow the enum: "rwd" stands before "rec"
// here, although kClickOrder tries Record before the rewind switch.
constexpr std::array<std::uint32_t, kPanelElementCount> kFieldCodes = {
    MakeCode("sysm"), MakeCode("tols"), MakeCode("help"), MakeCode("proj"), MakeCode("mipl"), MakeCode("cpu"),
    MakeCode("ram"),  MakeCode("mtrn"), MakeCode("cycl"), MakeCode("aqnt"), MakeCode("play"), MakeCode("rwd"),
    MakeCode("rec"),  MakeCode("fwd"),  MakeCode("tmpo"), MakeCode("grid"), MakeCode("min"),  MakeCode("mout"),
    MakeCode("time"), MakeCode("apos"), MakeCode("rpos")};

// Clicks try the elements in this order; the first that holds one takes it.
constexpr std::array<int, 19> kClickOrder = {
    kPanelSystemMenu, kPanelToolsMenu, kPanelHelpMenu, kPanelProject,     kPanelInputPlayer,
    kPanelCpu,        kPanelRam,       kPanelMetronome, kPanelCycle,       kPanelAutoQuantize,
    kPanelPlay,       kPanelRecord,    kPanelRewindSwitch, kPanelForwardSwitch, kPanelTempoText,
    kPanelGridText,   kPanelRealTime,  kPanelAbsolutePosition, kPanelRelativePosition};

const PictureSheet& Template() { return MainTemplate(kControlPanelTemplate); }

// The index comes from BuildControlPanel and means nothing before a successful build, so the
// public functions test built before they get here.
const SheetField& FieldOf(int element) {
  const ControlPanelFrame& panel = TheControlPanel();
  return Template().fields[static_cast<std::size_t>(panel.fieldIndex[static_cast<std::size_t>(element)])];
}

bool ModifierHeld() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

// ---- drawing primitives, inside one drawing bracket on the panel

void DrawSwitch(int element, bool lit) {
  const Rect r = FieldOf(element).rect;
  DrawSheetField(Template(), kFieldCodes[static_cast<std::size_t>(element)], lit ? 1 : 0, r.top, r.left);
}

void DrawPanelText(int element, const char* text, FourCC horizontal) {
  const SheetField& field = FieldOf(element);
  // The unlit frame goes down first and wipes the former text; without it the new text would be
  // drawn over the old one.
  DrawSheetField(Template(), field.code, 0, field.rect.top, field.rect.left);
  SetColours(field.fore, field.back);
  DrawTextInRect(field.rect, -1, text, kAlignCentre, horizontal, 0);
}

// The MIDI input player: its kind's icon as high as the element, then its
// name 2 pixels to the right. While another receiver holds the MIDI input
// (none, or a window that takes the notes itself) only the unlit frame shows.
void DrawInputPlayer(PlayerId player, bool inputGoesToPlayer) {
  const SheetField& field = FieldOf(kPanelInputPlayer);
  DrawSheetField(Template(), field.code, 0, field.rect.top, field.rect.left);
  if (!inputGoesToPlayer) return;
  Rect rest = field.rect;
  if (IconPicture* icon = SoundKindIcon(player); icon != nullptr) {
    // The returned side, not the height asked for, places the icon and the name: a side of 16 in a
    // height of 20 puts the icon 2 pixels down and starts the name 18 pixels further right.
    const std::int32_t side = SetIconSize(*icon, field.rect.height);
    DrawIcon(*icon, field.rect.top + (field.rect.height - side) / 2, field.rect.left, 0);
    rest.left += side + 2;
    rest.width -= side + 2;
  }
  char name[256];
  PlayerName(player, name, 0);
  SetColours(field.fore, field.back);
  DrawTextInRect(rest, -1, name, kAlignCentre, kAlignLeft, 0);
}

// Stores the new value as well as comparing it, so a caller that gets true must draw: the next
// call with the same value returns false.
template <class T>
bool Changed(T& shown, T now) {
  if (shown == now) return false;
  shown = now;
  return true;
}

// Drawn only when its filled length changes: the render load moves a little
// all the time, and every drawing is a transfer to the screen.
void DrawLevelBar(std::int32_t& shownFill, int element, double fraction) {
  const Rect off = FieldOf(element).rect;
  if (!Changed(shownFill, PictureBarFill(off, BarLevel(fraction)))) return;
  // The lit picture lies one frame height below the unlit one in the same bitmap, so the same
  // rectangle moved down selects it.
  Rect on = off;
  on.top += Template().picture.frameHeight;
  DrawPictureBar(Template().picture, off, on, BarLevel(fraction), off.top, off.left);
}

// The RAM bar's figure walks the whole object memory: milliseconds for a
// project of a million events, where the panel draws every 50 ms. So it is
// worked out again at most once a second, and after a walk of w ms not
// before 500 w ms, which keeps the walks under 0.2 % of the time.
double RamInUse(ControlPanelFrame::Shown& shown) {
  constexpr std::uint32_t kFewestMsBetween = 1000;
  constexpr std::uint32_t kPauseForEachMsWalked = 500;
  const std::uint32_t now = TickCount();
  // The signed difference keeps the test right when TickCount wraps: with ramDue 0xFFFFFFF0 and
  // now 5 it is 21, so the time has come, where a plain comparison would go on waiting.
  if (shown.ramDue != 0 && static_cast<std::int32_t>(now - shown.ramDue) < 0) return shown.ramInUse;
  shown.ramInUse = ObjectMemoryInUse();
  const std::uint32_t walked = TickCount() - now;
  // Counted from the start of the walk: a walk of 1 ms waits the minimum of 1000 ms, one of 6 ms
  // waits 3000 ms.
  const std::uint32_t due = now + std::max(kFewestMsBetween, walked * kPauseForEachMsWalked);
  shown.ramDue = due != 0 ? due : 1;  // 0 means now
  return shown.ramInUse;
}

// The row selects both the line of the indicator picture and the slot of activitySince: 0 for
// input, 1 for output. A status that has a column lights the lamp and restarts its time. Without
// one the lamp stays as it is until kActivityIdleMs have passed; then column 0 is drawn once,
// since the slot goes back to 0.
void DrawActivity(ControlPanelFrame& panel, int element, int row, std::uint8_t status) {
  std::uint32_t& since = panel.shown.activitySince[static_cast<std::size_t>(row)];
  const Rect r = FieldOf(element).rect;
  const std::int32_t column = ActivityColumn(status);
  if (column >= 0) {
    DrawPictureFrame(MainPicture(kMidiIndicators), row, column, r.top, r.left);
    since = TickCount() | 1;  // 0 means idle
    return;
  }
  if (since != 0 && TickCount() - since >= kActivityIdleMs) {
    DrawPictureFrame(MainPicture(kMidiIndicators), row, 0, r.top, r.left);
    since = 0;
  }
}

// Project and grid are compared by address, so the same object under a new name is drawn again
// after ResetControlPanelCache, not before.
void UpdateTexts(ControlPanelFrame& panel, const Project& project) {
  ControlPanelFrame::Shown& shown = panel.shown;
  char text[256];
  if (Changed(shown.project, &project)) DrawPanelText(kPanelProject, ProjectDisplayName(&project), kAlignLeft);
  // Both comparisons run ahead of the test because each also stores its value. Written inside the
  // ||, the second would be skipped whenever the first was true, and DrawInputPlayer would get the
  // old receiver state.
  const bool playerChanged = Changed(shown.inputPlayer, project.midiInputPlayer);
  const bool receiverChanged = Changed(shown.inputToPlayer, MidiInputGoesToPlayer());
  if (playerChanged || receiverChanged || !shown.inputPlayerShown) {
    shown.inputPlayerShown = true;
    DrawInputPlayer(project.midiInputPlayer, shown.inputToPlayer);
  }
  if (Changed(shown.tempo, project.tempo)) {
    std::int32_t tempo = project.tempo;
    ConvertTempoText(text, kValueToText, &tempo);
    DrawPanelText(kPanelTempoText, text, kAlignCentre);
  }
  // The cast gives both arguments of Changed the one type its template needs. gridShown forces the
  // first drawing, because a project without a grid equals the cache's initial null.
  if (Changed(shown.grid, static_cast<const Sequence*>(project.grid)) || !shown.gridShown) {
    shown.gridShown = true;
    DrawPanelText(kPanelGridText, project.grid != nullptr ? SequenceDisplayName(project.grid) : "No Current Grid",
                  kAlignCentre);
  }
}

// A readout drawn again only when its text changed; `drawn` keeps the text
// last drawn (one too long for it is drawn every time).
template <std::size_t Room>
void DrawReadout(int element, const char* text, std::array<char, Room>& drawn) {
  // The terminator is compared too, so "1:2" does not pass for a cached "1:23". With a Room of 48
  // a text of 47 characters still fits; a longer one leaves the cache empty and so differs again
  // next time.
  const std::size_t length = std::strlen(text);
  if (length < Room && std::memcmp(drawn.data(), text, length + 1) == 0) return;
  const std::size_t kept = length < Room ? length : 0;
  std::memcpy(drawn.data(), text, kept);
  drawn[kept] = '\0';
  DrawPanelText(element, text, kAlignRight);
}

void UpdatePositions(ControlPanelFrame& panel) {
  ControlPanelFrame::Shown& shown = panel.shown;
  const PlayPositions positions = EnginePlayPositions();
  const bool moved = Changed(shown.songPosition, positions.tickCounter);
  // A WindPosition of 0 or more counts as winding. The change test also lets through the one pass
  // after it turns negative, when the absolute readout has to return to the engine's tick counter.
  const bool winding = Changed(shown.windPosition, WindPosition) || WindPosition >= 0;
  if (!moved && !winding) return;
  char text[256];
  std::int32_t absolute = WindPosition >= 0 ? WindPosition : positions.tickCounter;
  ConvertPositionText(kSongPosition, text, kValueToText, &absolute);
  DrawReadout(kPanelAbsolutePosition, text, shown.positionTexts[1]);
  // The relative position stays with the engine even while WindPosition drives the absolute one.
  std::int32_t relative = positions.songPosition;
  ConvertPositionText(kSongPosition, text, kValueToText, &relative);
  DrawReadout(kPanelRelativePosition, text, shown.positionTexts[2]);
  TimeCodeText(PanelTimeCode(), text);
  DrawReadout(kPanelRealTime, text, shown.positionTexts[0]);
}

// States are brought to 0 or 1 before the comparison, so different non-zero flags count as the
// same, and the initial -2 makes the first pass draw the switch. Rewind and forward come from the
// lit flags in PanelGeometry, not from the project or the engine. Without a composition the cycle
// switch keeps its last look.
void UpdateSwitches(ControlPanelFrame& panel, const Project& project) {
  ControlPanelFrame::Shown& shown = panel.shown;
  const PanelGeometry& geometry = ControlPanel();
  if (Changed(shown.metronome, project.metronomeOn != 0 ? 1 : 0)) DrawSwitch(kPanelMetronome, shown.metronome != 0);
  if (const Composition* composition = CurrentComposition(); composition != nullptr) {
    if (Changed(shown.cycle, composition->cycle != 0 ? 1 : 0)) DrawSwitch(kPanelCycle, shown.cycle != 0);
  }
  if (Changed(shown.autoQuantize, EngineRecordQuantiseOn() ? 1 : 0)) {
    DrawSwitch(kPanelAutoQuantize, shown.autoQuantize != 0);
  }
  if (Changed(shown.playing, EngineIsPlaying() ? 1 : 0)) DrawSwitch(kPanelPlay, shown.playing != 0);
  if (Changed(shown.recording, EngineIsRecording() ? 1 : 0)) DrawSwitch(kPanelRecord, shown.recording != 0);
  if (Changed(shown.rewind, geometry.lit[kPanelRewind] ? 1 : 0)) DrawSwitch(kPanelRewindSwitch, shown.rewind != 0);
  if (Changed(shown.forward, geometry.lit[kPanelForward] ? 1 : 0)) DrawSwitch(kPanelForwardSwitch, shown.forward != 0);
}

// Element corners are stored relative to the panel and the origin apart from them, so a reader has
// to add the two. It needs a filled fieldIndex and must run again after a move, or the places in
// PanelGeometry go stale.
void PublishGeometry(const ControlPanelFrame& panel) {
  PanelGeometry& geometry = ControlPanel();
  const Rect bounds = panel.Bounds();
  geometry.origin = {bounds.top, bounds.left};
  for (int i = 0; i < kPanelElementCount; ++i) {
    const Rect r = FieldOf(i).rect;
    geometry.elements[static_cast<std::size_t>(i)] = {r.top, r.left};
  }
}

// ---- clicks

void PopUpGroupAt(int element, int group) {
  ControlPanelFrame& panel = TheControlPanel();
  const Rect r = FieldOf(element).rect;
  // The switch stays lit while the menu is open and is put out before the chosen function runs.
  DrawPanelSwitch(element, true);
  const FourCC chosen = PopUpUserFuncGroup(group, panel.Bounds().top + r.top, panel.Bounds().left + r.left);
  DrawPanelSwitch(element, false);
  RunUserFuncOrNotice(chosen);
}

void ProjectMenu() {
  // The inner lambda captures the code by value, because a row's callback runs after run's own
  // parameter is gone.
  const auto run = [](FourCC code) { return [code] { RunUserFunc(code); }; };
  const MenuRow rows[] = {
      {"Open Project", run(kOpenProjectCode)},   {"Merge Project", run(kMergeProjectCode)},
      {"Revert Project", run(kRevertProjectCode)}, {"#"},
      {"Save Project", run(kSaveProjectCode)},   {"Save Project as ...", run(kSaveProjectAsCode)},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

void RecordMenu() {
  const MenuRow rows[] = {
      {"Linear Record",
       [] {
         // The cycle flag is cleared before the record function runs, and the Cycle switch goes
         // dark at the next update. Without a composition the record function still runs.
         if (Composition* composition = CurrentComposition(); composition != nullptr) composition->cycle = 0;
         RunUserFunc(kRecordCode);
       }},
      {"Cycle Record", [] { RunUserFuncOrNotice(kRecordCycledCode); }},
      {"Step Record", [] { RunUserFuncOrNotice(kRecordSteppedCode); }},
      {"Audio Record", [] { RunUserFuncOrNotice(kRecordAudioCode); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

// The load is already a percentage here; UpdateControlPanel divides the same figure by 100 for the
// bar.
void CpuMessage() { BriefMessage("Current CPU usage = %1f", PanelRenderLoad()); }

void RamQuestion() {
  // Answer 0 is "Yes"; any other result leaves the memory as it is.
  if (Question({"Yes", kCancel}, "Reorganise object memory ?") == 0) ReorganiseObjectMemory();
}

}  // namespace

std::uint32_t PanelFieldCode(int element) {
  if (element < 0 || element >= kPanelElementCount) return 0;
  return kFieldCodes[static_cast<std::size_t>(element)];
}

ControlPanelFrame::ControlPanelFrame() {
  // The frame keeps this address in both layout pointers, so the value must outlive the
  // constructor and is static.
  static const std::int32_t kNoBorder = kGreyLayoutId;
  workLayout = &kNoBorder;
  titleLayout = &kNoBorder;
}

// One panel lives from the first call to the end of the program. Closing and building again reuse
// the same object, so BuildControlPanel resets its state instead of relying on the initial values.
ControlPanelFrame& TheControlPanel() {
  static ControlPanelFrame panel;
  return panel;
}

// The activity times are carried over: cleared, they would mark a lit lamp as idle, and
// DrawActivity would not put it out until another message had come. ramDue goes back to 0, so the
// next drawing walks the object memory again.
void ResetControlPanelCache() {
  ControlPanelFrame& panel = TheControlPanel();
  const auto activity = panel.shown.activitySince;
  panel.shown = ControlPanelFrame::Shown{};
  panel.shown.activitySince = activity;
}

// The order matters. The place functions are handed over first, so that after a failed build the
// height they report is 0. The fields are resolved before the frame opens, and built becomes true
// last, which keeps Draw and UpdateControlPanel idle while OpenIactor runs.
bool BuildControlPanel() {
  SetPanelPlace({ControlPanelHeight, ControlPanelTop, MoveControlPanelTo});
  ControlPanelFrame& panel = TheControlPanel();
  panel.built = false;
  const PictureSheet& sheet = Template();
  if (!sheet.picture.bitmap) {
    Log(MakeCode("MAIN"), 1, "No control panel: the template \"ControlPanelTemplate.Bmp\" did not load");
    return false;
  }
  for (int i = 0; i < kPanelElementCount; ++i) {
    const std::uint32_t code = kFieldCodes[static_cast<std::size_t>(i)];
    const std::int32_t index = SheetFieldIndex(sheet, code);
    if (index < 0 || index >= sheet.fieldCount) {
      char name[5] = {};
      // Unpacks the code from its highest byte down and drops zero bytes, so a code of fewer than
      // four letters prints without gaps; the fifth char holds the terminator.
      for (int c = 0, shift = 24; shift >= 0; shift -= 8) {
        if (const char letter = static_cast<char>(code >> shift & 0xFF); letter != 0) name[c++] = letter;
      }
      Log(MakeCode("MAIN"), 2, "No control panel: the template lacks the field '%s'", name);
      return false;
    }
    panel.fieldIndex[static_cast<std::size_t>(i)] = index;
  }
  ResetControlPanelCache();
  std::snprintf(panel.className.data(), panel.className.size(), "MainController");
  panel.flags |= kRedrawAlways | kHandlesHold;
  panel.castsShadow = 0;
  const std::int32_t height = sheet.picture.frameHeight;
  const std::int32_t width = sheet.picture.frameWidth;
  SetupFrame(panel, nullptr, nullptr, height, width, nullptr);
  FitFrame(panel, height, width);
  SetHelpKeyText(panel, "The Control Panel");
  // Centred across the client area: a client width of 1920 and a panel of 1200 give a left edge of
  // 360.
  OpenIactor(panel, nullptr, 8, (ScreenMetrics.clientWidth - width) / 2);
  panel.built = true;
  PublishGeometry(panel);
  return true;
}

void ShowControlPanel() {
  ControlPanelFrame& panel = TheControlPanel();
  if (panel.built && panel.IsOpen()) ShowIactor(panel, true, false);
}

// built is cleared even if the panel was already shut; ShowControlPanel then does nothing until
// BuildControlPanel has succeeded again.
void CloseControlPanel() {
  ControlPanelFrame& panel = TheControlPanel();
  if (panel.IsOpen()) CloseIactor(panel);
  panel.built = false;
}

std::int32_t ControlPanelHeight() {
  const ControlPanelFrame& panel = TheControlPanel();
  return panel.built && panel.IsOpen() ? panel.Bounds().height : 0;
}

std::int32_t ControlPanelTop() { return TheControlPanel().Bounds().top; }

void MoveControlPanelTo(std::int32_t top) {
  ControlPanelFrame& panel = TheControlPanel();
  if (!panel.built || !panel.IsOpen()) return;
  MoveIactor(panel, '=', top, 0, 0, 0, 0, 0, 0);
  PublishGeometry(panel);
}

Rect ControlPanelElementRect(int element) {
  if (!TheControlPanel().built || element < 0 || element >= kPanelElementCount) return Rect{};
  return FieldOf(element).rect;
}

// Leaves Shown untouched, so UpdateSwitches does not notice a switch lit from here: the caller has
// to put it out itself, as PopUpGroupAt does.
void DrawPanelSwitch(int element, bool lit) {
  ControlPanelFrame& panel = TheControlPanel();
  if (!panel.built || !panel.IsOpen() || element < 0 || element >= kPanelElementCount) return;
  BeginIactorDraw(panel, false);
  DrawSwitch(element, lit);
  EndIactorDraw(panel);
}

// Force draws nothing by itself: it empties the cache, and the comparisons below then find the
// elements changed. One drawing bracket encloses the helpers, which open none of their own.
void UpdateControlPanel(bool force) {
  ControlPanelFrame& panel = TheControlPanel();
  const Project* project = CurrentProject();
  if (!panel.built || !panel.IsOpen() || project == nullptr) return;
  if (force) ResetControlPanelCache();
  BeginIactorDraw(panel, false);
  UpdateTexts(panel, *project);
  DrawLevelBar(panel.shown.barFill[0], kPanelCpu, PanelRenderLoad() / 100.0);
  DrawLevelBar(panel.shown.barFill[1], kPanelRam, RamInUse(panel.shown));
  DrawActivity(panel, kPanelMidiIn, 0, TakeMidiInputStatus());
  DrawActivity(panel, kPanelMidiOut, 1, TakeMidiOutputStatus());
  UpdateSwitches(panel, *project);
  UpdatePositions(panel);
  EndIactorDraw(panel);
}

std::int32_t ControlPanelFrame::Draw(FourCC) {
  if (!built) return 0;
  BeginIactorDraw(*this, false);
  DrawPictureFrame(Template().picture, 0, 0, 0, 0);
  EndIactorDraw(*this);
  // The background picture has just covered the elements, so the cache no longer matches the
  // screen and must be emptied. The bracket above is closed first because UpdateControlPanel opens
  // its own.
  UpdateControlPanel(true);
  return 0;
}

// Returns false for a number without an action, such as the two MIDI lamps. The closing update
// shows the result of a command at once instead of at the next redraw request.
bool ControlPanelFrame::ClickElement(int element) {
  switch (element) {
    case kPanelSystemMenu: PopUpGroupAt(element, kSystemGroup); break;
    case kPanelToolsMenu: PopUpGroupAt(element, kToolsGroup); break;
    case kPanelHelpMenu:
      DrawPanelSwitch(element, true);
      ShowHelpMenu();
      DrawPanelSwitch(element, false);
      break;
    case kPanelProject: ProjectMenu(); break;
    case kPanelInputPlayer: ChooseMidiInputPlayer(); break;
    case kPanelCpu: CpuMessage(); break;
    case kPanelRam: RamQuestion(); break;
    case kPanelMetronome:
      RunUserFunc(IsLeftClick() != 0 ? kToggleMetronomeCode : kMetronomeCode);
      break;
    case kPanelCycle: RunUserFunc(kToggleCycleCode); break;
    case kPanelAutoQuantize:
      // The transport's switch is the one the record take-over reads.
      EngineSetRecordQuantise(!EngineRecordQuantiseOn());
      break;
    case kPanelPlay:
      // A left click with a modifier, or another button, opens the panic list instead. Its index
      // is Panic's argument, 0 for soft and 1 for hard; a negative one means nothing was picked.
      if (IsLeftClick() != 0 && !ModifierHeld()) {
        TogglePlayStopRewind();
      } else if (const std::int32_t hard = ChooseFromListAtMouse(nullptr, {"Soft Panic", "Hard Panic"}); hard >= 0) {
        Panic(hard);
      }
      break;
    case kPanelRecord:
      if (IsLeftClick() != 0) {
        RunUserFunc(kRecordCode);
      } else {
        RecordMenu();
      }
      break;
    case kPanelRewindSwitch: WindWhileHeld(WindDirection::kRewind); break;
    case kPanelForwardSwitch: WindWhileHeld(WindDirection::kForward); break;
    case kPanelTempoText:
      if (ModifierHeld()) {
        OpenTempoController();
      } else {
        AskTempo();
      }
      break;
    case kPanelGridText:
      if (!ModifierHeld()) {
        ChooseCurrentGrid();
      } else if (const Project* project = CurrentProject(); project != nullptr) {
        Message("%s", project->grid != nullptr ? SequenceDisplayName(project->grid) : "No Current Grid");
      }
      break;
    case kPanelRealTime:
    case kPanelAbsolutePosition:
    case kPanelRelativePosition: AskSongPosition(); break;
    default: return false;
  }
  UpdateControlPanel(false);
  return true;
}

std::int32_t ControlPanelFrame::HandleEvent() {
  // Stands ahead of the built test, so the panel services run even without a panel;
  // UpdateControlPanel then returns by itself.
  if (CurrentEvent.kind == kDraw && CurrentEvent.subKind == kRedrawRequest) {
    UpdateControlPanel(false);
    RunPanelServices();
    return kHandled;
  }
  // Global keys also come before the built test and so work while the panel is shut.
  if (HandleGlobalKey() != 0) return kHandled;
  if (!built) return kNotHandled;
  if (IsClickOnIactor(*this) != 0) {
    // The element rectangles are relative to the panel, so the mouse must be made local before it
    // is compared with them.
    ToLocalMouse(*this);
    const std::int32_t y = CurrentEvent.mouse.localY, x = CurrentEvent.mouse.localX;
    for (const int element : kClickOrder) {
      const Rect r = FieldOf(element).rect;
      // The far edges are excluded: a left of 10 and a width of 20 take x from 10 to 29, so
      // elements that touch do not share a pixel.
      if (y >= r.top && y < r.top + r.height && x >= r.left && x < r.left + r.width) {
        ClickElement(element);
        return kHandled;
      }
    }
    // No element took the click, which is also the case over the MIDI lamps, so it drags the
    // panel. The geometry is published after ReorderAfterDrag so that it holds the final place.
    DragIactor(*this);
    ReorderAfterDrag();
    PublishGeometry(*this);
    InvalidateAll();
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) return kHandled;
  // BuildControlPanel sets kHandlesHold, and the hold events end here without any action.
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kHold) return kHandled;
  return kNotHandled;
}

}  // namespace velto
