// The program's status box and the kernel's way to its boxes.
#include <algorithm>
#include <memory>

#include "controls/dialogs/MessageQuestion.h"
#include "controls/widgets/ProgramWidgets.h"
#include "gui/screen/Screen.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

std::unique_ptr<MessageQuestion> statusBox;

// The first line of `text`, printable bytes only, then the box's own lines
// after its first: the box keeps its size and shows the new text on top.
void ReplaceFirstLine(MessageQuestion& box, const char* text) {
  std::array<char, kBoxTextCapacity> lines{};
  std::size_t used = 0;
  for (const char* p = text; *p != '\0' && *p != '\n' && used + 1 < lines.size(); ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 32 && byte <= 126) lines[used++] = static_cast<char>(byte);
  }
  lines[used++] = '\0';
  for (std::int32_t i = 1; i < box.lineCount; ++i) {
    for (const char* p = box.Line(i); used + 1 < lines.size(); ++p) {
      lines[used++] = *p;
      if (*p == '\0') break;
    }
  }
  lines[lines.size() - 1] = '\0';
  box.text = lines;
  if (box.lineCount == 0) box.lineCount = 1;
  InvalidateIactor(box, true);
}

BoxAnswer ShowProgramBox(const BoxRequest& request) {
  if (!HasWindow()) return kBoxNotShown;  // nobody could see or answer it
  MessageQuestion box;
  box.autoCloseMs = request.timeoutMs;
  box.escapeButton = static_cast<std::int8_t>(request.cancelButton);
  const auto count = static_cast<std::size_t>(std::clamp(request.buttonCount, 0, kBoxButtonSlots));
  ShowMessageQuestion(box, static_cast<FourCC>(request.kind), request.text,
                      std::span<const char* const>(request.buttons, count));
  RunMessageQuestion(box);
  return box.chosen == kNoButtonChosen ? -1 : box.chosen;
}

void ShowStatus(const char* text, int fontSize) {
  if (!HasWindow()) return;
  MessageQuestion& box = TheStatusBox();
  if (box.IsOpen()) {
    ReplaceFirstLine(box, text != nullptr ? text : "");
  } else {
    box.fontSize = static_cast<std::uint8_t>(std::clamp(fontSize, 0, 2));
    ShowMessageQuestion(box, kMessageBoxKind, text, {});
    ShowIactor(box, true, true);
  }
  UpdateScreen();
}

void CloseStatus() {
  if (statusBox != nullptr && statusBox->IsOpen()) CloseIactor(*statusBox);
  UpdateScreen();
}

}  // namespace

MessageQuestion& TheStatusBox() {
  if (statusBox == nullptr) statusBox = std::make_unique<MessageQuestion>();
  return *statusBox;
}

void DestroyStatusBox() { statusBox.reset(); }

void MessageBoxesForKernel(MessageBoxSeams& seams) {
  seams.showBox = ShowProgramBox;
  seams.showStatus = ShowStatus;
  seams.closeStatus = CloseStatus;
}

}  // namespace velto
