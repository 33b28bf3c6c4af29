/*
 * Shows part of a document, with scrollOffset as the document's y at the top edge of the view. The
 * document and view size are set while the editor is closed, and the init event then opens the
 * scroll bar if the text is taller than the view. Keys and wheel only move the bar; the bar's
 * scroll event brings back the new offset and causes the redraw. Clicks are turned into a line by
 * the same offset and passed to the parent.
 */
#include "controls/text/TextEditor.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "gui/canvas/Colour.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/InputTests.h"
#include "kernel/settings/Settings.h"

namespace velto {

// One record serves all editors and is overwritten by the next click on a line, so a receiver
// should read it while handling the event.
TextClick TheTextClick;

namespace {

void OpenEditorScrollBar(TextEditor& editor) {
  if (!TextEditorScrolls(editor) || editor.scrollBar.IsOpen()) return;
  ScrollBar& bar = editor.scrollBar;
  OpenScrollBar(bar, editor.viewHeight, kVertical, 0, editor.document->totalHeight, kTextScrollCode);
  bar.step = kTextScrollStep;
  bar.largeStep = kTextScrollPage;
  OpenIactor(bar, &editor, 0, editor.viewWidth);
  // Set from the present offset rather than 0, because an editor may be opened already scrolled,
  // as ShowTextWindow does.
  SetScrollBar(bar, 0, editor.scrollOffset, editor.scrollOffset + editor.viewHeight, editor.document->totalHeight);
  if (editor.IsShown()) ShowIactor(bar, true, false);
}

void ScrollText(TextEditor& editor, std::int32_t amount) {
  if (editor.scrollBar.IsOpen()) ScrollBy(editor.scrollBar, amount);
}

// The line under the local y, or null.
TextLine* LineAt(const TextEditor& editor, std::int32_t y) {
  if (editor.document == nullptr) return nullptr;
  const std::int32_t at = y + editor.scrollOffset;
  std::int32_t top = 0;
  for (TextLine* line = FirstTextLine(*editor.document); line != nullptr; line = NextTextLine(*line)) {
    if (at >= top && at < top + line->height) return line;
    top += line->height;
  }
  return nullptr;
}

}  // namespace

TextEditor::TextEditor() { InitTextEditor(*this); }

void InitTextEditor(TextEditor& editor) {
  SetClassName(editor, "TextEditor");
  editor.document = nullptr;
  editor.scrollOffset = 0;
  editor.background = InterfaceColours().textEditorBackGroundColor;
  editor.foreground = InterfaceColours().textEditorForeGroundColor;
}

bool TextEditorScrolls(const TextEditor& editor) {
  return editor.document != nullptr && editor.document->totalHeight > editor.viewHeight;
}

void SetTextEditorDocument(TextEditor& editor, std::int32_t height, std::int32_t width, TextDocument* document) {
  // An open editor ignores the whole call and keeps its old document and size.
  if (editor.IsOpen()) return;
  editor.document = document;
  editor.viewHeight = std::max(0, height);
  editor.viewWidth = std::max(0, width);
  editor.scrollOffset = 0;
  // Needs the document and view height set above. The bar's width is added beside the text, so the
  // text keeps its full viewWidth.
  const std::int32_t barWidth = TextEditorScrolls(editor) ? IconSideOf(editor.scrollBar.iconSizeClass) : 0;
  SetIactorSize(editor, editor.viewHeight, editor.viewWidth + barWidth);
}

std::int32_t TextEditor::Draw(FourCC /*code*/) {
  BeginIactorDraw(*this, false);
  std::int32_t a = 0;
  TextLine* line = document != nullptr ? FirstTextLine(*document) : nullptr;
  for (; line != nullptr && a + line->height <= scrollOffset; line = NextTextLine(*line)) a += line->height;
  for (; line != nullptr && a < viewHeight + scrollOffset; line = NextTextLine(*line)) {
    FillRect(a - scrollOffset, 0, line->height, viewWidth, background);
    DrawTextLine(*line, a - scrollOffset, 0, foreground);
    a += line->height;
  }
  const std::int32_t below = a - scrollOffset;
  // Covers the rest of the view when the text ends early or there is no document.
  if (below < viewHeight) {
    FillRect(below, 0, viewHeight - below, viewWidth, InterfaceColours().textEditorBackGroundColor);
  }
  EndIactorDraw(*this);
  return 0;
}

std::int32_t TextEditor::HandleEvent() {
  if (CurrentEvent.kind == kInit) {
    OpenEditorScrollBar(*this);
    return kHandled;
  }
  // Events other than key presses give 0 here and fall through to the tests below.
  switch (CurrentEvent.kind == kKeyDown ? CurrentKey() : 0) {
    case kKeyArrowUp: ScrollText(*this, -kTextScrollStep); return kHandled;
    case kKeyArrowDown: ScrollText(*this, kTextScrollStep); return kHandled;
    case kKeyPageUp: ScrollText(*this, -viewHeight); return kHandled;
    case kKeyPageDown: ScrollText(*this, viewHeight); return kHandled;
    default: break;
  }
  // The wheel scrolls: left unhandled it would end a text window's run as
  // its OK does.
  if (CurrentEvent.kind == kMouse && CurrentEvent.subKind == kWheel) {
    // The sign turns a positive wheel value towards the top: 2 moves the text by -64 pixels.
    ScrollText(*this, -CurrentEvent.mouse.wheel * kTextScrollPage);
    return kHandled;
  }
  if (IsScrollEvent(kTextScrollCode) != 0) {
    // The bar's event carries its new position, which keeps view and bar in step.
    scrollOffset = static_cast<std::int32_t>(CurrentEvent.words[1]);
    InvalidateIactor(*this, false);
    return kHandled;
  }
  if (IsClick() != 0) {
    ToLocalMouse(*this);
    // LineAt expects a y within the editor, hence the conversion first. A click below the last
    // line is handled but not reported.
    if (TextLine* line = LineAt(*this, CurrentEvent.mouse.localY)) {
      TheTextClick = {line, CurrentEvent.mouse.localX};
      const FourCC side = IsRightClick() != 0 ? kRightClick : kLeftClick;
      // An event word cannot hold an address here: the receiver reads
      // TheTextClick, which the event stands for.
      SendEventToParent(*this, kTextEditorEvent, side, 0);
    }
    return kHandled;
  }
  if (CurrentEvent.kind == kEditLayout) {
    const ColourSettings& colours = InterfaceColours();
    EditSettings(InterfaceSettings(), {&colours.textEditorBackGroundColor, &colours.textEditorForeGroundColor,
                                       &colours.textEditorLinkColor});
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
