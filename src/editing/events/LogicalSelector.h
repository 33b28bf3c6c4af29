#pragma once
// The Logical Selector: selects, unselects or toggles events by conditions
// on their six columns. One program-wide dialog whose conditions, bounds
// and action stay as the user left them until "Initialize" or the end of
// the program.
#include <array>
#include <cstdint>

#include "controls/widgets/Button.h"
#include "controls/updaters/Updater.h"
#include "editing/events/EventColumns.h"
#include "editing/events/EventFields.h"
#include "gui/screen/Frame.h"

namespace velto {

struct Event;
struct Part;
struct Sequence;

enum SelectorComparison : std::int32_t {
  kCompareAll = 0,  // the condition is off
  kCompareEqual = 1,
  kCompareUnequal = 2,
  kCompareLower = 3,
  kCompareHigher = 4,  // at or above the low bound
  kCompareInside = 5,  // low <= v < high
  kCompareOutside = 6, // v < low or v > high
};
inline constexpr std::int32_t kComparisonCount = 7;

enum SelectorAction : std::int32_t { kSelectMatches = 0, kUnselectMatches = 1, kToggleMatches = 2 };

class LogicalSelector : public Frame {
 public:
  // Per condition: the comparison list, the low bound, the high bound.
  std::array<Updater, 3 * kInfoColumnCount> fields;
  std::array<Button, 5> buttons;  // Initialize, the action, Do It, Cancel, Help
  std::int32_t action = kSelectMatches;
  std::array<std::int32_t, kInfoColumnCount> comparisons{};
  EventFields low{};
  EventFields high{};
  std::int16_t boundColumnWidth = 0;
  std::uint8_t result = 0;  // 255 after "Do It"
};

LogicalSelector& TheLogicalSelector();
void DestroyLogicalSelector();
// Action select, every comparison All, both bounds the default note.
void ResetLogicalSelector();

// Whether v meets the comparison with the bounds; numbers outside 1..6 always do.
bool CompareCondition(std::int64_t value, std::int32_t comparison, std::int64_t low, std::int64_t high);
bool CompareCondition(double value, std::int32_t comparison, double low, double high);

// Applies the conditions and the action to the events of the part's
// sequence seen through the part, or of the sequence; the number matched.
std::int32_t TestLogicalSelector(const Part* part);
std::int32_t TestLogicalSelector(Sequence* sequence);

// Runs the dialog with the title; true after "Do It" or Enter.
bool RunLogicalSelector(const char* title);
// The dialog's fields and buttons laid out for the title, not yet run.
void SetupLogicalSelector(LogicalSelector& selector, const char* title);
// Closes and rebuilds the bound fields after a comparison or type changed.
void RebuildSelectorFields(LogicalSelector& selector);

}  // namespace velto
