#pragma once
// A test's own block of zeroed bytes: the area an object or frame memory
// runs in. The block is mapped fresh from the system, whose new pages are
// zero already, so a test pays only for the pages it touches. Zeroing a
// vector of 48 MB instead took about a third of a short test's processor
// time; taking it from calloc still had AddressSanitizer mark the whole
// block addressable and then unaddressable again, writing a page of its own
// for every 32 KB of the block.
//
// Both ends stay guarded as a heap block's are: the block ends right at a
// page no access may touch, begins after another, and what lies between a
// guard page and the block is marked unaddressable for AddressSanitizer.
#include <cstddef>

namespace velto::test {

class ZeroedBytes {
 public:
  ZeroedBytes() = default;
  explicit ZeroedBytes(std::size_t size) { Assign(size); }
  ~ZeroedBytes() { Release(); }
  ZeroedBytes(const ZeroedBytes&) = delete;
  ZeroedBytes& operator=(const ZeroedBytes&) = delete;

  // A fresh block of `size` zeroed bytes in place of the one held; empty
  // when the system has no room.
  void Assign(std::size_t size);

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Release();

  std::byte* mapping_ = nullptr;  // the block with its guard pages
  std::size_t mapped_ = 0;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace velto::test
