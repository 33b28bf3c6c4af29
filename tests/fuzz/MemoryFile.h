#pragma once
// A fuzz input opened as a file in memory, as the readers read their files.
#include <cstdint>
#include <vector>

#include "kernel/files/FileObject.h"

namespace velto::fuzz {

// The bytes (kept by the caller while the file is read) as an open file;
// false when the file would not open.
template <class Byte>
bool OpenInMemory(FileObject& file, std::vector<Byte>& bytes) {
  const auto size = static_cast<std::uint32_t>(bytes.size());
  return Succeeded(file.UseMemoryImage(bytes.data(), size, size)) && Succeeded(file.Open());
}

}  // namespace velto::fuzz
