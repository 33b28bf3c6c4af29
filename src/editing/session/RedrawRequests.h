#pragma once
// Requests to redraw parts of the hosted structure editor, change marks and
// the selection of parts and events. They never draw: the hosted editor
// draws what was asked the next time it is drawn, then clears the requests.
//
// A request's kind says when it applies: 'A' only while the arrangement is
// hosted, 'E' only while anything else is (a sequence editor, or nothing),
// '*' always.
#include <cstdint>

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

bool RequestApplies(char kind);
void RedrawEditor(char kind);
void RedrawTimeBar(char kind);
// Lane 0..127, or -1 for every lane.
void RedrawLaneHeaders(char kind, int lane);
void RedrawLanes(char kind, int lane);
// The view moved: the time bar (horizontal) or the lane headers (vertical)
// and the lanes, without flagging any lane; an editor that moves its pixels
// draws only what came into view.
void RedrawMovedView(char kind, bool horizontal);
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
