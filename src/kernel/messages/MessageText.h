#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "kernel/text/Format.h"

namespace velto {

// A text of a message, question, error or log line: formatted into a fixed
// buffer of 256 bytes (at most 255 characters are kept), never allocating, so
// the real-time threads may build one too.
class MessageText {
 public:
  static constexpr std::size_t kCapacity = kFormatCapacity;

  MessageText() = default;

  // Formats `format` with the typed arguments; a null format leaves it empty.
  template <class... Args>
  MessageText(const char* format, const Args&... args) {
    if (format != nullptr) Assign(format, args...);
  }

  template <class... Args>
  void Assign(const char* format, const Args&... args);

  // Copies a finished text, cut at 255 characters.
  void AssignText(std::string_view text) {
    length_ = text.size() < kCapacity - 1 ? text.size() : kCapacity - 1;
    std::memcpy(buffer_, text.data(), length_);
    buffer_[length_] = '\0';
  }
  // Appends a finished text, cut where the buffer ends.
  void Append(std::string_view text) {
    const std::size_t room = kCapacity - 1 - length_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
    buffer_[length_] = '\0';
  }

  const char* c_str() const { return buffer_; }
  std::string_view view() const { return {buffer_, length_}; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

 private:
  char buffer_[kCapacity] = {};
  std::size_t length_ = 0;
};

template <class... Args>
void MessageText::Assign(const char* format, const Args&... args) {
  const int written = Format(format, buffer_, args...);
  length_ = written > 0 ? static_cast<std::size_t>(written) : 0;
  buffer_[length_] = '\0';
}

}  // namespace velto
