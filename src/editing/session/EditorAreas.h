#pragma once
// The frame of areas around an editor's lanes: time bar, lane headers,
// lanes, scroll bars, info line and three corners, computed into the edit
// session; the session's buttons and scroll bars opened in them; and the
// lane view fitted to the lanes area.
#include <cstdint>
#include <initializer_list>

#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"

namespace velto {

class Iactor;
class ScrollBar;
struct EditSession;
struct IconPicture;

// Kinds of area layout: none (every area zero high), the arrangement's, or
// the sequence editors'.
enum class AreasKind : char { kNone = 0, kArrangement = 'A', kSequenceEditor = 'E' };
inline constexpr std::int32_t kScrollBarThickness = 16;
inline constexpr std::int32_t kHorizontalScrollRange = 139810;  // 0x7FFFFFF / 960

struct CornerButtonSpec {
  const char* face;
  FourCC code;
};
struct FooterButtonSpec {
  IconPicture* icon;
  FourCC code;
};

// The editor's client rectangle: top, left, height, width.
void LayoutEditorAreas(AreasKind kind, std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width);
// At most 8 buttons side by side sharing the corner's width.
void LayoutCornerButtons(Iactor& parent, std::initializer_list<CornerButtonSpec> buttons);
// At most 8 icon toggle buttons side by side from the footer's left edge.
void LayoutFooterButtons(Iactor& parent, std::initializer_list<FooterButtonSpec> buttons);
void LayoutHorizontalScrollBar(EditSession& session, Iactor& parent);
void UpdateHorizontalScrollBar(EditSession& session);
// The same values for a client's own bar (the Song Composer's).
void UpdateHorizontalScrollBarOf(const EditSession& session, ScrollBar& bar);
// The beat an arrangement scrolls to: twice its parts' latest end, or the
// farthest beat once a part is endless.
std::int32_t ArrangementScrollEnd(Ticks latestEnd);
// The hosted arrangement's own scroll end past an endless part (the Song
// Composer's bars of its metre); null gives the farthest beat again.
void SetEndlessArrangementScrollEnd(std::int32_t (*scrollEnd)());
void LayoutVerticalScrollBar(EditSession& session, Iactor& parent);
void UpdateVerticalScrollBar(EditSession& session);
void UpdateVerticalScrollBarOf(const EditSession& session, ScrollBar& bar);
void LayoutZoomButton(EditSession& session, Iactor& parent);
// Event type numbers 0..12; others are ignored.
void SetShownEventTypes(EditSession& session, std::initializer_list<int> types);
// Stores the client's lane variables and callbacks and fits the lane view
// to the lanes area (with a null first-lane pointer it only stores them).
void SetLaneView(EditSession& session, std::int32_t* firstLane, std::int32_t* endLane, std::int32_t laneCount,
                 std::int32_t minLaneHeight, void (*onWindowFitted)(), void (*onLanesChanged)());
// Fits the lane view again with the stored arguments.
void RefitLaneView(EditSession& session);
// Footer buttons 0 and 1 follow the only-selected filter and View Selecteds.
void UpdateFilterButtons();

// The header column's width for a kind of area layout.
std::int32_t LaneHeaderWidth(AreasKind kind);

}  // namespace velto
