// The MIDI Mixing Desk: hosting in the Sound Frame, layout, the faders'
// controllers and the messages they send.
#include "editors/mididesk/MidiMixingDesk.h"

#include <algorithm>
#include <cstring>

#include "controls/choosers/Chooser.h"
#include "gui/events/InputEvent.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "controls/ControlBasics.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiPlayer.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"
#include "model/objects/XProgramList.h"
#include "realtime/door/Preview.h"
#include "realtime/door/Recording.h"
#include "shell/UserFuncMenus.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "shell/fields/ControllerNames.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/SoundChoice.h"
#include "editors/EditorsSettings.h"

namespace velto {
namespace {

// Shows one player's program and a row of faders in the sound frame, and turns fader moves into
// MIDI messages. Opening the desk lays it out: the player is settled first, then its program and
// fields, and RebuildDeskStrips builds the faders from the project's controller table and the
// current page. That pass stores each fader's controller in the desk, and MoveDeskFader later
// reads it back to form the message it sends and records. There is one static desk, and a new
// player or page reaches its faders only through another rebuild.
constexpr FourCC kDeskPageCode = MakeCode("PAGE");
constexpr FourCC kDeskOptionsCode = MakeCode("XTRA");
constexpr std::uint32_t kDeskSoundKinds = 0x11;  // MIDI players and Synth Rack instruments
constexpr std::int32_t kFaderRange = 128;        // one above the highest value
constexpr std::int32_t kPitchBendCentre = 64;

// A margin the layout does not give counts as 0, so that its marker value stays out of the size
// sums.
std::int32_t DeskMargin(std::int16_t margin) { return margin == kMarginNotGiven ? 0 : margin; }
const Layout& DeskLayout() { return GetLayout(&EditorsLayouts[kMidiMixingDeskLayout]); }

// The port and channel whose last sent controller values the faders show.
struct DeskChannel {
  std::int32_t port = 0;
  std::int32_t channel = 0;
  bool refreshed = false;  // a MIDI player's values follow what others send
};

// A player without a MIDI player record falls back to port 0 and channel 0. The mask keeps the
// channel within 0 to 15: 0x13 becomes 3.
DeskChannel ChannelOf(PlayerId player) {
  if (const MidiPlayer* record = MidiPlayerOf(player)) return {record->outputPort, record->outputChannel & 0x0F, true};
  return {};
}

// Measures every name, so the layout calls it once and keeps the result in labelWidth.
std::int32_t WidestControllerName() {
  std::int32_t widest = 0;
  for (const auto& name : MidiControllerNames()) widest = std::max(widest, TextWidth(name.data(), kSmallFont));
  return widest;
}

// The entry the player's instrument is set to, with the bytes that select
// it; a player without a list leaves the bytes cleared.
void MatchXProgram(MidiMixingDesk& desk) {
  std::uint32_t packed = 0;
  const std::int32_t index = CurrentXProgramIndex(desk.player, &packed);
  if (index < 0) return;
  // The entry is stored in 16 signed bits; without the cap a larger index could turn negative.
  desk.xprogram.program = static_cast<std::int16_t>(std::min(index, 0x7FFF));
  std::uint8_t bytes[4];
  // The bytes are taken in memory order, format first. DeskXProgramEvent packs them in the same
  // order, so they survive the round trip whatever the machine's byte order.
  std::memcpy(bytes, &packed, sizeof bytes);
  desk.xprogram.format = bytes[0];
  std::copy(bytes + 1, bytes + 4, desk.xprogram.values);
}

// Also runs at the first layout, before anything has been opened. The children are members of the
// desk, so they outlive the closing and the next layout opens the same objects again.
void CloseDeskChildren(MidiMixingDesk& desk) {
  CloseIactor(desk.playerField);
  CloseIactor(desk.xprogramField);
  for (Fader& fader : desk.faders) CloseIactor(fader);
  CloseIactor(desk.pageButton);
  CloseIactor(desk.optionsButton);
}

// Gives the faders the height left under fadersTop after the margins, two lines of small text and
// 8 spare. With height 300, fadersTop 60, margins of 20 in all and text 10 high, 108 is used and
// 192 remains. The floor of 16 keeps a fader usable in a low window, even if it then reaches past
// the bottom.
std::int32_t FaderLength(const MidiMixingDesk& desk, std::int32_t fadersTop) {
  const Layout& desk_ = DeskLayout();
  const Layout& value = GetLayout(LayoutSetting(kFaderValueLayout));
  const Layout& label = GetLayout(LayoutSetting(kFaderLabelLayout));
  const std::int32_t used = DeskMargin(desk_.topMargin) + DeskMargin(desk_.bottomMargin) + fadersTop +
                            DeskMargin(value.topMargin) + DeskMargin(value.bottomMargin) +
                            2 * FontHeight(kSmallFont) + DeskMargin(label.topMargin) +
                            DeskMargin(label.bottomMargin) + 8;
  return std::max(desk.Bounds().height - used, 16);
}

void LayoutMidiMixingDesk(MidiMixingDesk& desk, std::int32_t height, std::int32_t width) {
  CloseDeskChildren(desk);
  desk.layoutReference = &EditorsLayouts[kMidiMixingDeskLayout];
  // Without room the children stay closed, and RebuildDeskStrips then returns early because the
  // Player field is not open.
  if (height <= 0 || width <= 0) {
    SetIactorSize(desk, 0, 0);
    return;
  }
  SetIactorSize(desk, height, width);
  // The player has to be settled before its program is matched and the fields are built. With the
  // flag at 0, the player set by OpenMidiMixingDeskOn is kept.
  if (desk.followCurrentPlayer != 0) SetMixingDeskStripPlayer(MidiInputPlayerId);
  MatchXProgram(desk);
  const Layout& layout = DeskLayout();
  InitSoundField(desk.playerField, "Player", &desk.player, kDeskSoundKinds, 0);
  desk.playerField.font = kSmallFont;
  // The longer of the two captions sets the label width, and RebuildDeskStrips copies it to the
  // XProgram field so that both fields line up.
  desk.playerField.labelWidth = static_cast<std::int16_t>(TextWidth("XProgram", kSmallFont));
  LayoutUpdater(desk.playerField);
  OpenIactor(desk.playerField, &desk, DeskMargin(layout.topMargin), DeskMargin(layout.leftMargin));
  if (desk.labelWidth < 0) desk.labelWidth = WidestControllerName();
  // The buttons are set up before RebuildDeskStrips, which needs their widths to place the
  // XProgram field, but opened after it, because their position depends on where the fields end.
  SetupMediumTextButton(desk.pageButton, "Page", static_cast<std::int32_t>(kDeskPageCode));
  SetupMediumTextButton(desk.optionsButton, "Options", static_cast<std::int32_t>(kDeskOptionsCode));
  RebuildDeskStrips(desk);
  const Rect player = desk.playerField.Bounds();
  const Rect program = desk.xprogramField.Bounds();
  const std::int32_t fieldsRight = std::max(player.Right(), program.Right()) - desk.Bounds().left;
  const std::int32_t top = player.top - desk.Bounds().top;
  // With fieldsRight 300 and a Page button 60 wide, Page stands at 316 and Options at 392. The two
  // gaps of 16 are the 32 that RebuildDeskStrips reserves.
  OpenIactor(desk.pageButton, &desk, top, fieldsRight + 16);
  OpenIactor(desk.optionsButton, &desk, top, fieldsRight + 16 + desk.pageButton.Bounds().width + 16);
  desk.flags |= kRedrawAlways;
  SetTitleText(desk, "This is the Midi Mixing Desk");
  SetHelpKeyText(desk, "The Midi Mixing Desk");
}

}  // namespace

MidiMixingDesk::MidiMixingDesk() { SetClassName(*this, "MidiMixingDesk"); }

MidiMixingDesk& TheMidiMixingDesk() {
  static MidiMixingDesk desk;
  return desk;
}

std::int32_t MidiMixingDesk::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  const Rect bounds = Bounds();
  DrawLayout(DeskLayout(), 0, 0, 0, bounds.height, bounds.width);
  EndIactorDraw(*this);
  return 0;
}

// Answers -1 when asked whether the desk can be maximised and 0 to any other question.
std::int32_t MidiMixingDesk::Query(FourCC code, std::int32_t what, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(what) == kQueryMaximise ? -1 : 0;
}

// Only stores the player; the faders follow at the next RebuildDeskStrips. An id other than
// MidiInputPlayerId is taken as it is, without a check that the player exists.
void SetMixingDeskStripPlayer(PlayerId player) {
  MidiMixingDesk& desk = TheMidiMixingDesk();
  if (player != MidiInputPlayerId) {
    desk.player = player;
    return;
  }
  // Without a MIDI player (no MIDI ports) the desk plays through none and
  // says so, rather than naming an empty player "?".
  desk.player = NoPlayerId;
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  // The mask holds the index to 0 to 127, so 130 would give 2. If that player does not exist, the
  // loop below takes the lowest one that does.
  const PlayerId current = MakePlayerId(kMidiPlayerKind, static_cast<std::uint32_t>(project->currentMidiPlayer & 0x7F));
  if (MidiPlayerOf(current) != nullptr) {
    desk.player = current;
    return;
  }
  for (std::uint32_t index = 0; index < kMidiPlayerCount; ++index) {
    if (MidiPlayerOf(MakePlayerId(kMidiPlayerKind, index)) == nullptr) continue;
    desk.player = MakePlayerId(kMidiPlayerKind, index);
    return;
  }
}

void OpenMidiMixingDesk(bool restore) {
  MidiMixingDesk& desk = TheMidiMixingDesk();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  // The desk gets its size before it is shown in the frame, held to 0 or more. The layout
  // afterwards receives the unclamped room and treats zero and negative sizes alike.
  SetIactorSize(desk, std::max<std::int32_t>(room.height, 0), std::max<std::int32_t>(room.width, 0));
  ShowInFrame(frame, kMidiMixingDeskCode, "MIDI Mixing Desk", desk, true);
  LayoutMidiMixingDesk(desk, room.height, room.width);
  ShowIactor(desk, true, true);
  SetFrameButton(frame, kMixingDeskButtonCode);
}

void OpenMidiMixingDeskOn(PlayerId instrument) {
  MidiMixingDesk& desk = TheMidiMixingDesk();
  SetMixingDeskStripPlayer(instrument);
  // The flag must be 0 while the user function lays the desk out, or the layout would replace the
  // instrument by the current MIDI player. It is set again afterwards, so the next ordinary
  // opening follows the current player.
  desk.followCurrentPlayer = 0;
  RunUserFuncOrNotice(kMidiMixingDeskCode);
  desk.followCurrentPlayer = 255;
}

void InstallMidiMixingDeskActions() {
  SetUserFuncAction(kMidiMixingDeskCode, [](FourCC) { OpenMidiMixingDesk(true); });
}

// The table is flat, eight entries to a page: page 2, fader 3 reads entry 19. Page and index are
// clamped first so that the read stays within the five pages. Entry 7 is never read, as that fader
// bends the pitch.
std::int32_t DeskFaderController(const Project& project, std::int32_t page, std::int32_t index) {
  page = std::clamp(page, 0, kDeskPages - 1);
  index = std::clamp(index, 0, kDeskFaders - 1);
  if (page == 0 && index == kPitchBendFader) return kNoDeskController;
  // The table comes from the project file: a byte above 127 names no controller.
  return std::min<std::int32_t>(project.mixingDeskControllers[page * kDeskFaders + index], 127);
}

DeskMessage DeskFaderMessage(std::int32_t controller, std::int32_t value) {
  value = std::clamp(value, 0, 127);
  std::uint32_t word = 0;
  if (controller == kNoDeskController) {
    // Pitch bend carries its low seven bits first and its high seven second. The fader sets only
    // the high part, so 64 gives 64 * 128 = 8192, the centre.
    MakeMidiWord(&word, kPitchBendEvent, 0, value);
    return {kPitchBendEvent, word};
  }
  MakeMidiWord(&word, kControllerEvent, std::clamp(controller, 0, 127), value);
  return {kControllerEvent, word};
}

// The first page offers "Choose MIDI Controller" only on its seventh fader, index 6; the other
// pages offer it on every fader. The same entry therefore stands at different positions: "Write
// value into Composition" is entry 0, 1 or 2.
std::vector<const char*> DeskLabelMenu(std::int32_t page, std::int32_t index) {
  if (page == 0 && index == kPitchBendFader) return {"Write value into Composition"};
  if (page == 0 && index < kPitchBendFader - 1) return {"Assign MIDI Controller", "Write value into Composition"};
  return {"Choose MIDI Controller", "Assign MIDI Controller", "Write value into Composition"};
}

void RebuildDeskStrips(MidiMixingDesk& desk) {
  if (!desk.playerField.IsOpen()) return;
  CloseIactor(desk.xprogramField);
  InitProgramField(desk.xprogramField, "XProgram", &desk.xprogram, desk.player);
  desk.xprogramField.font = kSmallFont;
  desk.xprogramField.labelWidth = desk.playerField.labelWidth;
  LayoutUpdater(desk.xprogramField);
  const Rect player = desk.playerField.Bounds();
  const Rect origin = desk.Bounds();
  const std::int32_t left = player.left - origin.left;
  // Beside the Player field, or under it when a narrow frame leaves no room
  // for both and the buttons.
  const std::int32_t buttons = desk.pageButton.Bounds().width + desk.optionsButton.Bounds().width + 32;
  // With the Player field ending at 200, an XProgram field 150 wide and buttons taking 162, the
  // sum is 520: a desk 520 wide keeps both fields on one line, one of 519 puts XProgram below.
  const std::int32_t besideRight = player.Right() - origin.left + 8 + desk.xprogramField.Bounds().width + buttons;
  if (besideRight <= origin.width) {
    OpenIactor(desk.xprogramField, &desk, player.top - origin.top, player.Right() - origin.left + 8);
  } else {
    OpenIactor(desk.xprogramField, &desk, player.Bottom() - origin.top + 4, left);
  }
  for (Fader& fader : desk.faders) CloseIactor(fader);
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  const DeskChannel channel = ChannelOf(desk.player);
  // The faders start under the XProgram field wherever it was placed, so the two-line arrangement
  // also makes them shorter.
  const std::int32_t top = desk.xprogramField.Bounds().Bottom() - origin.top + 8;
  const std::int32_t length = FaderLength(desk, top);
  const Layout& label = GetLayout(LayoutSetting(kFaderLabelLayout));
  const std::int32_t room = (origin.width - left - DeskMargin(DeskLayout().rightMargin)) / kDeskFaders;
  // Each strip is as wide as the widest name needs, but no more than an eighth of the room. With
  // 640 free and 102 wanted, the stride is 80. The floor of 1 keeps it positive in a very narrow
  // desk.
  const std::int32_t stride = std::max(
      std::min(desk.labelWidth + DeskMargin(label.leftMargin) + DeskMargin(label.rightMargin) + 8, room), 1);
  for (std::int32_t i = 0; i < kDeskFaders; ++i) {
    const std::int32_t controller = DeskFaderController(*project, desk.page, i);
    // Kept so that a move sends the controller the fader was built and labelled with.
    desk.controllers[static_cast<std::size_t>(i)] = controller;
    Fader& fader = desk.faders[static_cast<std::size_t>(i)];
    const bool bend = controller == kNoDeskController;
    const char* name = bend ? "PitchBend" : MidiControllerNames()[static_cast<std::size_t>(controller)].data();
    // Pitch bend has no controller number to look up a last value by, so its fader starts at the
    // centre.
    const std::int32_t value =
        bend ? kPitchBendCentre : LastControllerValue(channel.port, channel.channel, controller);
    OpenFader(fader, length, name, kFaderVertical, 0, value, kFaderRange, i);
    // A fader is as wide as its own label: the bars stand on a regular grid
    // and each label is centred under its bar, however long it is.
    const std::int32_t barLeft = left + i * stride + (stride - 8 - fader.bodyRect.width) / 2;
    // OpenIactor places the fader's left edge, so the bar's offset inside it is taken off. With
    // left 10, stride 80 and a bar 20 wide, fader 2 has its bar at 10 + 160 + 26 = 196; an offset
    // of 15 puts the fader at 181. A wide label on the first fader could give a negative result,
    // hence the 0.
    OpenIactor(fader, &desk, top, std::max(barLeft - fader.bodyRect.left, 0));
  }
  InvalidateIactor(desk, true);
}

// A page out of range goes to the nearest valid one, so 9 becomes 4.
void ChooseDeskPage(MidiMixingDesk& desk, std::int32_t page) {
  desk.page = static_cast<std::int16_t>(std::clamp(page, 0, kDeskPages - 1));
  RebuildDeskStrips(desk);
}

// An index out of range is ignored, not clamped, so that no other fader's controller is sent.
// There is no test for recording here: both engine calls are made on every move.
void MoveDeskFader(MidiMixingDesk& desk, std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= kDeskFaders) return;
  const DeskMessage message = DeskFaderMessage(desk.controllers[static_cast<std::size_t>(index)], value);
  EngineSendUserEvent(desk.player, message.type, message.word, 0);
  EngineRecordUserEvent(desk.player, message.type, message.word, 0);
}

Event DeskXProgramEvent(const MidiMixingDesk& desk) {
  Event event;
  InitEvent(&event);
  event.type = kXProgramEvent;
  event.player = desk.player;
  const std::uint8_t bytes[4] = {desk.xprogram.format, desk.xprogram.values[0], desk.xprogram.values[1],
                                 desk.xprogram.values[2]};
  std::memcpy(&event.data, bytes, sizeof bytes);
  // For this event type the length field carries the program's entry number, not a duration.
  event.length = static_cast<std::uint32_t>(desk.xprogram.program);
  return event;
}

void SendDeskXProgram(MidiMixingDesk& desk) {
  const Event event = DeskXProgramEvent(desk);
  // Only the sending depends on the setting; the recording call below is made either way.
  if (TxXProgOnUpdate == 0) PlayEventNow(event, OwnPlayerId);
  EngineRecordUserEvent(desk.player, kXProgramEvent, event.data, event.length);
}

}  // namespace velto
