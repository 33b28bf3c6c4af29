/*
 * Records the latest drawing error and a running count, then forwards the error to the general
 * report under the KRNL code.
 */
#include "gui/KernelSeam.h"

#include "kernel/messages/Errors.h"

namespace velto {
namespace {

struct SeamState {
  std::int32_t lastNumber = 0;
  std::int32_t lastLevel = 0;
  std::int32_t count = 0;
};

SeamState& State() {
  static SeamState state;
  return state;
}

}  // namespace

void KernelSeam::ReportKernelError(std::int32_t level, std::int32_t number) {
  SeamState& state = State();
  // Stored before forwarding, so the record is already current while ReportError runs.
  state.lastNumber = number;
  state.lastLevel = level;
  ++state.count;
  ReportError(level, MakeCode("KRNL"), number);
}

std::int32_t KernelSeam::LastErrorNumber() { return State().lastNumber; }
std::int32_t KernelSeam::LastErrorLevel() { return State().lastLevel; }
std::int32_t KernelSeam::ErrorCount() { return State().count; }

}  // namespace velto
