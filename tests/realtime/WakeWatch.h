#pragma once
// How late this machine wakes a thread that sleeps. A thread of the watch's
// own sleeps a millisecond at a time and keeps its worst oversleep. The
// engine's timer is a thread like it: in a stretch in which the watch woke
// late, the timer may have been as late, whatever the program does, so a
// check of the timer's timing allows for that much more.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace velto::test {

class WakeWatch {
 public:
  WakeWatch() : thread_([this] { Watch(); }) {}
  ~WakeWatch() {
    stop_.store(true);
    thread_.join();
  }
  WakeWatch(const WakeWatch&) = delete;
  WakeWatch& operator=(const WakeWatch&) = delete;

  // The worst oversleep since the watch began or was restarted.
  double WorstLateMicroseconds() const { return static_cast<double>(worstUs_.load()); }
  void Restart() { worstUs_.store(0); }

 private:
  void Watch() {
    using std::chrono::steady_clock;
    while (!stop_.load()) {
      const steady_clock::time_point asked = steady_clock::now() + std::chrono::milliseconds(1);
      std::this_thread::sleep_until(asked);
      const std::int64_t late =
          std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - asked).count();
      std::int64_t worst = worstUs_.load();
      while (late > worst && !worstUs_.compare_exchange_weak(worst, late)) {
      }
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> worstUs_{0};
  std::thread thread_;  // last: it starts once the fields it reads are made
};

}  // namespace velto::test
