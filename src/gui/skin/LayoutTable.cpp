// The table of the skin's 100 layouts and the two built-in layouts.
#include <algorithm>
#include <array>

#include "gui/canvas/DrawingContext.h"
#include "gui/skin/Layout.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {
namespace {

std::array<Layout, kLayoutCount>& Table() {
  static std::array<Layout, kLayoutCount> table;
  return table;
}

std::array<Layout, 2>& BuiltIns() {
  static std::array<Layout, 2> builtIns;
  return builtIns;
}

// Reads "@GF\Layout<id>.Set" and its bitmap into the cleared entry; the
// entry keeps no bitmap when anything fails.
void LoadLayoutFile(std::int32_t id, Layout& layout) {
  char name[32];
  Format("Layout%i.Set", name, id);
  FileObject file;
  file.SetGrafPath(name, 0);
  const bool buffered = Succeeded(file.UseBuffer(-1));
  const bool opened = Succeeded(file.OpenForReading());
  if (opened) {
    ReadLayoutText(file, layout);
    IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  }
  if (buffered) IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  // A skin leaves out the layouts it does not change.
  if (!opened && file.OpeningFoundNoFile()) return;
  file.SetExtension("Bmp");
  layout.bitmap = LoadBitmapFile(file, id + 1, nullptr, -1);
  if (!layout.bitmap) return;
  layout.bitmap->header.tag = kLayoutTag;
  if (CheckLayout(layout) == 0) FreeBitmap(layout.bitmap);
}

// A bitmap of the screen's depth for a built-in layout, tagged LYOT.
BitmapHandle BuiltInBitmap(std::int32_t height, std::int32_t width) {
  BitmapHandle bitmap = NewBitmap(height, width, ScreenMetrics.bitsPerPixel);
  if (bitmap) bitmap->header.tag = kLayoutTag;
  return bitmap;
}

// Grey, 16 x 16 pixels, one state without borders.
bool BuildGreyLayout(Layout& layout) {
  ClearLayout(layout);
  layout.stateCount = 1;
  layout.backColours[0] = kGrey;
  layout.foreColours[0] = kBlack;
  layout.bitmap = BuiltInBitmap(16, 16);
  if (!layout.bitmap) return false;
  PushCanvas(layout.bitmap->canvas.get());
  FillRect(0, 0, 16, 16, kGrey);
  PopCanvas();
  CheckLayout(layout);
  return true;
}

// A raised and a pressed 3D box in light grey and in grey, borders 2, under a
// black mask row whose four corner pixels are white.
bool Build3DLayout(Layout& layout) {
  constexpr std::int32_t kSide = 12;
  ClearLayout(layout);
  layout.topHeight = layout.bottomHeight = layout.leftWidth = layout.rightWidth = 2;
  layout.maskCount = 1;
  layout.stateCount = 4;
  layout.backColours[0] = layout.backColours[1] = kLightGrey;
  layout.backColours[2] = layout.backColours[3] = kGrey;
  layout.foreColours.fill(kBlack);
  layout.bitmap = BuiltInBitmap(5 * kSide, kSide);
  if (!layout.bitmap) return false;
  PushCanvas(layout.bitmap->canvas.get());
  FillRect(0, 0, kSide, kSide, kBlack);
  for (const std::int32_t y : {0, kSide - 1}) {
    for (const std::int32_t x : {0, kSide - 1}) SetPixel(y, x, kWhite);
  }
  const struct {
    ColourWord colour;
    bool pressed;
  } states[] = {{kLightGrey, false}, {kLightGrey, true}, {kGrey, false}, {kGrey, true}};
  std::int32_t top = kSide;
  for (const auto& state : states) {
    // The box keeps its corner pixels from what lies under it.
    FillRect(top, 0, kSide, kSide, state.colour);
    MakeRect(top, 0, kSide, kSide).Draw3DBox(state.colour, state.pressed);
    top += kSide;
  }
  PopCanvas();
  CheckLayout(layout);
  return true;
}

}  // namespace

void ClearLayout(Layout& layout) {
  // The regions give their nodes back to the pool as they are replaced.
  layout = Layout{};
}

Outcome LoadLayouts() {
  for (std::int32_t id = 0; id < kLayoutCount; ++id) {
    Layout& layout = Table()[id];
    ClearLayout(layout);
    LoadLayoutFile(id, layout);
  }
  if (!BuildGreyLayout(BuiltIns()[0]) || !Build3DLayout(BuiltIns()[1])) {
    UserError("Couldn't make a default layout");
    return Outcome::Failed;
  }
  return Outcome::Done;
}

void FreeLayouts() {
  for (Layout& layout : Table()) ClearLayout(layout);
  for (Layout& layout : BuiltIns()) ClearLayout(layout);
}

const Layout& GetLayout(const std::int32_t* layoutReference) {
  if (layoutReference != nullptr) {
    const std::int32_t id = *layoutReference;
    if (id == kGreyLayoutId) return BuiltIns()[0];
    if (id >= 0 && id < kLayoutCount && Table()[id].bitmap) return Table()[id];
  }
  return BuiltIns()[1];
}

Layout& LayoutTableEntry(std::int32_t id) { return Table()[std::clamp(id, 0, kLayoutCount - 1)]; }

Layout& BuiltInLayout(std::int32_t index) { return BuiltIns()[index == 0 ? 0 : 1]; }

}  // namespace velto
