#pragma once
#include <cstdint>

#include "kernel/bytes/FourCC.h"
#include "kernel/messages/MessageText.h"

namespace velto {

// The lowest level of an ordinary error that is shown (a settings item,
// 0 to 32000, default 1); lower levels are only logged.
extern std::int32_t ErrorTreshold;

// How an error report is shown: `User` reports appear from `ErrorTreshold` on,
// `System` reports always appear in the operating system's box.
enum class ErrorClass : FourCC {
  User = MakeCode("USER"),
  System = MakeCode("_SYS"),
};

// The common body of every error report. `module` 0 means "no module code";
// `text` is the already formatted detail or null.
void ShowErrorText(ErrorClass errorClass, std::int32_t level, FourCC module, std::int32_t number,
                   const char* text);

// The common body with a format (or null) and its typed arguments.
template <class... Args>
void ShowError(ErrorClass errorClass, std::int32_t level, FourCC module, std::int32_t number,
               const char* format, const Args&... args) {
  if (format == nullptr) {
    ShowErrorText(errorClass, level, module, number, nullptr);
    return;
  }
  const MessageText text(format, args...);
  ShowErrorText(errorClass, level, module, number, text.c_str());
}

// An ordinary error at `level` (1 = shown by default, 0 = normally only logged).
template <class... Args>
void ReportError(std::int32_t level, FourCC module, std::int32_t number,
                 const char* format = nullptr, const Args&... args) {
  ShowError(ErrorClass::User, level, module, number, format, args...);
}

// An error that is always shown in the operating system's box.
template <class... Args>
void SystemError(FourCC module, std::int32_t number, const char* format = nullptr,
                 const Args&... args) {
  ShowError(ErrorClass::System, 0, module, number, format, args...);
}

// An ordinary level-1 error without module code: "Error : <text>".
template <class... Args>
void UserError(const char* format, const Args&... args) {
  ShowError(ErrorClass::User, 1, 0, 0, format, args...);
}

}  // namespace velto
