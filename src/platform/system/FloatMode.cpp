/*
 * Saves the calling thread's MXCSR register, sets both denormal bits in it and restores it at the
 * end; without SSE nothing changes and the query answers false.
 */
#include "platform/system/FloatMode.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VELTO_HAVE_MXCSR 1
#endif

namespace velto::platform {
namespace {

#ifdef VELTO_HAVE_MXCSR
constexpr std::uint32_t kFlushToZero = 0x8000;      // results
constexpr std::uint32_t kDenormalsAreZero = 0x0040;  // operands
#endif

}  // namespace

DenormalsFlushed::DenormalsFlushed() {
#ifdef VELTO_HAVE_MXCSR
  saved_ = _mm_getcsr();
  // OR keeps the rounding mode and exception masks as the thread had them.
  _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#endif
}

DenormalsFlushed::~DenormalsFlushed() {
#ifdef VELTO_HAVE_MXCSR
  _mm_setcsr(saved_);
#endif
}

bool DenormalsAreFlushed() {
#ifdef VELTO_HAVE_MXCSR
  return (_mm_getcsr() & (kFlushToZero | kDenormalsAreZero)) == (kFlushToZero | kDenormalsAreZero);
#else
  return false;
#endif
}

}  // namespace velto::platform
