#pragma once
// The user of a whole-program test at the X server: a machine of steps that
// the program's message pump drives. It looks at most every 60 ms, never
// while its own last action still runs, and gives a step 30 s before it
// gives up and goes to its Quit step.
#include <cstdint>

#include "kernel/OsClock.h"

namespace velto::test {

template <class Step>
class StepUser {
 public:
  virtual ~StepUser() = default;

  Step step{};
  bool gaveUp = false;
  int stuckAt = -1;

  void Look() {
    if (step == done_ || busy_) return;
    const std::uint32_t now = TickCount();
    if (now - lastLook_ < kLookEveryMs) return;
    lastLook_ = now;
    busy_ = true;
    if (since_ == 0) since_ = now;
    if (now - since_ > kPatienceMs && step != quit_) {
      gaveUp = true;
      stuckAt = static_cast<int>(step);
      Advance(quit_, now);
    }
    Act(now);
    busy_ = false;
  }

 protected:
  StepUser(Step quit, Step done) : quit_(quit), done_(done) {}

  virtual void Act(std::uint32_t now) = 0;
  void Advance(Step next, std::uint32_t now) {
    step = next;
    since_ = now;
  }
  // How long the current step has waited.
  std::uint32_t Waited(std::uint32_t now) const { return now - since_; }

 private:
  static constexpr std::uint32_t kLookEveryMs = 60;
  static constexpr std::uint32_t kPatienceMs = 30000;
  Step quit_;
  Step done_;
  std::uint32_t since_ = 0;
  std::uint32_t lastLook_ = 0;
  bool busy_ = false;
};

}  // namespace velto::test
