#pragma once
// The Loop Composer: the arrangement editor of loop compositions, hosted in
// the Structure Frame under ARED like the Song Composer. Each of the 128
// tracks is a row: its header, the sequence its part loops (with a jump
// icon to the part's editor), the sequence's length over a bar that shows
// how far the loop has played, and knobs for the part's transpose and
// velocity offset. The composition list and the "Record Jam Session"
// button stand at the left, the track scroll bar at the right.
#include <array>
#include <cstdint>

#include "arrange/loopcomposer/LoopComposerState.h"
#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "model/objects/Part.h"

namespace velto {

struct Composition;
struct ModelSeams;
struct Sequence;

enum LoopColumn : int {
  kLoopPlayerColumn,
  kLoopSequenceColumn,
  kLoopLengthColumn,
  kLoopTransposeColumn,
  kLoopVelocityColumn
};
inline constexpr int kLoopColumnCount = 5;
inline constexpr int kMostLoopRows = 64;
// The cells' codes of LoopComposerCellRect and the knobs' callback codes (plus the track).
inline constexpr FourCC kTransposeCell = MakeCode("TRP");
inline constexpr FourCC kVelocityCell = MakeCode("VEL");
inline constexpr FourCC kKnobPiece = MakeCode("KNOB");
inline constexpr FourCC kValuePiece = MakeCode("VAL");

class LoopComposer final : public Iactor {
 public:
  LoopComposer();
  std::int32_t Draw(FourCC code) override;  // DrawLoopComposer
  std::int32_t HandleEvent() override;      // HandleLoopComposerEvent
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t word1, std::int32_t word2,
                     std::int32_t word3) override;

  std::int8_t Tool() const { return handTools[static_cast<std::size_t>(activeHand)]; }
  const Rect& Column(LoopColumn column) const { return columns[static_cast<std::size_t>(column)]; }
  bool TrackShown(int track) const { return track >= firstTrack && track < firstTrack + rowsShown; }
  std::int32_t RowTop(int track) const { return titleHeight + (track - firstTrack) * rowHeight; }
  // The rows area: from the Player column's left edge to the Velocity column's right edge.
  std::int32_t RowsLeft() const { return Column(kLoopPlayerColumn).left; }
  std::int32_t RowsWidth() const { return Column(kLoopVelocityColumn).Right() - RowsLeft(); }

  Composition* composition = nullptr;
  std::int32_t rowHeight = -1;
  std::int32_t rowsShown = 1;
  std::int32_t titleHeight = 0;
  std::int32_t firstTrack = 0;
  std::int32_t currentTrack = 0;
  FontSize rowFont = kSmallFont;
  std::array<Rect, kLoopColumnCount> columns{};
  std::array<Rect, kMostLoopRows> jumpIconRects{};
  Button recordButton;
  Chooser poolList;
  ScrollBar trackScrollBar;
  // Pixel lengths of the loop position bars as last drawn (-1: not yet);
  // a Length column may be far wider than a byte holds.
  std::array<std::int32_t, kTrackCount> barLengths{};
  std::int8_t activeHand = 0;
  std::array<std::int8_t, 2> handTools{};
  LoopComposerState state;
};

LoopComposer& TheLoopComposer();

// ARED: the composer that fits the current composition, making a loop
// composition first when there is none.
void EditComposition();
void OpenLoopComposer(bool restore);
void LayoutLoopComposer(std::int32_t height, std::int32_t width);
// -1 when the window may work on its composition; else it reopens the
// arrangement editor (or clears the frame) and answers 0.
std::int32_t CheckLoopComposerComposition();
// "Loop Composer : <name>", or "Loop Composer" alone.
const char* LoopComposerTitle();

// ---- the layout's arithmetic
// The five column widths: each at least its title's width or its content's
// minimum, then the spare width (may be negative) spread over them.
struct LoopColumnNeeds {
  std::array<std::int32_t, kLoopColumnCount> titles{};    // title width plus the title layout's insets
  std::array<std::int32_t, kLoopColumnCount> contents{};  // the least the content needs
};
std::array<std::int32_t, kLoopColumnCount> LoopColumnWidths(const LoopColumnNeeds& needs, std::int32_t spareWidth);
// The spare width for those columns: the window less the pool, the columns and the scroll bar.
std::int32_t LoopSpareWidth(std::int32_t width, std::int32_t poolWidth,
                            const std::array<std::int32_t, kLoopColumnCount>& widths);
struct LoopRows {
  std::int32_t rowHeight;
  std::int32_t rowsShown;
  FontSize rowFont;
};
// Rows of the size setting (0 to 3) between the title row and the bottom,
// with the lane layout's top and bottom insets and the three font heights.
LoopRows LoopRowsFor(std::int32_t height, std::int32_t titleHeight, std::int32_t laneInsets, std::int32_t trackSize,
                     const std::array<std::int32_t, 3>& fontHeights);

// ---- tracks and rows
Part* FirstPartOnTrack(int track);
Part* PartOnCurrentTrack();
void SetLoopComposerTrack(int track);
std::int32_t CurrentLoopComposerTrack();
// Offers the model the current track, where new loop parts look for room.
void LoopComposerForModel(ModelSeams& seams);
// The track of the row at the window's y, held to the shown rows.
int LoopComposerRowAt(std::int32_t y);
// The knob or value rectangle of the Transpose or Velocity cell of a shown track.
Rect LoopComposerCellRect(int track, FourCC column, FourCC piece);
// firstTrack held to 0 .. 128 - rowsShown and the scroll bar following it.
void SetLoopComposerFirstTrack(std::int32_t first);

// ---- drawing
void DrawLoopComposerTitles();
void DrawLoopComposerRows();
void DrawLoopComposerRow(int track);
void DrawLoopComposerHeader(int track);
// True when the bar's length changed and it was drawn.
bool DrawLoopPositionBar(int track, std::int32_t fraction);
void DrawTransposeCell(int track, const Part* part);
void DrawVelocityCell(int track, const Part* part);
// The state of a track's row in the lane layout.
std::int32_t LoopRowState(int track);
// The periodic update: headers whose mute state changed and the loop bars.
void RedrawLoopComposerChanges();
// 0 to 256: how far the part's loop has played.
std::int32_t LoopFraction(const Part* part);

// ---- editing
std::int32_t HandleLoopComposerEvent(LoopComposer& window);
void HandleLoopComposerMouse(LoopComposer& window);
void LoopComposerKnobChanged(float value, std::intptr_t code);
// Mode 'P' picks the track's sequence from the sequence pool, 'N' makes a
// new one; a track without a part gets a new endless part.
void AssignSequenceToTrack(int track, char mode);
// The tracks' first parts go (with their tracks' players), as the eraser does.
void EraseTrackParts(int first, int last);
// Every part on an unmuted track into the part clipboard, the selection kept.
void CopyUnmutedParts();
// The Loop Composer's tools in the Mouse Tool Box's order, ended by 0xFF.
const std::uint8_t* LoopComposerTools();

}  // namespace velto
