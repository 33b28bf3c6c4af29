#pragma once
// One byte that two threads share without a lock: the GUI writes mute and
// solo counts while the player reads them.
#include <atomic>
#include <cstdint>

namespace velto {

inline std::int8_t LoadSharedByte(const std::uint8_t& byte) {
  // atomic_ref wants a modifiable object; the load does not modify it.
  std::atomic_ref<std::uint8_t> shared(const_cast<std::uint8_t&>(byte));
  return static_cast<std::int8_t>(shared.load(std::memory_order_relaxed));
}

inline void StoreSharedByte(std::uint8_t& byte, int value) {
  std::atomic_ref<std::uint8_t>(byte).store(static_cast<std::uint8_t>(value), std::memory_order_relaxed);
}

}  // namespace velto
