// The blend in whole vectors of pixels. The weights of source and
// destination add up to 256, so every sum fits 16 bits and the vector result
// equals the per-channel formula exactly; a mask of 255 needs no special case
// ((k + 1) * d / 256 = d), a mask of 0 does (255 * s / 256 is not s).
#include "gui/canvas/MaskBlend.h"

#include <cstring>

namespace velto {
namespace {

template <int Bytes>
struct Vectors {
  typedef std::uint8_t Narrow __attribute__((vector_size(Bytes)));
  typedef std::uint16_t Wide __attribute__((vector_size(2 * Bytes)));
};

template <int Bytes>
__attribute__((always_inline)) inline std::int32_t BlendVectors(const std::uint8_t* source,
                                                                const std::uint8_t* mask,
                                                                std::uint8_t* destination,
                                                                std::int32_t count) {
  using Narrow = typename Vectors<Bytes>::Narrow;
  using Wide = typename Vectors<Bytes>::Wide;
  constexpr std::int32_t kPixels = Bytes / 4;
  // The byte lanes kept by the blend: every spare (fourth) byte is cleared.
  Narrow lanes;
  for (int i = 0; i < Bytes; ++i) lanes[i] = (i % 4 == 3) ? 0 : 0xFF;
  std::int32_t done = 0;
  for (; done + kPixels <= count; done += kPixels) {
    Narrow s, k, d;
    // memcpy: the rows carry no vector alignment.
    std::memcpy(&s, source + 4 * done, Bytes);
    std::memcpy(&k, mask + 4 * done, Bytes);
    std::memcpy(&d, destination + 4 * done, Bytes);
    const Wide ws = __builtin_convertvector(s, Wide);
    const Wide wk = __builtin_convertvector(k, Wide);
    const Wide wd = __builtin_convertvector(d, Wide);
    const Wide mixed = ((255 - wk) * ws + (wk + 1) * wd) >> 8;
    const Narrow blended = __builtin_convertvector(mixed, Narrow);
    const Narrow showSource = reinterpret_cast<Narrow>(k == 0);
    const Narrow result = ((s & showSource) | (blended & ~showSource)) & lanes;
    std::memcpy(destination + 4 * done, &result, Bytes);
  }
  return done;
}

using RowBlender = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*,
                            std::int32_t);

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void BlendRowAvx2(const std::uint8_t* source,
                                                  const std::uint8_t* mask,
                                                  std::uint8_t* destination, std::int32_t count) {
  const std::int32_t done = BlendVectors<32>(source, mask, destination, count);
  MaskBlendRow32Plain(source + 4 * done, mask + 4 * done, destination + 4 * done, count - done);
}

RowBlender ChooseRowBlender() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? BlendRowAvx2 : MaskBlendRow32Baseline;
}
#else
RowBlender ChooseRowBlender() { return MaskBlendRow32Baseline; }
#endif

}  // namespace

void MaskBlendRow32Plain(const std::uint8_t* source, const std::uint8_t* mask,
                         std::uint8_t* destination, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* s = source + 4 * i;
    const std::uint8_t* k = mask + 4 * i;
    std::uint8_t* d = destination + 4 * i;
    for (std::int32_t c = 0; c < 3; ++c) {
      d[c] = static_cast<std::uint8_t>(MaskBlendChannel(s[c], k[c], d[c]));
    }
    d[3] = 0;
  }
}

void MaskBlendRow32Baseline(const std::uint8_t* source, const std::uint8_t* mask,
                            std::uint8_t* destination, std::int32_t count) {
  const std::int32_t done = BlendVectors<16>(source, mask, destination, count);
  MaskBlendRow32Plain(source + 4 * done, mask + 4 * done, destination + 4 * done, count - done);
}

void MaskBlendRow32(const std::uint8_t* source, const std::uint8_t* mask,
                    std::uint8_t* destination, std::int32_t count) {
  // Chosen once, by what the processor offers.
  static const RowBlender blend = ChooseRowBlender();
  blend(source, mask, destination, count);
}

}  // namespace velto
