// A piano keyboard for the key column and the bevelled boxes of notes.
#include <algorithm>
#include <array>
#include <cstdint>

#include "editing/session/EditorDrawing.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "kernel/text/Format.h"
#include "model/base/NoteName.h"

namespace velto {
namespace {

// Pitch classes count from key 0, so 1, 3, 6, 8 and 10 are the keys between C and D, D and E, F
// and G, G and A, and A and B.
bool IsBlackKey(int pitchClass) {
  return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// Works in place, and a text of blanks alone ends up empty. Blanks left at the end would count in
// the width by which DrawKeyName aligns a name to the right.
void TrimBlanks(char* text) {
  std::size_t n = std::char_traits<char>::length(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// One key's rectangle: side by side from the left, stacked from the bottom.
struct KeyPlace {
  std::int32_t top, left, height, width;
};

// Stacked keys count upwards: with top 0, height 120 and size 10, index 0 lies at top 110 and
// index 11 at top 0. Side by side, index 0 is the leftmost.
KeyPlace PlaceKey(bool stacked, std::int32_t top, std::int32_t left, std::int32_t height, std::int32_t width,
                  std::int32_t index, std::int32_t size) {
  if (stacked) return {top + height - (index + 1) * size, left, size, width};
  return {top, left + index * size, height, size};
}

void DrawKeyName(const KeyPlace& key, bool stacked, std::int32_t size, std::int32_t number) {
  char name[kFormatCapacity];
  NoteName(number, name);
  TrimBlanks(name);
  const std::int32_t fontHeight = FontHeight(kSmallFont);
  // A key with at least 4 pixels more than the font centres its name; a smaller one starts it one
  // pixel in, so the inset never turns negative. With a font height of 8, size 12 gives 2 and size
  // 11 gives 1.
  const std::int32_t inset = size < fontHeight + 4 ? 1 : (size - fontHeight) / 2;
  SetColours(kBlack, kWhite);
  if (stacked) {
    DrawSmallText(key.top + inset, key.left + key.width - 2 - TextWidth(name, kSmallFont), "%s", name);
  } else {
    DrawSmallText(key.top + key.height - 2 - fontHeight, key.left + inset, "%s", name);
  }
}

// The black box takes only blackLength of the key. Behind it a line through the middle of the key
// carries on to the far edge, as the border between the two white keys on either side.
void DrawBlackKey(const KeyPlace& key, bool stacked, std::int32_t blackLength) {
  if (stacked) {
    MakeRect(key.top, key.left, key.height, blackLength).Draw3DBox(kBlack, false);
    DrawHLine(key.top + key.height / 2, key.left + blackLength, key.left + key.width - 1, kGrey);
  } else {
    FillRect(key.top + 1, key.left, blackLength, key.width, kBlack);
    DrawVLine(key.left + key.width / 2, key.top + 1 + blackLength, key.top + key.height - 1, kBlack);
  }
}

}  // namespace

// Returns the pixels per key, which the caller needs to match its own rows or columns to the keys.
// The result is 0 for an empty range, where nothing is drawn, and also when there are fewer pixels
// than keys.
std::int32_t DrawKeyboard(Iactor& object, char orientation, std::int32_t top, std::int32_t left, std::int32_t height,
                          std::int32_t width, std::int32_t firstKey, std::int32_t endKey) {
  const std::int32_t keys = endKey - firstKey;
  if (keys <= 0) return 0;
  // Only 'V' stacks the keys; every other character puts them side by side.
  const bool stacked = orientation == 'V';
  // Whole pixels only: 100 pixels for 12 keys give size 8 and leave 4 pixels over, which are
  // filled with black after the loop.
  const std::int32_t size = (stacked ? height : width) / keys;
  const std::int32_t blackLength = (stacked ? width : height) * 3 / 5;
  BeginIactorDraw(object, false);
  Canvas* canvas = CurrentCanvas();
  const std::int32_t mode = canvas != nullptr ? canvas->pen.copyMode : 0;
  // The pen belongs to the canvas and outlives this call, so its copy mode is kept and put back
  // before the drawing ends.
  if (canvas != nullptr) canvas->pen.copyMode = 1;
  MakeRect(top, left, height, width).Draw3DBox(kWhite, false);
  // With size 0 no key is drawn, and the filler below then takes the place of the whole keyboard.
  for (std::int32_t i = 0; i < keys && size > 0; ++i) {
    const KeyPlace key = PlaceKey(stacked, top, left, height, width, i, size);
    // Key 60 gives 0 and gets its name, key 61 gives 1 and is black. A key number below 0 that is
    // no multiple of 12 gives a negative remainder, which matches none of the checks.
    const int pitch = (firstKey + i) % 12;
    if (pitch == 0) DrawKeyName(key, stacked, size, firstKey + i);
    if (IsBlackKey(pitch)) DrawBlackKey(key, stacked, blackLength);
    // E and B have a white key directly above them, so no black key draws that border and it needs
    // a line of its own. It lies on the key's top row when stacked, and on its last column
    // otherwise.
    if (pitch == 4 || pitch == 11) {
      if (stacked) {
        DrawHLine(key.top, key.left, key.left + key.width - 1, kGrey);
      } else {
        DrawVLine(key.left + key.width - 1, key.top, key.top + key.height - 1, kGrey);
      }
    }
  }
  if (stacked) {
    // Keys stack from the bottom, so the spare pixels lie above the last key. When the keys fill
    // the height exactly, below equals top and the height would be -1, hence the limit at 0.
    const std::int32_t below = top + height - keys * size;
    FillRect(top + 1, left, std::max(below - top - 1, 0), width, kBlack);
  } else {
    const std::int32_t end = left + keys * size;
    FillRect(top, end, height, std::max(left + width - end, 0), kBlack);
  }
  if (canvas != nullptr) canvas->pen.copyMode = mode;
  EndIactorDraw(object);
  return size;
}

namespace {

void DrawBevelBoxByLines(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right, ColourWord fill,
                         bool closed) {
  DrawHLine(top, left, right, kBlack);
  DrawVLine(left, top, bottom, kBlack);
  DrawHLine(bottom, left, right, kBlack);
  // The fill reaches column right - 1, so the closing edge has to be drawn after it or would be
  // painted over.
  FillRect(top + 1, left + 1, bottom - top - 1, right - left - 1, fill);
  if (closed) DrawVLine(right - 1, top, bottom, kBlack);
  if (bottom - top < 4 || right - left < 4) return;
  const ColourWord light = BlendColour(fill, kWhite, 1, 2);
  const ColourWord dark = BlendColour(fill, kBlack, 1, 2);
  DrawHLine(top + 1, left + 1, right - 1, light);
  DrawVLine(left + 1, top + 1, bottom - 1, light);
  DrawHLine(bottom - 1, left + 1, right - 1, dark);
  if (closed) DrawVLine(right - 2, top + 1, bottom - 1, dark);
}

}  // namespace

// The bottom edge lies on row bottom itself, while the columns stop before right: top 10 and
// bottom 20 paint rows 10 to 20. A box that is not closed has no black edge on its right, as for a
// note that runs on.
void DrawBevelBox(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right, ColourWord fill,
                  bool closed) {
  const bool special = IsTextureColour(fill) || fill == kInvertColour || fill == kGreyOutColour || fill == kPenForeColour;
  if (special || bottom - top < 2 || right - left < 2) return DrawBevelBoxByLines(top, left, bottom, right, fill, closed);
  // The same edges and fill as the lines draw, in the same order, under one
  // walk of the clip (a screenful of notes draws thousands of these).
  const std::int32_t height = bottom - top, width = right - left;
  // Nine is the most that can be added: three edges, the fill, the closing edge, three bevel lines
  // and the dark line of a closed box. Another box needs a larger array.
  std::array<Canvas::ColouredBox, 9> boxes{};
  std::int32_t n = 0;
  boxes[n++] = {top, left, 1, width, kBlack};
  boxes[n++] = {top, left, height, 1, kBlack};
  boxes[n++] = {bottom, left, 1, width, kBlack};
  boxes[n++] = {top + 1, left + 1, height - 1, width - 1, fill};
  if (closed) boxes[n++] = {top, right - 1, height, 1, kBlack};
  // The bevel takes one pixel inside each edge, so a box under 4 pixels either way would have no
  // fill left between light and dark.
  if (height >= 4 && width >= 4) {
    const ColourWord light = PlainColour(BlendColour(fill, kWhite, 1, 2));
    const ColourWord dark = PlainColour(BlendColour(fill, kBlack, 1, 2));
    boxes[n++] = {top + 1, left + 1, 1, width - 2, light};
    boxes[n++] = {top + 1, left + 1, height - 2, 1, light};
    boxes[n++] = {bottom - 1, left + 1, 1, width - 2, dark};
    // Comes last and so wins the corner: the light row also reaches column right - 2, and its last
    // pixel turns dark here.
    if (closed) boxes[n++] = {top + 1, right - 2, height - 2, 1, dark};
  }
  FillBoxes(boxes.data(), n);
}

}  // namespace velto
