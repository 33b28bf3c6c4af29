#include "kernel/files/LogFile.h"

#include <atomic>
#include <thread>

#include "kernel/bytes/FourCC.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/WholeFile.h"

namespace velto {
namespace {

constexpr FileTypeCode kTextType = MakeCode("TXT");
constexpr std::string_view kLogFileLineEnd = "\r\n";
constexpr int kOverwrite = -1;

// Threads that mirror at the same moment take turns, so that no line lands
// on top of another.
std::atomic_flag mirrorBusy = ATOMIC_FLAG_INIT;

bool WriteAll(OsFileHandle handle, std::string_view bytes) {
  int error = 0;
  return bytes.empty() ||
         OsWriteFile(handle, static_cast<std::int32_t>(bytes.size()), bytes.data(), error) ==
             static_cast<std::int32_t>(bytes.size());
}

}  // namespace

void AppendLineToFile(const char* path, std::string_view text) {
  while (mirrorBusy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  OsFileHandle handle = kNoFileHandle;
  if (Succeeded(OsOpenFile(path, handle, false)) ||
      Succeeded(OsCreateFile(path, kTextType, handle, kOverwrite, false))) {
    if (OsSeek(handle, 'A', OsFileSize(handle)) >= 0 && WriteAll(handle, text)) {
      WriteAll(handle, kLogFileLineEnd);
    }
    IgnoreOutcome(OsCloseFile(handle, false), "the log cannot report its own failures");
  }
  mirrorBusy.clear(std::memory_order_release);
}

void SaveLogFile(const char* path, std::string_view contents) {
  // Written beside the old log and renamed over it, so a failed save keeps it.
  IgnoreOutcome(SaveFile(path, 0, contents.data(), contents.data() + contents.size(), kOverwrite, 0),
               "the log cannot report its own failures; the old one stays");
}

void RemoveLogFile(const char* path) { IgnoreOutcome(RemoveFile(path, false), "the log cannot report its own failures"); }

}  // namespace velto
