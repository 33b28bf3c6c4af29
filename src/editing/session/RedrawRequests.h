#pragma once
// Requests to redraw parts of the hosted structure editor, change marks and
// the selection of parts and events. They never draw: the hosted editor
// draws what was asked the next time it is drawn, then clears the requests.
// Each request says when it applies (RedrawWhile).
#include <cstdint>

#include "model/base/RedrawWhile.h"

namespace velto {

struct Event;
struct ObjectHeader;
struct Sequence;

inline constexpr std::uint32_t kRedrawAll = 0xFFFF;
inline constexpr std::uint32_t kRedrawTimeBar = 0x4000;
inline constexpr std::uint32_t kRedrawLaneHeaders = 0x2000;
inline constexpr std::uint32_t kRedrawLanes = 0x1000;

// Selection modes of SelectObject.
inline constexpr int kSelect = -1;
inline constexpr int kUnselect = 0;
inline constexpr int kToggleSelection = '~';

bool RequestApplies(RedrawWhile when);
void RedrawEditor(RedrawWhile when);
void RedrawTimeBar(RedrawWhile when);
// Lane 0..127, or -1 for every lane.
void RedrawLaneHeaders(RedrawWhile when, int lane);
void RedrawLanes(RedrawWhile when, int lane);
// The view moved: the time bar (horizontal) or the lane headers (vertical)
// and the lanes, without flagging any lane; an editor that moves its pixels
// draws only what came into view.
void RedrawMovedView(RedrawWhile when, bool horizontal);
void ClearRedrawFlags();

// A part or an event: its changed flag, and a lanes request (without lane
// flags) when the hosted editor shows objects of its kind.
void MarkObjectChanged(ObjectHeader* object);
// Selects, unselects or toggles; an actual change marks the object changed
// and requests the lanes whatever is hosted.
void SelectObject(ObjectHeader* object, int mode);
// Flags of an event just inserted into the edited part's sequence.
void UpdateInsertedEventFlags(const Sequence* sequence, Event* event);

}  // namespace velto
