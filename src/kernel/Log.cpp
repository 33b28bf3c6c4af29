/*
 * Writes log lines straight to the error stream and keeps none in memory, so the calls that start,
 * end, save or show a log do nothing.
 */
#include "kernel/Log.h"

#include <cstdio>

namespace velto {

void LogLine(std::string_view text) {
  // A string_view need not end in a null byte, so its length bounds the print.
  std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}

bool LogIsRunning() { return true; }

void LogCoded(FourCC module, std::int32_t number, const char* text) {
  if (module != 0) {
    std::fprintf(stderr, "%c%c%c%c-%ld%s", char(module >> 24), char(module >> 16),
                 char(module >> 8), char(module), long(number), text != nullptr ? " : " : "");
  }
  std::fprintf(stderr, "%s\n", text != nullptr ? text : "");
}

void AppendDebugText(std::string_view text) { LogLine(text); }
void StartLog() {}
void RestartLogClock() {}
void EndLog() {}
void SaveLog(const char* /*path*/) {}
void ViewLog() {}
void LogOptions() {}

}  // namespace velto
