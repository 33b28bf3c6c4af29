#pragma once
// Updater: the value field of every option dialog and of many windows: a
// label on the left and the value of one program variable on the right,
// drawn as a list row with up to four icon columns. It is bound to the
// variable by address, reads it at every draw and writes it directly when
// the user edits, and tells its parent with VUPD: VAR! (value changed), FSON
// and FSOF (focus gained and lost). One of 29 kinds, set by an initialiser,
// fixes how the variable is stored, its range, its text and its editing;
// custom fields of other code are built on the kinds XXXX and POTR with
// callbacks and by setting the public fields directly.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "controls/choosers/ChooserEntry.h"
#include "gui/objects/Iactor.h"
#include "gui/regions/Rect.h"
#include "kernel/bytes/ColourWord.h"

namespace velto {

// Kinds (three-letter and shorter codes in the low bytes).
inline constexpr FourCC kTextKind = MakeCode("STR");
inline constexpr FourCC kPasswordKind = MakeCode("STR*");
inline constexpr FourCC kByteKind = MakeCode("BYTE");
inline constexpr FourCC kByteFromOneKind = MakeCode("BT1");
inline constexpr FourCC kByteSwitchKind = MakeCode("BTSW");
inline constexpr FourCC kByteListKind = MakeCode("BLST");
inline constexpr FourCC kByteListNoneKind = MakeCode("BLS1");
inline constexpr FourCC kWordKind = MakeCode("WORD");
inline constexpr FourCC kWordFromOneKind = MakeCode("WRD1");
inline constexpr FourCC kWordSwitchKind = MakeCode("WDSW");
inline constexpr FourCC kWordListKind = MakeCode("WLST");
inline constexpr FourCC kWordListNoneKind = MakeCode("WLS1");
inline constexpr FourCC kIntKind = MakeCode("INT");
inline constexpr FourCC kIntFromOneKind = MakeCode("INT1");
inline constexpr FourCC kIntSwitchKind = MakeCode("ISW");
inline constexpr FourCC kIntListKind = MakeCode("ILST");
inline constexpr FourCC kIntListNoneKind = MakeCode("ILS1");
inline constexpr FourCC kLongKind = MakeCode("LONG");
inline constexpr FourCC kLongFromOneKind = MakeCode("LNG1");
inline constexpr FourCC kLongListKind = MakeCode("LLST");
inline constexpr FourCC kLongListNoneKind = MakeCode("LLS1");
inline constexpr FourCC kFloatKind = MakeCode("FLOT");
inline constexpr FourCC kPercentKind = 0x25;  // '%'
inline constexpr FourCC kColourKind = MakeCode("COLR");
inline constexpr FourCC kMidiData1Kind = 0x5631;  // "V1"
inline constexpr FourCC kMidiData2Kind = 0x5632;  // "V2"
inline constexpr FourCC kManufacturerKind = MakeCode("M_ID");
inline constexpr FourCC kPointerKind = MakeCode("POTR");
inline constexpr FourCC kCustomKind = MakeCode("XXXX");

// Display modes (sub-kinds).
inline constexpr FourCC kShowNumber = 0;
inline constexpr FourCC kShowFromOne = 1;
inline constexpr FourCC kShowOff = MakeCode("Off");
inline constexpr FourCC kShowOffFromOne = MakeCode("Off1");
inline constexpr FourCC kShowNone = MakeCode("None");
inline constexpr FourCC kShowNoneFromOne = MakeCode("Non1");
inline constexpr FourCC kShowList = MakeCode("STBL");
inline constexpr FourCC kShowListWithNone = MakeCode("STL1");
inline constexpr FourCC kShowSwitch = 0x5357;  // "SW"
inline constexpr FourCC kShowStars = MakeCode("****");

// VUPD sub-kinds.
inline constexpr FourCC kValueChanged = MakeCode("VAR!");
inline constexpr FourCC kFocusGained = MakeCode("FSON");
inline constexpr FourCC kFocusLost = MakeCode("FSOF");

// What a number field holds of the characters typed into it, the
// terminating zero included.
inline constexpr std::int32_t kTypedCapacity = 12;

class Updater : public Iactor {
 public:
  using DisplayCallback = void (*)(Updater& updater, ChooserEntry& entry);
  using EditCallback = bool (*)(Updater& updater);
  using SetCallback = void (*)(Updater& updater, std::int32_t value);
  using ClickCallback = std::int32_t (*)(std::int32_t value);
  // The value of the characters typed into the field, read as the field
  // shows its value; none refuses the last of them.
  using TypedCallback = std::optional<std::int32_t> (*)(const Updater& updater, const char* typed);

  Updater();  // ConstructUpdater
  std::int32_t Draw(FourCC code) override;  // DrawUpdater
  std::int32_t HandleEvent() override;      // HandleUpdaterEvent

  bool IsTextKind() const { return storage == 'S'; }
  bool IsSwitch() const { return subKind == kShowSwitch && !IsTextKind(); }

  FourCC kind = 0;
  const char* label = nullptr;
  std::int16_t labelWidth = -1;
  std::int16_t labelPartWidth = -1;
  std::int16_t valueWidth = 0;
  char storage = 0;  // B, W, I, L, P, S or X
  void* variable = nullptr;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  float floatMinimum = 0;  // FLOT only
  float floatMaximum = 0;
  std::int32_t step = 10;
  FourCC subKind = 0;
  std::uint8_t pullDown = 0;
  std::int8_t pullDownColumn = -1;
  std::uint8_t learnKind = 0;
  std::int8_t learnColumn = -1;
  // Where fields are edited row after row, a plain Down leaves a field with
  // a pull-down list to its dialog (which goes on to the next row) as it does
  // any other field, and Alt+Down opens the list; its icon opens it anyway.
  bool downLeavesList = false;
  std::uint8_t font = 2;
  std::uint8_t align = 'L';
  std::uint8_t iconSpacing = 0;
  std::uint8_t checkColumn = 0;
  std::uint8_t leftIconColumn = 0;
  std::uint8_t iconCount = 0;
  DisplayCallback displayCallback = nullptr;
  EditCallback editCallback = nullptr;
  SetCallback setCallback = nullptr;
  ClickCallback clickCallback = nullptr;
  const void* listTexts = nullptr;
  std::int32_t listCount = 0;
  std::int16_t listStride = 0;
  std::int16_t listOffset = 0;
  std::array<std::int32_t, 5> kindData{};
  const std::int32_t* labelLayout = nullptr;
  const std::int32_t* valueLayout = nullptr;
  Rect fieldRect;
  std::int16_t cursor = 0;
  // Number fields: the characters typed since the field took the focus or
  // its value last changed otherwise; it shows them while they are typed
  // (a lone '-' only waits for the digits of a negative number).
  std::array<char, kTypedCapacity> typed{};
  std::int32_t valueBeforeTyping = 0;
  // Reads the typed characters of a field whose value shows otherwise than
  // as a number (a tempo, a position); null: the kind's own reading.
  TypedCallback typedCallback = nullptr;
  // A text field's whole text is selected (Control+A): the next character
  // typed replaces it, Backspace or Delete empties it.
  bool textSelected = false;
};

void ResetUpdater(Updater& updater);

// The value of a switch field that is on; it shows any value outside -1 .. 0
// as off.
inline constexpr std::int8_t kSwitchFieldOn = -1;

// ---- the 29 initialisers
void InitTextField(Updater& u, const char* label, char* buffer, std::int32_t length);
void InitPasswordField(Updater& u, const char* label, char* buffer, std::int32_t length);
void InitByteField(Updater& u, const char* label, std::int8_t* variable, std::int32_t minimum, std::int32_t maximum);
void InitByteFieldFromOne(Updater& u, const char* label, std::int8_t* variable, std::int32_t minimum,
                          std::int32_t maximum);
void InitByteSwitchField(Updater& u, const char* label, std::int8_t* variable);
void InitByteListField(Updater& u, const char* label, std::int8_t* variable, const void* texts, std::int32_t count,
                       std::int32_t stride, std::int32_t offset);
void InitByteListFieldWithNone(Updater& u, const char* label, std::int8_t* variable, const void* texts,
                               std::int32_t count, std::int32_t stride, std::int32_t offset);
void InitWordField(Updater& u, const char* label, std::int16_t* variable, std::int32_t minimum, std::int32_t maximum);
void InitWordFieldFromOne(Updater& u, const char* label, std::int16_t* variable, std::int32_t minimum,
                          std::int32_t maximum);
void InitWordSwitchField(Updater& u, const char* label, std::int16_t* variable);
void InitWordListField(Updater& u, const char* label, std::int16_t* variable, const void* texts, std::int32_t count,
                       std::int32_t stride, std::int32_t offset);
void InitWordListFieldWithNone(Updater& u, const char* label, std::int16_t* variable, const void* texts,
                               std::int32_t count, std::int32_t stride, std::int32_t offset);
void InitIntField(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum, std::int32_t maximum);
void InitIntFieldFromOne(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum,
                         std::int32_t maximum);
void InitIntSwitchField(Updater& u, const char* label, std::int32_t* variable);
void InitIntListField(Updater& u, const char* label, std::int32_t* variable, const void* texts, std::int32_t count,
                      std::int32_t stride, std::int32_t offset);
void InitIntListFieldWithNone(Updater& u, const char* label, std::int32_t* variable, const void* texts,
                              std::int32_t count, std::int32_t stride, std::int32_t offset);
void InitLongField(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum, std::int32_t maximum);
void InitLongFieldFromOne(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum,
                          std::int32_t maximum);
void InitLongListField(Updater& u, const char* label, std::int32_t* variable, const void* texts, std::int32_t count,
                       std::int32_t stride, std::int32_t offset);
void InitLongListFieldWithNone(Updater& u, const char* label, std::int32_t* variable, const void* texts,
                               std::int32_t count, std::int32_t stride, std::int32_t offset);
void InitFloatField(Updater& u, const char* label, float* variable, float minimum, float maximum,
                    std::int32_t decimals);
void InitPercentField(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum, std::int32_t base,
                      std::int32_t maximum, std::int32_t decimals);
void InitColourField(Updater& u, const char* label, ColourWord* variable);
void InitMidiData1Field(Updater& u, const char* label, std::int8_t* variable, std::int32_t mode);
void InitMidiData2Field(Updater& u, const char* label, std::int8_t* variable);
void InitManufacturerIdField(Updater& u, const char* label, std::int8_t* variable);
void InitPointerField(Updater& u, const char* label, std::int32_t* variable, std::int32_t valueWidth,
                      Updater::DisplayCallback display, Updater::ClickCallback click);
void InitCustomField(Updater& u, const char* label, void* variable, std::int32_t valueWidth,
                     Updater::DisplayCallback display, Updater::EditCallback edit);

// ---- values, texts and layout
std::int32_t GetUpdaterValue(const Updater& u);
void SetUpdaterVariable(Updater& u, void* variable, std::int32_t minimum, std::int32_t maximum);
void SetUpdaterList(Updater& u, const void* texts, std::int32_t count, std::int32_t stride, std::int32_t offset,
                    std::int32_t value);
void FillUpdaterEntry(Updater& u, ChooserEntry& entry);
// The value entry of every value from the minimum up (B, W, I and L storage
// only; at most kMaxListedValues of them), built with the field pointed for
// the time at a temporary holding the value: visit(index, entry).
inline constexpr std::int64_t kMaxListedValues = 16384;
void ForEachUpdaterValue(Updater& u, const std::function<void(std::int32_t, const ChooserEntry&)>& visit);
void AddUpdaterIcons(const Updater& u, ChooserEntry& entry, bool pressed);
void LayoutUpdater(Updater& u);
// Align a column of fields (at most 32); a gap of 0 or more also stacks them.
std::int32_t AlignUpdaterList(std::int32_t n, Updater* const* updaters, std::int32_t gap);
std::int32_t AlignUpdaterArray(std::int32_t n, Updater* first, std::int32_t gap);
std::int32_t AlignUpdaters(std::initializer_list<Updater*> updaters, std::int32_t gap);
// The 128 manufacturer-id texts of M_ID fields (16 bytes each).
const char (*ManufacturerIdNames())[16];

// ---- drawing and hit tests
// The alignment the value is drawn with: numbers shown as numbers (display
// modes 0 and 1) stand right, everything else by `align`.
std::uint8_t UpdaterAlignment(const Updater& u);
void DrawUpdaterLabel(Updater& u);
// The columns kept clear right of a label's text: the label layout's own
// margin, and at least one column inside its border, so that a
// right-aligned label's last letter ("l" of "Key Label") never touches the
// box's bevel (a layout's margin is its border where the skin gives none).
std::int32_t UpdaterLabelRightMargin(const Updater& u);
void DrawUpdaterValue(Updater& u, bool pressed);
Rect UpdaterValueTextArea(const Updater& u);
bool IsUpdaterValueClick(Updater& u);
bool IsUpdaterListIconClick(Updater& u);
bool IsUpdaterLearnIconClick(Updater& u);
bool IsUpdaterIconClick(Updater& u, std::int32_t column);

// ---- editing
// Sets the value (clamped to the range, or through the set callback); it
// ends any typing.
void SetUpdaterValue(Updater& u, std::int32_t value);
// ---- typing into a number field
// A character typed: taken when the typed characters with it still read as
// a value (digits, a decimal point where the field shows decimals, a note
// name in a key field, what the field's typed callback reads), which the
// field then holds and shows as typed. Digits typed into a field that shows
// a negative number go on being negative.
bool TypeIntoField(Updater& u, char c);
// Backspace while typing: the last character typed goes; with none left
// the field holds the value from before the typing. False when not typing.
bool EraseTyped(Updater& u);
// After the key '-' stepped a field that holds negative numbers: the
// digits typed next make a negative number.
void StartNegativeTyping(Updater& u);
// The value of the typed characters, set without ending the typing, unless
// it lies beyond what the field holds: then the next digit starts anew.
void SetTypedUpdaterValue(Updater& u, std::int64_t value);
bool IsTyping(const Updater& u);
// Whether the field shows its typed characters instead of its value.
bool ShowsTypedText(const Updater& u);
// The typing is over (the focus left, a step): the field shows its value.
void EndTyping(Updater& u);
void StepUpdaterUp(Updater& u);
void StepUpdaterDown(Updater& u);
void DragUpdaterValue(Updater& u, std::int32_t small, std::int32_t large);
bool DragFloatValue(Updater& u);
bool EditPercentValue(Updater& u);
bool EditColourValue(Updater& u);
// The pull-down list's fill callback (the list's user is the field).
void FillUpdaterList(ChooserEntries& list);

// Program-wide editing state.
extern bool MidiLearning;
extern std::array<char, kEntryTextCapacity> UpdaterUndoText;
extern std::int32_t UpdaterUndoValue;

}  // namespace velto
