#include "platform/system/UnprivilegedThread.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace velto::platform {
namespace {

// Capabilities belong to each thread on Linux: the raw system call changes
// the calling thread only (the C library's wrappers would change them all).
bool DropOverridesOfCallingThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  constexpr unsigned kDropped[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_SYS_NICE};
  for (const unsigned capability : kDropped) {
    const unsigned bit = 1u << (capability % 32);
    data[capability / 32].effective &= ~bit;
    data[capability / 32].permitted &= ~bit;
  }
  return ::syscall(SYS_capset, &header, data) == 0;
}

// The real-time allowance is the process's; it is lowered for the work only.
class NoRealTimeAllowance {
 public:
  NoRealTimeAllowance() {
    saved_ = ::getrlimit(RLIMIT_RTPRIO, &limit_) == 0;
    if (!saved_) return;
    rlimit none = limit_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_RTPRIO, &none);
  }
  ~NoRealTimeAllowance() {
    if (saved_) ::setrlimit(RLIMIT_RTPRIO, &limit_);
  }
  NoRealTimeAllowance(const NoRealTimeAllowance&) = delete;
  NoRealTimeAllowance& operator=(const NoRealTimeAllowance&) = delete;

 private:
  rlimit limit_{};
  bool saved_ = false;
};

}  // namespace

bool RunUnprivileged(const std::function<void()>& work) {
  bool dropped = false;
  std::thread worker([&] {
    dropped = DropOverridesOfCallingThread();
    if (!dropped) return;
    const NoRealTimeAllowance noAllowance;
    work();
  });
  worker.join();
  return dropped;
}

}  // namespace velto::platform
