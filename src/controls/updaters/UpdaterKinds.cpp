/*
 * Sets up updater fields for each kind of variable, and reads or rebinds that variable later. Each
 * Init function passes through Apply, which resets the field and fills in kind, storage, limits,
 * step and width; extras such as callbacks, list data or learnKind must be set afterwards or the
 * reset would wipe them. The storage letter decides how GetUpdaterValue reads the variable, so it
 * must match the pointer's real type. SetUpdaterVariable and SetUpdaterList change an existing
 * field without a reset and finish by setting the value, so that it fits the new limits.
 */
#include <algorithm>
#include <climits>

#include "controls/ControlBasics.h"
#include "controls/updaters/Updater.h"
#include "gui/fonts/Font.h"
#include "kernel/text/Format.h"
#include "kernel/text/Number.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// What every initialiser sets after ResetUpdater.
struct KindSpec {
  FourCC kind;
  char storage;
  FourCC subKind;
  std::int32_t minimum, maximum, step, valueWidth;
};

// Keeps the pointers to label and variable without copying what they point to, so both must
// outlive their use by the field.
void Apply(Updater& u, const char* label, void* variable, const KindSpec& spec) {
  ResetUpdater(u);
  u.kind = spec.kind;
  u.label = label;
  u.storage = spec.storage;
  u.variable = variable;
  u.subKind = spec.subKind;
  u.minimum = spec.minimum;
  u.maximum = spec.maximum;
  u.step = spec.step;
  u.valueWidth = ClampTo16(spec.valueWidth);
}

std::int32_t Digits(std::int32_t n) { return LargeDigitsWidth(n); }
std::int32_t Letters(std::int32_t n) { return LargeLettersWidth(n); }
std::int32_t Capitals(std::int32_t n) { return LargeCapitalsWidth(n); }

// Shared by the plain and the from-one number fields; the large step is fixed at 10. The digits
// argument sets only the display width, not the limits.
void Number(Updater& u, FourCC kind, const char* label, void* variable, char storage, FourCC subKind,
            std::int32_t minimum, std::int32_t maximum, std::int32_t digits) {
  Apply(u, label, variable, {kind, storage, subKind, minimum, maximum, 10, Digits(digits)});
}

// On is -1 and off is 0, matching the toggle in StepUpdaterUp, which treats any other value than 0
// as on.
void Switch(Updater& u, FourCC kind, const char* label, void* variable, char storage) {
  Apply(u, label, variable, {kind, storage, kShowSwitch, -1, 0, 1, 16});
}

// The texts are not copied, so the table must live as long as the field uses it. The width allows
// for stride letters, the room one entry has.
void List(Updater& u, FourCC kind, const char* label, void* variable, char storage, bool withNone, const void* texts,
          std::int32_t count, std::int32_t stride, std::int32_t offset) {
  // With a "none" entry, count includes it and the range starts one lower. Five texts give -1 to 3
  // with it and 0 to 4 without, so both ranges span five values.
  const std::int32_t minimum = withNone ? -1 : 0;
  const std::int32_t maximum = withNone ? count - 2 : count - 1;
  Apply(u, label, variable, {kind, storage, withNone ? kShowListWithNone : kShowList, minimum, maximum, 1,
                             Letters(std::max(stride, 0))});
  u.listTexts = texts;
  u.listCount = std::max(count, 0);
  u.listStride = ClampTo16(stride);
  u.listOffset = ClampTo16(offset);
  u.pullDown = 1;
}

}  // namespace

// The flags are set here and not in ResetUpdater, so they remain when a field is initialised again
// as another kind.
Updater::Updater() {
  SetClassName(*this, "Updater");
  flags |= kFocusOnClick | kTakesTabFocus;
  ResetUpdater(*this);
}

void ResetUpdater(Updater& u) {
  // The click callback is the one callback that survives a reset, so it may be set before an Init
  // function is called. InitPointerField replaces it all the same.
  const Updater::ClickCallback click = u.clickCallback;
  u.kind = 0;
  u.label = nullptr;
  u.labelWidth = -1;
  u.labelPartWidth = -1;
  u.valueWidth = 0;
  u.storage = 0;
  u.variable = nullptr;
  u.minimum = u.maximum = 0;
  u.floatMinimum = u.floatMaximum = 0;
  // Only a default; Apply overwrites it with the step of the kind.
  u.step = 10;
  u.subKind = 0;
  u.pullDown = 0;
  u.pullDownColumn = -1;
  u.learnKind = 0;
  u.learnColumn = -1;
  u.downLeavesList = false;
  u.font = 2;
  u.align = 'L';
  u.iconSpacing = u.checkColumn = u.leftIconColumn = u.iconCount = 0;
  u.displayCallback = nullptr;
  u.editCallback = nullptr;
  u.setCallback = nullptr;
  u.clickCallback = click;
  u.listTexts = nullptr;
  u.listCount = 0;
  u.listStride = u.listOffset = 0;
  u.kindData = {};
  u.cursor = 0;
  u.typed = {};
  u.valueBeforeTyping = 0;
  u.typedCallback = nullptr;
}

// The buffer needs room for length characters and the terminator, because the field is padded to
// its full length while it has the focus. The length is limited to 0 to 255 and serves as the
// field's maximum.
void InitTextField(Updater& u, const char* label, char* buffer, std::int32_t length) {
  length = std::clamp(length, 0, 255);
  // The mean of small and capital letter widths, but at most a quarter of the window. If 20
  // letters take 140 and 20 capitals 200, the mean is 170; in a window 640 wide the field gets
  // 160.
  const std::int32_t width = std::min((Letters(length) + Capitals(length)) / 2, ScreenMetrics.clientWidth / 4);
  Apply(u, label, buffer, {kTextKind, 'S', 0, 0, length, 0, width});
}

// Sized by the width of a star, since all characters look alike, and not limited by the window
// width.
void InitPasswordField(Updater& u, const char* label, char* buffer, std::int32_t length) {
  length = std::clamp(length, 0, 255);
  Apply(u, label, buffer, {kPasswordKind, 'S', kShowStars, 0, length, 10, length * CharWidth(kLargeFont, '*')});
}

// Four places are enough for "-128", the longest value a signed byte can have.
void InitByteField(Updater& u, const char* l, std::int8_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kByteKind, l, v, 'B', kShowNumber, mn, mx, 4);
}
// Differs from InitByteField only in kind and subKind. The limits are those of the stored value
// and are passed on without a shift by one.
void InitByteFieldFromOne(Updater& u, const char* l, std::int8_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kByteFromOneKind, l, v, 'B', kShowFromOne, mn, mx, 4);
}
void InitByteSwitchField(Updater& u, const char* l, std::int8_t* v) { Switch(u, kByteSwitchKind, l, v, 'B'); }
void InitByteListField(Updater& u, const char* l, std::int8_t* v, const void* t, std::int32_t c, std::int32_t s,
                       std::int32_t o) {
  List(u, kByteListKind, l, v, 'B', false, t, c, s, o);
}
void InitByteListFieldWithNone(Updater& u, const char* l, std::int8_t* v, const void* t, std::int32_t c,
                               std::int32_t s, std::int32_t o) {
  List(u, kByteListNoneKind, l, v, 'B', true, t, c, s, o);
}
// Six places hold "-32768", the longest value of a 16-bit variable.
void InitWordField(Updater& u, const char* l, std::int16_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kWordKind, l, v, 'W', kShowNumber, mn, mx, 6);
}
void InitWordFieldFromOne(Updater& u, const char* l, std::int16_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kWordFromOneKind, l, v, 'W', kShowFromOne, mn, mx, 6);
}
void InitWordSwitchField(Updater& u, const char* l, std::int16_t* v) { Switch(u, kWordSwitchKind, l, v, 'W'); }
void InitWordListField(Updater& u, const char* l, std::int16_t* v, const void* t, std::int32_t c, std::int32_t s,
                       std::int32_t o) {
  List(u, kWordListKind, l, v, 'W', false, t, c, s, o);
}
void InitWordListFieldWithNone(Updater& u, const char* l, std::int16_t* v, const void* t, std::int32_t c,
                               std::int32_t s, std::int32_t o) {
  List(u, kWordListNoneKind, l, v, 'W', true, t, c, s, o);
}
// The variable has 32 bits, yet the field is only six places wide. InitLongField gives eleven,
// enough for "-2147483648".
void InitIntField(Updater& u, const char* l, std::int32_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kIntKind, l, v, 'I', kShowNumber, mn, mx, 6);
}
void InitIntFieldFromOne(Updater& u, const char* l, std::int32_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kIntFromOneKind, l, v, 'I', kShowFromOne, mn, mx, 6);
}
void InitIntSwitchField(Updater& u, const char* l, std::int32_t* v) { Switch(u, kIntSwitchKind, l, v, 'I'); }
void InitIntListField(Updater& u, const char* l, std::int32_t* v, const void* t, std::int32_t c, std::int32_t s,
                      std::int32_t o) {
  List(u, kIntListKind, l, v, 'I', false, t, c, s, o);
}
void InitIntListFieldWithNone(Updater& u, const char* l, std::int32_t* v, const void* t, std::int32_t c,
                              std::int32_t s, std::int32_t o) {
  List(u, kIntListNoneKind, l, v, 'I', true, t, c, s, o);
}
// Storage 'L' is read and written exactly like 'I'; the two differ in kind and width, not in the
// type of the variable.
void InitLongField(Updater& u, const char* l, std::int32_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kLongKind, l, v, 'L', kShowNumber, mn, mx, 11);
}
void InitLongFieldFromOne(Updater& u, const char* l, std::int32_t* v, std::int32_t mn, std::int32_t mx) {
  Number(u, kLongFromOneKind, l, v, 'L', kShowFromOne, mn, mx, 11);
}
void InitLongListField(Updater& u, const char* l, std::int32_t* v, const void* t, std::int32_t c, std::int32_t s,
                       std::int32_t o) {
  List(u, kLongListKind, l, v, 'L', false, t, c, s, o);
}
void InitLongListFieldWithNone(Updater& u, const char* l, std::int32_t* v, const void* t, std::int32_t c,
                               std::int32_t s, std::int32_t o) {
  List(u, kLongListNoneKind, l, v, 'L', true, t, c, s, o);
}

void InitFloatField(Updater& u, const char* label, float* variable, float minimum, float maximum,
                    std::int32_t decimals) {
  // DragFloatValue takes the decimals from kindData[0] and limits them to the same range again.
  decimals = std::clamp(decimals, 0, 9);
  char text[kFormatCapacity];
  FloatToText(minimum, text, decimals);
  // The width follows the text of the minimum: -10 with two decimals reads "-10.00" and takes six
  // places. Storage 'X' keeps the integer code away from the float, so its limits are left at 0
  // and the real ones go into floatMinimum and floatMaximum.
  Apply(u, label, variable, {kFloatKind, 'X', 0, 0, 0, 1, Digits(static_cast<std::int32_t>(StrLength(text)))});
  u.floatMinimum = minimum;
  u.floatMaximum = maximum;
  u.kindData[0] = decimals;
  u.editCallback = DragFloatValue;
}

// The variable is an integer, and base / 100 becomes the large step: a base of 10000 gives 100. A
// base below 100 gives a step of 0.
void InitPercentField(Updater& u, const char* label, std::int32_t* variable, std::int32_t minimum, std::int32_t base,
                      std::int32_t maximum, std::int32_t decimals) {
  decimals = std::clamp(decimals, 0, 9);
  Apply(u, label, variable, {kPercentKind, 'L', 0, minimum, maximum, base / 100,
                             Digits(5) + Letters(decimals) + Letters(2)});
  // Right alignment matters to EditPercentValue, which works out the position of the decimals from
  // the right edge.
  u.align = 'R';
  u.kindData[0] = base;
  u.kindData[1] = decimals;
  u.editCallback = EditPercentValue;
}

void InitColourField(Updater& u, const char* label, ColourWord* variable) {
  // Storage 'X' makes GetUpdaterValue return 0 and SetUpdaterValue store nothing, so the colour
  // changes only through EditColourValue.
  Apply(u, label, variable, {kColourKind, 'X', 0, INT32_MIN, INT32_MAX, 1, Digits(9) + Letters(2)});
  u.editCallback = EditColourValue;
}

// The mode selects between controller ('C', 'c'), key ('K', 'k') and plain number. It also decides
// the width, the step, the learn kind and whether there is a pull-down list.
void InitMidiData1Field(Updater& u, const char* label, std::int8_t* variable, std::int32_t mode) {
  const bool controller = mode == 'C' || mode == 'c';
  const bool key = mode == 'K' || mode == 'k';
  // The small letters and mode 1 permit -1 in addition to the data values 0 to 127.
  const std::int32_t minimum = mode == 'c' || mode == 'k' || mode == 1 ? -1 : 0;
  const std::int32_t width = controller ? Letters(15) : key ? Capitals(2) + Digits(2) : Digits(3);
  // Keys step by 12, which is one octave, so a large step up from 60 leads to 72.
  Apply(u, label, variable, {kMidiData1Kind, 'B', 0, minimum, 127, key ? 12 : 10, width});
  u.kindData[0] = controller || key ? mode : 1;
  // The capital forms make Learn take the first data byte. A lower-case 'c' would make it take the
  // second one, so the mode must not be passed on as it is.
  u.learnKind = controller ? 'C' : key ? 'K' : '1';
  u.pullDown = controller ? 1 : 0;
  if (!controller && !key) u.align = 'R';
}

// Learn stores the second data byte for kind '2', for example the velocity of a note.
void InitMidiData2Field(Updater& u, const char* label, std::int8_t* variable) {
  Apply(u, label, variable, {kMidiData2Kind, 'B', 0, 0, 127, 10, Digits(3)});
  u.learnKind = '2';
}

void InitManufacturerIdField(Updater& u, const char* label, std::int8_t* variable) {
  Apply(u, label, variable, {kManufacturerKind, 'B', kShowList, 0, 127, 10, Letters(15)});
  u.listTexts = ManufacturerIdNames();
  u.listCount = 128;
  // Must equal the row size of the table from ManufacturerIdNames, as must the count of 128 its
  // number of rows.
  u.listStride = 16;
  u.pullDown = 1;
}

// Storage 'P' sends events to HandlePointer and treats the variable as a 32-bit integer. The step
// is 0 because such a field is never stepped.
void InitPointerField(Updater& u, const char* label, std::int32_t* variable, std::int32_t valueWidth,
                      Updater::DisplayCallback display, Updater::ClickCallback click) {
  Apply(u, label, variable, {kPointerKind, 'P', 0, INT32_MIN, INT32_MAX, 0, valueWidth});
  u.displayCallback = display;
  u.clickCallback = click;
}

// With storage 'X' no integer is read or written, so a custom field depends on its edit callback
// for any change of the variable.
void InitCustomField(Updater& u, const char* label, void* variable, std::int32_t valueWidth,
                     Updater::DisplayCallback display, Updater::EditCallback edit) {
  Apply(u, label, variable, {kCustomKind, 'X', 0, INT32_MIN, INT32_MAX, 10, valueWidth});
  u.displayCallback = display;
  u.editCallback = edit;
}

// Signed types are used throughout, so a byte holding 0xFF yields -1, the value a switch uses for
// on. A missing variable yields 0.
std::int32_t GetUpdaterValue(const Updater& u) {
  if (u.variable == nullptr) return 0;
  switch (u.storage) {
    case 'B': return *static_cast<const std::int8_t*>(u.variable);
    case 'W': return *static_cast<const std::int16_t*>(u.variable);
    case 'I':
    case 'L':
    case 'P': return *static_cast<const std::int32_t*>(u.variable);
    // Text and 'X' fields end up here, so their memory is not mistaken for a number.
    default: return 0;
  }
}

void SetUpdaterVariable(Updater& u, void* variable, std::int32_t minimum, std::int32_t maximum) {
  u.variable = variable;
  u.minimum = minimum;
  u.maximum = maximum;
  // Clamps what the new variable already holds: 200 with limits 0 to 127 is written back as 127,
  // and the parent hears of it. A value within the limits is left alone and reported only if a
  // setCallback is in place.
  SetUpdaterValue(u, GetUpdaterValue(u));
}

// Replaces the texts but leaves the value width and the pull-down setting as they are.
void SetUpdaterList(Updater& u, const void* texts, std::int32_t count, std::int32_t stride, std::int32_t offset,
                    std::int32_t value) {
  u.listTexts = texts;
  u.listCount = std::max(count, 0);
  u.listStride = ClampTo16(stride);
  u.listOffset = ClampTo16(offset);
  // The range starts at 0 in every case, so a list that had a "none" entry at -1 no longer accepts
  // it. An empty list gets the range 0 to 0.
  u.minimum = 0;
  u.maximum = count <= 0 ? 0 : count - 1;
  SetUpdaterValue(u, value);
}

const char (*ManufacturerIdNames())[16] {
  // Built at the first call and kept until the program ends, so fields may hold the returned
  // pointer. The language guarantees that a static local is initialised only once, even with
  // several threads.
  static const auto names = [] {
    std::array<char[16], 128> table{};
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::int32_t id = 0; id < 128; ++id) {
      // Every row first gets a numbered text, which makes sure that ids without a name still show
      // something.
      StrCopy("Sysex ID $00", table[id], 15);
      // Positions 10 and 11 are the two zeros behind the dollar sign. Id 45 gives 45 >> 4 = 2 and
      // 45 & 15 = 13, so the row reads "Sysex ID $2D".
      table[id][10] = kHex[id >> 4];
      table[id][11] = kHex[id & 15];
    }
    const struct {
      std::int32_t id;
      const char* name;
    } known[] = {
        // The one-byte ids of the published MIDI manufacturer list.
        {0x01, "Sequential"},  {0x02, "Big Briar"},     {0x03, "Octave/Plateau"}, {0x04, "Moog"},
        {0x05, "Passport"},    {0x06, "Lexicon"},       {0x07, "Kurzweil"},       {0x08, "Fender"},
        {0x09, "Gulbransen"},  {0x0A, "AKG"},           {0x0B, "Voyce"},          {0x0C, "Waveframe"},
        {0x0D, "ADA"},         {0x0E, "Garfield"},      {0x0F, "Ensoniq"},        {0x10, "Oberheim"},
        {0x11, "Apple"},       {0x12, "Grey Matter"},   {0x13, "Digidesign"},     {0x14, "Palm Tree"},
        {0x15, "JL Cooper"},   {0x16, "Lowrey"},        {0x17, "Adams-Smith"},    {0x18, "E-mu"},
        {0x19, "Harmony"},     {0x1A, "ART"},           {0x1B, "Baldwin"},        {0x1C, "Eventide"},
        {0x1D, "Inventronics"}, {0x1F, "Clarity"},      {0x20, "Passac"},         {0x21, "SIEL"},
        {0x22, "Synthaxe"},    {0x24, "Hohner"},        {0x25, "Twister"},        {0x26, "Solton"},
        {0x27, "Jellinghaus"}, {0x28, "Southworth"},    {0x29, "PPG"},            {0x2A, "JEN"},
        {0x2B, "SSL"},         {0x2C, "Audio Veritrieb"}, {0x2F, "Elka"},         {0x30, "Dynacord"},
        {0x33, "Clavia"},      {0x3E, "Waldorf"},       {0x3F, "Quasimidi"},      {0x40, "Kawai"},
        {0x41, "Roland"},      {0x42, "Korg"},          {0x43, "Yamaha"},         {0x44, "Casio"},
        {0x46, "Kamiya"},      {0x47, "Akai"},          {0x48, "Victor"},         {0x4B, "Fujitsu"},
        {0x4C, "Sony"},        {0x4E, "Teac"},          {0x50, "Matsushita"},     {0x51, "Fostex"},
        {0x52, "Zoom"},        {0x7D, "Non-Commercial"}, {0x7E, "Non-Realtime"},  {0x7F, "Realtime"}};
    // Named ids replace their numbered text. An id left out of the list, such as 0x1E, keeps
    // "Sysex ID $1E".
    for (const auto& entry : known) StrCopy(entry.name, table[entry.id], 15);
    return table;
  }();
  return names.data();
}

}  // namespace velto
