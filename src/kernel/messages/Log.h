#pragma once
// The diagnostic log: a fixed block of `LogFileSize` Kb in memory, filled with
// time-stamped lines ("mm-ss-mmm : text") until it is full; later lines are
// dropped. The GUI, timer and audio threads append without a lock. Lines can
// also be mirrored to "@UF\Debug.Txt" as they come (`LogFileModus`), and the
// log is saved as "Log.Txt" in the program folder at shut-down.
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/bytes/FourCC.h"
#include "kernel/messages/MessageText.h"

namespace velto {

// Settings items (program settings).
extern std::int32_t LogFileSize;   // Kb, 0 = no log
extern std::int32_t LogFilter;     // bit 0 audio device logs, bit 1 MIDI and sysex logs
extern std::int32_t LogFileModus;  // 0 no mirror, 1 mirror outside real-time callbacks, 2 always

inline constexpr std::int32_t kLogAudioDevices = 1;
inline constexpr std::int32_t kLogMidi = 2;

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

// Appends one finished line to "@UF\Debug.Txt", opening and closing the file.
void AppendDebugText(std::string_view text);

// Formats one text and appends it as a line to "@UF\Debug.Txt".
template <class... Args>
void AppendDebugLine(const char* format, const Args&... args) {
  const MessageText text(format, args...);
  AppendDebugText(text.view());
}

// Marks the current thread as running a real-time callback (the timer tick,
// the audio rendering) for the scope's lifetime: with `LogFileModus` 1 its
// lines are then not mirrored to the file.
class RealTimeLogScope {
 public:
  RealTimeLogScope();
  ~RealTimeLogScope();
  RealTimeLogScope(const RealTimeLogScope&) = delete;
  RealTimeLogScope& operator=(const RealTimeLogScope&) = delete;
};

// The facts the log's header starts with; start-up provides them once known.
struct LogHeaderFacts {
  FourCC platformCode = 0;
  FourCC osVersionCode = 0;
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  std::int32_t bitsPerPixel = 0;
  std::int64_t allocatedBytes = 0;
};
void SetLogHeaderFacts(const LogHeaderFacts& facts);

// (Re)starts the log with `LogFileSize` Kb and writes its header. Before the
// interface is up, with logging configured, it asks "Continue Logging ?"
// first and empties the mirror file.
void StartLog();
// Empties the log and sets its clock to zero.
void RestartLogClock();
// Saves the log to "Log.Txt" in the program folder and frees it.
void EndLog();
// Saves the used part of the log under `path` (program notation), or as
// "Log.Txt" in the program folder when `path` is null. Nothing is written
// while the log is empty.
void SaveLog(const char* path = nullptr);
// The used part of the log (for viewing and tests).
std::string LogContents();
// Shows the log in a text window.
void ViewLog();
// The log menu.
void LogOptions();

}  // namespace velto

namespace velto {

// The dialogs the log menu needs from the interface library; until they are
// installed the menu and the viewer show nothing.
struct LogDialogSeams {
  // Shows the text in a modal text window with the title.
  void (*showText)(const char* title, const std::string& text) = nullptr;
  // Pops up the list at the mouse: the chosen index, or -1.
  int (*chooseFromList)(const char* const* entries, int count) = nullptr;
  // An option dialog with one number field; true on OK.
  bool (*editNumber)(const char* label, std::int32_t& value, std::int32_t minimum,
                     std::int32_t maximum) = nullptr;
};
LogDialogSeams& TheLogDialogSeams();
void InstallLogDialogSeams(const LogDialogSeams& seams);
void ResetLogDialogSeams();  // nothing installed

}  // namespace velto
