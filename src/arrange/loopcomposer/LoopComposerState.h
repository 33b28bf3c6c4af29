#pragma once
// What the Loop Composer keeps between events apart from its place on
// screen: the title it last made. The window owns it; a new run of the
// program starts with it fresh.
#include <array>

namespace velto {

struct LoopComposerState {
  std::array<char, 256> title{};
};

}  // namespace velto
