#pragma once
// Which seams the program still runs on their stand-ins: the wiring counts
// them family by family, and start-up writes the count to the log, so a
// newcomer sees at once what is not connected yet.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace velto {

// The places (counted in function pointers from the start of the record) of
// the members of `seams` that are still those of `standIns`. A family is a
// record of function pointers only (nested records included).
template <class Seams>
std::vector<std::int32_t> StandInSlots(const Seams& seams, const Seams& standIns) {
  using Slot = void (*)();
  static_assert(std::is_trivially_copyable_v<Seams> && sizeof(Seams) % sizeof(Slot) == 0,
                "a seam family holds function pointers only");
  const auto* now = reinterpret_cast<const unsigned char*>(&seams);
  const auto* standIn = reinterpret_cast<const unsigned char*>(&standIns);
  std::vector<std::int32_t> slots;
  for (std::size_t offset = 0; offset < sizeof(Seams); offset += sizeof(Slot)) {
    if (std::memcmp(now + offset, standIn + offset, sizeof(Slot)) == 0) {
      slots.push_back(static_cast<std::int32_t>(offset / sizeof(Slot)));
    }
  }
  return slots;
}

// How many of the function pointers of `seams` are still those of `standIns`.
template <class Seams>
std::int32_t CountStandIns(const Seams& seams, const Seams& standIns) {
  return static_cast<std::int32_t>(StandInSlots(seams, standIns).size());
}

template <class Seams>
constexpr std::int32_t SlotCount() {
  return static_cast<std::int32_t>(sizeof(Seams) / sizeof(void (*)()));
}

// Keeps one family's count for the start-up report (the latest per name;
// every family the wiring names is kept).
void NoteStandIns(const char* family, std::int32_t standIns, std::int32_t slots);
// Forgets every count.
void ClearStandInNotes();
// Logs "Seams on stand-ins : <family> <n> of <slots>" for every family with any.
void LogSeamsOnStandIns();

}  // namespace velto
