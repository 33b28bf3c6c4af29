// Reading a 10 MB file through a buffered FileObject, 16 and 32 bits at a
// time in both byte orders, against stdio's fread of the same values (and of
// the whole file in one call, the floor of any reader).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMust.h"
#include "BenchFolder.h"
#include "kernel/files/FileBuffers.h"
#include "kernel/files/FileObject.h"

namespace {

// 10,485,760 bytes divide evenly by 2 and by 4, so the loops below read exactly 5,242,880 words or
// 2,621,440 longs with no rest.
constexpr std::size_t kFileSize = 10 * 1024 * 1024;

// One 10 MB file in a temporary program folder, made once and removed with
// its folder when the run ends.
const std::filesystem::path& BenchFile() {
  // Declared before the path, so the folder is made first and, as statics die in reverse order,
  // removed last.
  static const velto::bench::BenchFolder folder("velto-fileobject-bench");
  // Runs once, at the first call from whichever benchmark comes first. VELTO_HOME is set before
  // the file buffers start, because FileObjectReads opens the file by a program name and must
  // reach the same file that fread opens by path.
  static const std::filesystem::path path = [] {
    ::setenv("VELTO_HOME", folder.path().c_str(), 1);
    velto::bench::Must(velto::InitFileBuffers(), "InitFileBuffers");
    std::vector<std::uint8_t> bytes(kFileSize);
    std::uint32_t seed = 1;
    // A fixed seed gives the same bytes in every run. The product wraps at 32 bits and the top
    // byte is kept: the first seed becomes 1,015,568,748, which yields 60.
    for (auto& b : bytes) b = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a reader can open the file.
    std::ofstream(folder.path() / "bench.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return folder.path() / "bench.bin";
  }();
  return path;
}

template <class T>
void FileObjectReads(benchmark::State& state, velto::ByteOrder order) {
  // Called here for its side effect, so that making the file is not timed.
  BenchFile();
  for (auto _ : state) {
    // A fresh object each round: setting it up, opening and closing it are timed along with the
    // reads, as fopen and fclose are in FreadReads.
    velto::FileObject file;
    file.SetName("@AF\\bench.bin");
    velto::bench::Must(file.UseBuffer(-1), "file.UseBuffer");
    file.SetByteOrder(order);
    velto::bench::Must(file.Open(), "file.Open");
    T value = 0, sum = 0;
    bool read = true;
    for (std::size_t i = 0; i < kFileSize / sizeof(T); ++i) {
      if constexpr (sizeof(T) == 2) {
        // The read stands left of the && so that it runs even after a failure. One failure keeps
        // the flag false to the end, and the number of calls stays the same.
        read = velto::Succeeded(file.ReadWord(value)) && read;
      } else {
        read = velto::Succeeded(file.ReadLong(value)) && read;
      }
      // Small types are added as int, and the cast brings the sum back to T: for 16 bits, 65,535 +
      // 2 gives 1.
      sum = T(sum + value);
    }
    if (!read) state.SkipWithError("the file did not read to its end");
    benchmark::DoNotOptimize(sum);
    velto::bench::Must(file.Close(), "file.Close");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}

// Reverses the bytes when asked: 0x1234 becomes 0x3412. Only 2 and 4 byte types fit, as every
// other size falls to the 32-bit swap.
template <class T>
T Swapped(T value, bool swap) {
  if (!swap) return value;
  if constexpr (sizeof(T) == 2) return T(__builtin_bswap16(value));
  else return T(__builtin_bswap32(value));
}

template <class T>
void FreadReads(benchmark::State& state, bool swap) {
  const std::string path = BenchFile().string();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    T value = 0, sum = 0;
    for (std::size_t i = 0; i < kFileSize / sizeof(T); ++i) {
      // One call per value, to match the one ReadWord or ReadLong per value above.
      if (std::fread(&value, sizeof value, 1, file) != 1) break;
      sum = T(sum + Swapped(value, swap));
    }
    benchmark::DoNotOptimize(sum);
    std::fclose(file);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}

void FreadWholeFile(benchmark::State& state) {
  const std::string path = BenchFile().string();
  // Allocated and zeroed once, outside the timing; each round overwrites it.
  std::vector<std::uint8_t> bytes(kFileSize);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}

// The plain functions give BENCHMARK_CAPTURE a simple name without template arguments, so results
// are listed as FileObjectWords/B and the like.
void FileObjectWords(benchmark::State& state, velto::ByteOrder order) {
  FileObjectReads<std::uint16_t>(state, order);
}
void FileObjectLongs(benchmark::State& state, velto::ByteOrder order) {
  FileObjectReads<std::uint32_t>(state, order);
}
void FreadWords(benchmark::State& state, bool swap) { FreadReads<std::uint16_t>(state, swap); }
void FreadLongs(benchmark::State& state, bool swap) { FreadReads<std::uint32_t>(state, swap); }

BENCHMARK_CAPTURE(FileObjectWords, B, velto::ByteOrder::Big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FileObjectWords, L, velto::ByteOrder::Little)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FileObjectLongs, B, velto::ByteOrder::Big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FileObjectLongs, L, velto::ByteOrder::Little)->Unit(benchmark::kMillisecond);
// The swap is unconditional, so "swapped" is the counterpart of the big-endian reads on a
// little-endian machine, and "plain" that of the little-endian ones.
BENCHMARK_CAPTURE(FreadWords, swapped, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreadWords, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreadLongs, swapped, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreadLongs, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK(FreadWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace
