// Reading a layout file into its record and checking the record against its
// bitmap.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "gui/canvas/Colour.h"
#include "gui/skin/Layout.h"
#include "kernel/messages/Errors.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Number.h"
#include "kernel/files/Path.h"

namespace velto {
namespace {

// Clamps the value to the range of the field before the cast, so a setting that is too large
// saturates instead of wrapping: 70000 becomes 32767 in a 16-bit field, and 300 becomes 127 in an
// 8-bit one.
template <class Field>
Field Bounded(std::int32_t value) {
  return static_cast<Field>(std::clamp<std::int32_t>(value, std::numeric_limits<Field>::min(),
                                                     std::numeric_limits<Field>::max()));
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The state a "backcolor"/"forecolor" name sets: the digit 1 to 8 after the
// nine letters names state digit - 1; anything else names state 0.
std::int32_t ColourState(const char* name) {
  // Both callers have matched a prefix of nine letters first, so index 9 is at worst the
  // terminating zero, which gives state 0. "backcolor3" gives state 2.
  const char digit = name[9];
  return digit >= '1' && digit <= '8' ? digit - '1' : 0;
}

// Stores one setting in the layout. A name that matches nothing is ignored, and a setting given
// twice keeps its last value. The eight sizes and "statecount" must match in full; "maskcount" and
// the colours need only the prefix, since a state digit may follow the colour names.
void ApplySetting(const char* name, const char* value, Layout& layout) {
  struct NumberField {
    const char* name;
    // A pointer to member, so that one loop serves all eight size fields.
    std::int16_t Layout::*field;
  };
  static constexpr NumberField kNumbers[] = {
      {"topheight", &Layout::topHeight},       {"leftwidth", &Layout::leftWidth},
      {"bottomheight", &Layout::bottomHeight}, {"rightwidth", &Layout::rightWidth},
      {"topmargin", &Layout::topMargin},       {"leftmargin", &Layout::leftMargin},
      {"bottommargin", &Layout::bottomMargin}, {"rightmargin", &Layout::rightMargin},
  };
  for (const NumberField& number : kNumbers) {
    if (std::strcmp(name, number.name) == 0) {
      layout.*number.field = Bounded<std::int16_t>(TextToInt(value, 0));
      return;
    }
  }
  if (std::strcmp(name, "statecount") == 0) {
    layout.stateCount = Bounded<std::int8_t>(TextToInt(value, 0));
  } else if (StartsWith(name, "maskcount")) {
    layout.maskCount = Bounded<std::int8_t>(TextToInt(value, 0));
  } else if (StartsWith(name, "backcolor")) {
    layout.backColours[ColourState(name)] = TextToColor(value);
  } else if (StartsWith(name, "forecolor")) {
    layout.foreColours[ColourState(name)] = TextToColor(value);
  }
}

// A span of one colour class in a row: columns x1 .. x2 - 1.
struct Span {
  std::int32_t x1, x2;
  bool operator==(const Span&) const = default;
};

// Rows of spans of one colour class, merged downwards while the spans of the
// next row are the same.
class BandCollector {
 public:
  // Rows must come in ascending order, since only the last band can grow. It grows when it ends
  // exactly at y and has the same spans: rows 4 and 5 with columns 0 to 2 become one band with y1
  // 4 and y2 6. An empty row adds nothing, and the gap it leaves makes the next row start a new
  // band.
  void AddRow(std::int32_t y, const std::vector<Span>& spans) {
    if (spans.empty()) return;
    if (!bands_.empty() && bands_.back().y2 == y && bands_.back().spans == spans) {
      ++bands_.back().y2;
      return;
    }
    bands_.push_back(Band{y, y + 1, spans});
  }

  // Replaces what the region held. The bounds are worked out once, after the last rectangle has
  // been appended.
  void FillRegion(Region& region) const {
    region.ClearRegion();
    for (const Band& band : bands_) {
      for (const Span& span : band.spans) region.AppendRegionRect(band.y1, span.x1, band.y2, span.x2);
    }
    region.RecalcRegionBounds();
  }

 private:
  // Rows y1 .. y2 - 1, which all have the same spans.
  struct Band {
    std::int32_t y1, y2;
    std::vector<Span> spans;
  };
  std::vector<Band> bands_;
};

// The values index the region, collector and span arrays in BuildMaskRegions, so their order must
// match the region array there.
enum ColourClass : int { kClassBlack, kClassGrey, kClassWhite, kClassCount };

ColourClass ClassOf(ColourWord colour) {
  // The low byte is dropped, so colours that differ only there fall into the same class.
  colour &= 0xFFFFFF00u;
  if (colour == kBlack) return kClassBlack;
  if (colour == kWhite) return kClassWhite;
  return kClassGrey;
}

// The layout must hold a bitmap, as its header supplies the name; CheckLayout calls this only
// after finding the bitmap's canvas. The format takes that name as its single %s.
void ReportLayoutError(const Layout& layout, const char* format) {
  char name[256];
  NameOf(layout.bitmap->header.name, name, 255, 0);
  UserError(format, name);
}

// The part's rectangle within the topmost band of the bitmap, which is the mask row when there is
// one. The middle sizes must be set already. With borders of 2 and a middle of 8 x 8, the bottom
// right part is rows 10 to 11 and columns 10 to 11.
Box PartBox(const Layout& l, LayoutPart part) {
  const std::int32_t T = l.topHeight, B = l.bottomHeight, L = l.leftWidth, R = l.rightWidth;
  const std::int32_t MH = l.middleHeight, MW = l.middleWidth;
  const std::int32_t middleTop = T, bottomTop = T + MH, centreLeft = L, rightLeft = L + MW;
  switch (part) {
    case kPartTop: return Box{0, centreLeft, T, centreLeft + MW};
    case kPartBottom: return Box{bottomTop, centreLeft, bottomTop + B, centreLeft + MW};
    case kPartLeft: return Box{middleTop, 0, middleTop + MH, L};
    case kPartRight: return Box{middleTop, rightLeft, middleTop + MH, rightLeft + R};
    case kPartTopLeft: return Box{0, 0, T, L};
    case kPartTopRight: return Box{0, rightLeft, T, rightLeft + R};
    case kPartBottomLeft: return Box{bottomTop, 0, bottomTop + B, L};
    case kPartBottomRight: return Box{bottomTop, rightLeft, bottomTop + B, rightLeft + R};
    default: return Box{middleTop, centreLeft, middleTop + MH, centreLeft + MW};
  }
}

void BuildMasks(Layout& layout, const Canvas& bitmap) {
  // Cleared before the early return, so that a layout without a mask row ends up with empty
  // corners and no part masks, whatever it held before.
  for (Region& corner : layout.corners) corner.ClearRegion();
  layout.partMasks.fill(kMaskNone);
  if (layout.maskCount != 1) return;
  for (int part = 0; part < kLayoutPartCount; ++part) {
    const Box box = PartBox(layout, static_cast<LayoutPart>(part));
    layout.partMasks[part] = MaskKindOf(bitmap, layout.stateHeight, layout.stateCount, box.top,
                                        box.left, box.Height(), box.Width());
  }
  const LayoutPart cornerParts[] = {kPartTopLeft, kPartTopRight, kPartBottomLeft, kPartBottomRight};
  for (int corner = 0; corner < 4; ++corner) {
    const Box box = PartBox(layout, cornerParts[corner]);
    // Only the white pixels of each corner's mask are collected; the null pointers skip the black
    // and grey ones.
    BuildMaskRegions(bitmap, box.top, box.left, box.Height(), box.Width(), nullptr, nullptr,
                     &layout.corners[corner]);
  }
}

void FillColours(Layout& layout, const Canvas& bitmap) {
  // Limited by the colour arrays as well as by the states, so entries for states the bitmap lacks
  // stay as they are.
  const std::int32_t states = std::min<std::int32_t>(layout.stateCount, kLayoutColourStates);
  for (std::int32_t s = 0; s < states; ++s) {
    ColourWord& back = layout.backColours[s];
    if (back == kColourNotGiven) {
      // The average is taken over the centre part of the state's own band. With a mask row, a
      // state height of 12 and a top border of 2, state 1 starts at row (1 + 1) x 12 + 2 = 26.
      back = bitmap.AverageColour((s + layout.maskCount) * layout.stateHeight + layout.topHeight,
                                  layout.leftWidth, layout.middleHeight, layout.middleWidth);
    }
    ColourWord& fore = layout.foreColours[s];
    // Chosen after the background is settled, because it depends on it: black on a light colour,
    // white otherwise.
    if (fore == kColourNotGiven) fore = IsLightColour(back) != 0 ? kBlack : kWhite;
  }
}

}  // namespace

// Settings the file does not name keep what the layout held, so the record has to be cleared
// beforehand, as LoadLayouts does.
void ReadLayoutText(FileObject& file, Layout& layout) {
  char name[256];
  char value[256];
  while (file.ReadSettingLine(name, value)) ApplySetting(name, value, layout);
}

// Returns -1 when the layout fits its bitmap and 0 when not. The derived sizes, margins, masks and
// colours are written only after the last check, so a failure leaves them as they were.
std::int32_t CheckLayout(Layout& layout) {
  const Canvas* bitmap = BitmapCanvas(layout.bitmap);
  if (bitmap == nullptr) return 0;
  const std::int64_t M = layout.maskCount, S = layout.stateCount;
  const std::int64_t T = layout.topHeight, B = layout.bottomHeight;
  const std::int64_t L = layout.leftWidth, R = layout.rightWidth;
  if (M != 0 && M != 1) {
    ReportLayoutError(layout, "%s : maskcount not ok");
    return 0;
  }
  // With M at 0 or 1 and S above 0, the row count that divides below is at least 1.
  if (S <= 0) {
    ReportLayoutError(layout, "%s has no states");
    return 0;
  }
  const std::int64_t rows = M + S;
  // The division rounds, and the product check below catches any remainder. With a mask row, 4
  // states and top and bottom borders of 2, a height of 60 gives (60 - 20) / 5 = 8 and a state
  // height of 12, and 5 x 12 = 60 passes. A height of 62 also gives 8, but 60 is not 62, so it
  // fails.
  const std::int64_t middleHeight = (bitmap->Height() - rows * (T + B)) / rows;
  const std::int64_t middleWidth = bitmap->Width() - L - R;
  const std::int64_t stateHeight = T + middleHeight + B;
  // Borders that do not fit the bitmap would make parts overlap or reach
  // into the neighbouring states: they fail like a bitmap of the wrong height.
  const bool partsFit = T >= 0 && B >= 0 && L >= 0 && R >= 0 && middleHeight >= 0 && middleWidth >= 0;
  if (!partsFit || rows * stateHeight != bitmap->Height()) {
    ReportLayoutError(layout, "%s' heights are not correct");
    return 0;
  }
  // Every size now lies inside the bitmap, whose sides fit 16 bits.
  layout.middleHeight = static_cast<std::int16_t>(middleHeight);
  layout.middleWidth = static_cast<std::int16_t>(middleWidth);
  layout.stateHeight = static_cast<std::int16_t>(stateHeight);
  if (layout.topMargin == kMarginNotGiven) layout.topMargin = layout.topHeight;
  if (layout.leftMargin == kMarginNotGiven) layout.leftMargin = layout.leftWidth;
  if (layout.rightMargin == kMarginNotGiven) layout.rightMargin = layout.rightWidth;
  if (layout.bottomMargin == kMarginNotGiven) layout.bottomMargin = layout.bottomHeight;
  // Both calls read the middle sizes and the state height from the layout, so they must follow the
  // assignments above.
  BuildMasks(layout, *bitmap);
  FillColours(layout, *bitmap);
  return -1;
}

// Sorts the pixels of the rectangle into up to three regions by colour class. A null region is
// skipped, and the others are emptied first, so an area outside the bitmap leaves them empty.
void BuildMaskRegions(const Canvas& bitmap, std::int32_t y, std::int32_t x, std::int32_t height,
                      std::int32_t width, Region* black, Region* grey, Region* white) {
  Region* regions[kClassCount] = {black, grey, white};
  for (Region* region : regions) {
    if (region != nullptr) region->ClearRegion();
  }
  // Clipped so that only pixels of the bitmap are read. The regions stay in bitmap coordinates and
  // are not moved to the rectangle's corner.
  const Box area = Intersect(BoxOf(y, x, height, width), bitmap.Bounds());
  BandCollector collectors[kClassCount];
  std::vector<Span> spans[kClassCount];
  for (std::int32_t row = area.top; row < area.bottom; ++row) {
    for (auto& list : spans) list.clear();
    std::int32_t column = area.left;
    while (column < area.right) {
      // Each turn takes the longest run of one class, at least the pixel just read, so the loop
      // always advances. A row of black, black, white, grey gives black 0 .. 2, white 2 .. 3 and
      // grey 3 .. 4, with the ends exclusive.
      const ColourClass colourClass = ClassOf(bitmap.ColourAt(row, column));
      const std::int32_t start = column;
      while (column < area.right && ClassOf(bitmap.ColourAt(row, column)) == colourClass) ++column;
      spans[colourClass].push_back(Span{start, column});
    }
    for (int c = 0; c < kClassCount; ++c) {
      if (regions[c] != nullptr) collectors[c].AddRow(row, spans[c]);
    }
  }
  for (int c = 0; c < kClassCount; ++c) {
    if (regions[c] != nullptr) collectors[c].FillRegion(*regions[c]);
  }
}

}  // namespace velto
