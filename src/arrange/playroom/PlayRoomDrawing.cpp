// Drawing the Play Room: the window's layout and one button a slot, each
// slot redrawn alone when the cursor or the playing mark moves.
#include <algorithm>

#include "arrange/playroom/PlayRoom.h"
#include "arrange/tracks/TrackHeaders.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "model/objects/Composition.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

const Layout& WindowLayout() { return GetLayout(&ArrangeLayouts[kPlayRoomLayout]); }
const Layout& ButtonsLayout() { return GetLayout(&ArrangeLayouts[kPlayRoomButtonsLayout]); }

// Draws on the window while it is shown; each drawing step can run alone.
class PlayRoomWindowDrawing {
 public:
  explicit PlayRoomWindowDrawing(PlayRoom& window) : window_(window) { BeginIactorDraw(window_, false); }
  ~PlayRoomWindowDrawing() { EndIactorDraw(window_); }
  PlayRoomWindowDrawing(const PlayRoomWindowDrawing&) = delete;
  PlayRoomWindowDrawing& operator=(const PlayRoomWindowDrawing&) = delete;

 private:
  PlayRoom& window_;
};

bool Drawable(const PlayRoom& w) { return w.IsShown() && w.Bounds().height > 0; }

SlotLook LookOf(const PlayRoom& w, std::int32_t slot) {
  if (slot == w.playingSlot) return SlotLook::kPlaying;
  if (slot == w.cursorSlot) return SlotLook::kCursor;
  return SlotLook::kNormal;
}

void DrawName(const char* name, const Rect& box, std::int32_t state, FontSize font) {
  const ColourWord fore = LayoutColour(ButtonsLayout().foreColours, state, kBlack);
  Rect saved;
  GetClipRect(saved);
  ClipToRect(box);
  DrawTransparentText(font, box.top + (box.height - FontHeight(font)) / 2,
                      box.left + (box.width - TextWidth(name, font)) / 2, fore, name);
  SetClipRect(saved);
}

}  // namespace

std::int32_t PlayRoom::Draw(FourCC) {
  if (Bounds().height <= 0) return 0;
  {
    PlayRoomWindowDrawing drawing(*this);
    DrawParentBehindLayout(*this, nullptr, 0, 0, -1, -1);
    DrawLayout(WindowLayout(), 0, 0, 0, Bounds().height, Bounds().width);
  }
  DrawPlayRoomButtons();
  return 0;
}

void DrawPlayRoomButtons() {
  PlayRoom& w = ThePlayRoom();
  for (std::int32_t slot = 0; slot < w.grid.SlotCount(); ++slot) DrawPlayRoomButton(slot, LookOf(w, slot));
}

void DrawPlayRoomButton(std::int32_t slot, SlotLook look) {
  PlayRoom& w = ThePlayRoom();
  if (!Drawable(w) || !w.grid.HasSlot(slot)) return;
  const Composition* composition = PlayRoomComposition(slot);
  const std::int32_t state = composition != nullptr ? static_cast<std::int32_t>(look) : 0;
  const Rect box = w.grid.SlotRect(slot);
  PlayRoomWindowDrawing drawing(w);
  Rect saved;
  GetClipRect(saved);
  ClipToRect(box);  // the window's background under the slot comes back
  DrawLayout(WindowLayout(), 0, 0, 0, w.Bounds().height, w.Bounds().width);
  SetClipRect(saved);
  DrawLayout(ButtonsLayout(), state, box.top, box.left, box.height, box.width);
  if (composition != nullptr) DrawName(composition->name, box, state, w.font);
}

}  // namespace velto
