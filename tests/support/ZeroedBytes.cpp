/*
 * Gives a test zeroed memory straight from the system, with an untouchable page on either side.
 * Assign frees the old block, reserves the whole span without access, opens the middle pages and
 * pushes the block up against the rear page; Release undoes this and is also Assign's first step.
 * The members are filled in only after both system calls succeed, so a failure leaves the object
 * empty.
 */
#include "support/ZeroedBytes.h"

#include "support/AddressSanitizer.h"

#include <sys/mman.h>
#include <unistd.h>
#if defined(VELTO_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

#include <cstddef>

namespace velto::test {
namespace {

// As malloc aligns its blocks.
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::size_t RoundUp(const std::size_t size, const std::size_t unit) { return (size + unit - 1) / unit * unit; }

// Marks bytes a test may not touch (or may again) for AddressSanitizer.
void MarkUnaddressable([[maybe_unused]] std::byte* from, [[maybe_unused]] std::size_t size) {
#if defined(VELTO_ADDRESS_SANITIZER)
  __asan_poison_memory_region(from, size);
#endif
}

void MarkAddressable([[maybe_unused]] std::byte* from, [[maybe_unused]] std::size_t size) {
#if defined(VELTO_ADDRESS_SANITIZER)
  __asan_unpoison_memory_region(from, size);
#endif
}

}  // namespace

void ZeroedBytes::Assign(const std::size_t size) {
  Release();
  const std::size_t page = PageSize();
  const std::size_t aligned = RoundUp(size, kAlignment);
  const std::size_t pages = RoundUp(aligned, page);
  const std::size_t mapped = pages + 2 * page;
  void* const mapping = ::mmap(nullptr, mapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) {
    return;
  }
  std::byte* const usable = static_cast<std::byte*>(mapping) + page;
  if (pages > 0 && ::mprotect(usable, pages, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(mapping, mapped);
    return;
  }
  mapping_ = static_cast<std::byte*>(mapping);
  mapped_ = mapped;
  // The block ends where the trailing guard page begins.
  const std::size_t slack = pages - aligned;
  // With 4096-byte pages and 16-byte alignment, 100 bytes round up to 112, so the block starts
  // 3984 bytes into its page and 12 bytes remain behind it.
  data_ = usable + slack;
  size_ = size;
  MarkUnaddressable(usable, slack);
  MarkUnaddressable(data_ + size_, aligned - size);
}

void ZeroedBytes::Release() {
  if (mapping_ == nullptr) {
    return;
  }
  // Marks stay with the addresses: the next mapping there starts clean.
  const std::size_t page = PageSize();
  // The bounds match Assign's marks: the slack before the block, and the alignment bytes between
  // its end and the rear page.
  std::byte* const usable_end = mapping_ + mapped_ - page;
  MarkAddressable(mapping_ + page, static_cast<std::size_t>(data_ - (mapping_ + page)));
  MarkAddressable(data_ + size_, static_cast<std::size_t>(usable_end - (data_ + size_)));
  ::munmap(mapping_, mapped_);
  mapping_ = nullptr;
  mapped_ = 0;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace velto::test
