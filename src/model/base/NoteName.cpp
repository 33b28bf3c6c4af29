#include "model/base/NoteName.h"

#include "kernel/text/Format.h"

namespace velto {

void NoteName(std::int32_t note, char* text) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Floor division: a plain / and % would index the table with a negative
  // remainder below note 0.
  const std::int64_t n = note;
  const std::int64_t octave = n >= 0 ? n / 12 : (n - 11) / 12;
  const auto pitch = static_cast<std::int32_t>(n - octave * 12);
  Format("%s%l", text, kNames[pitch], static_cast<std::int32_t>(octave - 2));
}

}  // namespace velto
