#pragma once
// The fuzz targets share one program: each tests/fuzz/<Name>_fuzz.cpp
// defines its entry with VELTO_FUZZ_TARGET(<Name>) and the program runs the
// one named by the link it was started through (build/fuzz/tests/fuzz/
// <Name>_fuzz), so each target keeps its own command, corpus and crash files
// while the build links one program instead of one per target.
#include <cstddef>
#include <cstdint>

namespace velto::fuzz {

using TargetEntry = int (*)(const std::uint8_t* data, std::size_t size);

// Registers a target's entry under its name; returns true so that it can
// initialise a static.
bool AddTarget(const char* name, TargetEntry entry);

}  // namespace velto::fuzz

// Opens the definition of the target's entry, which receives each input as
// `data` and `size`. The entry is named after the target (<Name>Fuzz), so a
// crash's stack says which target found it.
#define VELTO_FUZZ_TARGET(name)                                                                      \
  static int name##Fuzz(const std::uint8_t* data, std::size_t size);                                  \
  [[maybe_unused]] static const bool name##Registered = ::velto::fuzz::AddTarget(#name, name##Fuzz); \
  static int name##Fuzz([[maybe_unused]] const std::uint8_t* data, [[maybe_unused]] std::size_t size)
