/*
 * Runs the text windows of the start as frames that block until they are answered. The frame's
 * result field carries the answer: it is cleared before the run, a callback sets it and closes the
 * frame, and the caller reads it afterwards. The legal and read-me texts are loaded into documents
 * owned here, while a tip is a help topic that TakeNextTip looks up in the help window and
 * RunTipWindow shows from there. ShowLegal, ShowReadMe and NextTipOfTheDay remember what is still
 * to be shown.
 */
#include "shell/StartUpTexts.h"

#include <algorithm>

#include "controls/widgets/Button.h"
#include "controls/text/Help.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextEditor.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/system/ScreenMetrics.h"
#include "shell/ShellSettings.h"

namespace velto {
namespace {

// Two characters fill only the low 16 bits, giving 0x4F4B, so the cast to std::int32_t for the
// event test keeps the value.
constexpr FourCC kAgreeCode = ('O' << 8) | 'K';  // the two-letter code OK
constexpr FourCC kRefuseCode = MakeCode("NOK");
constexpr FourCC kNextCode = MakeCode("NEXT");
constexpr std::int32_t kAgreed = -1;
constexpr std::int32_t kEscapeKey = 256;
constexpr std::int32_t kScrollBarAllowance = 16;

// The document is freed on every way out.
class OwnedDocument {
 public:
  // The copies are deleted because two owners would free the same text twice.
  OwnedDocument() = default;
  ~OwnedDocument() { FreeText(document); }
  OwnedDocument(const OwnedDocument&) = delete;
  OwnedDocument& operator=(const OwnedDocument&) = delete;
  TextDocument document;
};

// TakeNextTip searches with this title and ShowTipOfTheDay displays it, so the wording has to
// match the topic names in the help text exactly.
void FormatTipTitle(char (&title)[kFormatCapacity], std::int32_t number) {
  Format("Tip Of The Day %i", title, number);
}

// Runs the tip's frame; true when it closed with "Next".
bool RunTipWindow(const char* title) {
  // The document belongs to the help window and holds the topic found last, so a successful
  // TakeNextTip must come before this call and nothing is freed here.
  TextDocument& document = TheHelpWindow().shownTopic;
  SetTextFont(document, 0);
  // The total height and widest width read for the editor below depend on the font, so the font is
  // set first and the text measured next.
  MeasureText(document, true);
  Frame window;
  TextEditor editor;
  Button next;
  Button ok;
  window.alwaysInFront = 1;
  window.titleLayout = &ShellLayouts[kTipOfTheDayTitleLayout];
  window.workLayout = &ShellLayouts[kTipOfTheDayWorkLayout];
  SetupFrame(window, title, nullptr, -1, -1, TipOfTheDayButtons);
  SetTextEditorDocument(editor, document.totalHeight, document.widestWidth, &document);
  OpenIactor(editor, &window, 0, 0);
  Iactor* const row[] = {&next, &ok};
  AddButtonRow(window, row, 0, {{"Next", kNextCode}, {"OK", kAgreeCode}});
  FitFrame(window, -1, -1);
  OpenIactor(window, nullptr, -1, -1);
  ShowIactor(window, true, true);
  SetFocus(editor, true);
  // A frame that closes without a button leaves this 0, which counts as not asking for another
  // tip.
  window.result = 0;
  RunFrame(&window, kRunSlow);
  const bool wantsNext = window.result == static_cast<std::int32_t>(kNextCode);
  // The callback has already closed the frame after a button; this covers a run that ended in
  // another way.
  if (window.IsOpen()) CloseIactor(window);
  return wantsNext;
}

}  // namespace

// The keyboard answers as the buttons do: Enter agrees, Escape refuses.
std::int32_t AcceptLegalButtons(Frame& frame) {
  if (IsButtonEvent(static_cast<std::int32_t>(kAgreeCode)) != 0 || IsOneOfKeys(kKeyReturn, kKeyEnter) != 0) {
    frame.result = kAgreed;
  } else if (IsButtonEvent(static_cast<std::int32_t>(kRefuseCode)) != 0 || IsKey(kEscapeKey) != 0) {
    frame.result = 0;
  } else {
    return kNotHandled;
  }
  CloseIactor(frame);
  return kHandled;
}

std::int32_t ShowLegalText() {
  if (ShowLegal == 0) return 0;
  if (!FileExists(kLegalTextPath)) {
    // The program ships the text; without it the start cannot go on, and says why.
    Message("The license text \"%s\" is missing.", kLegalTextPath);
    return 0;
  }
  // Declared before the window and the editor, so it is destroyed after them and the editor's
  // pointer to the document stays valid for their whole life.
  OwnedDocument legal;
  if (Failed(LoadTextFile(legal.document, kLegalTextPath, 2))) {
    Message("The license text \"%s\" cannot be read.", kLegalTextPath);
    return 0;
  }
  // A longer text scrolls: with a client height of 900 the limit is 600, so a text 800 high gets a
  // 600 high editor and 16 more in width for the scroll bar.
  const std::int32_t limit = ScreenMetrics.clientHeight * 2 / 3;
  const std::int32_t height = std::min(legal.document.totalHeight, limit);
  // Never wider than the screen, so that both buttons can be reached.
  const std::int32_t width =
      std::min(legal.document.widestWidth + (legal.document.totalHeight > limit ? kScrollBarAllowance : 0),
               ScreenMetrics.clientWidth * 9 / 10);
  Frame window;
  TextEditor editor;
  Button agree;
  Button refuse;
  window.alwaysInFront = 1;
  SetupFrame(window, "Software License Agreement", nullptr, -1, -1, AcceptLegalButtons);
  SetTextEditorDocument(editor, height, width, &legal.document);
  OpenIactor(editor, &window, 0, 0);
  Iactor* const row[] = {&agree, &refuse};
  AddButtonRow(window, row, 2, {{"I agree", kAgreeCode}, {"I do not agree", kRefuseCode}});
  FitFrame(window, -1, -1);
  OpenIactor(window, nullptr, -1, -1);
  ShowIactor(window, true, true);
  SetFocus(editor, true);
  window.result = 0;
  RunFrame(&window, kRunHard);
  if (window.IsOpen()) CloseIactor(window);
  if (window.result != kAgreed) return 0;
  // Cleared only after agreement, so a refusal or a missing file leaves the question open for the
  // next call.
  ShowLegal = 0;
  return kAgreed;
}

void ShowReadMeText() {
  if (ShowReadMe == 0 || !FileExists(kReadMePath)) return;
  OwnedDocument readMe;
  if (Failed(LoadTextFile(readMe.document, kReadMePath, 2))) return;
  ShowTextWindow(-1, -1, "Read Me", readMe.document, -1);
  // A missing or unreadable file returns earlier and keeps the flag set.
  ShowReadMe = 0;
}

std::int32_t TakeNextTip() {
  char title[kFormatCapacity];
  FormatTipTitle(title, NextTipOfTheDay);
  // Past the last tip the count starts over: with four tips and the number at 5, the search fails,
  // tip 1 is shown and the number becomes 2. If tip 1 is missing too, the number stays 1.
  if (!FindHelpTopic(TheHelpWindow(), title)) {
    NextTipOfTheDay = 1;
    FormatTipTitle(title, NextTipOfTheDay);
    if (!FindHelpTopic(TheHelpWindow(), title)) return -1;
  }
  const std::int32_t shown = NextTipOfTheDay;
  NextTipOfTheDay = std::min(NextTipOfTheDay + 1, 32767);
  return shown;
}

void ShowTipOfTheDay() {
  for (;;) {
    const std::int32_t number = TakeNextTip();
    if (number < 0) return;
    char title[kFormatCapacity];
    FormatTipTitle(title, number);
    // The number has already moved on, so Next fetches the following tip; with a single tip it
    // shows the same one again.
    if (!RunTipWindow(title)) return;
  }
}

std::int32_t TipOfTheDayButtons(Frame& frame) {
  if (IsButtonEvent(static_cast<std::int32_t>(kNextCode)) != 0) {
    frame.result = static_cast<std::int32_t>(kNextCode);
    CloseIactor(frame);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kAgreeCode)) != 0 || IsKey(kEscapeKey) != 0) {
    frame.result = 0;
    CloseIactor(frame);
    return kHandled;
  }
  if (CurrentEvent.kind == kTextEditorEvent &&
      (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick)) {
    // The click counts as used even where there is no link, and the frame stays open either way.
    if (const char* link = TextLinkAtClick(nullptr)) ShowDocs(link);
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
