#pragma once
// The list of compositions the Loop Composer and the Song Composer show
// (list code ARPL): a choice makes the composition current; a right click
// offers New, Rename, Copy ... and Delete.
#include <cstdint>

#include "kernel/FourCC.h"

namespace velto {

inline constexpr FourCC kCompositionListCode = MakeCode("ARPL");

// For the composers' event handlers: -1 when the current input event was
// one of their composition list's and was handled, else 0.
std::int32_t HandleCompositionPoolEvent();

}  // namespace velto
