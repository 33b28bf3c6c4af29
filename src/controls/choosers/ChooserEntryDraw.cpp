/*
 * Draws one unpacked row and works out which part of it a click lands on. Drawing and hit testing
 * step through the row alike: check column, then main icon from the left, and the right icon
 * columns counted back from the right edge, with the text in what remains. They share
 * RightColumnsX but repeat the steps from the left, so a change to that spacing in
 * DrawChooserEntry has to be made in ExactRects and StripRects too. Titles and separators leave
 * early: they have no icons and report no part.
 */
#include <algorithm>
#include <array>

#include "controls/choosers/ChooserEntry.h"
#include "controls/ControlBasics.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/TextInRect.h"
#include "gui/skin/SkinResources.h"

namespace velto {
namespace {

// The picture belongs to the skin and serves many rows, so its size class is set again before each
// drawing. Font sizes outside 0 to 2 take the nearest class.
void DrawIconAt(IconPicture* icon, FontSize font, std::int32_t y, std::int32_t x, std::int32_t state) {
  if (icon == nullptr) return;
  icon->sizeClass = static_cast<IconSizeClass>(std::clamp(font, 0, 2));
  DrawIcon(*icon, y, x, state);
}

// Texts of rows are drawn merged over the row's background.
void DrawRowText(const Rect& rect, FontSize font, const char* text, FourCC horizontal, ColourWord colour) {
  SetColours(colour, kBlack);
  // Only the text is drawn in this mode. The pen is left at mode 0 afterwards, whatever it held
  // before the call.
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
  DrawTextInRect(rect, font, text, kAlignCentre, horizontal, 0);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
}

// Unlike ordinary rows, a title ignores the alignment, the spacing and the disabled flag: it is
// centred between the layout's margins.
void DrawTitle(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t state,
               FontSize font) {
  const Rect inner = MakeRect(rect.top, rect.left + layout.leftMargin, rect.height,
                              rect.width - layout.leftMargin - layout.rightMargin);
  DrawRowText(inner, font, entry.text.data(), kAlignCentre, LayoutFore(layout, state));
}

// Two touching lines, the upper blended with white and the lower with black, look like a groove in
// the row's own background. A row at top 10 with height 9 gets them at 14 and 15.
void DrawSeparator(const Rect& rect, const Layout& layout, std::int32_t state, std::int32_t spacing) {
  const std::int32_t y = rect.top + rect.height / 2;
  const std::int32_t x1 = rect.left + layout.leftMargin + spacing;
  const std::int32_t x2 = rect.Right() - layout.rightMargin - spacing;
  const ColourWord back = LayoutBack(layout, state);
  DrawHLine(y, x1, x2, BlendColour(back, kWhite, 1, 2));
  DrawHLine(y + 1, x1, x2, BlendColour(back, kBlack, 1, 2));
}

// An entry that cannot be selected shows state 2 even if its selected flag is set.
std::int32_t SelectState(const ChooserEntry& entry) {
  if (entry.selectable == 0) return 2;
  return entry.selected != 0 ? 1 : 0;
}

// The count is a byte from the entry, while the icon arrays hold four; the loops over the right
// columns index with this limited value.
std::int32_t RightColumnsOf(const ChooserEntry& entry) {
  return std::min<std::int32_t>(entry.rightIconColumns, kMaxRightIconColumns);
}

// Where the right icon columns begin.
std::int32_t RightColumnsX(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t icon,
                           std::int32_t spacing) {
  // With a right edge of 200, a margin of 4, two columns, icons of 16 and a spacing of 2 this
  // gives 200 - 4 - 2 * 18 = 160. Without columns it is the right end of the text area.
  return rect.Right() - layout.rightMargin - RightColumnsOf(entry) * (icon + spacing);
}

void DrawTexts(const ChooserEntry& entry, Rect textRect, FontSize font, std::uint8_t alignment, ColourWord colour,
               std::int32_t spacing) {
  // Capital letters place the main text and drop the right text. With any other value the main
  // text goes to the left, and the letter places the right text.
  if (alignment == 'C' || alignment == 'R') {
    DrawRowText(textRect, font, entry.text.data(), alignment == 'C' ? kAlignCentre : kAlignRight, colour);
    return;
  }
  DrawRowText(textRect, font, entry.text.data(), kAlignLeft, colour);
  if (entry.rightText[0] == '\0') return;
  // The right text gets only what the main text leaves: in an area 100 wide, a text of 30 and a
  // spacing of 4 leave 66, starting 34 further right.
  const std::int32_t used = TextWidth(entry.text.data(), font) + spacing;
  textRect = MakeRect(textRect.top, textRect.left + used, textRect.height, textRect.width - used);
  const FourCC side = alignment == 'l' ? kAlignLeft : alignment == 'c' ? kAlignCentre : kAlignRight;
  DrawRowText(textRect, kSmallFont, entry.rightText.data(), side, colour);
}

// The rectangles a click is tested against, in this order.
struct HitRects {
  // The index of a rectangle is also the index of its code in HitChooserEntry, so both orders must
  // change together. A part the row lacks keeps its default rectangle.
  std::array<Rect, 6> rects{};  // selection box, main icon, right columns 1 to 4
};

HitRects ExactRects(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t icon,
                    std::int32_t spacing) {
  HitRects hits;
  const std::int32_t y = rect.top + (rect.height - icon) / 2;
  std::int32_t x = rect.left + layout.leftMargin + spacing;
  if (entry.checkColumn != 0) {
    if (entry.selectable != 0) hits.rects[0] = MakeRect(y, x, icon, icon);
    // The step is taken even if the box cannot be clicked, because DrawChooserEntry still draws it
    // and puts the main icon after it.
    x += icon + spacing;
  }
  if (entry.mainIconColumn != 0 && entry.mainIcon != nullptr) hits.rects[1] = MakeRect(y, x, icon, icon);
  std::int32_t x2 = RightColumnsX(entry, rect, layout, icon, spacing);
  for (std::int32_t c = 0; c < RightColumnsOf(entry); ++c, x2 += icon + spacing) {
    if (entry.rightIcons[c] != nullptr) hits.rects[2 + c] = MakeRect(y, x2, icon, icon);
  }
  return hits;
}

HitRects StripRects(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t icon,
                    std::int32_t spacing) {
  HitRects hits;
  std::int32_t x = rect.left;
  if (entry.checkColumn != 0) {
    // With a margin of 4, icons of 16 and a spacing of 2 the strip is 24 wide and ends exactly
    // where the main icon is drawn.
    const std::int32_t width = spacing + layout.leftMargin + icon + spacing;
    if (entry.selectable != 0) hits.rects[0] = MakeRect(rect.top, x, rect.height, width);
    x += width;
  }
  if (entry.mainIconColumn != 0 && entry.mainIcon != nullptr) {
    // After a check column the left margin is already covered, so only the icon and one gap are
    // added; without one this strip has to start at the row's edge and include the margin.
    const std::int32_t width = entry.checkColumn != 0 ? spacing + icon : spacing + layout.leftMargin + icon + spacing;
    hits.rects[1] = MakeRect(rect.top, x, rect.height, width);
  }
  std::int32_t x2 = RightColumnsX(entry, rect, layout, icon, spacing);
  const std::int32_t columns = RightColumnsOf(entry);
  for (std::int32_t c = 0; c < columns; ++c, x2 += icon + spacing) {
    // The last column also takes the right margin, so that a click at the very edge still counts.
    // In the example of 160 to 200, the first strip is 18 wide and the second 22.
    const std::int32_t width = c == columns - 1 ? rect.Right() - x2 : spacing + icon;
    if (entry.rightIcons[c] != nullptr) hits.rects[2 + c] = MakeRect(rect.top, x2, rect.height, width);
  }
  return hits;
}

}  // namespace

void DrawChooserEntry(const ChooserEntry& entry, const Rect& rect, const Layout& layout, std::int32_t state,
                      FontSize font, std::uint8_t alignment, std::int32_t spacing) {
  // The background comes first, since the texts are merged over it.
  DrawLayout(layout, state, rect.top, rect.left, rect.height, rect.width);
  if (entry.kindMark == kTitleMark) return DrawTitle(entry, rect, layout, state, font);
  if (entry.kindMark == kSeparatorMark) return DrawSeparator(rect, layout, state, spacing);
  const std::int32_t icon = IconSideOf(font);
  const std::int32_t iconY = rect.top + (rect.height - icon) / 2;
  std::int32_t x = rect.left + layout.leftMargin + spacing;
  if (entry.checkColumn != 0) {
    DrawIconAt(SkinIconPicture(kIconSelect), font, iconY, x, SelectState(entry));
    x += icon + spacing;
  }
  // An entry without a main icon still uses up the column, which keeps the texts of all rows in
  // line.
  if (entry.mainIconColumn != 0) {
    DrawIconAt(entry.mainIcon, font, iconY, x, entry.mainIconState);
    x += icon + spacing;
  }
  std::int32_t x2 = RightColumnsX(entry, rect, layout, icon, spacing);
  // In a row too narrow for any text the text is left out, but the right icons are still drawn.
  if (x2 > x) {
    const ColourWord colour = entry.disabled != 0 ? kGrey : LayoutFore(layout, state);
    DrawTexts(entry, MakeRect(rect.top, x, rect.height, x2 - x), font, alignment, colour, spacing);
  }
  for (std::int32_t c = 0; c < RightColumnsOf(entry); ++c, x2 += icon + spacing) {
    DrawIconAt(entry.rightIcons[c], font, iconY, x2, entry.rightIconStates[c]);
  }
}

std::int32_t HitChooserEntry(const ChooserEntry& entry, const Rect& rect, const Layout& layout, FontSize font,
                             std::int32_t spacing, FourCC mode) {
  if (entry.kindMark == kTitleMark || entry.kindMark == kSeparatorMark) return 0;
  // The answer 0 also stands for no click at all, so a caller who needs to tell that from a click
  // on the text must test the event itself.
  if (IsClick() == 0) return 0;
  const std::int32_t icon = IconSideOf(font);
  const HitRects hits = mode == kHitExact ? ExactRects(entry, rect, layout, icon, spacing)
                                          : StripRects(entry, rect, layout, icon, spacing);
  // The last four codes follow each other in ASCII, which lets a caller get the column number by
  // subtracting 'X'.
  static constexpr std::int32_t kCodes[] = {'S', 'I', 'X', 'Y', 'Z', '['};
  const std::int32_t y = MouseY(0), x = MouseX(0);
  // The first rectangle that contains the point wins, so where a narrow row makes parts overlap,
  // the selection box and main icon go before the right columns.
  for (std::size_t i = 0; i < hits.rects.size(); ++i) {
    if (hits.rects[i].RectContains(y, x)) return kCodes[i];
  }
  return 0;
}

}  // namespace velto
