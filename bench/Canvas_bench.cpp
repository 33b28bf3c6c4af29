// Filling and copying a full-HD 32-bit canvas, against memset and memcpy of
// the same bytes; the masked copy against pixman's component-alpha OVER
// making the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/Colour.h"
#include "gui/regions/Region.h"
#include "PairTiming.h"

namespace velto {
namespace {

constexpr std::int32_t kHeight = 1080;
constexpr std::int32_t kWidth = 1920;
constexpr std::size_t kBytes = std::size_t{kHeight} * kWidth * 4;

void BM_FillCanvas32(benchmark::State& state) {
  InitRegionPool(8192);
  auto canvas = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  ColourWord colour = MakeColour(12, 34, 56);
  for (auto _ : state) {
    canvas->FillRect(0, 0, kHeight, kWidth, colour);
    colour ^= 0x0100;  // a different colour each round
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_FillCanvas32);

void BM_MemsetSameBytes(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(kBytes);
  int value = 7;
  for (auto _ : state) {
    std::memset(bytes.data(), value++, bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemsetSameBytes);

void BM_CopyCanvas32(benchmark::State& state) {
  InitRegionPool(8192);
  auto source = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  auto destination = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  source->FillAll(MakeColour(1, 2, 3));
  for (auto _ : state) {
    destination->CopyRect(*source, 0, 0, -1, -1, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_CopyCanvas32);

// A masked copy: the source's top half is the mask of its bottom half, a
// ramp of grey values so that every pixel is blended.
void BM_CopyCanvas32Masked(benchmark::State& state) {
  InitRegionPool(8192);
  auto source = Canvas::Create(PixelType::Rgb32, 2 * kHeight, kWidth);
  auto destination = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    const std::int32_t grey = 1 + y % 253;
    source->FillRect(y, 0, 1, kWidth, MakeColour(grey, grey, grey));
  }
  source->FillRect(kHeight, 0, kHeight, kWidth, MakeColour(200, 100, 50));
  destination->FillAll(MakeColour(10, 20, 30));
  for (auto _ : state) {
    destination->CopyRectMasked(*source, kHeight, 0, kHeight, kWidth, 0, 0, kMaskRgb, -kHeight);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_CopyCanvas32Masked);

// The same masked copy timed pair by pair against pixman. What makes the
// pairing fair:
// - The same pixels come out. Our mask value is the share of the
//   destination kept (0 shows the source); pixman's component-alpha mask is
//   the share of the source shown. So pixman's mask holds 255 minus our grey
//   in every channel, over the same opaque source and destination.
// - pixman gets its standard formats, those its fast paths are written for:
//   the opaque source as a8r8g8b8 with full alpha (an x8r8g8b8 source misses
//   them and costs a fifth more), the destination x8r8g8b8 like our canvas.
// - Both run once untimed, then their red, green and blue are compared:
//   within 2, as our blend drops the fraction of its sum where pixman
//   rounds each of its two products.
void BM_MaskedCopyVsPixman(benchmark::State& state) {
  InitRegionPool(8192);
  auto source = Canvas::Create(PixelType::Rgb32, 2 * kHeight, kWidth);
  auto destination = Canvas::Create(PixelType::Rgb32, kHeight, kWidth);
  std::vector<std::uint32_t> peerSource(std::size_t{kHeight} * kWidth, 0xFFC86432u);
  std::vector<std::uint32_t> peerMask(peerSource.size());
  std::vector<std::uint32_t> peerDestination(peerSource.size(), 0xFF0A141Eu);
  for (std::int32_t y = 0; y < kHeight; ++y) {
    const std::int32_t grey = 1 + y % 253;
    source->FillRect(y, 0, 1, kWidth, MakeColour(grey, grey, grey));
    std::fill_n(peerMask.begin() + std::ptrdiff_t{y} * kWidth, kWidth,
                0x01010101u * static_cast<std::uint32_t>(255 - grey));
  }
  source->FillRect(kHeight, 0, kHeight, kWidth, MakeColour(200, 100, 50));
  destination->FillAll(MakeColour(10, 20, 30));
  const auto image = [](pixman_format_code_t format, std::vector<std::uint32_t>& pixels) {
    return pixman_image_create_bits(format, kWidth, kHeight, pixels.data(), kWidth * 4);
  };
  pixman_image_t* peerSourceImage = image(PIXMAN_a8r8g8b8, peerSource);
  pixman_image_t* peerMaskImage = image(PIXMAN_a8r8g8b8, peerMask);
  pixman_image_t* peerDestinationImage = image(PIXMAN_x8r8g8b8, peerDestination);
  pixman_image_set_component_alpha(peerMaskImage, 1);
  // Red, green and blue of every pixel of both destinations.
  const auto differs = [&] {
    std::vector<std::uint8_t> ours, peer;
    ours.reserve(peerDestination.size() * 3);
    peer.reserve(peerDestination.size() * 3);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      const std::uint8_t* row = destination->PixelAddress(y, 0);
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::uint32_t pixel = peerDestination[std::size_t(y) * kWidth + std::size_t(x)];
        for (int channel = 0; channel < 3; ++channel) {
          ours.push_back(row[4 * x + channel]);
          peer.push_back(static_cast<std::uint8_t>(pixel >> (8 * channel)));
        }
      }
    }
    return bench::DifferenceBeyond(ours.data(), peer.data(), ours.size(), 2);
  };
  bench::TimeComparedPair(
      state,
      [&] {
        destination->CopyRectMasked(*source, kHeight, 0, kHeight, kWidth, 0, 0, kMaskRgb,
                                    -kHeight);
        benchmark::ClobberMemory();
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, peerSourceImage, peerMaskImage,
                                 peerDestinationImage, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
      },
      differs, 1e3, "ms");
  pixman_image_unref(peerSourceImage);
  pixman_image_unref(peerMaskImage);
  pixman_image_unref(peerDestinationImage);
}
BENCHMARK(BM_MaskedCopyVsPixman)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(kBytes, 1), to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
}  // namespace velto
