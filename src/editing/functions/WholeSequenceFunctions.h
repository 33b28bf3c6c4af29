#pragma once
// The Sequence-menu functions that work on whole sequences: Make Cycle
// turns what a part plays between the locators into a sequence, Global
// Logical runs the Logical Selector over every sequence of the project,
// Check Sysex Events lists the faults of the selected sequences' sysex
// messages, Match to Current Grid fits the project's grid onto them, and
// the Extractor splits their events into new sequences by player or key.
#include <cstdint>

#include "model/base/MusicalTime.h"

namespace velto {

struct Part;
struct Sequence;

// Where Make Cycle writes: into the part's own sequence, or into one chosen
// from the sequence pool (the letters are the commands' own).
enum class CycleTarget : char { kOwnSequence = '!', kChosenSequence = '?' };
void MakeCycle(CycleTarget into);
// The events `part` plays from its start between the locators, pass after
// pass while its sequence loops, in a holding sequence with positions from
// the left locator; a sequence that does not loop plays once.
Sequence CollectCycle(const Part& part, Ticks left, Ticks right);

void GlobalLogicalSelect();
void CheckSysexEvents();
void MatchToCurrentGrid();

enum ExtractKind : std::int16_t { kExtractByPlayer = 0, kExtractByKey = 1 };
struct ExtractorOptions {
  std::int16_t kind = kExtractByPlayer;
  std::int16_t newParts = -1;  // switch
};
ExtractorOptions& TheExtractorOptions();
void ResetExtractorOptions();

// At most this many classes of values, then "Others".
inline constexpr std::int32_t kMostExtractClasses = 128;

void ExtractSequences();
// The work of the Extractor; afterwards exactly the sequences it created
// carry the done flag.
void ExtractEvents(std::int32_t kind, bool newParts);

}  // namespace velto
