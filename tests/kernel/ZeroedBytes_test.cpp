// The block a test's object or frame memory runs in: zeroed, aligned as
// malloc aligns, and guarded just before and after as a heap block is under
// the sanitizers, so a test that runs over its memory stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/AddressSanitizer.h"
#if defined(VELTO_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/ZeroedBytes.h"

namespace velto::test {
namespace {

// Whether the system lets this process read the byte: asked through a pipe,
// which answers EFAULT where a plain read would stop the program.
bool Readable(const std::byte* byte) {
  int ends[2];
  if (::pipe(ends) != 0) return true;
  const bool read = ::write(ends[1], byte, 1) == 1 || errno != EFAULT;
  ::close(ends[0]);
  ::close(ends[1]);
  return read;
}

bool Guarded(const std::byte* byte) {
#if defined(VELTO_ADDRESS_SANITIZER)
  if (__asan_address_is_poisoned(byte) != 0) return true;
#endif
  return !Readable(byte);
}

bool AllZero(const ZeroedBytes& block) {
  return std::all_of(block.data(), block.data() + block.size(), [](std::byte b) { return b == std::byte{0}; });
}

TEST(ZeroedBytesTest, ABlockIsZeroedAlignedAndGuardedAtBothEnds) {
  // Whole pages lie between two guard pages in every build; other sizes
  // leave room beside the block that only AddressSanitizer guards.
  std::vector<std::size_t> sizes = {4096, std::size_t{4} << 20};
#if defined(VELTO_ADDRESS_SANITIZER)
  sizes.insert(sizes.end(), {1, 24, 5000});
#endif
  for (const std::size_t size : sizes) {
    const ZeroedBytes block(size);
    ASSERT_EQ(block.size(), size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % alignof(std::max_align_t), 0u) << size;
    EXPECT_TRUE(AllZero(block)) << size;
    EXPECT_FALSE(Guarded(block.data())) << size;
    EXPECT_FALSE(Guarded(block.data() + size - 1)) << size;
    EXPECT_TRUE(Guarded(block.data() + size)) << "the byte after a block of " << size;
    EXPECT_TRUE(Guarded(block.data() - 1)) << "the byte before a block of " << size;
  }
}

TEST(ZeroedBytesTest, ANewBlockInPlaceOfTheOldIsZeroedAgain) {
  ZeroedBytes block(5000);
  std::fill(block.data(), block.data() + block.size(), std::byte{0x5A});
  block.Assign(5000);
  ASSERT_EQ(block.size(), 5000u);
  EXPECT_TRUE(AllZero(block));
}

}  // namespace
}  // namespace velto::test
