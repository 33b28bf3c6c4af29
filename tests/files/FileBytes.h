/*
 * Builds a byte buffer for tests by chained calls: the appenders return the same object, so call
 * order is byte order. Multi-byte values go down to Byte, high byte first. The version is not
 * remembered, so pass the same one to each record method.
 */
#pragma once
// Hand-made file contents: big-endian values, codes and fixed texts.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velto::test {

class FileBytes {
 public:
  // Copies exactly four characters without a terminator, so a shorter string would be read past
  // its end.
  FileBytes& Code(const char* code) { return Raw(code, 4); }
  // Keeps only the low eight bits, which Word relies on: 0x1234 becomes 0x12, 0x34.
  FileBytes& Byte(int value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  FileBytes& Word(int value) { return Byte(value >> 8).Byte(value); }
  FileBytes& Long(std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return Word(static_cast<int>(v >> 16)).Word(static_cast<int>(v & 0xFFFF));
  }
  FileBytes& Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    return *this;
  }
  FileBytes& Fixed(const char* text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    // Cuts long text to size - 1 so the last byte stays zero; size must be at least 1.
    std::memcpy(field.data(), text, std::min(size - 1, std::strlen(text)));
    return Raw(field.data(), size);
  }
  FileBytes& Text(const char* text) { return Raw(text, std::strlen(text) + 1); }
  FileBytes& Zeros(std::size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  FileBytes& Repeat(int value, std::size_t n) {
    bytes_.insert(bytes_.end(), n, static_cast<std::uint8_t>(value));
    return *this;
  }

  // "VLT!", "SONG" and the version.
  FileBytes& Header(int version = 90) { return Code("VLT!").Code("SONG").Word(version); }

  // A sequence record of the current layout without events.
  FileBytes& EmptySequence(const char* name, std::int64_t length, int version = 90) {
    Fixed(name, 16).Word(-1);
    // This field makes the record 32 bytes instead of 28.
    if (version >= 89) Long(0);
    return Long(length).Word(0).Long(0);
  }

  // A song composition with no parts and default tables.
  FileBytes& Composition(const char* name, std::int64_t left, std::int64_t right, int version = 90) {
    Fixed(name, 16).Byte('A').Byte(0).Byte(4).Byte(0).Long(left).Long(right).Word(128).Word(16);
    EmptySequence("Initial Events", 0x7FFFFFF, version).Word(12);
    // Entries widen from two to four bytes at version 89, with all bits set either way.
    for (int t = 0; t < 128; ++t) version >= 89 ? Long(-1) : Word(0xFFFF);
    return Zeros(256 + 2048).Word(0);
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace velto::test
