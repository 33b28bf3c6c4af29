/*
 * Pins MakeCode's layout; three letters leave the top byte zero.
 */
#include "kernel/bytes/FourCC.h"

#include <gtest/gtest.h>

namespace velto {

TEST(FourCC, FirstCharacterIsMostSignificant) {
  EXPECT_EQ(MakeCode("EVNT"), 0x45564E54u);
  EXPECT_EQ(MakeCode("NEW"), 0x004E4557u);
}

}  // namespace velto
