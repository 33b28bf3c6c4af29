#pragma once
#include <cstdint>
#include <string_view>

#include "kernel/FourCC.h"
#include "kernel/MessageText.h"

namespace velto {

// Appends one time-stamped line to the in-memory log (and its mirror file).
// Safe from the GUI, timer and audio threads; does nothing without a log.
void LogLine(std::string_view text);

// True while an in-memory log exists.
bool LogIsRunning();

// Appends "<CODE>-<number> : <text>" (or the parts that exist) as one line.
void LogCoded(FourCC module, std::int32_t number, const char* text);

// Formats one line and logs it; `module` 0 and a null format leave out that
// part. Cheap and allocation-free, so the real-time side may call it.
template <class... Args>
void Log(FourCC module, std::int32_t number, const char* format = nullptr, const Args&... args) {
  if (!LogIsRunning()) return;
  if (format == nullptr) {
    LogCoded(module, number, nullptr);
    return;
  }
  const MessageText text(format, args...);
  LogCoded(module, number, text.c_str());
}

// Appends one finished line to "@AF\Debug.Txt", opening and closing the file.
void AppendDebugText(std::string_view text);

// Formats one text and appends it as a line to "@AF\Debug.Txt".
template <class... Args>
void AppendDebugLine(const char* format, const Args&... args) {
  const MessageText text(format, args...);
  AppendDebugText(text.view());
}

// (Re)starts the log with `LogFileSize` Kb and writes its header.
void StartLog();
// Empties the log and sets its clock to zero.
void RestartLogClock();
// Saves the log to "Log.Txt" in the program folder and frees it.
void EndLog();
// Saves the used part of the log under `path` (program notation), or as
// "Log.Txt" in the program folder when `path` is null.
void SaveLog(const char* path = nullptr);
// Shows the log in a text window.
void ViewLog();
// The log menu.
void LogOptions();

}  // namespace velto
