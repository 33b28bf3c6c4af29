#pragma once
// A test's own block of zeroed bytes: the area an object or frame memory
// runs in. Taken from calloc, a block of a megabyte or more comes straight
// from fresh pages of the system, which are zero already, so a test pays
// only for the pages it touches. Zeroing a vector of 48 MB instead took
// about a third of a short test's processor time, each page faulted in
// under the sanitizers. The sanitizers still guard both ends of the block.
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace velto::test {

class ZeroedBytes {
 public:
  ZeroedBytes() = default;
  explicit ZeroedBytes(std::size_t size) { Assign(size); }

  // A fresh block of `size` zeroed bytes in place of the one held; empty
  // when the system has no room.
  void Assign(std::size_t size) {
    bytes_.reset();
    bytes_.reset(static_cast<std::byte*>(std::calloc(size, 1)));
    size_ = bytes_ != nullptr ? size : 0;
  }

  std::byte* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(std::byte* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<std::byte, Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace velto::test
