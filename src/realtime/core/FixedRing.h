#pragma once
// A ring of records over storage carved once at start-up: one thread writes,
// one thread reads. Positions are indices published with release and read
// with acquire, so a reader sees a record completely or not at all.
//
// A full ring refuses the new record (Push returns false; the caller counts
// it) instead of lapping its reader, which would make every unread record
// look consumed at once.
#include <atomic>
#include <cstdint>

namespace velto {

template <class T>
class FixedRing {
 public:
  // Takes `capacity` records at `storage`; the ring is empty and holds at
  // most capacity - 1 records.
  void Attach(T* storage, std::uint32_t capacity) {
    items_ = storage;
    capacity_ = capacity;
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
  }
  bool IsAttached() const { return items_ != nullptr && capacity_ > 1; }
  std::uint32_t Capacity() const { return capacity_; }

  // Writer side.
  bool Push(const T& item) {
    if (!IsAttached()) return false;
    const std::uint32_t write = write_.load(std::memory_order_relaxed);
    const std::uint32_t next = Next(write);
    if (next == read_.load(std::memory_order_acquire)) return false;
    items_[write] = item;
    write_.store(next, std::memory_order_release);
    return true;
  }

  // Reader side.
  bool IsEmpty() const {
    return read_.load(std::memory_order_relaxed) == write_.load(std::memory_order_acquire);
  }
  std::uint32_t Count() const {
    const std::uint32_t read = read_.load(std::memory_order_relaxed);
    const std::uint32_t write = write_.load(std::memory_order_acquire);
    return write >= read ? write - read : write + capacity_ - read;
  }
  // The oldest unread record; only valid while the ring is not empty.
  const T& Front() const { return items_[read_.load(std::memory_order_relaxed)]; }
  void Pop() {
    const std::uint32_t read = read_.load(std::memory_order_relaxed);
    read_.store(Next(read), std::memory_order_release);
  }
  // Takes the oldest record into `item`; false when empty.
  bool Pop(T& item) {
    if (IsEmpty()) return false;
    item = Front();
    Pop();
    return true;
  }
  // Every unread record, oldest first, without taking them.
  template <class Visit>
  void ForEachUnread(Visit&& visit) const {
    const std::uint32_t write = write_.load(std::memory_order_acquire);
    for (std::uint32_t i = read_.load(std::memory_order_relaxed); i != write; i = Next(i)) visit(items_[i]);
  }
  // Marks everything written so far as read.
  void Clear() { read_.store(write_.load(std::memory_order_acquire), std::memory_order_release); }

  // A watcher's view (RingWatcher): records it may read lie from its own
  // position up to the write position, which only the writer moves.
  std::uint32_t WritePosition() const { return write_.load(std::memory_order_acquire); }
  const T& At(std::uint32_t position) const { return items_[position]; }
  std::uint32_t Following(std::uint32_t position) const { return Next(position); }
  // Records from `position` up to `write`.
  std::uint32_t Distance(std::uint32_t position, std::uint32_t write) const {
    return write >= position ? write - position : write + capacity_ - position;
  }

  // Both positions back to the start; only while neither side runs.
  void Reset() {
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
  }

 private:
  std::uint32_t Next(std::uint32_t index) const { return index + 1 == capacity_ ? 0 : index + 1; }

  T* items_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::atomic<std::uint32_t> read_{0};
  std::atomic<std::uint32_t> write_{0};
};

}  // namespace velto
