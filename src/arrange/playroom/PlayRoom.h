#pragma once
// The Play Room: the live-performance window of the arrangement, hosted in
// the Structure Frame under PLRM. Every composition of the project (undo
// copies excepted) is a large button in a grid; choosing one by a click, the
// arrow keys and Enter, or a MIDI program change makes it the playing one,
// at once when stopped and at the next play snap while playing. "Record
// Jam Session" records the switches; "Options" opens the settings.
#include <cstdint>

#include "controls/widgets/Button.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

struct Composition;
struct Project;

// The window's own request to switch to the cursor slot's composition.
inline constexpr FourCC kPlayRoomEvent = MakeCode("plrm");
inline constexpr FourCC kPlayRoomGo = MakeCode("!go!");

// The looks of a slot, which are the states of PlayRoomButtonsLayout.
enum class SlotLook : std::int32_t { kEmpty = 0, kNormal = 1, kPlaying = 2, kCursor = 3 };

// Where the grid lies and how its slots are sized. Slot n lies in row
// n mod rows and column n div rows: the slots fill the first column top to
// bottom, then the next. With no row or no column the grid has no slot.
struct PlayRoomGrid {
  std::int32_t gridTop = 0;
  std::int32_t gridLeft = 0;
  std::int32_t rows = 0;
  std::int32_t buttonHeight = 0;
  std::int32_t columns = 0;
  std::int32_t buttonWidth = 0;
  std::int32_t gap = 2;

  std::int32_t SlotCount() const { return rows * columns; }
  bool HasSlots() const { return rows > 0 && columns > 0; }
  bool HasSlot(std::int32_t slot) const { return slot >= 0 && slot < SlotCount(); }
  // The whole grid, gaps included.
  Rect Area() const;
  // The slot's button in window coordinates; empty for a slot not in the grid.
  Rect SlotRect(std::int32_t slot) const;
  // The slot under a point of the window; -1 outside the grid.
  std::int32_t SlotAt(std::int32_t y, std::int32_t x) const;
  // Where an arrow key moves the cursor from the slot: Up and Down run
  // through the numbering, Left and Right go a column across; at an edge,
  // and for every other key, it stays.
  std::int32_t SlotAfterKey(std::int32_t slot, std::int32_t key) const;
};

// The sizes the grid is laid out from: the window, the margins, the band
// below the grid that the record button needs, and one button.
struct PlayRoomRoom {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t topMargin = 32;
  std::int32_t bottomMargin = 32;
  std::int32_t leftMargin = 32;
  std::int32_t rightMargin = 32;
  std::int32_t recordHeight = 0;
  std::int32_t buttonHeight = 0;
  std::int32_t buttonWidth = 0;
};
// As many rows and columns as fit (at least none), the grid centred across.
PlayRoomGrid FitPlayRoomGrid(const PlayRoomRoom& room);

class PlayRoom final : public Iactor {
 public:
  PlayRoom();
  std::int32_t Draw(FourCC code) override;  // DrawPlayRoom
  std::int32_t HandleEvent() override;      // HandlePlayRoomEvent
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t word1, std::int32_t word2,
                     std::int32_t word3) override;

  PlayRoomGrid grid;
  std::int32_t font = 0;  // 0 small, 1 medium, 2 large
  std::int32_t playingSlot = 0;
  std::int32_t cursorSlot = 0;
  Button recordButton;
  Button optionsButton;
};

PlayRoom& ThePlayRoom();

// PLRM (restore set) and the window's own re-layout (restore clear).
void OpenPlayRoom(bool restore);
void LayoutPlayRoom(std::int32_t height, std::int32_t width);

// The composition a slot shows: the n-th that is no undo copy; null for an
// empty slot.
Composition* PlayRoomComposition(std::int32_t slot);
// The slot of the current composition; 0 without one.
std::int32_t CurrentCompositionSlot();

// A jam take asks for its new song with the "New Composition" dialog (null
// on Cancel).
Composition* NewJamComposition(Project* project);

// ---- drawing
void DrawPlayRoomButtons();
void DrawPlayRoomButton(std::int32_t slot, SlotLook look);

// ---- events
std::int32_t HandlePlayRoomEvent(PlayRoom& window);
// "Play Room Settings": play snap, program changes, font size.
void PlayRoomSettingsDialog();
// The play snap a user's entry is stored as: one beat to sixteen bars.
std::int32_t LimitPlaySnap(std::int32_t ticks);

}  // namespace velto
