#include "kernel/messages/Errors.h"

#include "kernel/messages/Log.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"

namespace velto {

std::int32_t ErrorTreshold = 1;

void ShowErrorText(ErrorClass errorClass, std::int32_t level, FourCC module, std::int32_t number,
                   const char* text) {
  MessageText report;
  if (module != 0) {
    // The code's characters in reading order, most significant byte first.
    report.Assign("Error : %c%c%c%c-%l", module >> 24, module >> 16, module >> 8, module, number);
  } else {
    report.AssignText("Error");
  }
  if (text != nullptr) {
    report.Append(" : ");
    report.Append(text);
  }
  LogLine(report.view());

  if (errorClass == ErrorClass::System) {
    OsMessageBox(report.c_str());
  } else if (level >= ErrorTreshold) {
    BoxRequest request;
    request.kind = BoxKind::Error;
    request.text = report.c_str();
    // Answered like every other box: OK, Enter, Escape or a click on it.
    request.buttons[0] = "OK";
    request.buttonCount = 1;
    PresentBox(request, BoxFallback::SystemMessage);
  }
}

}  // namespace velto
