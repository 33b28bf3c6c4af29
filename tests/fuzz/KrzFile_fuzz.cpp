// KRZ sampler files over arbitrary bytes: every sample handed over must lie
// in its own buffer with a sound format; nothing outside the bytes is read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzTarget.h"
#include "files/audio/KrzFiles.h"

namespace {

void CheckSample(const velto::KrzSample& sample, void*) {
  if (sample.channels != 1 && sample.channels != 2) __builtin_trap();
  if (sample.rate <= 0 || sample.samples.size() % std::size_t(sample.channels) != 0) __builtin_trap();
  volatile std::int32_t sum = 0;
  for (std::int16_t s : sample.samples) sum = sum + s;
}

}  // namespace

VELTO_FUZZ_TARGET(KrzFile) {
  if (size > (1u << 20)) return 0;
  velto::ReadKrzSamples(std::span(data, size), CheckSample, nullptr);
  return 0;
}
