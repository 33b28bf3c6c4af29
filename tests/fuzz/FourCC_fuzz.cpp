// Placeholder until the readers of outside data arrive; keeps the fuzz build honest.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
