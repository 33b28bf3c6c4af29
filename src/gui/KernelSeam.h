#pragma once
#include <cstdint>

namespace velto {

// The kernel services the drawing code reaches through one place: the error
// report (which also keeps the last report for tests) and the screen size,
// which stays here until the kernel's screen metrics are in.
struct KernelSeam {
  // Reports a KRNL error with the given level and number (ReportError).
  static void ReportKernelError(std::int32_t level, std::int32_t number);

  // The last reported number (0 before any), its level and the count of
  // reports, for tests.
  static std::int32_t LastErrorNumber();
  static std::int32_t LastErrorLevel();
  static std::int32_t ErrorCount();

  // Screen height and width of the screen metrics.
  static std::int32_t ScreenHeight();
  static std::int32_t ScreenWidth();
  static void SetScreenSize(std::int32_t height, std::int32_t width);
};

}  // namespace velto
