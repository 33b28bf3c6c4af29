#pragma once
// TextLabel: a line of text in a layout box. The label keeps a reference to
// the text, not a copy, so the owner can change the text and redraw.
#include <cstdint>

#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"

namespace velto {

class TextLabel : public Iactor {
 public:
  TextLabel() = default;  // large font, no text; class name stays "Iactor"

  std::int32_t Draw(FourCC code) override;  // DrawTextLabel
  std::int32_t HandleEvent() override;      // HandleTextLabelEvent

  FontSize fontSize = kLargeFont;
  const char* text = nullptr;  // owned by the label's owner
  FourCC vertical = 0;         // alignment codes of DrawTextInRect
  FourCC horizontal = 0;
};

// Stores the four and sizes the label: its layout's top and bottom margins
// around the font's height, and for width -1 the text's width between the
// left and right margins. The shape keeps its top-left corner.
void SetupTextLabel(TextLabel& label, FontSize font, const char* text, std::int32_t width, FourCC vertical,
                    FourCC horizontal);
// The layout box in state 0 and the text in the layout's fore colour of
// state 0 on a transparent background, inside the margins.
std::int32_t DrawTextLabel(TextLabel& label);
// EDLO edits the label's layout id; nothing else is handled.
std::int32_t HandleTextLabelEvent(TextLabel& label);

}  // namespace velto
