// Format against snprintf for a typical log line with "%s", "%l" and "%L".
#include <benchmark/benchmark.h>

#include <cstdio>

#include "kernel/text/Format.h"
#include "kernel/bytes/FourCC.h"

namespace {

const char* const kName = "Grand Piano";
constexpr std::int32_t kNumber = 16997;
constexpr velto::FourCC kCode = velto::MakeCode("KRNL");

void FormatLogLine(benchmark::State& state) {
  char out[velto::kFormatCapacity];
  for (auto _ : state) {
    velto::Format("Loaded %s : %l events (%L)", out, kName, kNumber, kCode);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FormatLogLine);

void SnprintfLogLine(benchmark::State& state) {
  char out[256];
  for (auto _ : state) {
    // The same text: "%L" spelled out as four characters.
    std::snprintf(out, sizeof out, "Loaded %s : %d events (%c%c%c%c)", kName, kNumber,
                  static_cast<char>(kCode >> 24), static_cast<char>(kCode >> 16),
                  static_cast<char>(kCode >> 8), static_cast<char>(kCode));
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(SnprintfLogLine);

}  // namespace
