#include "kernel/messages/Log.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "kernel/messages/LogOutlets.h"
#include "kernel/messages/Message.h"
#include "kernel/base/OsClock.h"
#include "kernel/messages/Question.h"
#include "platform/system/StopSignals.h"

namespace velto {

std::int32_t LogFileSize = 0;
std::int32_t LogFilter = 0;
std::int32_t LogFileModus = 0;

namespace {

constexpr std::string_view kLineEnd = "\r\n";  // the platform code is WIN
constexpr std::size_t kPrefixLength = 12;       // "mm-ss-mmm : "
constexpr std::size_t kRoomBeyondText = 14;     // prefix and line end
constexpr std::int32_t kLargestLogKb = 32767;
// The logs are the user's, beside the settings: the program folder may be
// read-only.
constexpr const char* kDebugFile = "@UF\\Debug.Txt";
constexpr const char* kDefaultLogFile = "@UF\\Log.Txt";

// The block is shared by every thread that logs. One 64-bit word holds the
// bytes reserved (bits 32 to 62), the bytes committed (bits 0 to 31) and
// whether the log is open (bit 63). A writer reserves its room with a
// compare-exchange, copies its line there and then adds its length to the
// committed count. The GUI thread changes the block or empties it only while
// every reservation is committed and reads only committed bytes.
constexpr std::uint64_t kOpen = std::uint64_t{1} << 63;

constexpr std::uint32_t Reserved(std::uint64_t state) {
  return static_cast<std::uint32_t>(state >> 32) & 0x7FFFFFFFu;
}
constexpr std::uint32_t Committed(std::uint64_t state) {
  return static_cast<std::uint32_t>(state);
}
constexpr bool Quiet(std::uint64_t state) { return Reserved(state) == Committed(state); }

struct LogBlock {
  std::atomic<std::uint64_t> state{0};
  std::unique_ptr<char[]> bytes;
  std::uint32_t capacity = 0;
  std::atomic<std::uint32_t> startMs{0};
};

LogBlock theLog;
LogHeaderFacts headerFacts;
LogDialogSeams logDialogs;

thread_local int realTimeDepth = 0;
thread_local bool mirroring = false;

// Waits until no line is being copied, then sets the whole state word.
void SetStateWhenQuiet(std::uint64_t newState) {
  std::uint64_t state = theLog.state.load(std::memory_order_acquire);
  for (;;) {
    if (!Quiet(state)) {
      std::this_thread::yield();
      state = theLog.state.load(std::memory_order_acquire);
      continue;
    }
    if (theLog.state.compare_exchange_weak(state, newState, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
      return;
    }
  }
}

// Copies one line into the block when it fits; false when it was dropped.
bool AppendToBlock(std::string_view prefix, std::string_view text) {
  const auto length = static_cast<std::uint32_t>(prefix.size() + text.size() + kLineEnd.size());
  std::uint64_t state = theLog.state.load(std::memory_order_acquire);
  std::uint32_t offset = 0;
  do {
    if ((state & kOpen) == 0) return false;
    offset = Reserved(state);
    if (theLog.capacity - offset < text.size() + kRoomBeyondText) return false;
  } while (!theLog.state.compare_exchange_weak(state, state + (std::uint64_t{length} << 32),
                                               std::memory_order_acq_rel,
                                               std::memory_order_acquire));
  char* at = theLog.bytes.get() + offset;
  std::memcpy(at, prefix.data(), prefix.size());
  std::memcpy(at + prefix.size(), text.data(), text.size());
  std::memcpy(at + prefix.size() + text.size(), kLineEnd.data(), kLineEnd.size());
  theLog.state.fetch_add(length, std::memory_order_release);
  return true;
}

bool ShouldMirror() {
  if (mirroring) return false;  // lines the mirror itself causes are not mirrored
  const std::int32_t modus = std::atomic_ref<std::int32_t>(LogFileModus).load(std::memory_order_relaxed);
  return modus == 2 || (modus == 1 && realTimeDepth == 0);
}

void WriteHeader() {
  Log(0, 0, "OS Type = %L", headerFacts.platformCode);
  Log(0, 0, "OS Version = %L", headerFacts.osVersionCode);
  Log(0, 0, "Screen = %i X %i X %i", headerFacts.screenWidth, headerFacts.screenHeight,
      headerFacts.bitsPerPixel);
  Log(0, 0, "Allocated Memory=%l Kb", static_cast<std::int32_t>(headerFacts.allocatedBytes / 1024));
  static constexpr const char* kRule = "=========================================";  // 41
  LogLine(kRule);
  kLogOutlets.logSettings();
  LogLine(kRule);
}

void FreeBlock() {
  SetStateWhenQuiet(0);
  theLog.bytes.reset();
  theLog.capacity = 0;
}

}  // namespace

bool LogIsRunning() { return (theLog.state.load(std::memory_order_relaxed) & kOpen) != 0; }

void LogLine(std::string_view text) {
  if (!LogIsRunning()) return;
  const std::uint32_t elapsed = TickCount() - theLog.startMs.load(std::memory_order_relaxed);
  char prefix[kFormatCapacity];
  Format("%2i-%2i-%3i : ", prefix, static_cast<std::int32_t>(elapsed / 60000),
         static_cast<std::int32_t>(elapsed / 1000 % 60), static_cast<std::int32_t>(elapsed % 1000));
  const std::string_view prefixText(prefix, kPrefixLength);
  AppendToBlock(prefixText, text);
  if (ShouldMirror()) {
    mirroring = true;
    AppendDebugLine("%s%s", prefixText, text);
    mirroring = false;
  }
}

void LogCoded(FourCC module, std::int32_t number, const char* text) {
  if (!LogIsRunning()) return;
  MessageText line;
  if (module != 0) {
    line.Assign("%c%c%c%c-%l", module >> 24, module >> 16, module >> 8, module, number);
    if (text != nullptr) line.Append(" : ");
  }
  if (text != nullptr) line.Append(text);
  LogLine(line.view());
}

void AppendDebugText(std::string_view text) { kLogOutlets.appendLineToFile(kDebugFile, text); }

RealTimeLogScope::RealTimeLogScope() { ++realTimeDepth; }
RealTimeLogScope::~RealTimeLogScope() { --realTimeDepth; }

void SetLogHeaderFacts(const LogHeaderFacts& facts) { headerFacts = facts; }
LogDialogSeams& TheLogDialogSeams() { return logDialogs; }
void InstallLogDialogSeams(const LogDialogSeams& seams) { logDialogs = seams; }
void ResetLogDialogSeams() { logDialogs = LogDialogSeams{}; }

void StartLog() {
  if (GuiIsUp == 0 && LogFileSize != 0) {
    Question_yn("Continue Logging ?");
    // A stop signal closed the question: no one said No, and the setting
    // the settings file keeps stays as the user left it.
    if (platform::StopSignalReceived() != 0) {
      kLogOutlets.removeFile(kDebugFile);
      return;
    }
    if (AnswerKey() != kYesKey) {
      LogFileSize = 0;
      LogFilter = 0;
    }
    kLogOutlets.removeFile(kDebugFile);
  }
  FreeBlock();
  if (LogFileSize <= 0) return;
  const std::uint32_t kb = static_cast<std::uint32_t>(LogFileSize < kLargestLogKb ? LogFileSize : kLargestLogKb);
  theLog.bytes.reset(new (std::nothrow) char[kb * 1024]);
  if (!theLog.bytes) return;  // no memory: no log, silently
  theLog.capacity = kb * 1024;
  theLog.startMs.store(TickCount(), std::memory_order_relaxed);
  theLog.state.store(kOpen, std::memory_order_release);
  WriteHeader();
}

void RestartLogClock() {
  if (!theLog.bytes) return;
  SetStateWhenQuiet(kOpen);
  theLog.startMs.store(TickCount(), std::memory_order_relaxed);
}

std::string LogContents() {
  for (;;) {
    const std::uint64_t state = theLog.state.load(std::memory_order_acquire);
    if (Quiet(state)) return std::string(theLog.bytes.get(), theLog.bytes ? Committed(state) : 0);
    std::this_thread::yield();
  }
}

void SaveLog(const char* path) {
  const std::string contents = LogContents();
  if (contents.empty()) return;
  kLogOutlets.saveFile(path != nullptr ? path : kDefaultLogFile, contents);
}

void EndLog() {
  SaveLog(nullptr);
  FreeBlock();
}

void ViewLog() {
  if (!LogIsRunning() || logDialogs.showText == nullptr) return;
  logDialogs.showText("LogFile", LogContents());
}

void LogOptions() {
  static constexpr const char* kEntries[] = {"Set LogFile", "Reset LogFile", "Save LogFile",
                                             "View LogFile", "Set LogFilter"};
  if (logDialogs.chooseFromList == nullptr) return;
  switch (logDialogs.chooseFromList(kEntries, 5)) {
    case 0: {
      std::int32_t kb = theLog.bytes ? static_cast<std::int32_t>(theLog.capacity / 1024) : 1024;
      if (logDialogs.editNumber != nullptr &&
          logDialogs.editNumber("Log file size (Kb)", kb, 0, kLargestLogKb)) {
        LogFileSize = kb;
        StartLog();
      }
      break;
    }
    case 1: RestartLogClock(); break;
    case 2: SaveLog(nullptr); break;
    case 3: ViewLog(); break;
    case 4:
      if (logDialogs.editNumber != nullptr) {
        logDialogs.editNumber("LogFilter", LogFilter, INT32_MIN, INT32_MAX);
      }
      break;
    default: break;
  }
}

}  // namespace velto
