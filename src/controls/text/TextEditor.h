#pragma once
// TextEditor: the read-only view of a TextDocument with a vertical scroll
// bar when the text is taller than the view. It reports clicks on lines to
// its parent with TXED (LCLK or RCLK); the line and x are in TheTextClick.
// ShowTextWindow runs a document in a small modal window with an OK button.
#include <cstdint>
#include <string>

#include "controls/widgets/ScrollBar.h"
#include "controls/text/TextDocument.h"
#include "gui/objects/Iactor.h"

namespace velto {

inline constexpr FourCC kTextEditorEvent = MakeCode("TXED");
inline constexpr std::int32_t kTextScrollCode = static_cast<std::int32_t>(MakeCode("sbar"));
inline constexpr std::int32_t kTextScrollStep = 8;
inline constexpr std::int32_t kTextScrollPage = 32;

// The line a TXED event reports and the click's x in the editor.
struct TextClick {
  TextLine* line = nullptr;
  std::int32_t x = 0;
};
extern TextClick TheTextClick;

class TextEditor : public Iactor {
 public:
  TextEditor();  // the Iactor part, the ScrollBar, then InitTextEditor
  std::int32_t Draw(FourCC code) override;  // DrawTextEditor
  std::int32_t HandleEvent() override;      // HandleTextEditorEvent

  TextDocument* document = nullptr;
  ScrollBar scrollBar;
  std::int32_t scrollOffset = 0;
  ColourWord background = 0;
  ColourWord foreground = 0;
  std::int32_t viewHeight = 0;
  std::int32_t viewWidth = 0;
};

void InitTextEditor(TextEditor& editor);
// Only while the editor is closed: its size and the document from the top.
void SetTextEditorDocument(TextEditor& editor, std::int32_t height, std::int32_t width, TextDocument* document);
// Whether the editor shows a scroll bar for its document.
bool TextEditorScrolls(const TextEditor& editor);

// A modal window with the document (font -1 keeps the lines' fonts) and OK;
// y and x -1 centre it. The view starts `scrolledTo` pixels down the
// document (as far as the document goes).
void ShowTextWindow(std::int32_t y, std::int32_t x, const char* title, TextDocument& document, std::int32_t font,
                    std::int32_t scrolledTo = 0);
// The text split at line feeds, shown in a text window in the medium font.
void ShowTextInWindow(const char* title, const std::string& text);

}  // namespace velto
