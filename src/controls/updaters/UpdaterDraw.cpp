/*
 * Draws a value field and finds which part of it a click landed on. Drawing paints the label part
 * and then the value part to its right, the value being a check mark, a text under edit with its
 * cursor, or a ChooserEntry row. The icon hit test rebuilds that same row and measures it with the
 * same layout, font and spacing, so a change to how the row is drawn must be made in both places.
 * Value, focus and layouts are read again at each call.
 */
#include <algorithm>

#include "controls/ControlBasics.h"
#include "controls/updaters/Updater.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputTests.h"
#include "gui/fonts/TextInRect.h"
#include "gui/skin/SkinResources.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

std::int32_t FocusState(const Updater& u) { return HasFocus(u) != 0 ? 1 : 0; }

const std::int32_t* LabelLayoutOf(const Updater& u) {
  return u.labelLayout != nullptr ? u.labelLayout : LayoutSetting(kUpdateLabelLayout);
}
const std::int32_t* ValueLayoutOf(const Updater& u) {
  return u.valueLayout != nullptr ? u.valueLayout : LayoutSetting(kUpdateValueLayout);
}

// A labelPartWidth of -1, its initial value, counts as 0, so the value part then takes the whole
// width.
std::int32_t LabelPart(const Updater& u) { return std::max<std::int32_t>(u.labelPartWidth, 0); }

// In the field's own coordinates: with bounds 200 wide and a label part of 80, the value part
// starts at 80 and is 120 wide.
Rect ValuePart(const Updater& u) {
  const Rect bounds = u.Bounds();
  return MakeRect(0, LabelPart(u), bounds.height, bounds.width - LabelPart(u));
}

// The copy mode stays at 1 after the return, so each use has to be closed by EndMergedText.
void WithMergedText(ColourWord colour) {
  SetColours(colour, kBlack);
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 1;
}

void EndMergedText() {
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
}

void DrawSwitch(Updater& u, const Rect& part) {
  if (GetUpdaterValue(u) == 0) return;
  if (IconPicture* check = SkinIconPicture(kIconCheck)) {
    check->sizeClass = static_cast<IconSizeClass>(std::clamp<std::int32_t>(u.font, 0, 2));
    const std::int32_t side = IconSideOf(u.font);
    // Centred in the part: a 16 pixel icon in a part 20 high and 120 wide at left 80 is drawn at
    // top 2, left 132.
    DrawIcon(*check, part.top + (part.height - side) / 2, part.left + (part.width - side) / 2, 0);
  }
}

// The text being edited, with the cursor as a reversed character cell (the
// whole text reversed while it is selected); the text ends at the area's
// right edge while the cursor would lie beyond it.
void DrawEditedText(Updater& u, const Layout& layout) {
  // Works on a copy, so that the stars of a password never reach the variable.
  std::array<char, kEntryTextCapacity> shown{};
  StrCopy(static_cast<const char*>(u.variable), shown.data(), std::clamp(u.maximum, 0, kEntryTextCapacity - 1));
  if (u.subKind == kShowStars) {
    // Without this the trailing blanks would show as stars too.
    StripTrailing(shown.data(), ' ');
    for (char* c = shown.data(); *c != '\0'; ++c) *c = '*';
  }
  const FontSize font = std::clamp<std::int32_t>(u.font, 0, 2);
  const std::int32_t length = StrLength(shown.data());
  // Kept on an existing character: with 5 characters a cursor of 5 marks the last one, and an
  // empty text gives 0.
  const std::int32_t cursor = std::clamp<std::int32_t>(u.cursor, 0, std::max(length - 1, 0));
  const std::int32_t areaLeft = LabelPart(u) + layout.leftMargin;
  const std::int32_t throughCursor = TextWidthOfChars(shown.data(), cursor + 1, font);
  const std::int32_t y = layout.topMargin;
  std::int32_t x = areaLeft;
  Rect clip;
  GetClipRect(clip);
  ClipTo(0, areaLeft, u.Bounds().height, u.valueWidth);
  // With the area at 84, a value width of 100 and 130 pixels through the cursor, x becomes 54 and
  // the cursor cell ends at 184, the area's right edge.
  if (throughCursor > u.valueWidth) x = areaLeft + u.valueWidth - throughCursor;
  WithMergedText(LayoutFore(layout, 1));
  if (Canvas* canvas = CurrentCanvas()) {
    canvas->pen.font = font;
    canvas->pen.literalText = 1;
    // Once the text is shifted left, valueWidth counted from x would end before the cursor, so the
    // clip set above bounds the text instead.
    canvas->pen.textWidth = throughCursor > u.valueWidth ? -1 : u.valueWidth;
  }
  DrawText(y, x, shown.data());
  if (length > 0) {
    const bool darkBack = IsLightColour(LayoutBack(layout, 1)) == 0;
    // The cell as its character stands in the text (a blank or "." among
    // figures is wider than in a name), reversed by drawing the text again
    // inside it.
    std::int32_t cellX = x + TextWidthOfChars(shown.data(), cursor, font);
    std::int32_t cellWidth = x + throughCursor - cellX;
    if (u.textSelected) {
      // The whole text is selected: all of it reversed.
      std::int32_t used = length;
      while (used > 0 && shown[static_cast<std::size_t>(used - 1)] == ' ') --used;
      // Trailing blanks stay unmarked, but a text of blanks alone still shows one reversed cell.
      cellX = x;
      cellWidth = TextWidthOfChars(shown.data(), std::max(used, 1), font);
    }
    FillRect(y, cellX, FontHeight(font), cellWidth, darkBack ? kWhite : kBlack);
    ClipTo(y, cellX, FontHeight(font), cellWidth);
    WithMergedText(darkBack ? kBlack : kWhite);
    if (Canvas* canvas = CurrentCanvas()) {
      canvas->pen.font = font;
      canvas->pen.literalText = 1;
    }
    DrawText(y, x, shown.data());
  }
  EndMergedText();
  // Gives back the caller's clip, which the cell had narrowed.
  SetClipRect(clip);
}

}  // namespace

std::uint8_t UpdaterAlignment(const Updater& u) {
  const bool number = u.storage == 'B' || u.storage == 'W' || u.storage == 'I' || u.storage == 'L';
  const bool numberMode = u.subKind == kShowNumber || u.subKind == kShowFromOne;
  // A display callback supplies its own text, so even a plain number field then follows `align`.
  return number && numberMode && u.displayCallback == nullptr ? 'R' : u.align;
}

std::int32_t Updater::Draw(FourCC) {
  DrawUpdaterLabel(*this);
  DrawUpdaterValue(*this, false);
  return 0;
}

std::int32_t UpdaterLabelRightMargin(const Updater& u) {
  const Layout& layout = GetLayout(LabelLayoutOf(u));
  // With a border of 2, a margin of 2 gives 3 and a margin of 6 stays 6.
  return std::max<std::int32_t>(layout.rightMargin, layout.rightWidth + 1);
}

void DrawUpdaterLabel(Updater& u) {
  if (u.label == nullptr || LabelPart(u) == 0) return;
  BeginIactorDraw(u, false);
  const std::int32_t height = u.Bounds().height;
  const std::int32_t state = FocusState(u);
  DrawParentBehindLayout(u, LabelLayoutOf(u), 0, 0, height, LabelPart(u));
  const Layout& layout = GetLayout(LabelLayoutOf(u));
  DrawLayout(layout, state, 0, 0, height, LabelPart(u));
  WithMergedText(LayoutFore(layout, state));
  DrawTextInRect(MakeRect(0, 0, height, LabelPart(u) - UpdaterLabelRightMargin(u)), kSmallFont, u.label,
                 kAlignCentre, kAlignRight, 0);
  EndMergedText();
  EndIactorDraw(u);
}

void DrawUpdaterValue(Updater& u, bool pressed) {
  BeginIactorDraw(u, false);
  const Rect part = ValuePart(u);
  const std::int32_t state = FocusState(u);
  DrawParentBehindLayout(u, ValueLayoutOf(u), part.top, part.left, part.height, part.width);
  const Layout& layout = GetLayout(ValueLayoutOf(u));
  DrawLayout(layout, state, part.top, part.left, part.height, part.width);
  if (u.IsSwitch()) {
    DrawSwitch(u, part);
  } else if (u.IsTextKind() && HasFocus(u) != 0 && u.variable != nullptr) {
    // Only a focused text with a variable is drawn with a cursor; without focus it goes through
    // the entry like other values.
    DrawEditedText(u, layout);
  } else {
    ChooserEntry entry;
    FillUpdaterEntry(u, entry);
    AddUpdaterIcons(u, entry, pressed);
    DrawChooserEntry(entry, part, layout, state, std::clamp<std::int32_t>(u.font, 0, 2), UpdaterAlignment(u),
                     u.iconSpacing);
  }
  EndIactorDraw(u);
}

// With a label part of 80, margins of 4 and a value width of 100, the area is 108 wide from 80.
// Right icons drop the right margin, leaving 104; a check column moves the start past its icon.
Rect UpdaterValueTextArea(const Updater& u) {
  const Layout& layout = GetLayout(ValueLayoutOf(u));
  const std::int32_t icon = u.leftIconColumn != 0 ? IconSideOf(u.font) : 0;
  const std::int32_t height = u.Bounds().height;
  if (u.checkColumn != 0) {
    return MakeRect(0, LabelPart(u) + layout.leftMargin + IconSideOf(u.font), height, u.valueWidth + icon);
  }
  if (u.iconCount != 0) return MakeRect(0, LabelPart(u), height, layout.leftMargin + u.valueWidth + icon);
  return MakeRect(0, LabelPart(u), height, layout.leftMargin + u.valueWidth + layout.rightMargin + icon);
}

bool IsUpdaterValueClick(Updater& u) {
  if (IsClick() == 0) return false;
  // Must come before the test, which reads the local mouse position.
  ToLocalMouse(u);
  return UpdaterValueTextArea(u).RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
}

namespace {

// The right icon column under a click, or -1.
std::int32_t ClickedIconColumn(Updater& u) {
  if (IsClick() == 0) return -1;
  ToLocalMouse(u);
  ChooserEntry entry;
  FillUpdaterEntry(u, entry);
  AddUpdaterIcons(u, entry, false);
  const std::int32_t part = HitChooserEntry(entry, ValuePart(u), GetLayout(ValueLayoutOf(u)),
                                            std::clamp<std::int32_t>(u.font, 0, 2), u.iconSpacing, kHitStrips);
  // The four codes 'X', 'Y', 'Z' and '[' follow one another and give columns 0 to 3.
  return part >= 'X' && part <= '[' ? part - 'X' : -1;
}

}  // namespace

// The pullDown test is needed because an unset column is -1, which would equal the -1 of a click
// that met no icon.
bool IsUpdaterListIconClick(Updater& u) { return u.pullDown != 0 && ClickedIconColumn(u) == u.pullDownColumn; }
bool IsUpdaterLearnIconClick(Updater& u) { return u.learnKind != 0 && ClickedIconColumn(u) == u.learnColumn; }
bool IsUpdaterIconClick(Updater& u, std::int32_t column) {
  return u.iconCount != 0 && column >= 0 && ClickedIconColumn(u) == column;
}

}  // namespace velto
