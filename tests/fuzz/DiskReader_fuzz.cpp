// The file reader on a real file, with and without a shared buffer: the
// input's first bytes are a script of reads, seeks, lines and chunk searches,
// the rest is the file. Both ways must read the same, stay inside their
// buffers and end. (Seeks and skips stay inside the file: beyond its end they
// only move the handle, and the two ways answer differently by design.)
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDiskFile.h"
#include "FuzzTarget.h"
#include "kernel/files/FileObject.h"
#include "kernel/bytes/FourCC.h"
#include "kernel/text/Number.h"

namespace {

using velto::FileObject;

// What one step gave: its result and the bytes it delivered.
using Trace = std::vector<std::int64_t>;

void Note(Trace& trace, const void* bytes, std::size_t count) {
  const auto* at = static_cast<const std::uint8_t*>(bytes);
  trace.insert(trace.end(), at, at + count);
}

// The position, up to the end: where a search that failed left it at or
// beyond the end, the two ways stop at different places, all past the data.
std::int64_t Position(const FileObject& file, std::uint32_t fileSize) {
  return std::min<std::int64_t>(file.Tell(), fileSize);
}

// Bytes from the position to the end of the file (none when it lies beyond).
std::uint32_t Remaining(const FileObject& file, std::uint32_t fileSize) {
  const std::int64_t position = file.Tell();
  return position >= 0 && position < fileSize ? static_cast<std::uint32_t>(fileSize - position) : 0;
}

void Step(FileObject& file, std::uint8_t command, std::uint32_t fileSize, Trace& trace) {
  const std::uint32_t argument = command >> 3;
  switch (command & 7) {
    case 0: {  // a read of up to 40 KB, across the buffer's 32 KB
      std::vector<std::uint8_t> bytes(argument * 1300 + 1);
      trace.push_back(Succeeded(file.Read(static_cast<std::uint32_t>(bytes.size()), bytes.data())));
      break;  // what a failed read left in the destination is not part of the contract
    }
    case 1: {
      std::vector<char> line(argument * 9 + 2);
      const int limit = static_cast<int>(line.size()) - 1;
      trace.push_back(file.ReadLine(line.data(), limit));
      if (std::strlen(line.data()) > static_cast<std::size_t>(limit)) __builtin_trap();
      Note(trace, line.data(), std::strlen(line.data()));
      break;
    }
    case 2: {
      char name[256] = {};
      char value[256] = {};
      trace.push_back(file.ReadSettingLine(name, value));
      Note(trace, name, std::strlen(name));
      Note(trace, value, std::strlen(value));
      break;
    }
    case 3:  // inside the file: a seek or skip past its end is the handle's, not read
      trace.push_back(Succeeded(file.Seek(std::min<std::int64_t>(argument * (fileSize / 31 + 1), fileSize))));
      break;
    case 4: {
      std::uint32_t value = 0;
      trace.push_back(Succeeded(file.ReadLong(value)));
      trace.push_back(value);
      break;
    }
    case 5:
      trace.push_back(Succeeded(file.Skip(std::min(argument * 1100, Remaining(file, fileSize)))));
      break;
    case 6:
      trace.push_back(Position(file, fileSize));
      trace.push_back(file.AtEnd());
      break;
    default: {
      static const char* const kCodes[] = {"fmt ", "data", "COMM", "SSND"};
      std::uint32_t size = 0;
      trace.push_back(file.FindChunk(velto::TextToCode(kCodes[argument % 4]), &size));
      trace.push_back(size);
      break;
    }
  }
  trace.push_back(Position(file, fileSize));
}

Trace Run(const std::string& path, bool buffered, const std::uint8_t* script, std::size_t steps,
          std::uint32_t fileSize) {
  FileObject file;
  file.SetMessages(0);
  file.SetName(path.c_str());
  Trace trace;
  if (buffered && !Succeeded(file.UseBuffer(-1))) __builtin_trap();  // both buffers must be free again
  trace.push_back(Succeeded(file.Open()));
  for (std::size_t i = 0; i < steps && file.IsOpen(); ++i) Step(file, script[i], fileSize, trace);
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  return trace;
}

}  // namespace

VELTO_FUZZ_TARGET(DiskReader) {
  if (size == 0 || size > (1 << 18)) return 0;
  const std::size_t steps = std::min<std::size_t>(data[0] % 32, size - 1);
  const std::uint8_t* script = data + 1;
  const std::uint8_t* contents = script + steps;
  const std::size_t contentSize = size - 1 - steps;
  const std::string path = velto::fuzz::DiskFolder::The().Put("Fuzz.Bin", contents, contentSize);
  const auto fileSize = static_cast<std::uint32_t>(contentSize);
  if (Run(path, false, script, steps, fileSize) != Run(path, true, script, steps, fileSize)) __builtin_trap();
  return 0;
}
