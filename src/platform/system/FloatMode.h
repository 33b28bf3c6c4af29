#pragma once
// The floating-point mode of the render: while one of these lives, the
// calling thread flushes denormal results and operands to zero, so a filter
// or reverb decaying towards silence costs no more than sound. The previous
// mode comes back when it ends, so offline renders on the GUI thread leave
// the thread as they found it.
#include <cstdint>

namespace velto::platform {

class DenormalsFlushed {
 public:
  DenormalsFlushed();
  ~DenormalsFlushed();
  DenormalsFlushed(const DenormalsFlushed&) = delete;
  DenormalsFlushed& operator=(const DenormalsFlushed&) = delete;

 private:
  std::uint32_t saved_ = 0;
};

// True while the calling thread flushes denormals (tests).
bool DenormalsAreFlushed();

}  // namespace velto::platform
