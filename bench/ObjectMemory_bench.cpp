// Object memory speed: pooled allocation against malloc, and the compaction
// of a heap holding a million live 40-byte objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "PairTiming.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto {
namespace {

constexpr FourCC kEventType = MakeCode("EVNT");
constexpr std::uint32_t kEventSize = 40;

struct Event {
  std::uint32_t id;
  std::uint32_t data[9];
};
static_assert(sizeof(Event) == kEventSize);

// A program-wide table of object pointers, repaired when objects move.
std::vector<Event*>* eventIndex = nullptr;

void RelocateEvent(ObjectMemory&, const void*, void* newData) {
  auto* const event = static_cast<Event*>(newData);
  (*eventIndex)[event->id] = event;
}

struct BenchHeap {
  explicit BenchHeap(std::size_t bytes) : area(std::make_unique<std::byte[]>(bytes)) {
    heap.Init(area.get(), area.get() + bytes, kBlockAlignment, false);
    heap.RegisterType(kEventType, kEventSize, true, &RelocateEvent);
  }
  std::unique_ptr<std::byte[]> area;
  ObjectMemory heap;
};

// Each pass takes and returns a batch of blocks, so the pool serves every
// request after the first pass (the steady state of the event pools).
constexpr int kBatch = 1000;

void BM_PooledNewDelete(benchmark::State& state) {
  BenchHeap bench(4 << 20);
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (void*& block : blocks) block = bench.heap.NewObject(kEventType, kEventSize);
    benchmark::DoNotOptimize(blocks.data());
    for (void* block : blocks) bench.heap.FreeObject(block);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PooledNewDelete);

void BM_MallocFree(benchmark::State& state) {
  std::vector<void*> blocks(kBatch);
  for (auto _ : state) {
    for (void*& block : blocks) block = std::malloc(kEventSize);
    benchmark::DoNotOptimize(blocks.data());
    for (void* block : blocks) std::free(block);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocFree);

// One NEW and one DEL at a time, the pattern of a single edit.
void BM_PooledNewDeleteSingle(benchmark::State& state) {
  BenchHeap bench(1 << 20);
  void* const first = bench.heap.NewObject(kEventType, kEventSize);
  bench.heap.NewObject(kEventType, kEventSize);  // keeps `first` below the top
  bench.heap.FreeObject(first);
  for (auto _ : state) {
    void* const block = bench.heap.NewObject(kEventType, kEventSize);
    benchmark::DoNotOptimize(block);
    bench.heap.FreeObject(block);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PooledNewDeleteSingle);

void BM_MallocFreeSingle(benchmark::State& state) {
  for (auto _ : state) {
    void* const block = std::malloc(kEventSize);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFreeSingle);

// Pooled NEW+DEL of the GUI thread against malloc+free, timed pair by pair:
// a thousand single allocations freed at once, and a batch of a thousand
// taken and then returned.
void BM_PooledVsMallocSingle(benchmark::State& state) {
  BenchHeap bench(1 << 20);
  void* const first = bench.heap.NewObject(kEventType, kEventSize);
  bench.heap.NewObject(kEventType, kEventSize);  // keeps `first` below the top
  bench.heap.FreeObject(first);
  bench::TimePair(
      state,
      [&] {
        for (int i = 0; i < kBatch; ++i) {
          void* const block = bench.heap.NewObject(kEventType, kEventSize);
          benchmark::DoNotOptimize(block);
          bench.heap.FreeObject(block);
        }
      },
      [] {
        for (int i = 0; i < kBatch; ++i) {
          void* const block = std::malloc(kEventSize);
          benchmark::DoNotOptimize(block);
          std::free(block);
        }
      },
      1e9 / kBatch, "ns_per_pair");
}
BENCHMARK(BM_PooledVsMallocSingle);

void BM_PooledVsMallocBatch(benchmark::State& state) {
  BenchHeap bench(4 << 20);
  std::vector<void*> blocks(kBatch), peerBlocks(kBatch);
  bench::TimePair(
      state,
      [&] {
        for (void*& block : blocks) block = bench.heap.NewObject(kEventType, kEventSize);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks) bench.heap.FreeObject(block);
      },
      [&] {
        for (void*& block : peerBlocks) block = std::malloc(kEventSize);
        benchmark::DoNotOptimize(peerBlocks.data());
        for (void* block : peerBlocks) std::free(block);
      },
      1e9 / kBatch, "ns_per_pair");
}
BENCHMARK(BM_PooledVsMallocBatch);

// A heap of 2,000,000 events of which every other one is freed: the
// compaction moves 1,000,000 live objects and repairs the index for each.
void BM_Compaction1M(benchmark::State& state) {
  constexpr std::uint32_t kLive = 1'000'000;
  BenchHeap bench(std::size_t{2 * kLive} * (16 + kEventSize) + (1 << 20));
  std::vector<Event*> index(2 * kLive);
  eventIndex = &index;
  for (auto _ : state) {
    state.PauseTiming();
    bench.heap.Init(bench.area.get(), bench.area.get() + (2 * kLive * (16 + kEventSize) + (1 << 20)),
                    kBlockAlignment, false);
    bench.heap.RegisterType(kEventType, kEventSize, true, &RelocateEvent);
    for (std::uint32_t id = 0; id < 2 * kLive; ++id) {
      auto* const event = static_cast<Event*>(bench.heap.NewObject(kEventType, kEventSize));
      event->id = id;
      index[id] = event;
    }
    for (std::uint32_t id = 0; id < 2 * kLive; id += 2) bench.heap.FreeObject(index[id]);
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench.heap.Reorganize());
  }
  eventIndex = nullptr;
  state.SetItemsProcessed(state.iterations() * kLive);
}
BENCHMARK(BM_Compaction1M)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace velto
