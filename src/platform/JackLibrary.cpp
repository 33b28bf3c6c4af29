// The JACK library's message functions, and the one message that says it
// freed every client of the process.
#include "platform/JackLibrary.h"

#include <jack/jack.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace velto::platform {
namespace {

// Called on any thread the library runs (the caller of an open, a client's
// notice thread), so it only compares and counts.
std::atomic<std::uint64_t>& CleanUps() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

void OnJackError(const char* text) {
  static constexpr char kCleanUp[] = "Jack server was closed but clients are still allocated";
  if (text != nullptr && std::strncmp(text, kCleanUp, sizeof kCleanUp - 1) == 0) {
    CleanUps().fetch_add(1, std::memory_order_acq_rel);
  }
}

void OnJackInfo(const char*) {}

}  // namespace

void TakeJackMessages() {
  static std::once_flag once;
  std::call_once(once, [] {
    jack_set_error_function(OnJackError);
    jack_set_info_function(OnJackInfo);
  });
}

std::uint64_t JackCleanUps() { return CleanUps().load(std::memory_order_acquire); }

}  // namespace velto::platform
