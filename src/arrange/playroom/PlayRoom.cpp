// The Play Room window: its grid of slots, opening it in the Structure
// Frame and laying it out from the fonts and the buttons layout.
#include "arrange/playroom/PlayRoom.h"

#include <algorithm>
#include <cstdio>

#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "realtime/door/Recording.h"
#include "shell/frames/MainFrames.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

constexpr FourCC kRecordJamCode = MakeCode("RECA");
constexpr FourCC kOptionsCode = MakeCode("XTRA");
constexpr std::int32_t kLeastMargin = 32;
constexpr std::int32_t kGap = 2;
constexpr std::int32_t kPointingHand = 2;
constexpr std::int32_t kNameLetters = 15;

// Halving that rounds down, also below zero.
std::int32_t HalfDown(std::int32_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

std::int32_t FitCount(std::int32_t room, std::int32_t step) { return step > 0 ? std::max(room / step, 0) : 0; }

FontSize ButtonFont() { return std::clamp(PlayRoomFontSize, 0, 2); }

PlayRoomRoom RoomFor(std::int32_t height, std::int32_t width, const PlayRoom& w) {
  const Layout& buttons = GetLayout(&ArrangeLayouts[kPlayRoomButtonsLayout]);
  const std::int32_t top = MarginOrNone(buttons.topMargin), bottom = MarginOrNone(buttons.bottomMargin);
  const std::int32_t left = MarginOrNone(buttons.leftMargin), right = MarginOrNone(buttons.rightMargin);
  PlayRoomRoom room;
  room.height = height;
  room.width = width;
  room.topMargin = std::max(top, kLeastMargin);
  room.bottomMargin = std::max(bottom, kLeastMargin);
  room.leftMargin = std::max(left, kLeastMargin);
  room.rightMargin = std::max(right, kLeastMargin);
  room.recordHeight = w.recordButton.Bounds().height;
  room.buttonHeight = top + bottom + FontHeight(w.font);
  room.buttonWidth = left + right + TypicalTextWidth(w.font, 'a', kNameLetters);
  return room;
}

void SetUpButtons(PlayRoom& w) {
  w.recordButton.layoutReference = &ArrangeLayouts[kLoopArrangeRecordLayout];
  SetupButton(w.recordButton, -1, -1, kLargeFont, TextFace("Record Jam Session"), kSwitchButton,
              static_cast<std::int32_t>(kRecordJamCode));
  w.recordButton.state = EngineIsRecording() ? kByteOn : 0;
  SetupSmallTextButton(w.optionsButton, "Options", static_cast<std::int32_t>(kOptionsCode));
}

struct ButtonPlaces {
  std::int32_t recordTop, recordLeft, optionsTop, optionsLeft;
};

// Both in the band below the grid: the record button centred, Options
// right-aligned with the grid.
ButtonPlaces PlaceButtons(const PlayRoom& w) {
  const Rect window = w.Bounds();
  const PlayRoomGrid& g = w.grid;
  const std::int32_t bottom = g.gridTop + g.rows * (g.buttonHeight + g.gap);
  const Rect record = w.recordButton.Bounds(), options = w.optionsButton.Bounds();
  return {bottom + HalfDown(window.height - bottom - record.height), HalfDown(window.width - record.width),
          bottom + HalfDown(window.height - bottom - options.height),
          g.gridLeft + g.columns * (g.buttonWidth + g.gap) - options.width};
}

// The buttons live only while the window is open (closing it closes them).
void OpenPlayRoomButtons(PlayRoom& w) {
  CloseIactor(w.recordButton);
  CloseIactor(w.optionsButton);
  if (w.Bounds().height <= 0) return;
  const ButtonPlaces at = PlaceButtons(w);
  OpenIactor(w.recordButton, &w, at.recordTop, at.recordLeft);
  OpenIactor(w.optionsButton, &w, at.optionsTop, at.optionsLeft);
}

}  // namespace

Rect PlayRoomGrid::Area() const {
  return MakeRect(gridTop, gridLeft, rows * (buttonHeight + gap), columns * (buttonWidth + gap));
}

Rect PlayRoomGrid::SlotRect(std::int32_t slot) const {
  if (!HasSlot(slot)) return Rect{};
  return MakeRect(gridTop + gap / 2 + (slot % rows) * (buttonHeight + gap),
                  gridLeft + gap / 2 + (slot / rows) * (buttonWidth + gap), buttonHeight, buttonWidth);
}

std::int32_t PlayRoomGrid::SlotAt(std::int32_t y, std::int32_t x) const {
  if (!HasSlots()) return -1;
  const Rect area = Area();
  if (y < area.top || y >= area.top + area.height || x < area.left || x >= area.left + area.width) return -1;
  // The gap after a button counts to it.
  const std::int32_t row = (y - gridTop) / (buttonHeight + gap);
  const std::int32_t column = (x - gridLeft) / (buttonWidth + gap);
  return column * rows + row;
}

std::int32_t PlayRoomGrid::SlotAfterKey(std::int32_t slot, std::int32_t key) const {
  if (!HasSlot(slot)) return slot;
  switch (key) {
    case kKeyArrowUp: return slot > 0 ? slot - 1 : slot;
    case kKeyArrowDown: return slot < SlotCount() - 1 ? slot + 1 : slot;
    case kKeyArrowLeft: return slot / rows > 0 ? slot - rows : slot;
    case kKeyArrowRight: return slot / rows < columns - 1 ? slot + rows : slot;
    default: return slot;
  }
}

PlayRoomGrid FitPlayRoomGrid(const PlayRoomRoom& room) {
  PlayRoomGrid g;
  g.buttonHeight = room.buttonHeight;
  g.buttonWidth = room.buttonWidth;
  g.rows = FitCount(room.height - room.topMargin - room.bottomMargin - room.recordHeight, g.buttonHeight + g.gap);
  g.columns = FitCount(room.width - room.leftMargin - room.rightMargin, g.buttonWidth + g.gap);
  g.gridTop = room.topMargin;
  g.gridLeft = HalfDown(room.width - g.columns * (g.buttonWidth + g.gap));
  return g;
}

PlayRoom::PlayRoom() { std::snprintf(className.data(), className.size(), "%s", "PlayRoom"); }

std::int32_t PlayRoom::Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) {
  return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
}

std::int32_t PlayRoom::HandleEvent() { return HandlePlayRoomEvent(*this); }

PlayRoom& ThePlayRoom() {
  static PlayRoom window;
  return window;
}

Composition* PlayRoomComposition(std::int32_t slot) { return NthComposition(slot); }

std::int32_t CurrentCompositionSlot() {
  const Composition* current = CurrentComposition();
  if (current == nullptr) return 0;
  for (std::int32_t n = 0;; ++n) {
    const Composition* c = NthComposition(n);
    if (c == nullptr) return 0;
    if (c == current) return n;
  }
}

void OpenPlayRoom(bool restore) {
  PlayRoom& w = ThePlayRoom();
  MainFrame& frame = StructureFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetStructureFrameButtons();
  const Rect room = GetFrameClientRect(frame, false);
  LayoutPlayRoom(room.height, room.width);
  ShowInFrame(frame, kPlayRoomCode, "Play Room", w, true);
  OpenPlayRoomButtons(w);
  ShowIactor(w, true, true);
  SetFrameButton(frame, kPlayRoomCode);
}

void LayoutPlayRoom(std::int32_t height, std::int32_t width) {
  PlayRoom& w = ThePlayRoom();
  if (height <= 0 || width <= 0) {
    SetIactorSize(w, 0, 0);
    w.grid.rows = w.grid.columns = w.grid.buttonHeight = w.grid.buttonWidth = 0;
    return;
  }
  SetIactorSize(w, height, width);
  w.layoutReference = &ArrangeLayouts[kPlayRoomLayout];
  w.font = ButtonFont();
  SetUpButtons(w);
  w.grid = FitPlayRoomGrid(RoomFor(height, width, w));
  if (PlayRoomReceivesProgChanges != 0) {
    w.flags |= kTakesMidi;
  } else {
    w.flags &= ~kTakesMidi;
  }
  // Asked to redraw now and then: the record button follows the engine.
  w.flags |= kTakesNotices | kFocusOnClick | kRedrawAlways;
  w.mouseForm = kPointingHand;
  SetTitleText(w, "This is the Play Room");
  SetHelpKeyText(w, "The Play Room");
  if (w.IsOpen()) OpenPlayRoomButtons(w);
}

}  // namespace velto
