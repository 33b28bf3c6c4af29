// A device that plays cannot free more than its clock played: the rule that
// tells it from one that takes everything at once, and the system's clock
// that paces the latter.
#include "realtime/backends/OutputPacer.h"

#include <algorithm>

namespace velto {

void OutputPacer::Start(std::uint64_t nowUs, std::uint32_t written, std::uint32_t bufferFrames,
                        std::uint32_t marginFrames, std::int32_t rate) {
  windowUs_ = nowUs;
  windowFrames_ = written;
  bufferFrames_ = bufferFrames;
  heldAtWindow_ = std::min(written, bufferFrames);  // what the start filled in
  marginFrames_ = marginFrames;
  rate_ = std::max(rate, 1);
  selfPaced_ = false;
}

std::uint64_t OutputPacer::ElapsedFrames(std::uint64_t nowUs) const {
  const std::uint64_t elapsed = nowUs > windowUs_ ? nowUs - windowUs_ : 0;
  return elapsed * static_cast<std::uint64_t>(rate_) / 1'000'000u;
}

std::uint32_t OutputPacer::Allowed(std::uint64_t nowUs, std::uint32_t written, std::uint32_t room) {
  const std::uint64_t since = written - windowFrames_;
  const std::uint64_t played = ElapsedFrames(nowUs);
  if (selfPaced_) return static_cast<std::uint32_t>(std::min<std::uint64_t>(room, played > since ? played - since : 0));
  // What a playing device can have freed since the window began: what it
  // played, plus what its buffer lacked then.
  const std::uint64_t freed = played + (bufferFrames_ - heldAtWindow_) + marginFrames_;
  if (since + room > freed) {
    selfPaced_ = true;
    windowUs_ = nowUs;
    windowFrames_ = written;
    return 0;
  }
  if (nowUs - windowUs_ >= kWindowUs) {
    // Nothing is known of the buffer's filling now: it may be empty.
    windowUs_ = nowUs;
    windowFrames_ = written;
    heldAtWindow_ = 0;
  }
  return room;
}

}  // namespace velto
