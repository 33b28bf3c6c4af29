// Note names across the octaves and below note 0.
#include <gtest/gtest.h>

#include <string>

#include "model/base/NoteName.h"

namespace velto {
namespace {

// Copies the name out of a local buffer, so the string stays valid after the call.
std::string Note(int n) {
  char text[16];
  NoteName(n, text);
  return text;
}

TEST(NoteName, NamesEveryOctaveAndGoesOnBelowZero) {
  const struct {
    // Octaves round down, not toward zero: -1 is in octave floor(-1/12) - 2 = -3.
    int note;
    const char* name;
  } cases[] = {{0, "C-2"},  {11, "B-2"}, {12, "C-1"}, {24, "C0"},  {59, "B2"},   {60, "C3"},
               {61, "C#3"}, {127, "G8"}, {-1, "B-3"}, {-12, "C-3"}, {-13, "B-4"}, {-2147483647 - 1, "E-178956973"}};
  for (const auto& c : cases) EXPECT_EQ(Note(c.note), c.name) << c.note;
}

}  // namespace
}  // namespace velto
