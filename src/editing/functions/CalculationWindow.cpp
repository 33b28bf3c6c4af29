/*
 * Runs the modal window in which an operation and its operands are chosen and applied to the
 * selected sequences. CalculateValues loads the remembered values, RunCalculationWindow takes the
 * undo snapshots, builds the window and runs it, and the values are stored again afterwards.
 * Choosing an operation rebuilds the value fields for the window's field letter. Each field edits
 * a variable that fits its kind, and a source letter records which one, so that ApplyCalculation
 * can collect the operands before it calls CalculateInSequence.
 */
#include "editing/functions/CalculationWindow.h"

#include <algorithm>
#include <cstdio>

#include "controls/ControlBasics.h"
#include "controls/text/Help.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/session/RedrawRequests.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/screen/RunLoop.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

// An entry's index in the table is its operation number, so the table has to keep the order of
// CalculationOperation.
struct OperationEntry {
  const char* text;
  FourCC code;
  std::int32_t key;
};
// ADD, SUB and FIX are three-character codes.
constexpr OperationEntry kOperations[kCalcOperationCount] = {
    {"Add", MakeCode("ADD"), 'A'},     {"Sub", MakeCode("SUB"), 'S'},   {"Fix", MakeCode("FIX"), 'F'},
    {"Procent", MakeCode("PRCT"), 'P'}, {"Limit", MakeCode("LIMT"), 'L'}, {"Random", MakeCode("RAND"), 'R'},
};
constexpr ButtonRowEntry kCommands[] = {{"Do It ...", MakeCode("DOIT")},
                                        {"Do It Once", MakeCode("DO1x")},
                                        {"Undo", MakeCode("UNDO")},
                                        {"Close", MakeCode("CLOS")},
                                        {"Help", kHelpButtonCode}};
constexpr std::int32_t kFieldGap = 4;
constexpr std::int32_t kFieldsBelowButtons = 8;
// The upper bound for a carried value in a position field; SetUpField puts 0 in place of anything
// larger.
constexpr std::int32_t kLargestValue = 0x7FFFFFF;

// What one value field works on.
enum class FieldKind { None, Integer, Note, Position };
// One row of the window as data: FieldsFor chooses it and SetUpField turns it into a control. The
// default kind None means that the row is not shown.
struct FieldSpec {
  FieldKind kind = FieldKind::None;
  const char* label = nullptr;
  std::int32_t maximum = 0;   // Integer
  char positionKind = 0;      // Position
};
struct FieldPair {
  FieldSpec first;
  FieldSpec second;
};

FieldSpec Integer(const char* label, std::int32_t maximum) { return {FieldKind::Integer, label, maximum, 0}; }
FieldSpec PositionOf(const char* label, char kind) { return {FieldKind::Position, label, 0, kind}; }

// Decides how many operands an operation needs and how each is entered. Limit takes two, and
// Percent takes a second one for positions, the reference and then the factor; the rest take one.
// A letter that is neither a byte field nor 'P' is treated as 'L'.
FieldPair FieldsFor(char field, std::int32_t operation) {
  const bool isByte = field == 'K' || field == 'V' || field == 'v' || field == '1' || field == '2';
  if (isByte) {
    switch (operation) {
      case kCalcFix:
        if (field == 'K') return {{FieldKind::Note, "Key", 127, 0}, {}};
        return {Integer("Factor", 127), {}};
      case kCalcPercent: return {Integer("Factor", 800), {}};
      case kCalcLimit: return {Integer("Low Limit", 127), Integer("High Limit", 127)};
      default: return {Integer("Factor", 127), {}};
    }
  }
  if (field == 'P') {
    switch (operation) {
      case kCalcFix: return {PositionOf("Position", kSongPosition), {}};
      case kCalcPercent: return {PositionOf("Reference Position", kSongPosition), Integer("Factor", 800)};
      case kCalcLimit: return {PositionOf("Low Limit", kSongPosition), PositionOf("High Limit", kSongPosition)};
      default: return {PositionOf("Factor", kAmountOfTime), {}};
    }
  }
  switch (operation) {  // 'L'
    case kCalcFix: return {PositionOf("Length", kLength), {}};
    case kCalcPercent: return {Integer("Factor", 800), {}};
    case kCalcLimit: return {PositionOf("Low Limit", kLength), PositionOf("High Limit", kLength)};
    default: return {PositionOf("Factor", kAmountOfTime), {}};
  }
}

// Sets up one field on its variable, first giving the variable the value
// it carries over (0 where it does not fit); answers the value's source.
char SetUpField(CalculationWindow& window, Updater& u, const FieldSpec& spec, std::int32_t& value,
                std::int32_t& integer) {
  switch (spec.kind) {
    case FieldKind::None: return 0;
    case FieldKind::Integer:
      // The field edits its own integer, and value stays as it was until ApplyCalculation. A
      // carried value that does not fit starts as 0: 500 from a Percent field is too large for a
      // maximum of 127.
      integer = value >= 0 && value <= spec.maximum ? value : 0;
      InitIntField(u, spec.label, &integer, 0, spec.maximum);
      return 'I';
    case FieldKind::Note: {
      // Takes the low byte of the carried value: 300 gives 44, while 200 gives 200, which is no
      // key and becomes 0.
      const std::int32_t low = value & 0xFF;
      window.key = static_cast<std::int8_t>(low <= 127 ? low : 0);
      InitMidiData1Field(u, spec.label, &window.key, 'K');
      return 'B';
    }
    case FieldKind::Position:
      // A position field edits the carried value itself, so a value out of range is replaced in
      // place and its old content is gone.
      if (value < 0 || value > kLargestValue) value = 0;
      InitPositionField(u, spec.label, &value, spec.positionKind);
      return 'L';
  }
  return 0;
}

// Reads an operand from the variable its field was set up on. Source 'L' and source 0, for a row
// not shown, both give value back unchanged, so an unused second operand survives until an
// operation needs it again.
std::int32_t SourcedValue(const CalculationWindow& window, char source, std::int32_t integer, std::int32_t value) {
  if (source == 'B') return window.key;
  if (source == 'I') return integer;
  return value;
}

void ChooseOperation(CalculationWindow& window, std::int32_t operation) {
  // Must be set before the fields are laid out, because LayoutCalculationFields picks them by
  // window.operation.
  window.operation = operation;
  for (std::int32_t i = 0; i < kCalcOperationCount; ++i) {
    Button& button = window.operationButtons[static_cast<std::size_t>(i)];
    button.state = i == operation ? kByteOn : 0;
    RedrawButton(button);
  }
  LayoutCalculationFields(window);
  WaitMouseReleased();
}

// Goes back to the snapshots that RunCalculationWindow took before the window opened, not just to
// the state before the last application.
void UndoCalculations() {
  if (Project* project = CurrentProject()) Undo(project);
}

void ShowWindowDocs(const CalculationWindow& window) {
  // The eight extra characters hold the six letters of Window and the closing zero; snprintf cuts
  // off anything longer.
  char anchor[kFrameTitleCapacity + 8];
  std::snprintf(anchor, sizeof anchor, "%sWindow", window.frameTitle.data());
  ShowDocs(anchor);
}

// The operation a key or an operation button asks for, or -1.
std::int32_t OperationAsked() {
  for (std::int32_t i = 0; i < kCalcOperationCount; ++i) {
    const OperationEntry& entry = kOperations[i];
    if (IsButtonEvent(static_cast<std::int32_t>(entry.code)) != 0 || IsKey(entry.key) != 0) return i;
  }
  // A second key for Percent, besides the letter in the table.
  if (IsKey('%') != 0) return kCalcPercent;
  return -1;
}

bool IsCommand(FourCC code, std::int32_t key) {
  return IsButtonEvent(static_cast<std::int32_t>(code)) != 0 || IsKey(key) != 0;
}

// Needs two passes, since the common width is known only after every button has been set up with
// its text. It also sets fieldTop, so it has to run before LayoutCalculationFields.
void OpenOperationButtons(CalculationWindow& window) {
  std::int32_t widest = 0;
  for (std::int32_t i = 0; i < kCalcOperationCount; ++i) {
    Button& button = window.operationButtons[static_cast<std::size_t>(i)];
    SetupSmallTextButton(button, kOperations[i].text, static_cast<std::int32_t>(kOperations[i].code));
    button.behaviour = kPushButton;
    button.state = i == window.operation ? kByteOn : 0;
    widest = std::max<std::int32_t>(widest, button.Bounds().width);
  }
  std::int32_t x = 0;
  for (Button& button : window.operationButtons) {
    FitButton(button, -1, widest);
    OpenIactor(button, &window, 0, x);
    x += widest + kFieldGap;
  }
  window.fieldTop = window.operationButtons[0].Bounds().height + kFieldsBelowButtons;
}

// Spreads the operation buttons over the client width with equal gaps.
void SpreadOperationButtons(CalculationWindow& window) {
  const std::int32_t width = window.operationButtons[0].Bounds().width;
  // Six buttons leave five gaps: with a client width of 400 and buttons 60 wide, 40 is free, each
  // gap is 8, and the last button ends at 400. A remainder of the division stays at the right, and
  // a window too narrow gives gap 0.
  const std::int32_t free = std::max(0, window.clientWidth - width * kCalcOperationCount);
  const std::int32_t gap = free / (kCalcOperationCount - 1);
  // Moves are in window coordinates: the first button opened at the client
  // area's left edge, and every button keeps its height under the title bar.
  const std::int32_t clientLeft = window.operationButtons[0].Bounds().left;
  std::int32_t x = 0;
  for (Button& button : window.operationButtons) {
    MoveIactor(button, '+', 0, '=', clientLeft + x, 0, 0, 0, 0);
    x += width + gap;
  }
}

}  // namespace

// Rebuilds both value rows for the current operation; used for the first layout and again after
// each change of operation. Drawing is held back between DeferRedraw and ResumeRedraw, so the two
// calls must stay paired and no return may come between them.
void LayoutCalculationFields(CalculationWindow& window) {
  DeferRedraw(&window);
  for (Updater& u : window.valueFields) {
    // An open field is closed before it is reset, because SetUpField may give the same updater a
    // different kind of control.
    if (u.IsOpen()) CloseIactor(u);
    ResetUpdater(u);
  }
  const FieldPair pair = FieldsFor(window.field, window.operation);
  // The fields now point at the window's own members, so the window has to stay in place while
  // they are open.
  window.source1 = SetUpField(window, window.valueFields[0], pair.first, window.value1, window.integer1);
  window.source2 = SetUpField(window, window.valueFields[1], pair.second, window.value2, window.integer2);
  std::int32_t y = window.fieldTop;
  for (std::size_t i = 0; i < window.valueFields.size(); ++i) {
    Updater& u = window.valueFields[i];
    // A row without a source takes no height and is not opened.
    if ((i == 0 ? window.source1 : window.source2) == 0) continue;
    LayoutUpdater(u);
    OpenIactor(u, &window, y, 0);
    ShowIactor(u, true, true);
    y += u.Bounds().height + kFieldGap;
  }
  ResumeRedraw(&window);
  InvalidateFrame(window);
  if (window.source1 != 0) SetFocus(window.valueFields[0], true);
}

// Collects the operands into value1 and value2, which also makes them the values carried over to
// the next operation chosen. An integer or key entered but not applied is therefore not carried
// over.
void ApplyCalculation(CalculationWindow& window) {
  window.value1 = SourcedValue(window, window.source1, window.integer1, window.value1);
  window.value2 = SourcedValue(window, window.source2, window.integer2, window.value2);
  const char field = window.field;
  const std::int32_t operation = window.operation;
  const std::int32_t f = window.value1;
  const std::int32_t g = window.value2;
  ForEachSelectedSequence([=](Sequence* sequence, Part& part) {
    // Each part passes its own start, so one song position entered in the window is converted
    // separately for every sequence.
    CalculateInSequence(sequence, field, operation, f, g, part.start);
    return true;
  });
}

std::int32_t HandleCalculationEvent(Frame& frame) {
  auto& window = static_cast<CalculationWindow&>(frame);
  // Operations are tested before commands, so a key that is in both groups would choose the
  // operation.
  if (const std::int32_t operation = OperationAsked(); operation >= 0) {
    ChooseOperation(window, operation);
  } else if (IsCommand(MakeCode("DOIT"), kKeyEnter)) {
    ApplyCalculation(window);
  } else if (IsCommand(MakeCode("DO1x"), kKeyReturn)) {
    // Same work as Do It, but the window closes afterwards; Enter and Return differ in just this.
    ApplyCalculation(window);
    CloseIactor(window);
  } else if (IsCommand(MakeCode("CLOS"), kKeyEscape)) {
    CloseIactor(window);
  } else if (IsCommand(MakeCode("UNDO"), kKeyUndo)) {
    UndoCalculations();
  } else if (IsCommand(kHelpButtonCode, kKeyHelp)) {
    ShowWindowDocs(window);
  } else {
    return kNotHandled;
  }
  return kHandled;
}

// The order of the steps matters: undo snapshots before any change can be made, the operation
// buttons before the fields placed below them, and FitFrame before the buttons are spread over the
// final width. Without a project nothing is opened.
void RunCalculationWindow(CalculationWindow& window, char field) {
  Project* project = CurrentProject();
  if (project == nullptr) return;
  // The same title heads the window, names the undo step and, through ShowWindowDocs, selects the
  // help page.
  const char* title = CurrentUserFuncTitle(false);
  ClearUndo(project);
  // All applications in this window are undone together.
  ForEachSelectedSequence([&](Sequence* sequence, Part&) {
    TakeUndoSnapshot(project, sequence, true, title);
    return true;
  });
  window.field = field;
  window.alwaysInFront = kByteOn;
  // Framed like the option dialogs of the other commands.
  window.titleLayout = LayoutSetting(kFramedUpdateTitleLayout);
  window.workLayout = LayoutSetting(kFramedUpdateWorkLayout);
  SetupFrame(window, title, nullptr, -1, -1, HandleCalculationEvent);
  OpenOperationButtons(window);
  LayoutCalculationFields(window);
  // Room for two field rows whatever the operation shows now.
  const std::int32_t rowHeight = window.valueFields[0].Bounds().height;
  GrowFrameExtent(window, window.fieldTop, 0, 2 * rowHeight + kFieldGap, 1);
  std::array<Iactor*, 5> row{};
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = &window.commandButtons[i];
  AddButtonRow(window, row, 1, kCommands);
  FitFrame(window, -1, -1);
  SpreadOperationButtons(window);
  OpenIactor(window, nullptr, -1, -1);
  CentreFrame(window);
  ShowIactor(window, true, true);
  // The layout above already set the focus, but at that time the window was not yet open.
  if (window.source1 != 0) SetFocus(window.valueFields[0], true);
  RunFrame(&window, kRunHard);
  // Close, Escape and Do It Once have closed the window already; a run that ended otherwise is
  // tidied up here.
  if (window.IsOpen()) CloseIactor(window);
}

// Works on a copy of the remembered values and stores it back after the run, even when nothing was
// applied, so the chosen operation is kept as well.
void CalculateValues(char field) {
  CalculationValues& stored = TheCalculationValues();
  CalculationWindow window;
  window.operation = stored.operation;
  window.key = stored.key;
  window.integer1 = stored.integer1;
  window.integer2 = stored.integer2;
  window.value1 = stored.value1;
  window.value2 = stored.value2;
  RunCalculationWindow(window, field);
  RedrawLanes(RedrawWhile::kOtherHosted, -1);
  // The list follows the order in which CalculationValues declares its members; a new or moved
  // member has to be matched here.
  stored = {window.operation, window.key, window.integer1, window.integer2, window.value1, window.value2};
}

}  // namespace velto
