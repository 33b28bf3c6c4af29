#pragma once
// How the user changes what a structure editor shows: the zoom commands,
// zooming to a dragged rectangle, arrow keys, Home, the zoom button and the
// scroll bars, and the view pop-up of the sequence editors. Every change of
// the time window keeps windowBeats whole and within 1..4096.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

class ScrollBar;
struct EditSession;

// The arrangement's own scroll bars (the Song Composer's), which the
// fitting commands keep up to date; null while none are open.
void SetArrangementScrollBars(ScrollBar* horizontal, ScrollBar* vertical);

// Fits the window to a..b (nothing when b < a + 960).
void FitWindowToSpan(Ticks a, Ticks b);
void ZoomOut();
void ZoomSelected();
void ZoomCycle();
// The rectangle's corners in the editor's coordinates, as TrackSelectRect gives them.
void ZoomToRectangle(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right);
// The magnifier: tracks the rectangle in the hosted editor, then zooms.
void TrackZoomRectangle();
// -1 for the events it handled (arrow keys and the wheel, Home, the zoom
// button, the scroll bars' scrolling and zooming), 0 for any other. Null
// bars: the session's.
std::int32_t HandleScrollAndZoom(ScrollBar* horizontal, ScrollBar* vertical);
void RedrawEditorClient();

// While an editor is being hosted, its scroll bars' first values come back
// to it as scrolls. Hosting ends by asking for the whole editor, so for as
// long as one of these lives a scroll moves the view and only marks what
// to draw: the editor is drawn once, by the next screen update.
class EditorBeingHosted {
 public:
  EditorBeingHosted();
  ~EditorBeingHosted();
  EditorBeingHosted(const EditorBeingHosted&) = delete;
  EditorBeingHosted& operator=(const EditorBeingHosted&) = delete;
};

void ShowViewMenu(std::int32_t y, std::int32_t x);
void ViewSelecteds();
void ViewAll();
struct EditSessionCounts {
  std::int32_t total = 0;
  std::int32_t edited = 0;
  std::int32_t viewed = 0;
  std::int32_t selected = 0;
};
EditSessionCounts CountEditSession();
void ShowEditSessionInfo(std::int32_t y, std::int32_t x);
// "Zooming Vertically" or "Zooming Horizontally" in the Structure Frame's title.
void ShowZoomTitle(std::int32_t y1, std::int32_t x1, std::int32_t y2, std::int32_t x2);

}  // namespace velto
