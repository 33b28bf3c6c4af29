#pragma once
#include <cstdint>
#include <cstring>

// Row-level pixel access shared by the canvas files. The pixel memory is a
// byte buffer; these types may alias it.
namespace velto {

typedef std::uint16_t __attribute__((may_alias)) AliasedU16;
typedef std::uint32_t __attribute__((may_alias)) AliasedU32;

// Writes value to count pixels of bytesPerPixel bytes starting at row.
inline void FillPixels(std::uint8_t* row, std::int32_t count, std::int32_t bytesPerPixel,
                       std::uint32_t value) {
  switch (bytesPerPixel) {
    case 1:
      std::memset(row, static_cast<int>(value & 0xFF), static_cast<std::size_t>(count));
      break;
    case 2: {
      auto* pixels = reinterpret_cast<AliasedU16*>(row);
      for (std::int32_t i = 0; i < count; ++i) pixels[i] = static_cast<std::uint16_t>(value);
      break;
    }
    default: {
      auto* pixels = reinterpret_cast<AliasedU32*>(row);
      for (std::int32_t i = 0; i < count; ++i) pixels[i] = value;
      break;
    }
  }
}

// Copies rows of bytesPerRow bytes, forwards or (backward) from the last row
// and the last byte, replacing (mode 0) or OR-ing (mode 1) the destination.
// Serves copies inside one canvas whose source and destination overlap.
void CopyRows(const std::uint8_t* source, std::uint8_t* destination, std::int32_t rows,
              std::int32_t bytesPerRow, std::int32_t sourceStride,
              std::int32_t destinationStride, bool backward, std::int32_t mode);

}  // namespace velto
