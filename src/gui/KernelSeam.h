#pragma once
#include <cstdint>

namespace velto {

// The error report of the drawing code, through one place that also keeps
// the last report for tests.
struct KernelSeam {
  // Reports a KRNL error with the given level and number (ReportError).
  static void ReportKernelError(std::int32_t level, std::int32_t number);

  // The last reported number (0 before any), its level and the count of
  // reports, for tests.
  static std::int32_t LastErrorNumber();
  static std::int32_t LastErrorLevel();
  static std::int32_t ErrorCount();
};

}  // namespace velto
