/*
 * Shows a short text in a box, with or without buttons, and records which button was chosen.
 * ShowMessageQuestion splits the text, sizes, places and opens the box; RunMessageQuestion then
 * runs it, and the answer is left in the box's chosen field. While it runs, HandleEvent turns
 * clicks, keys and the time limit into a call of CloseWith. Button codes are the indices into the
 * button array, which ties the row built on showing to the events answered later.
 */
#include "controls/dialogs/MessageQuestion.h"

#include <algorithm>

#include "controls/ControlBasics.h"
#include "kernel/settings/Settings.h"
#include "gui/events/InputOutlets.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "gui/window/MainWindow.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/base/OsClock.h"
#include "kernel/system/ScreenMetrics.h"

namespace velto {

namespace {

constexpr std::int32_t kLastTextByte = kBoxTextCapacity - 1;

// Other kinds give null; callers test for it, and the box then keeps the layout it already has.
const std::int32_t* LayoutOfKind(FourCC kind) {
  switch (kind) {
    case kMessageBoxKind: return LayoutSetting(kMessageLayout);
    case kQuestionBoxKind: return LayoutSetting(kQuestionLayout);
    case kErrorBoxKind: return LayoutSetting(kErrorLayout);
    default: return nullptr;
  }
}

// Splits the text into zero-ended lines, keeping printable bytes only;
// returns the widest line's width in the box's font.
std::int32_t SplitIntoLines(MessageQuestion& box, const char* text) {
  // Lines lie one after another in box.text, each with its own zero: "Hi", a line feed and "there"
  // become two lines, the second starting at byte 3. An empty line between two line feeds counts
  // as a line, but a line feed at the very end adds none.
  std::int32_t used = 0, lineStart = 0, widest = 0;
  box.lineCount = 0;
  const auto endLine = [&] {
    box.text[static_cast<std::size_t>(used++)] = '\0';
    widest = std::max(widest, TextWidth(&box.text[static_cast<std::size_t>(lineStart)], box.fontSize));
    ++box.lineCount;
    lineStart = used;
  };
  // Stops one byte short of the capacity, which leaves endLine room for the zero of a cut-off last
  // line.
  for (const char* p = text != nullptr ? text : ""; *p != '\0' && used < kLastTextByte; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == 10) {
      endLine();
    } else if (byte >= 32 && byte <= 126) {
      box.text[static_cast<std::size_t>(used++)] = static_cast<char>(byte);
    }
  }
  if (used > lineStart) endLine();
  // After a full text, used equals the capacity; the min keeps this zero inside the array.
  box.text[static_cast<std::size_t>(std::min(used, kLastTextByte))] = '\0';
  return widest;
}

// Halfway between the box centred on the mouse and the screen's middle.
std::int32_t TowardsCentre(std::int32_t mouse, std::int32_t size, std::int32_t screen) {
  // Rounds down for negative values as well, where plain division would round towards zero: -3
  // gives -2. The offsets are negative when the box is larger than the screen or lies right of or
  // below the middle.
  const auto halve = [](std::int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  const std::int32_t start = mouse - halve(size);
  // With the mouse at 100, a box of 200 and a screen of 1000, start is 0, the centred place 400
  // and the result 200.
  return start + halve(halve(screen - size) - start);
}

void PlaceBox(MessageQuestion& box, std::int32_t& top, std::int32_t& left) {
  const Rect bounds = box.Bounds();
  const std::int32_t h = bounds.height, w = bounds.width;
  const std::int32_t screenHeight = ScreenMetrics.clientHeight, screenWidth = ScreenMetrics.clientWidth;
  // An area with both sides set takes precedence and the mouse is ignored. Otherwise the input is
  // polled before the cursor position is read.
  if (MessageArea.height != 0 && MessageArea.width != 0) {
    top = MessageArea.top + (MessageArea.height - h) / 2;
    left = MessageArea.left + (MessageArea.width - w) / 2;
  } else {
    PollInput();
    top = TowardsCentre(CursorState.y, h, screenHeight);
    left = TowardsCentre(CursorState.x, w, screenWidth);
  }
  // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow; a
  // box too large for the screen starts at its top or left edge.
  top = std::clamp(top, 0, std::max(0, screenHeight - h));
  left = std::clamp(left, 0, std::max(0, screenWidth - w));
}

void CloseWith(MessageQuestion& box, std::uint8_t chosen) {
  // Stored before the close, so that the answer is in place for whatever the closing sets off.
  box.chosen = chosen;
  CloseIactor(box);
}

// Every button whose text equals `label` in any case chooses itself; the
// last one found wins.
bool ChooseLabelled(MessageQuestion& box, const char* label) {
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < box.buttonCount; ++i) {
    const char* text = box.buttons[static_cast<std::size_t>(i)].face.text;
    if (text != nullptr && StrEqual(text, label, 0)) found = i;
  }
  if (found < 0) return false;
  CloseWith(box, static_cast<std::uint8_t>(found));
  return true;
}

void ChooseByLetter(MessageQuestion& box, std::int32_t key) {
  if (key <= 0 || key > 255) return;
  const char letter = UpperChar(static_cast<char>(key));
  std::int32_t found = -1, matches = 0;
  for (std::int32_t i = 0; i < box.buttonCount; ++i) {
    const char* text = box.buttons[static_cast<std::size_t>(i)].face.text;
    if (text != nullptr && UpperChar(text[0]) == letter) {
      found = i;
      ++matches;
    }
  }
  // A letter shared by several buttons chooses none: with Save, Skip and Cancel, C answers 2 while
  // S does nothing.
  if (matches == 1) CloseWith(box, static_cast<std::uint8_t>(found));
}

void AnswerBoxKey(MessageQuestion& box) {
  const std::int32_t key = CurrentKey();
  if (key == kKeyEscape) {
    // Escape tries three answers in order: no button when the last one cancels, then a button
    // labelled Cancel, then escapeButton if it is a valid index. If none applies, the box stays
    // open.
    if (box.lastButtonCancels != 0) {
      CloseWith(box, kNoButtonChosen);
    } else if (!ChooseLabelled(box, "Cancel") && box.escapeButton >= 0 && box.escapeButton < box.buttonCount) {
      CloseWith(box, static_cast<std::uint8_t>(box.escapeButton));
    }
  } else if (key == kKeyReturn || key == kKeyEnter) {
    // Return and Enter need a button labelled OK; in a box with Yes and No they do nothing.
    ChooseLabelled(box, "OK");
  } else {
    ChooseByLetter(box, key);
  }
}

bool IsClickEvent() {
  return CurrentEvent.kind == kMouse && (CurrentEvent.subKind == kLeftClick || CurrentEvent.subKind == kRightClick);
}

}  // namespace

MessageQuestion::MessageQuestion() {
  SetClassName(*this, "MessageQuestion");
  alwaysInFront = kByteOn;
}

const char* MessageQuestion::Line(std::int32_t i) const {
  const char* p = text.data();
  if (i < 0 || i >= lineCount) return "";
  // Steps over i lines with their ending zeros, so it depends on lineCount matching what
  // SplitIntoLines stored.
  for (std::int32_t n = 0; n < i; ++n) p += StrLength(p) + 1;
  return p;
}

std::int32_t MessageQuestion::Draw(FourCC /*code*/) {
  BeginIactorDraw(*this, true);
  DrawFrameBody(*this);
  const Layout& layout = GetLayout(workLayout);
  const std::int32_t pitch = FontHeight(fontSize);
  for (std::int32_t i = 0; i < lineCount; ++i) {
    SetColours(LayoutFore(layout, 0), LayoutBack(layout, 0));
    if (Canvas* canvas = CurrentCanvas()) {
      canvas->pen.copyMode = 1;
      canvas->pen.literalText = kByteOn;
    }
    DrawTextInFont(fontSize, i * pitch, 0, Line(i), FormatArgs{});
  }
  // Puts back the mode that the loop set to 1, so it doesn't carry over to later drawing on this
  // canvas.
  if (Canvas* canvas = CurrentCanvas()) canvas->pen.copyMode = 0;
  EndIactorDraw(*this);
  return 0;
}

std::int32_t MessageQuestion::HandleEvent() {
  const FourCC eventKind = CurrentEvent.kind;
  if (eventKind == kEditLayout) {
    if (const std::int32_t* layout = LayoutOfKind(kind)) EditLayoutSettings({layout});
    return kHandled;
  }
  if (eventKind == kPoll) {
    // A limit of 0 or less means none; a box that runs out of time closes as if no button was
    // chosen.
    if (autoCloseMs > 0 && TickCount() - startTime >= static_cast<std::uint32_t>(autoCloseMs)) {
      CloseWith(*this, kNoButtonChosen);
    }
    return kHandled;
  }
  const std::int32_t index = ButtonEventIndex(0, buttonCount);
  if (index >= 0) {
    // The last of three buttons then answers kNoButtonChosen and not 2, the same result Escape
    // gives in such a box.
    const bool cancels = lastButtonCancels != 0 && index == buttonCount - 1;
    CloseWith(*this, cancels ? kNoButtonChosen : static_cast<std::uint8_t>(index));
    return kHandled;
  }
  // Tab is left to the dialog run, which moves the focus between the buttons.
  if (buttonCount > 0 && IsKey(kKeyTab) != 0) return kNotHandled;
  // Every key that gets here counts as handled in a box with buttons, even one that chooses
  // nothing.
  if (eventKind == kKeyDown && buttonCount > 0) {
    AnswerBoxKey(*this);
    return kHandled;
  }
  const bool click = IsClickEvent();
  if (eventKind != kKeyDown && !click) return kNotHandled;
  // Without buttons, any key or click dismisses the box. The two state tests keep a further event
  // from closing it again while it is already closing or closed.
  if (buttonCount == 0 && closing == 0 && open != 0) CloseWith(*this, kNoButtonChosen);
  // Waits the click out before returning, so the button isn't still held when the next event is
  // looked at.
  if (click) WaitMouseReleased();
  return kHandled;
}

void ShowMessageQuestion(MessageQuestion& box, FourCC kind, const char* text,
                         std::span<const char* const> buttonTexts) {
  // A box that is already open keeps its text, buttons and answer; the call changes nothing.
  if (box.open != 0) return;
  box.kind = kind;
  if (const std::int32_t* layout = LayoutOfKind(kind)) box.workLayout = layout;
  const std::int32_t widest = SplitIntoLines(box, text);
  box.buttonCount = 0;
  for (const char* buttonText : buttonTexts) {
    // The first null text ends the row, and texts beyond the available slots are ignored.
    if (buttonText == nullptr || box.buttonCount == kBoxButtonSlots) break;
    ++box.buttonCount;
  }
  box.chosen = kNoButtonChosen;
  SetupFrame(box, nullptr, nullptr, -1, -1, nullptr);
  GrowFrameExtent(box, 0, 0, box.lineCount * FontHeight(kLargeFont), widest);
  if (box.buttonCount > 0) {
    std::array<Iactor*, kBoxButtonSlots> row{};
    std::array<ButtonRowEntry, kBoxButtonSlots> entries{};
    for (std::int32_t i = 0; i < box.buttonCount; ++i) {
      row[static_cast<std::size_t>(i)] = &box.buttons[static_cast<std::size_t>(i)];
      // The index serves as the button's code, which HandleEvent gets back through
      // ButtonEventIndex counting from 0.
      entries[static_cast<std::size_t>(i)] = {buttonTexts[static_cast<std::size_t>(i)], static_cast<FourCC>(i)};
    }
    const auto n = static_cast<std::size_t>(box.buttonCount);
    AddButtonRow(box, std::span<Iactor* const>(row.data(), n), 2,
                 std::span<const ButtonRowEntry>(entries.data(), n));
  }
  const Layout& layout = GetLayout(box.workLayout);
  // Asks for the room the layout's top and left parts need beyond the margins; a part smaller than
  // its margin asks for 0.
  GrowFrameExtent(box, 0, 0, std::max(0, layout.topHeight - layout.topMargin),
                  std::max(0, layout.leftWidth - layout.leftMargin));
  FitFrame(box, -1, -1);
  std::int32_t top = 0, left = 0;
  // Needs the size FitFrame has just settled, and has to come before opening, which takes the
  // position.
  PlaceBox(box, top, left);
  OpenIactor(box, nullptr, top, left);
  if (box.autoCloseMs > 0) {
    // The time starts once the box is open, so laying it out doesn't use any of it up. The poll
    // flag is added for timed boxes because their limit is checked on poll events.
    box.startTime = TickCount();
    box.flags |= kTakesPoll;
  }
}

void RunMessageQuestion(MessageQuestion& box) {
  // Remembered before the box takes the focus. It is given back after the run only if its owner is
  // still open, since that may have closed in the meantime.
  Iactor* const focused = FocusIactor;
  ShowIactor(box, true, true);
  SetFocus(box, true);
  RunFrame(&box, box.buttonCount > 0 ? kRunHard : kRunSlow);
  if (focused != nullptr && IsStillOpen(focused)) SetFocus(*focused, true);
}

}  // namespace velto
