#pragma once
// Error reports of the object memory: every KRNL number goes through here so
// that tests and the developer tools can read the last one.
#include <cstdint>

#include "kernel/messages/Errors.h"
#include "kernel/bytes/FourCC.h"

namespace velto {

inline constexpr FourCC kKernelModule = MakeCode("KRNL");

// Remembers `number` as the last error of the object memory.
void NoteObjectMemoryError(std::int32_t number);

template <class... Args>
void ReportMemoryError(std::int32_t level, std::int32_t number, const char* format = nullptr,
                       const Args&... args) {
  NoteObjectMemoryError(number);
  ReportError(level, kKernelModule, number, format, args...);
}

inline void ReportMemorySystemError(std::int32_t number) {
  NoteObjectMemoryError(number);
  SystemError(kKernelModule, number);
}

}  // namespace velto
