// The Controller Mapping window of a MIDI player.
#include "shell/midi/ControllerMapping.h"

#include <array>
#include <cstring>

#include "controls/menus/MenuRows.h"
#include "controls/widgets/Button.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/updaters/Updater.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "model/objects/MidiPlayer.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

// Index of the one entry that InitializeControllerMap does not leave equal to its own number.
constexpr std::int32_t kAllNotesOff = 123;
// Stored in an unsigned map byte, 0xFF reads back as -1 through the signed view that Entry gives
// the destination field.
constexpr std::uint8_t kDropped = 0xFF;
constexpr std::int32_t kFieldGap = 16;
constexpr FourCC kOptionsCode = kExtraButtonCode;

// The source field edits sourceNumber, a cursor into the map, and the destination field edits the
// map byte under that cursor. The two agree only once PointDestination has run for the present
// sourceNumber. The map is borrowed from the caller and must outlive the window.
class ControllerMappingWindow : public Frame {
 public:
  Updater source;
  Updater destination;
  std::array<Button, 3> buttons;
  std::uint8_t* map = nullptr;
  std::int8_t sourceNumber = 0;
};

// The map's entries are signed bytes: -1 drops the controller.
std::int8_t* Entry(ControllerMappingWindow& window, std::int32_t n) {
  return reinterpret_cast<std::int8_t*>(window.map) + n;
}

void RedrawFields(ControllerMappingWindow& window) {
  if (!window.IsShown()) return;
  DrawUpdaterValue(window.source, false);
  DrawUpdaterValue(window.destination, false);
}

// Must follow every change of sourceNumber, or the next edit would write the entry of the earlier
// number. The mask keeps the index within 0..127 whatever the signed byte holds: -1 would select
// entry 127.
void PointDestination(ControllerMappingWindow& window) {
  SetUpdaterVariable(window.destination, Entry(window, window.sourceNumber & 0x7F), -1, 127);
}

// "Copy from ..." or "Copy to ...": a bare dialog of one sound field over
// the MIDI players.
void CopyWithPlayer(ControllerMappingWindow& window, MapCopy direction) {
  PlayerId sound = 0;
  FramedUpdate dialog;
  dialog.style = kStyleBare;
  InitSoundField(*AddUpdater(dialog), direction == MapCopy::FromPlayer ? "Copy from" : "Copy to", &sound,
                 kListMidiPlayers, 0);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  // A false result means nothing was copied, so nothing needs redrawing. The copy fills the map's
  // bytes in place, so the destination field's pointer stays valid and a redraw is enough.
  if (CopyControllerMap(window.map, sound, direction)) RedrawFields(window);
}

void RunOptions(ControllerMappingWindow& window) {
  const MenuRow rows[] = {
      {"Initialize",
       [&] {
         InitializeControllerMap(window.map);
         RedrawFields(window);
       }},
      {"Next Difference",
       [&] {
         // The search starts behind the current source, so choosing the row repeatedly walks
         // through the differing entries and wraps at 127.
         const std::int32_t next = NextMapDifference(window.map, window.sourceNumber);
         if (next < 0) return;
         window.sourceNumber = static_cast<std::int8_t>(next);
         PointDestination(window);
         RedrawFields(window);
       }},
      {"Copy from ...", [&] { CopyWithPlayer(window, MapCopy::FromPlayer); }},
      {"Copy to ...", [&] { CopyWithPlayer(window, MapCopy::ToPlayer); }},
  };
  PopUpRowsNearMouse(nullptr, rows);
}

std::int32_t HandleControllerMappingEvent(Frame& frame) {
  auto& window = static_cast<ControllerMappingWindow&>(frame);
  // Only the source field needs work here: a change in the destination field is already in the
  // map, since that field edits the map byte itself.
  if (CurrentEvent.kind == kValueField && CurrentEvent.subKind == kValueChanged &&
      CurrentEvent.sender == &window.source) {
    PointDestination(window);
    if (window.destination.IsShown()) DrawUpdaterValue(window.destination, false);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kOptionsCode)) != 0) {
    RunOptions(window);
    return kHandled;
  }
  // Escape closes just as OK does and discards nothing, because every edit has already been
  // written to the map.
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    CloseIactor(window);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("MidiPlayers:ControllerMapping");
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace

void InitializeControllerMap(std::uint8_t* map) {
  for (std::int32_t i = 0; i < kControllerMapSize; ++i) map[i] = static_cast<std::uint8_t>(i);
  // Comes after the loop, which has just set entry 123 to itself. Because of this entry,
  // NextMapDifference finds 123 even on a freshly initialized map.
  map[kAllNotesOff] = kDropped;
}

std::int32_t NextMapDifference(const std::uint8_t* map, std::int32_t source) {
  // Steps 1 to 128 visit each entry once and the source itself last, so a lone difference at the
  // source is still found. From source 126 the order is 127, 0, 1 and so on up to 126.
  for (std::int32_t step = 1; step <= kControllerMapSize; ++step) {
    const std::int32_t n = (source + step) & 0x7F;
    // Compared as an unsigned byte, a dropped entry is 255 and so always counts as a difference.
    if (map[n] != n) return n;
  }
  return -1;
}

bool CopyControllerMap(std::uint8_t* map, PlayerId sound, MapCopy direction) {
  MidiPlayer* player = PlayerKindOf(sound) == kMidiPlayerKind ? MidiPlayerOf(sound) : nullptr;
  // The pointer comparison keeps memcpy from being called with the same memory as source and
  // target.
  if (player == nullptr || player->controllerMap == map) return false;
  if (direction == MapCopy::FromPlayer) {
    std::memcpy(map, player->controllerMap, kControllerMapSize);
  } else {
    std::memcpy(player->controllerMap, map, kControllerMapSize);
  }
  return true;
}

void EditControllerMapping(std::uint8_t* map) {
  if (map == nullptr) return;
  ControllerMappingWindow window;
  window.map = map;
  SetupFrame(window, "Controller Mapping", nullptr, -1, -1, HandleControllerMappingEvent);
  InitMidiData1Field(window.source, "Source", &window.sourceNumber, 'C');
  // Entry 0 matches the initial sourceNumber of 0, so the fields agree before the first event
  // arrives.
  InitMidiData1Field(window.destination, "Destination", Entry(window, 0), 'c');
  // Both layouts come before the fields are opened, since the destination is placed by the width
  // of the source field.
  LayoutUpdater(window.source);
  LayoutUpdater(window.destination);
  OpenIactor(window.source, &window, 0, 0);
  OpenIactor(window.destination, &window, 0, window.source.Bounds().width + kFieldGap);
  Iactor* const row[] = {&window.buttons[0], &window.buttons[1], &window.buttons[2]};
  AddButtonRow(window, row, 2, {{"Options", kOptionsCode}, {"OK", kOkButtonCode}, {"Help", kHelpButtonCode}});
  FitFrame(window, -1, -1);
  OpenIactor(window, nullptr, -1, -1);
  RunModal(window);
  // The handler normally closes the window itself; this covers a modal run that ends with it still
  // open, before the local object is destroyed.
  if (window.IsOpen()) CloseIactor(window);
}

}  // namespace velto
