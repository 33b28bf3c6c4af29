// The modal text window: a document in a text editor with an OK button.
#include <algorithm>

#include "controls/widgets/Button.h"
#include "controls/text/TextEditor.h"
#include "gui/FrameServiceSeams.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/screen/Frame.h"
#include "gui/screen/RunLoop.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {

void ShowTextWindow(std::int32_t y, std::int32_t x, const char* title, TextDocument& document, std::int32_t font,
                    std::int32_t scrolledTo) {
  Frame window;
  TextEditor editor;
  Button ok;
  if (font != -1) SetTextFont(document, font);
  const std::int32_t viewHeight = std::min(document.totalHeight, ScreenMetrics.clientHeight * 2 / 3);
  window.alwaysInFront = kByteOn;
  SetupFrame(window, title, "C", -1, -1, nullptr);
  // A few short lines still leave room for the whole title beside its
  // buttons, instead of a title cut to "Edi...Info". Never wider than the
  // screen: a long line is cut at the window's edge instead of pushing the
  // window, its title and its OK button off screen.
  const LayoutMargins margins = LayoutMarginsOf(window.titleLayout);
  const std::int32_t titleWidth = TextWidth(title, window.titleFontSize) + margins.left + margins.right +
                                  window.buttonCount * TitleIconSide(window.titleFontSize);
  const std::int32_t viewWidth =
      std::min(std::max(document.widestWidth, titleWidth), ScreenMetrics.clientWidth * 9 / 10);
  SetTextEditorDocument(editor, viewHeight, viewWidth, &document);
  editor.scrollOffset = std::clamp(scrolledTo, 0, std::max(0, document.totalHeight - viewHeight));
  OpenIactor(editor, &window, 0, 0);
  Iactor* const row[] = {&ok};
  AddButtonRow(window, row, 2, {{"OK", kCloseButtonCode}});
  FitFrame(window, -1, -1);
  OpenIactor(window, nullptr, y, x);
  ShowIactor(window, true, true);
  SetFocus(editor, true);
  RunFrame(&window, kRunSlow);
  CloseIactor(window);
}

void ShowTextInWindow(const char* title, const std::string& text) {
  TextDocument document;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, std::min<std::size_t>(end - start, kMaxTextLength));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    AddTextLineText(document, line.c_str(), 1);
    start = end + 1;
  }
  ShowTextWindow(-1, -1, title, document, -1);
  FreeText(document);
}

}  // namespace velto
