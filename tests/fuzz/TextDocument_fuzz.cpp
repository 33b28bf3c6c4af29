// Text files with link, title and font mark-up read from arbitrary bytes:
// every line stays within 255 characters, runs stay inside their line, and
// the document's totals match its lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzTarget.h"
#include "controls/text/TextDocument.h"
#include "kernel/files/FileObject.h"

namespace {

// Each input is presented as an in-memory file and read into a document, whose lines are then
// walked and split into runs before the document is freed. The object memory is set up once over a
// static 4 MiB area and stays in use for later inputs, so every document built must be freed
// again.
std::vector<std::byte>& Area() {
  static std::vector<std::byte> area(std::size_t{4} << 20);
  return area;
}

}  // namespace

VELTO_FUZZ_TARGET(TextDocument) {
  using namespace velto;
  if (size > 1 << 18) return 0;
  ObjectMemory& memory = TheObjectMemory();
  if (!memory.IsInitialized()) memory.Init(Area().data(), Area().data() + Area().size(), kBlockAlignment, false);
  std::vector<std::uint8_t> bytes(data, data + size);
  FileObject file;
  IgnoreOutcome(file.UseMemoryImage(bytes.data(), std::uint32_t(size), std::uint32_t(size)), "refused only while the file is open, which it is not here");
  TextDocument document;
  // The first byte both picks the mode, 0 to 3, and stays part of the text; an empty input uses
  // mode 2.
  IgnoreOutcome(ReadTextFile(document, file, size > 0 ? data[0] % 4 : 2), "hostile input may fail; only a crash or a leak is a finding");
  if (file.IsOpen()) IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  std::int32_t lines = 0;
  for (TextLine* line = FirstTextLine(document); line != nullptr; line = NextTextLine(*line)) {
    ++lines;
    if (line->length > 255 || line->length > line->capacity || line->font > 2) __builtin_trap();
    TextRun runs[kMaxTextRuns];
    const std::int32_t n = ParseTextRuns(*line, runs, kMaxTextRuns);
    for (std::int32_t i = 0; i < n; ++i) {
      // A run may end exactly at the end of its line: in a line of 10 characters, a run starting
      // at 7 may have length 3 but not 4.
      if (runs[i].start < line->Text() || runs[i].start + runs[i].length > line->Text() + line->length) {
        __builtin_trap();
      }
    }
  }
  // This must hold after a failed read too, since the outcome above is ignored.
  if (lines != document.lineCount) __builtin_trap();
  FreeText(document);
  return 0;
}
