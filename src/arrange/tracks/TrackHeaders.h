#pragma once
// The track headers both composers show (mute "M", solo "S", the player's
// icon and name, and in the Loop Composer a jump icon), what a click in
// each cell means, moving a track to another row, and deleting the
// selected parts, optionally with their sequences.
#include <cstdint>

#include <array>

#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "gui/regions/Rect.h"
#include "kernel/bytes/ColourWord.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

class Iactor;
struct Composition;

inline constexpr FourCC kHeaderPlayerIcon = MakeCode("PLIC");
inline constexpr FourCC kHeaderPlayer = MakeCode("PLYR");
inline constexpr FourCC kHeaderMute = MakeCode("MUTE");
inline constexpr FourCC kHeaderSolo = MakeCode("SOLO");
inline constexpr FourCC kHeaderJump = MakeCode("JUMP");
inline constexpr FourCC kHeaderMuteGroup = MakeCode("MTGP");

// Button kinds of DrawTrackHeaderButton.
inline constexpr int kMuteButton = 0;
inline constexpr int kSoloButton = 1;
inline constexpr int kJumpButton = 3;

struct TrackHeaderCells {
  Rect mute;
  Rect solo;
  Rect icon;
  Rect name;
  Rect jump;
  std::int32_t iconWidth = 0;
};

// The cells of a header rectangle for a loop (with its jump cell) or a song,
// with the row layout P and the button layout B.
TrackHeaderCells TrackHeaderCellsFor(bool loop, const Rect& header, const Layout& row, const Layout& button);
TrackHeaderCells ComposerTrackHeaderGeometry(const Composition* composition, const Rect& header);

// A colour of a layout's table, or the fallback where the skin gives none.
ColourWord LayoutColour(const std::array<ColourWord, kLayoutColourStates>& colours, std::int32_t index,
                        ColourWord fallback);
// Text without a background, on the current canvas.
void DrawTransparentText(FontSize font, std::int32_t y, std::int32_t x, ColourWord colour, const char* text);

// The state of a track's row (and lane) in a layout of that many states:
// the last state highlights, the others take turns; fewer than two states
// give state 0 to every track.
std::int32_t TrackRowState(std::int32_t stateCount, int track, bool highlight);

// The muted state last drawn in each track's header (-1 muted, 0 not).
std::int8_t& ShownMute(int track);
void ClearShownMutes();

void DrawTrackHeaderButton(Rect rect, int kind, bool on, bool framed);
// On the current canvas; the caller has begun drawing on its window.
void DrawComposerTrackHeader(const Rect& header, const Composition* composition, int track, bool highlight);
// The cell the click hit, after acting on the player cells and mute groups.
FourCC HandleTrackHeaderClick(Iactor& window, const Rect& header, Composition* composition, int track);

// The track at row `from` goes to row `to` with its player and counts.
void MoveCompositionTrack(Composition* composition, int from, int to);
// The selected parts of the current composition; with Shift held also
// their sequences, each after a question.
void DeleteSelectedParts();

}  // namespace velto
