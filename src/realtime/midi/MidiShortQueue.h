#pragma once
// A bounded queue of short MIDI messages that any number of threads write
// and one thread reads, without a lock: every cell carries a sequence number
// that tells writers and the reader whose turn it is. A full queue refuses.
#include <atomic>
#include <cstdint>

namespace velto {

class MidiShortQueue {
 public:
  static constexpr std::uint32_t kSize = 256;  // a power of two

  MidiShortQueue() {
    for (std::uint32_t i = 0; i < kSize; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
  }

  // Any thread; false when full.
  bool Push(std::int32_t port, std::uint32_t word) {
    std::uint32_t position = enqueue_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[position & (kSize - 1)];
      const std::uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
      const auto lead = static_cast<std::int32_t>(sequence - position);
      if (lead == 0) {
        if (enqueue_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          cell.port = port;
          cell.word = word;
          cell.sequence.store(position + 1, std::memory_order_release);
          return true;
        }
      } else if (lead < 0) {
        return false;
      } else {
        position = enqueue_.load(std::memory_order_relaxed);
      }
    }
  }

  // The one reading thread; false when empty.
  bool Pop(std::int32_t& port, std::uint32_t& word) {
    const std::uint32_t position = dequeue_.load(std::memory_order_relaxed);
    Cell& cell = cells_[position & (kSize - 1)];
    const std::uint32_t sequence = cell.sequence.load(std::memory_order_acquire);
    if (static_cast<std::int32_t>(sequence - (position + 1)) < 0) return false;
    port = cell.port;
    word = cell.word;
    cell.sequence.store(position + kSize, std::memory_order_release);
    dequeue_.store(position + 1, std::memory_order_relaxed);
    return true;
  }

 private:
  struct Cell {
    std::atomic<std::uint32_t> sequence{0};
    std::int32_t port = 0;
    std::uint32_t word = 0;
  };
  Cell cells_[kSize];
  std::atomic<std::uint32_t> enqueue_{0};
  std::atomic<std::uint32_t> dequeue_{0};
};

}  // namespace velto
