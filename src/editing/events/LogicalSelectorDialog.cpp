// The Logical Selector's dialog: six comparison lists, the bound fields
// each comparison needs, and the button row.
#include <algorithm>

#include "controls/ControlBasics.h"
#include "controls/text/Help.h"
#include "editing/events/LogicalSelector.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "kernel/text/Text.h"
#include "model/objects/Event.h"
#include "shell/fields/ControllerFields.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

constexpr std::int32_t kGap = 8;
// Indexed by SelectorComparison, so the order must match that enum. The cells are 16 characters
// wide, the width passed to InitIntListField.
constexpr char kComparisonNames[kComparisonCount][16] = {"All",    "Equal",  "Unequal", "Lower",
                                                         "Higher", "Inside", "Outside"};
constexpr const char* kConditionLabels[kInfoColumnCount] = {"Position", "Type",    "Player",
                                                            "Value 1",  "Value 2", "Length"};
// Indexed by SelectorAction.
constexpr const char* kActionTexts[3] = {"Do Select", "Unselect", "Inverse Select"};
constexpr FourCC kInitCode = MakeCode("INIT");
constexpr FourCC kModeCode = MakeCode("MODE");
constexpr FourCC kDoItCode = MakeCode("DOIT");

// Built at the first call and kept until the program ends, so the pointer handed to the type lists
// stays valid. The table starts zeroed and names are copied with a limit of 15, which leaves room
// for the terminator in each cell.
const char (*TypeNames())[16] {
  static const auto names = [] {
    std::array<char[16], kEventTypeCount> table{};
    for (int t = 0; t < kEventTypeCount; ++t) StrCopy(EventTypeName(t), table[static_cast<std::size_t>(t)], 15);
    return table;
  }();
  return names.data();
}

// Each condition owns three neighbouring fields: comparison, low, high. Condition 2 has 6, 7 and
// 8. HandleValueChange uses these numbers directly, so a change of the scheme has to reach it too.
Updater& ComparisonField(LogicalSelector& s, std::size_t i) { return s.fields[3 * i]; }
Updater& LowField(LogicalSelector& s, std::size_t i) { return s.fields[3 * i + 1]; }
Updater& HighField(LogicalSelector& s, std::size_t i) { return s.fields[3 * i + 2]; }

// Sums the heights of the comparison lists above, which must therefore be laid out first. With i
// equal to the number of conditions it gives the height of all rows.
std::int32_t RowTop(LogicalSelector& s, std::size_t i) {
  std::int32_t top = 0;
  for (std::size_t row = 0; row < i; ++row) top += ComparisonField(s, row).Bounds().height + kGap;
  return top;
}

std::int32_t BoundsLeft(LogicalSelector& s) { return ComparisonField(s, 0).Bounds().width + 16; }

// Sets up a bound field on a record; false when the column has none.
bool SetupBound(std::size_t i, EventFields& record, Updater& field) {
  // The type is chosen from a list of names here; the other columns get the field that fits the
  // record's type.
  if (i == 1) {
    InitByteListField(field, "", &record.type, TypeNames(), kEventTypeCount, 16, 0);
    return true;
  }
  return SetupEventField(record, static_cast<std::int32_t>(i), field);
}

void OpenBound(LogicalSelector& s, std::size_t i, EventFields& record, Updater& field, std::int32_t x) {
  // A column without a value for this type is left closed, and its row shows the comparison list
  // alone.
  if (!SetupBound(i, record, field)) return;
  LayoutUpdater(field);
  OpenIactor(field, &s, RowTop(s, i), x);
}

void SetActionText(LogicalSelector& s) {
  Button& mode = s.buttons[1];
  mode.face.text = kActionTexts[std::clamp(s.action, 0, 2)];
  // Setup calls this before the dialog is opened, when there may be nothing to redraw yet.
  if (mode.IsOpen()) RedrawButton(mode);
}

bool IsSenderOneOf(const LogicalSelector& s, std::initializer_list<std::size_t> indices) {
  for (const std::size_t i : indices) {
    if (CurrentEvent.sender == &s.fields[i]) return true;
  }
  return false;
}

// A new low player names the controllers and parameters of the Value 1 fields anew.
void TellPlayerChanged(LogicalSelector& s) {
  // Names can follow a player only if the conditions fix both one type and one player.
  const bool onePlayer = s.comparisons[1] == kCompareEqual && s.comparisons[2] == kCompareEqual;
  if (!onePlayer || (s.low.type != kControllerEvent && s.low.type != kParameterEvent)) return;
  for (Updater* field : {&LowField(s, 3), &HighField(s, 3)}) {
    if (field->IsOpen() && (field->kind == kControllerFieldKind || field->kind == kSynthParameterFieldKind)) {
      TellSoundChanged(*field);
    }
  }
}

void HandleValueChange(LogicalSelector& s) {
  // The six comparison lists, then the low and high type (4 and 5): these decide which bound
  // fields exist and of what kind. The low player (7) only renames, so its fields can stay open.
  std::initializer_list<std::size_t> rebuilders = {0, 3, 6, 9, 12, 15, 4, 5};
  if (IsSenderOneOf(s, rebuilders)) {
    RebuildSelectorFields(s);
    InvalidateFrame(s);
  } else if (IsSenderOneOf(s, {7})) {
    TellPlayerChanged(s);
  }
}

void Finish(LogicalSelector& s, std::uint8_t result) {
  s.result = result;
  CloseIactor(s);
}

std::int32_t HandleSelectorEvent(Frame& frame) {
  auto& s = static_cast<LogicalSelector&>(frame);
  if (CurrentEvent.kind == kValueField && CurrentEvent.subKind == kValueChanged) {
    HandleValueChange(s);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kInitCode)) != 0) {
    ResetLogicalSelector();
    RebuildSelectorFields(s);
    SetActionText(s);
    InvalidateFrame(s);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kModeCode)) != 0) {
    // Steps through the three actions and wraps: 2 goes to (2 + 1) % 3 = 0.
    s.action = (s.action + 1) % 3;
    SetActionText(s);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kDoItCode)) != 0) {
    Finish(s, 255);
    return kHandled;
  }
  if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    Finish(s, 0);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("LogicalSelector");
    return kHandled;
  }
  return kNotHandled;
}

// Works in two passes, because a row's top depends on the final heights of the lists above it:
// first all lists are set up, laid out and aligned, then they are opened.
void OpenComparisonFields(LogicalSelector& s) {
  std::array<Updater*, kInfoColumnCount> column{};
  for (std::size_t i = 0; i < column.size(); ++i) {
    Updater& field = ComparisonField(s, i);
    InitIntListField(field, kConditionLabels[i], &s.comparisons[i], kComparisonNames, kComparisonCount, 16, 0);
    LayoutUpdater(field);
    column[i] = &field;
  }
  AlignUpdaterList(kInfoColumnCount, column.data(), -1);
  for (std::size_t i = 0; i < column.size(); ++i) OpenIactor(*column[i], &s, RowTop(s, i), 0);
}

}  // namespace

void RebuildSelectorFields(LogicalSelector& s) {
  // Holds back drawing while fields close and open; it has to be paired with the ResumeRedraw at
  // the end.
  DeferRedraw(&s);
  for (std::size_t i = 0; i < kInfoColumnCount; ++i) {
    for (Updater* field : {&LowField(s, i), &HighField(s, i)}) {
      // An open field is closed before its reset, so that it is not cleared while still part of
      // the frame.
      if (field->IsOpen()) CloseIactor(*field);
      ResetUpdater(*field);
    }
  }
  // Equal shows no high type field, so the hidden type follows the low one and both records
  // describe the same kind of event.
  if (s.comparisons[1] == kCompareEqual) s.high.type = s.low.type;
  if (s.comparisons[2] == kCompareAll) s.low.player = s.high.player = 0;
  const std::int32_t lowX = BoundsLeft(s);
  const std::int32_t highX = lowX + s.boundColumnWidth + 16;
  for (std::size_t i = 0; i < kInfoColumnCount; ++i) {
    const std::int32_t comparison = s.comparisons[i];
    if (comparison == kCompareAll) continue;
    OpenBound(s, i, s.low, LowField(s, i), lowX);
    // Only the two range comparisons read the high bound; the others get a single field.
    if (comparison == kCompareInside || comparison == kCompareOutside) OpenBound(s, i, s.high, HighField(s, i), highX);
  }
  ResumeRedraw(&s);
}

void SetupLogicalSelector(LogicalSelector& s, const char* title) {
  // The selector outlives each run, so a dialog still open is closed before its frame is set up
  // again.
  if (s.IsOpen()) CloseIactor(s);
  SetupFrame(s, title, nullptr, -1, -1, HandleSelectorEvent);
  const Layout& layout = GetLayout(LayoutSetting(kUpdateValueLayout));
  const auto margin = [](std::int16_t m) { return m == kMarginNotGiven ? 0 : std::int32_t{m}; };
  s.boundColumnWidth =
      static_cast<std::int16_t>(margin(layout.leftMargin) + margin(layout.rightMargin) + LargeLettersWidth(20) + 32);
  // The comparison lists come first, since the bound fields take their rows and left edge from the
  // lists' sizes.
  OpenComparisonFields(s);
  RebuildSelectorFields(s);
  // Room for both bound columns, whichever conditions come to need them.
  GrowFrameExtent(s, 0, 0, RowTop(s, kInfoColumnCount), BoundsLeft(s) + 2 * (s.boundColumnWidth + 16));
  Iactor* const row[] = {&s.buttons[0], &s.buttons[1], &s.buttons[2], &s.buttons[3], &s.buttons[4]};
  AddButtonRow(s, row, 2,
               {{"Initialize", kInitCode},
                {"Inverse Select", kModeCode},
                {"Do It", kDoItCode},
                {"Cancel", kCancelButtonCode},
                {"Help", kHelpButtonCode}});
  SetActionText(s);
  FitFrame(s, -1, -1);
  // Cleared on each setup, so a dialog closed by any way other than Finish does not report the
  // result of an earlier run.
  s.result = 0;
}

// Returns only when the modal run is over. It applies nothing itself: on true the caller still has
// to call TestLogicalSelector, which reads the conditions left in the shared selector.
bool RunLogicalSelector(const char* title) {
  LogicalSelector& s = TheLogicalSelector();
  SetupLogicalSelector(s, title);
  OpenIactor(s, nullptr, -1, -1);
  CentreFrame(s);
  RunModal(s);
  if (s.IsOpen()) CloseIactor(s);
  return s.result == 255;
}

}  // namespace velto
