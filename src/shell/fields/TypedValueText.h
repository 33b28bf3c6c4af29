#pragma once
// What the user typed into a value field that shows its value formatted
// (positions, tempi): the characters go on collecting, the field shows the
// value they parse to.
#include <cstdint>

namespace velto {

template <int Capacity>
struct TypedValueText {
  char text[Capacity + 1] = {};
  std::int32_t count = 0;

  void Clear() {
    count = 0;
    text[0] = 0;
  }
  // A full text (or one never begun) starts afresh with this character.
  void Append(char c) {
    if (count < 0 || count >= Capacity) Clear();
    text[count++] = c;
    text[count] = 0;
  }
};

}  // namespace velto
