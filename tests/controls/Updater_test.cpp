/*
 * Tests the value fields of the interface: how a bound variable becomes text, and how keys,
 * clicks, drags, the wheel and MIDI events change that variable. A test binds a local variable
 * with one of the Init functions, opens the field into a recording parent, sends input and then
 * compares the variable, the field's text, the parent's reports or the drawn pixels. Input that a
 * field reads in a loop of its own, such as a held button or an open list, is queued or scripted
 * before the call that starts the loop.
 */
#include "controls/updaters/Updater.h"

#include <cstring>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "controls/choosers/TypeAhead.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputTests.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"
#include "platform/window/HostClipboard.h"

namespace velto {
namespace {

using test::ControlsTest;
using test::Heard;

// Texts of 8 bytes each, for list fields.
const char kColours[][8] = {"None", "Red", "Green", "Blue", "Black", "Brown"};

// Fixture for fields that show and change a value. The base class supplies the recording parent,
// the scripted input and the test window; this class adds the helpers that bring a field to the
// screen and read it back.
class Updaters : public ControlsTest {
 protected:
  // Learning and the type-ahead letters live outside the fields, so a test that stops in the
  // middle of either would change how the next one reads its keys. They are therefore reset on
  // both sides of a test, here after the base has set itself up.
  void SetUp() override {
    ControlsTest::SetUp();
    MidiLearning = false;
    ClearTypeAhead();
  }
  void TearDown() override {
    MidiLearning = false;
    ClearTypeAhead();
    ControlsTest::TearDown();
  }
  // Asks for the text through FillUpdaterEntry, not from the screen, so it also works on a field
  // that was never laid out or opened. The returned string is a copy and outlives the local entry.
  static std::string Text(Updater& u) {
    ChooserEntry entry;
    FillUpdaterEntry(u, entry);
    return entry.text.data();
  }
  // Lays the field out, opens it into the recording parent and shows it.
  void Open(Updater& u, std::int32_t y = 10, std::int32_t x = 10) {
    // The layout gives the field its size, so it has to come before opening. A test that changes
    // widths by hand does so after Init and before this call.
    LayoutUpdater(u);
    OpenIactor(u, &parent_, y, x);
    Show();
  }
  // Builds the list that parent_.heard must equal after n value changes and nothing else; a focus
  // report in between would make the comparison fail.
  static std::vector<Heard> Changes(std::int32_t n) {
    return std::vector<Heard>(static_cast<std::size_t>(n), Heard{kValueField, kValueChanged, {}});
  }
  // A pressed key is -1 in these bytes, and the second byte is Control.
  static ModifierBytes Control() { return {0, -1, 0, 0}; }
};

// One field is initialised again for each row, so this also checks that a kind leaves nothing
// behind that would spoil the text of the next one.
TEST_F(Updaters, ValueTextsByKindAndMode) {
  std::int8_t byte = 0;
  std::int16_t word = 0;
  std::int32_t wide = 0;
  float real = 1.5f;
  ColourWord colour = MakeColour(255, 0, 0);
  Updater u;
  struct Case {
    const char* name;
    // Receives a pointer to each storage type and binds the one its kind needs; the generic
    // lambdas below swallow the rest with auto.
    void (*init)(Updater&, std::int8_t*, std::int16_t*, std::int32_t*, float*, ColourWord*);
    std::int32_t value;
    std::string text;
  };
  // The last argument of the list kinds is an offset into each text: with 1, "Red" reads "ed".
  // Kinds counted from one add 1 for display only, so a stored 2 reads "3". Keys run twelve to the
  // octave from C-2 at 0, which makes 1 "C#-2" and 60 "C3".
  const Case cases[] = {
      {"byte", [](Updater& u, std::int8_t* b, auto...) { InitByteField(u, "", b, -100, 100); }, -42, "-42"},
      {"byte from one", [](Updater& u, std::int8_t* b, auto...) { InitByteFieldFromOne(u, "", b, 0, 100); }, 2, "3"},
      {"word", [](Updater& u, std::int8_t*, std::int16_t* w, auto...) { InitWordField(u, "", w, 0, 30000); }, 30000,
       "30000"},
      {"long", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t* l, auto...) {
         InitLongField(u, "", l, INT32_MIN, INT32_MAX);
       }, INT32_MIN, "-2147483648"},
      {"switch", [](Updater& u, std::int8_t* b, auto...) { InitByteSwitchField(u, "", b); }, -1, ""},
      {"list", [](Updater& u, std::int8_t* b, auto...) { InitByteListField(u, "", b, kColours, 6, 8, 0); }, 2,
       "Green"},
      {"list outside", [](Updater& u, std::int8_t* b, auto...) { InitByteListField(u, "", b, kColours, 6, 8, 0); },
       9, ""},
      {"list with none", [](Updater& u, std::int8_t* b, auto...) {
         InitByteListFieldWithNone(u, "", b, kColours, 6, 8, 0);
       }, -1, "None"},
      {"list with none at the end", [](Updater& u, std::int8_t* b, auto...) {
         // With "None" at -1, the six texts cover the values -1 to 4, so 5 is already past the end
         // and reads as empty.
         InitByteListFieldWithNone(u, "", b, kColours, 6, 8, 0);
       }, 5, ""},
      {"offset texts", [](Updater& u, std::int8_t* b, auto...) { InitByteListField(u, "", b, kColours, 6, 8, 1); }, 1,
       "ed"},
      {"controller", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 'c'); }, -1,
       "No Controller"},
      {"controller name", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 'C'); }, 7,
       "Controller 7"},
      {"key", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 'k'); }, -1, "None"},
      {"key name", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 'K'); }, 60, "C3"},
      {"key zero", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 'K'); }, 1, "C#-2"},
      {"data 1", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, 1); }, -1, "***"},
      {"data 1 number", [](Updater& u, std::int8_t* b, auto...) { InitMidiData1Field(u, "", b, '*'); }, 99, "99"},
      {"manufacturer", [](Updater& u, std::int8_t* b, auto...) { InitManufacturerIdField(u, "", b); }, 0,
       "Sysex ID $00"},
      {"manufacturer 41", [](Updater& u, std::int8_t* b, auto...) { InitManufacturerIdField(u, "", b); }, 0x41,
       "Roland"},
      {"percent", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t* l, auto...) {
         InitPercentField(u, "", l, 0, 100, 1000, 0);
       }, 50, "50 %"},
      {"percent with decimals", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t* l, auto...) {
         InitPercentField(u, "", l, 0, 1000, 1000, 1);
       }, 505, "50.5 %"},
      {"percent small fraction", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t* l, auto...) {
         // The argument after the minimum is the value that stands for 100 %, and the last one is
         // the number of decimals. Here 10000 is 100 %, so 5001 reads "50.01 %".
         InitPercentField(u, "", l, 0, 10000, 10000, 2);
       }, 5001, "50.01 %"},
      {"float", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t*, float* f, ColourWord*) {
         // The loop never writes the float or the colour, so these two rows show the starting
         // values 1.5 and red, and their value column has no effect.
         InitFloatField(u, "", f, 0.0f, 10.0f, 2);
       }, 0, "1.50"},
      {"colour", [](Updater& u, std::int8_t*, std::int16_t*, std::int32_t*, float*, ColourWord* c) {
         InitColourField(u, "", c);
       }, 0, "255,0,0"},
  };
  for (const Case& c : cases) {
    c.init(u, &byte, &word, &wide, &real, &colour);
    // Stored after init and straight into the variable, so a value outside the range, such as 9
    // for six colours, reaches the text code as it is. Narrowing a wide value spoils the smaller
    // variables, but a row reads only the one it bound.
    byte = static_cast<std::int8_t>(c.value);
    word = static_cast<std::int16_t>(c.value);
    wide = c.value;
    EXPECT_EQ(Text(u), c.text) << c.name;
  }
}

TEST_F(Updaters, OffAndNoneModes) {
  std::int32_t value = 0;
  Updater u;
  InitIntField(u, "", &value, 0, 10);
  struct Case {
    FourCC mode;
    std::int32_t value;
    const char* text;
  };
  const Case cases[] = {{kShowOff, 0, "Off"},        {kShowOff, 5, "5"},         {kShowOffFromOne, 0, "Off"},
                        {kShowOffFromOne, 5, "6"},   {kShowNone, 0, "None"},     {kShowNoneFromOne, 3, "4"}};
  for (const Case& c : cases) {
    // The mode is changed on a field already initialised: the text is worked out from subKind at
    // each request. In the "from one" modes the word replaces the stored 0, and other values show
    // one more, so 5 reads "6" and 3 reads "4".
    u.subKind = c.mode;
    value = c.value;
    EXPECT_EQ(Text(u), c.text);
  }
  EXPECT_EQ(u.align, 'L');
}

TEST_F(Updaters, TextAndPasswordTexts) {
  // Ten characters and the terminating zero: the length given to InitTextField does not count the
  // zero.
  char buffer[11] = "abc       ";
  Updater u;
  InitTextField(u, "", buffer, 10);
  EXPECT_EQ(Text(u), "abc       ");
  InitPasswordField(u, "", buffer, 10);
  // The stars stand for the three letters; the seven blanks of padding get none.
  EXPECT_EQ(Text(u), "***");
}

// The field must read as many bytes as its variable has and keep the sign. A text field has no
// number and answers 0.
TEST_F(Updaters, ValuesAreReadByStorage) {
  std::int8_t byte = -3;
  std::int16_t word = -300;
  Updater u;
  InitByteField(u, "", &byte, -10, 10);
  EXPECT_EQ(GetUpdaterValue(u), -3);
  InitWordField(u, "", &word, -1000, 0);
  EXPECT_EQ(GetUpdaterValue(u), -300);
  char text[4] = "ab";
  InitTextField(u, "", text, 3);
  EXPECT_EQ(GetUpdaterValue(u), 0);
}

TEST_F(Updaters, ATextFieldIsAtMostAQuarterOfTheScreenWide) {
  // Set before InitTextField, which already fixes valueWidth without a layout call. A quarter of
  // 640 is 160, far less than 200 characters need, while four characters need 20 and are not cut.
  ScreenMetrics.clientWidth = 640;
  std::vector<char> buffer(201, ' ');
  Updater u;
  InitTextField(u, "", buffer.data(), 200);
  EXPECT_EQ(u.valueWidth, 160);
  InitTextField(u, "", buffer.data(), 4);
  EXPECT_EQ(u.valueWidth, (4 * 5 + 4 * 5) / 2);
}

TEST_F(Updaters, ListsAndVariablesRebindWithClamping) {
  std::int32_t value = 3;
  Updater u;
  InitIntListField(u, "", &value, kColours, 6, 8, 0);
  // A list of no entries still gets the range 0 to 0, not a maximum of -1, and the bound variable
  // is pulled into it at once: 3 becomes 0.
  SetUpdaterList(u, kColours, 0, 8, 0, 4);
  EXPECT_EQ(u.minimum, 0);
  EXPECT_EQ(u.maximum, 0);
  EXPECT_EQ(value, 0);
  std::int32_t other = 50;
  // Binding changes the new variable too: 50 lies above the maximum, so it is set to 20 before any
  // input arrives.
  SetUpdaterVariable(u, &other, 0, 20);
  EXPECT_EQ(other, 20);
}

TEST_F(Updaters, LayoutSizesTheFieldFromItsParts) {
  std::int32_t value = 0;
  Updater u;
  InitIntField(u, "Size", &value, 0, 100);
  LayoutUpdater(u);
  const Layout& label = GetLayout(&LayoutSettings[kUpdateLabelLayout]);
  const Layout& valueLayout = GetLayout(&LayoutSettings[kUpdateValueLayout]);
  // Four letters of 3 columns each in the test's label font.
  EXPECT_EQ(u.labelWidth, 4 * 3);
  // The built-in box's margin is its border: the label keeps a column more.
  EXPECT_EQ(label.rightMargin, label.rightWidth);
  // The label part is the 12 columns of text, the left margin, the border on the right and one
  // spare column that keeps the text off that border.
  EXPECT_EQ(u.labelPartWidth, 12 + label.leftMargin + label.rightWidth + 1);
  EXPECT_EQ(u.Bounds().height, 9 + valueLayout.topMargin + valueLayout.bottomMargin);
  EXPECT_EQ(u.Bounds().width, u.labelPartWidth + 6 * 5 + valueLayout.leftMargin + valueLayout.rightMargin);
  EXPECT_EQ(u.fieldRect.width, u.Bounds().width);
  // A pull-down and a MIDI column come after the caller's own columns.
  std::int8_t controller = 0;
  Updater v;
  // A null label leaves no label part at all, so the value starts at the field's left edge.
  InitMidiData1Field(v, nullptr, &controller, 'C');
  // The caller's one icon takes column 0, which moves the pull-down to column 1 and the learn icon
  // to column 2.
  v.iconCount = 1;
  LayoutUpdater(v);
  EXPECT_EQ(v.labelPartWidth, 0);
  EXPECT_EQ(v.pullDownColumn, 1);
  EXPECT_EQ(v.learnColumn, 2);
  // The icons make the row 16 high inside the margins, where text alone needs 9.
  EXPECT_EQ(v.Bounds().height, 16 + valueLayout.topMargin + valueLayout.bottomMargin);
}

TEST_F(Updaters, ARightAlignedLabelStopsAColumnShortOfTheBoxsBorder) {
  std::int32_t value = 0;
  Updater u;
  InitIntField(u, "Label", &value, 0, 100);
  Open(u, 10, 10);
  UpdateScreen();
  const Layout& label = GetLayout(&LayoutSettings[kUpdateLabelLayout]);
  // The field was opened at column 10 and its label part ends with the border, so the border
  // begins rightWidth columns before that part's end. The scan stops there, or the border's own
  // black would count as text.
  const std::int32_t border = 10 + u.labelPartWidth - label.rightWidth;  // its first column
  // Stays -1 if no black pixel is found, so a label that was not drawn fails the test as well.
  std::int32_t lastInk = -1;
  for (std::int32_t y = 10; y < 10 + u.Bounds().height; ++y) {
    for (std::int32_t x = 10; x < border; ++x) {
      if (test::TestWindow::pixels->ColourAt(y, x) == kBlack) lastInk = std::max(lastInk, x);
    }
  }
  EXPECT_EQ(lastInk, border - 2) << "one clear column between the text and the border";
}

TEST_F(Updaters, FieldsRedrawOnFocusOnlyWithLayoutsOfSeveralStates) {
  std::int32_t value = 0;
  Updater u;
  InitIntField(u, "", &value, 0, 1);
  LayoutUpdater(u);
  EXPECT_NE(u.flags & kShowsFocus, 0u);  // the built-in 3D layout has four states
  // Changed before the second field is laid out, because the layout settings decide whether a
  // field gets kShowsFocus.
  LayoutSettings[kUpdateLabelLayout] = LayoutSettings[kUpdateValueLayout] = -1;  // grey: one state
  Updater v;
  InitIntField(v, "", &value, 0, 1);
  LayoutUpdater(v);
  EXPECT_EQ(v.flags & kShowsFocus, 0u);
}

TEST_F(Updaters, AligningGivesEveryFieldTheWidestLabel) {
  std::int32_t a = 0, b = 0;
  Updater first, second;
  InitIntField(first, "A", &a, 0, 1);
  InitIntField(second, "Longer", &b, 0, 1);
  // A label width that fits no label, to show that aligning measures the labels again: the result
  // is 18 for the six letters of "Longer", not 100. The value widths are taken as they stand, and
  // the larger one, 48, goes to both fields.
  first.labelWidth = 100;
  first.valueWidth = 33;
  second.valueWidth = 48;
  EXPECT_EQ(AlignUpdaters({&first, &second, nullptr}, 2), 2);
  EXPECT_EQ(first.labelWidth, 6 * 3);
  EXPECT_EQ(second.labelWidth, 6 * 3);
  EXPECT_EQ(first.valueWidth, 48);
  EXPECT_EQ(second.valueWidth, 48);
  // The 2 passed to AlignUpdaters is the gap between the rows: the second field starts that far
  // below the first.
  EXPECT_EQ(second.Bounds().top, first.Bounds().height + 2);
}

TEST_F(Updaters, TypedDigitsBuildNumbers) {
  struct Case {
    const char* name;
    std::int32_t minimum, maximum, start;
    FourCC mode;
    std::string keys;
    std::vector<std::int32_t> values;
  };
  // The values are those after each key. In the first row 1 and 12 grow as typed, 128 is held at
  // 127, and the next digit begins a new number, 5. In the second the sign of the old value is
  // kept, so 3 and 4 give -3 and then -34.
  const Case cases[] = {
      {"up to the maximum", 0, 127, 0, kShowNumber, "1285", {1, 12, 127, 5}},
      {"negative", -100, 100, -5, kShowNumber, "34", {-3, -34}},
      {"from one", 0, 100, 0, kShowFromOne, "3", {2}},
  };
  for (const Case& c : cases) {
    std::int32_t value = c.start;
    Updater u;
    InitIntField(u, "", &value, c.minimum, c.maximum);
    // Set after InitIntField and before the field opens, so the digits are read in the same mode
    // as they are shown: a typed 3 stores 2.
    u.subKind = c.mode;
    Open(u);
    SetFocus(u, true);
    std::vector<std::int32_t> seen;
    for (const char key : c.keys) {
      Key(u, key);
      seen.push_back(value);
    }
    EXPECT_EQ(seen, c.values) << c.name;
    CloseIactor(u);
  }
}

// A user types a field's value as the field shows it, and sees it while
// typing: per cent with the field's decimals, numbers counted from one from
// one, keys by number or by note name. '\b' is Backspace; the value is read
// after the last key, the text before the focus leaves and after.
TEST_F(Updaters, TypedCharactersAreReadAsTheFieldShowsItsValue) {
  struct Case {
    const char* name;
    void (*init)(Updater&, std::int32_t*, std::int8_t*);
    std::int32_t start;
    std::string keys;
    std::int32_t value;
    std::string whileTyping, afterwards;
  };
  // A field from 10 % upwards with two decimals: 10000 is 100 %, so a typed "150.5" stores 15050.
  const auto factor = [](Updater& u, std::int32_t* l, std::int8_t*) { InitPercentField(u, "", l, 1000, 10000, 100000, 2); };
  const auto whole = [](Updater& u, std::int32_t* l, std::int8_t*) { InitPercentField(u, "", l, 0, 100, 49, 0); };
  const auto tempo = [](Updater& u, std::int32_t* l, std::int8_t*) { InitIntField(u, "", l, 20, 300); };
  const auto gain = [](Updater& u, std::int32_t* l, std::int8_t*) { InitIntField(u, "", l, -192, 192); };
  const auto small = [](Updater& u, std::int32_t* l, std::int8_t*) { InitIntField(u, "", l, 0, 127); };
  const auto fromOne = [](Updater& u, std::int32_t* l, std::int8_t*) { InitIntFieldFromOne(u, "", l, 0, 15); };
  const auto key = [](Updater& u, std::int32_t*, std::int8_t* b) { InitMidiData1Field(u, "", b, 'K'); };
  const auto data = [](Updater& u, std::int32_t*, std::int8_t* b) { InitMidiData1Field(u, "", b, 1); };
  // The variable stays in range at every key, while the text shows what was typed. For "150" in
  // the per cent field, "1" would be 100 and is stored as the minimum 1000, "15" gives 1500 and
  // "150" gives 15000. A minus sign first steps the value down, 3 to 2, and only a following digit
  // turns it into a sign. A letter without an octave keeps the shown one: 62 is D3, so "a" gives
  // A3, which is 69.
  const Case cases[] = {
      {"per cent", factor, 10000, "150", 15000, "150 %", "150.00 %"},
      {"per cent with decimals", factor, 10000, "150.5", 15050, "150.5 %", "150.50 %"},
      {"a comma for the point", factor, 10000, "99,25", 9925, "99,25 %", "99.25 %"},
      {"more decimals than shown are refused", factor, 10000, "12.345", 1234, "12.34 %", "12.34 %"},
      {"below the least per cent", factor, 10000, "1", 1000, "1 %", "10.00 %"},
      {"no point without decimals", whole, 25, "3.", 3, "3 %", "3 %"},
      {"below the minimum shows the digits", tempo, 120, "1", 20, "1", "20"},
      {"the digits as they grow", tempo, 120, "12", 20, "12", "20"},
      {"beyond the maximum: typing starts anew", small, 0, "1285", 5, "5", "5"},
      {"counted from one", fromOne, 0, "3", 2, "3", "3"},
      {"negative as shown", gain, -5, "34", -34, "-34", "-34"},
      {"minus then digits", gain, 3, "-6", -6, "-6", "-6"},
      {"minus alone steps", gain, 3, "-", 2, "2", "2"},
      {"a stand-in text is no sign", data, -1, "64", 64, "64", "64"},
      {"a key by number", key, 0, "60", 60, "60", "C3"},
      {"a key by name", key, 0, "C3", 60, "C3", "C3"},
      {"a sharp", key, 0, "F#2", 54, "F#2", "F#2"},
      {"a flat below octave 0", key, 0, "Bb-1", 22, "Bb-1", "A#-1"},
      {"a name keeps the octave shown", key, 62, "a", 69, "a", "A3"},
      {"backspace takes a digit back", factor, 10000, "155\b0", 15000, "150 %", "150.00 %"},
      {"backspace to nothing: the value before", factor, 12300, "15\b\b", 12300, "123.00 %", "123.00 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int32_t wide = c.start;
    // Both variables get the start value because the row's init decides which one is bound. Large
    // starts such as 12300 do not fit a byte, but those rows bind the wide variable.
    std::int8_t byte = static_cast<std::int8_t>(c.start);
    Updater u;
    c.init(u, &wide, &byte);
    Open(u);
    SetFocus(u, true);
    // The cast keeps a character from becoming a negative key code where char is signed.
    for (const char k : c.keys) Key(u, k == '\b' ? kKeyBackspace : static_cast<unsigned char>(k));
    EXPECT_EQ(GetUpdaterValue(u), c.value);
    EXPECT_EQ(Text(u), c.whileTyping);
    // Losing the focus ends the typing, so the field goes back to its own format: "150 %" becomes
    // "150.00 %", and a flat such as Bb-1 comes back as the sharp A#-1.
    SetFocus(u, false);
    EXPECT_EQ(Text(u), c.afterwards);
    CloseIactor(u);
  }
}

// A value set from elsewhere while digits are typed (a calculator button,
// a step) shows at once; the next digit starts a new number.
TEST_F(Updaters, AValueSetFromElsewhereEndsTheTyping) {
  std::int32_t value = 10000;
  Updater u;
  InitPercentField(u, "", &value, 1000, 10000, 100000, 2);
  Open(u);
  SetFocus(u, true);
  Key(u, '2');
  EXPECT_EQ(Text(u), "2 %");
  // Must drop the typed "2": otherwise the old digits would hide the new value, and the following
  // 5 and 0 would be added to them.
  SetUpdaterValue(u, 20000);
  EXPECT_EQ(Text(u), "200.00 %");
  Key(u, '5');
  Key(u, '0');
  EXPECT_EQ(value, 5000);
  // A step also ends the typing. It adds one unit of the variable, 5000 to 5001, which is a
  // hundredth of a per cent here.
  Key(u, '+');
  EXPECT_EQ(Text(u), "50.01 %");
  EXPECT_FALSE(IsTyping(u));
}

TEST_F(Updaters, HomeEndAndStepKeys) {
  struct Case {
    std::int32_t minimum, maximum, start, key;
    ModifierBytes modifiers;
    std::int32_t expected;
  };
  // Home goes to 0 where the range contains it and to the minimum otherwise: -10 to 10 gives 0,
  // but 10 to 20 gives 10. With the first modifier byte set the step is 10, so 5 goes up to 15 and
  // down to the limit 0. With Control held, plus leaves the value alone.
  const Case cases[] = {
      {10, 20, 15, kKeyHome, {}, 10},  {-10, 10, 5, kKeyHome, {}, 0},     {-20, -10, -15, kKeyHome, {}, -20},
      {0, 50, 5, kKeyEnd, {}, 50},     {0, 50, 5, '+', {}, 6},            {0, 50, 5, '-', {}, 4},
      {0, 50, 5, '+', {-1, 0, 0, 0}, 15}, {0, 50, 5, '-', {-1, 0, 0, 0}, 0}, {0, 50, 5, '+', {0, -1, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    std::int32_t value = c.start;
    Updater u;
    InitIntField(u, "", &value, c.minimum, c.maximum);
    Open(u);
    Key(u, c.key, c.modifiers);
    EXPECT_EQ(value, c.expected) << c.key;
    CloseIactor(u);
  }
}

TEST_F(Updaters, UndoSwapsWithTheValueTheFocusFound) {
  std::int32_t value = 7;
  Updater u;
  InitIntField(u, "", &value, 0, 100);
  Open(u);
  // The value to return to is taken when the focus arrives, not at each key. One undo therefore
  // takes back both digits, from 42 to 7, and since it swaps the two values a second undo brings
  // 42 back.
  SetFocus(u, true);
  Key(u, '4');
  Key(u, '2');
  EXPECT_EQ(value, 42);
  Key(u, 'z', Control());
  EXPECT_EQ(value, 7);
  Key(u, 'z', Control());
  EXPECT_EQ(value, 42);
}

TEST_F(Updaters, AClickedFieldStepsAtOnceThenRepeats) {
  std::int32_t value = 500;
  Updater u;
  InitIntField(u, "Val", &value, 0, 1000);
  Open(u);
  // The text area is relative to the field, so the field's own left edge is added to get a point
  // in the parent.
  const Rect area = UpdaterValueTextArea(u);
  const std::int32_t y = u.Bounds().top + 2, x = u.Bounds().left + area.left + 2;
  // Released at once: one step down.
  Click(u, y, x);
  EXPECT_EQ(value, 499);
  // Held 400 ms: at once, after 350 ms, then every 20 ms or so.
  parent_.times.clear();
  // Scripted before the click, because the field handles the whole hold inside that one click and
  // returns only after the release.
  HoldThenRelease(y, x, kLeftButton, 400);
  Click(u, y, x);
  ASSERT_GE(parent_.times.size(), 3u);
  EXPECT_GE(parent_.times[1] - parent_.times[0], 350u);
  EXPECT_LT(parent_.times[2] - parent_.times[1], 40u);
  // The right button held as well: the large step.
  const std::int32_t before = value;
  test::ScriptedInput::steps.push_back({y, x, kLeftButton, 5});
  // Eighty steps of 5 come to 400, as long as the hold above, so the repeating has time to start
  // with both buttons down.
  for (int i = 0; i < 80; ++i) test::ScriptedInput::steps.push_back({y, x, kLeftButton | kRightButton, 5});
  test::ScriptedInput::steps.push_back({y, x, 0, 5});
  Click(u, y, x);
  // One small step at once, then only large ones.
  EXPECT_GT(before - value, 1);
  // Take off the first small step and the rest must be a multiple of the large step of 10; a small
  // step among the repeats would leave a remainder.
  EXPECT_EQ((before - value - 1) % 10, 0);
  // A right click steps up.
  const std::int32_t now = value;
  Click(u, y, x, kRightClick);
  EXPECT_EQ(value, now + 1);
}

TEST_F(Updaters, TheWheelAddsItsCount) {
  std::int32_t value = 5;
  Updater u;
  InitIntField(u, "", &value, 0, 100);
  Open(u);
  // The event is placed in CurrentEvent by hand because DispatchToIactor takes none as an
  // argument; its last number is the wheel count.
  MakeEvent(CurrentEvent, kMouse, kWheel, 0, 0, 3);
  DispatchToIactor(u);
  EXPECT_EQ(value, 8);
  // With Shift down each count is worth 10, so one step back from 8 would give -2 and is held at
  // the minimum 0.
  TheMainWindowInput().shift = -1;
  MakeEvent(CurrentEvent, kMouse, kWheel, 0, 0, -1);
  DispatchToIactor(u);
  EXPECT_EQ(value, 0);
}

TEST_F(Updaters, SwitchesToggleBySpaceAndDigits) {
  std::int8_t on = 0;
  Updater u;
  InitByteSwitchField(u, "", &on);
  Open(u);
  Key(u, ' ');
  EXPECT_EQ(on, -1);
  // A digit is not taken as a number by a switch: 1 toggles it just as the blank does, here from
  // -1 back to 0.
  Key(u, '1');
  EXPECT_EQ(on, 0);
}

TEST_F(Updaters, ChangesAreReportedOnlyWhenTheValueChanges) {
  std::int32_t value = 5;
  Updater u;
  InitIntField(u, "", &value, 0, 10);
  Open(u);
  SetUpdaterValue(u, 5);
  // 20 is cut to the maximum before it is compared with the old value. The first call therefore
  // changes 5 to 10 and is reported, and the second finds 10 again and stays silent.
  SetUpdaterValue(u, 20);
  SetUpdaterValue(u, 20);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(parent_.heard, Changes(1));
  parent_.heard.clear();
  // Static, because a lambda without captures cannot reach a local variable of the test.
  static std::vector<std::int32_t> stored;
  stored.clear();
  // With a callback set, equal values are not held back: sending 3 twice calls it twice and gives
  // the parent two reports.
  u.setCallback = [](Updater&, std::int32_t v) { stored.push_back(v); };
  SetUpdaterValue(u, 3);
  SetUpdaterValue(u, 3);
  EXPECT_EQ(stored, (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(parent_.heard, Changes(2));
}

TEST_F(Updaters, FocusIsReportedAndTextsArePaddedWhileFocused) {
  char text[9] = "ab";
  Updater u;
  InitTextField(u, "", text, 8);
  Open(u);
  SetFocus(u, true);
  // While focused the buffer is filled with blanks to its full length of 8, and the cursor still
  // starts behind the two letters. When the focus goes to another object the blanks are cut off
  // again.
  EXPECT_STREQ(text, "ab      ");
  EXPECT_EQ(u.cursor, 2);  // behind the text
  Iactor other;
  SetIactorSize(other, 5, 5);
  OpenIactor(other, &parent_, 100, 100);
  ShowIactor(other, true, false);
  SetFocus(other, true);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(parent_.heard, (std::vector<Heard>{{kValueField, kFocusGained, {}}, {kValueField, kFocusLost, {}}}));
}

// Fixture for the keys of a text field: opened, focused and holding "abc", with the cursor at 3.
class TextEditing : public Updaters {
 protected:
  void SetUp() override {
    Updaters::SetUp();
    std::strcpy(text_, "abc");
    InitTextField(u_, "", text_, 10);
    Open(u_);
    SetFocus(u_, true);
    // Taking the focus is itself reported, so the list is emptied to let tests count only their
    // own changes.
    parent_.heard.clear();
  }
  // Cuts the padding of the focused field. For a text of blanks only, find_last_not_of gives npos,
  // which becomes 0 when 1 is added, so the result is empty.
  std::string Trimmed() const {
    std::string s(text_);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Declared before the field that points into it, so it is destroyed after the field. It has room
  // for the ten characters and the zero.
  char text_[11] = {};
  Updater u_;
};

TEST_F(TextEditing, KeysEditAroundTheCursor) {
  struct Case {
    std::int32_t key;
    ModifierBytes modifiers;
    std::string text;
    std::int32_t cursor;
    bool reported;
  };
  // The cursor starts behind "abc".
  const Case cases[] = {
      {'d', {}, "abcd", 4, true},          {kKeyArrowLeft, {}, "abcd", 3, false},
      {kKeyBackspace, {}, "abd", 2, true}, {kKeyInsert, {}, "ab d", 2, true},
      {kKeyDelete, {}, "abd", 2, true},    {kKeyArrowRight, {}, "abd", 3, false},
      {kKeyHome, {}, "", 0, false},        {kKeyBackspace, {}, "", 0, true},
  };
  // The rows build on one another, since the field is not reset between them. Backspace at 3 in
  // "abcd" removes the c, Insert opens a blank at the cursor and gives "ab d", and Delete takes
  // that blank out again. Moving the cursor is not reported.
  for (const Case& c : cases) {
    parent_.heard.clear();
    Key(u_, c.key, c.modifiers);
    EXPECT_EQ(Trimmed(), c.text) << c.key;
    EXPECT_EQ(u_.cursor, c.cursor) << c.key;
    EXPECT_EQ(parent_.heard.size(), c.reported ? 1u : 0u) << c.key;
  }
}

TEST_F(TextEditing, TypingAtTheEndKeepsTheLength) {
  // Twelve characters typed at 3 in a field of ten: the buffer must not grow, and the cursor stops
  // on the last cell, 9, instead of going behind it.
  for (const char c : std::string("0123456789XY")) Key(u_, c);
  EXPECT_EQ(std::strlen(text_), 10u);
  EXPECT_EQ(u_.cursor, 9);
}

TEST_F(TextEditing, UndoTwiceReturnsToTheEditedText) {
  Key(u_, 'd');
  Key(u_, 'z', Control());
  EXPECT_EQ(Trimmed(), "abc");
  Key(u_, 'z', Control());
  EXPECT_EQ(Trimmed(), "abcd");
}

// The system's clipboard, which SDL's dummy video driver keeps inside the
// process.
TEST_F(TextEditing, ClipboardCutCopyAndPaste) {
  // Kept as a local for the whole test, since the clipboard calls below need the video driver it
  // starts.
  const platform::HostVideoScope video;
  if (!video.Ready()) GTEST_SKIP() << "no SDL video driver could start, so there is no clipboard";
  ASSERT_TRUE(platform::SetHostClipboardText("pasted"));
  Key(u_, 'v', Control());
  // Pasting replaces the old "abc" instead of inserting behind it.
  EXPECT_EQ(Trimmed(), "pasted");
  EXPECT_EQ(u_.cursor, 6);
  // A marker, so that a copy which does nothing is noticed: without it the clipboard would still
  // hold "pasted" from above. The same is done before the cut.
  ASSERT_TRUE(platform::SetHostClipboardText("-"));
  Key(u_, 'c', Control());
  EXPECT_EQ(platform::HostClipboardText(), std::string("pasted"));
  EXPECT_EQ(Trimmed(), "pasted");
  ASSERT_TRUE(platform::SetHostClipboardText("-"));
  Key(u_, 'x', Control());
  EXPECT_EQ(platform::HostClipboardText(), std::string("pasted"));
  EXPECT_EQ(Trimmed(), "");
}

TEST_F(TextEditing, PastingFromAnEmptyClipboardKeepsTheText) {
  const platform::HostVideoScope video;
  if (!video.Ready()) GTEST_SKIP() << "no SDL video driver could start, so there is no clipboard";
  ASSERT_TRUE(platform::SetHostClipboardText(""));
  // An empty clipboard text reads back as no value at all, and that is the case the paste has to
  // cope with.
  ASSERT_FALSE(platform::HostClipboardText().has_value());
  Key(u_, 'v', Control());
  EXPECT_EQ(Trimmed(), "abc");
}

TEST_F(TextEditing, AClickBehindTheTextPutsTheCursorOnItsLastLetter) {
  Key(u_, kKeyArrowLeft);
  const Rect area = UpdaterValueTextArea(u_);
  Click(u_, u_.Bounds().top + 2, u_.Bounds().left + area.Right() - 2);
  // The focused buffer is padded to ten characters, but the blanks do not count for a click: near
  // the right edge the cursor goes to index 2, the c.
  EXPECT_EQ(u_.cursor, 2);
  Click(u_, u_.Bounds().top + 2, u_.Bounds().left + area.left);
  EXPECT_EQ(u_.cursor, 0);
}

TEST_F(Updaters, TheCaretStandsRightBehindATypedBlank) {
  // A font whose blank has the digits' advance of 6 but 4 in a name.
  SetFont(kLargeFont, test::ReadFontBytes(test::FontFileBytes(test::FigureRuleFont())));
  char text[11] = "My";
  Updater u;
  InitTextField(u, nullptr, text, 10);
  Open(u, 10, 10);
  SetFocus(u, true);
  const Layout& layout = GetLayout(&LayoutSettings[kUpdateValueLayout]);
  const std::int32_t areaLeft = 10 + layout.leftMargin;
  const std::int32_t row = 10 + layout.topMargin + 1;
  auto at = [&](std::int32_t x) { return test::TestWindow::pixels->ColourAt(row, areaLeft + x); };
  // Turns one pixel row into text: '#' is black, '-' is the colour at column 40, well behind the
  // text, and '?' is any other colour, so a failure shows what was drawn where.
  auto inked = [&](std::int32_t from, std::int32_t to) {  // columns from .. to - 1 in text colour
    std::string shown;
    for (std::int32_t x = from; x < to; ++x) shown += at(x) == kBlack ? '#' : at(x) == at(40) ? '-' : '?';
    return shown;
  };
  Key(u, ' ');
  UpdateScreen();
  // "My" is 8 wide, the typed blank 4: the caret cell (reversed to black on
  // the light field) follows at 12, as wide as the blank behind the text.
  EXPECT_EQ(inked(0, 16), "########----####");
  Key(u, 'S');
  UpdateScreen();
  // The letter takes the caret's place and the caret moves behind it.
  EXPECT_EQ(inked(0, 20), "########----########");
  EXPECT_STREQ(text, "My S      ");
}

TEST_F(Updaters, TypeAheadPicksTheFirstValueWithThoseLetters) {
  std::int32_t value = 0;
  Updater u;
  InitIntListField(u, "", &value, kColours, 6, 8, 0);
  Open(u);
  SetFocus(u, true);
  Key(u, 'b');
  EXPECT_EQ(value, 3);  // Blue, the first of Blue, Black and Brown
  // The letters add up, so "br" passes over Blue and Black to Brown at 5.
  Key(u, 'r');
  EXPECT_EQ(value, 5);
  Key(u, 'x');  // nothing matches: the typed text starts again
  EXPECT_EQ(value, 5);
  EXPECT_EQ(TypeAhead.length, 0);
  // Finds Green only because the failed x emptied the typed letters; after "br" a g would match
  // nothing.
  Key(u, 'g');
  EXPECT_EQ(value, 2);
}

// A list with "None" first counts from -1: the value typed is the entry's
// index from the field's minimum, not from 0.
TEST_F(Updaters, TypeAheadCountsTheValueFromTheListsMinimum) {
  std::int32_t value = 0;
  Updater u;
  InitIntListFieldWithNone(u, "", &value, kColours, 6, 8, 0);
  ASSERT_EQ(u.minimum, -1);
  Open(u);
  SetFocus(u, true);
  Key(u, 'r');
  EXPECT_EQ(value, 0);  // Red, the second text
  Key(u, 'x');  // nothing matches: the typed text starts again
  // The x before it cleared the r; otherwise the letters would be "rn", which begins no entry.
  Key(u, 'n');
  EXPECT_EQ(value, -1);  // None
}

TEST_F(Updaters, APullDownListChoosesAValue) {
  std::int8_t colour = -1;
  Updater u;
  InitByteListFieldWithNone(u, "Colour", &colour, kColours, 6, 8, 0);
  Open(u);
  // The list opens on the first entry ("None" for -1); three rows down is
  // "Green", element 3, which stores 2.
  for (int i = 0; i < 3; ++i) QueueKeyDown(kKeyArrowDown, 0, 0, 0, 0);
  // The keys are queued first because opening the list keeps reading input until an entry is
  // chosen or the list is left, all within the one Key call below.
  QueueKeyDown(kKeyEnter, 0, 0, 0, 0);
  EXPECT_EQ(Key(u, kKeyArrowDown), -1);
  EXPECT_EQ(colour, 2);
  // The stored value is one less than the row, so 2 is shown with the text at index 3 of kColours.
  EXPECT_EQ(Text(u), "Blue");
  // Escape leaves the value.
  QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
  Key(u, kKeyArrowDown);
  EXPECT_EQ(colour, 2);
}

TEST_F(Updaters, MidiLearningTakesTheMatchingMessages) {
  struct Case {
    std::int32_t mode;
    std::int32_t type, data1, data2;
    std::int32_t expected;
  };
  // 'C' takes controllers, 'K' takes notes, and '1' also takes other messages, such as a pitch
  // bend with its first data byte 5. A note with velocity 0 is a release in MIDI and is not
  // learned, which would otherwise overwrite the key just pressed.
  const Case cases[] = {
      {'C', kMidiController, 7, 100, 7}, {'C', kMidiNote, 60, 100, 0}, {'K', kMidiNote, 60, 100, 60},
      {'K', kMidiNote, 61, 0, 0},        {'1', kMidiNote, 61, 0, 0},   {'1', kMidiPitchBend, 5, 9, 5},
  };
  for (const Case& c : cases) {
    std::int8_t value = 0;
    Updater u;
    InitMidiData1Field(u, "", &value, c.mode);
    Open(u);
    // The status byte stays 0x90 even for controllers and pitch bends: the field goes by the
    // event's type. A message of the wrong kind still answers -1, but leaves the value alone.
    MakeEvent(CurrentEvent, kMidi, c.type, 0, 0x90, c.data1, c.data2, 0);
    EXPECT_EQ(DispatchToIactor(u), -1);
    EXPECT_EQ(value, c.expected) << static_cast<char>(c.mode) << c.type;
    CloseIactor(u);
  }
  std::int8_t velocity = 0;
  Updater v;
  InitMidiData2Field(v, "", &velocity);
  Open(v);
  // The star key switches learning on and off. The program-wide flag and the field's kTakesMidi
  // must change together.
  Key(v, '*');
  EXPECT_TRUE(MidiLearning);
  EXPECT_NE(v.flags & kTakesMidi, 0u);
  Key(v, '*');
  EXPECT_FALSE(MidiLearning);
  EXPECT_EQ(v.flags & kTakesMidi, 0u);
}

TEST_F(Updaters, DraggingAFloatWritesWithoutReporting) {
  float level = 0.5f;
  Updater u;
  InitFloatField(u, "Level", &level, 0.0f, 1.0f, 2);
  Open(u);
  const std::int32_t y = u.Bounds().top + 2, x = u.Bounds().left + 30;
  // The script has to be in place before the click, which follows the drag until a step without a
  // button. Moving up 24 of 120 rows adds a fifth of the range, 0.5 to 0.7.
  test::ScriptedInput::steps = {{y - 12, x, kLeftButton}, {y - 24, x, kLeftButton}, {y - 24, x, 0}};
  Click(u, y, x);
  EXPECT_FLOAT_EQ(level, 0.7f);  // 24 rows of a 120-row screen
  // A float is written straight into its variable during the drag, so the parent hears nothing of
  // it.
  EXPECT_TRUE(parent_.heard.empty());
  TheMainWindowInput().control = -1;
  // With Control held the drag goes sideways and finely: 3 columns to the right add 0.03.
  test::ScriptedInput::steps = {{y, x + 3, kLeftButton, 10, {0, -1, 0, 0}}, {y, x + 3, 0}};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
  // The cursor state must agree with the event, with the button down at the same point, since the
  // drag starts from there.
  CursorState = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), kLeftButton};
  DispatchToIactor(u);
  EXPECT_FLOAT_EQ(level, 0.73f);
}

TEST_F(Updaters, DraggingUpwardsWrapsAtTheTopAndKeepsRising) {
  std::int32_t value = 0;
  Updater u;
  InitIntField(u, "", &value, 0, 1000);
  warps_.systemMoves = true;
  CursorState = {4, 50, kLeftButton};
  // The drag goes up 4 rows to the top, appears at the bottom row and goes up 4 more. The jump
  // itself must not count as movement: each stretch of 4 rows adds 2, which gives 4.
  test::ScriptedInput::steps = {{0, 50, kLeftButton}, {kScreenHeight - 1, 50, kLeftButton},
                                {kScreenHeight - 5, 50, kLeftButton}, {kScreenHeight - 5, 50, 0}};
  MakeEvent(CurrentEvent, kMouse, kLeftClick, 4, 50, 0);
  DragUpdaterValue(u, 1, 10);
  EXPECT_EQ(value, 2 + 2);
  ASSERT_FALSE(warps_.targets.empty());
  EXPECT_EQ(warps_.targets[0], std::make_pair(kScreenHeight - 1, 50));
}

TEST_F(Updaters, PercentFieldsStepByClickSide) {
  std::int32_t value = 500;
  Updater u;
  // 1000 stands for 100 % here, so one per cent is 10 units: the click on the left takes 500 to
  // 490, and the one on the digits side moves by a single unit.
  InitPercentField(u, "", &value, 0, 1000, 1000, 0);
  Open(u);
  const Rect b = u.Bounds();
  Click(u, b.top + 2, b.left + 2);  // left of the split: one percent down
  EXPECT_EQ(value, 490);
  Click(u, b.top + 2, b.Right() - 2, kRightClick);  // the digits side: one unit up
  EXPECT_EQ(value, 491);
}

TEST_F(Updaters, PointerFieldsCallTheirClickCallback) {
  std::int32_t id = 5;
  Updater u;
  // The callback gets the current value, and what it returns is stored, so 5 becomes 10.
  InitPointerField(u, "", &id, 40, nullptr, [](std::int32_t v) { return v * 2; });
  Open(u);
  Click(u, u.Bounds().top + 2, u.Bounds().left + 2);
  EXPECT_EQ(id, 10);
}

TEST_F(Updaters, HitTestsSeparateValueAndIcons) {
  std::int8_t controller = 0;
  Updater u;
  InitMidiData1Field(u, "C", &controller, 'C');
  Open(u);
  const Rect b = u.Bounds();
  const std::int32_t y = b.top + 3;
  // The hit tests read the position from CurrentEvent, so making the event is enough and nothing
  // is dispatched.
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, b.Right() - 2, 0);
  EXPECT_TRUE(IsUpdaterLearnIconClick(u));
  EXPECT_FALSE(IsUpdaterListIconClick(u));
  EXPECT_FALSE(IsUpdaterValueClick(u));
  const Layout& layout = GetLayout(&LayoutSettings[kUpdateValueLayout]);
  // Going in 24 columns from the right margin passes the learn icon and lands on the list icon to
  // its left.
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, b.Right() - layout.rightMargin - 24, 0);
  EXPECT_TRUE(IsUpdaterListIconClick(u));
  EXPECT_FALSE(IsUpdaterValueClick(u));
  MakeEvent(CurrentEvent, kMouse, kLeftClick, y, b.left + u.labelPartWidth + 4, 0);
  EXPECT_TRUE(IsUpdaterValueClick(u));
  EXPECT_FALSE(IsUpdaterIconClick(u, 0));
}

TEST_F(Updaters, AFocusedLongTextEndsAtTheRightEdge) {
  char text[31] = "abcdefghijklmnopqrst";
  Updater u;
  InitTextField(u, nullptr, text, 30);
  // Set after InitTextField, which chooses a width of its own, and before Open lays the field out
  // with this one.
  u.valueWidth = 40;  // 8 characters
  Open(u, 10, 10);
  SetFocus(u, true);
  const Layout& layout = GetLayout(&LayoutSettings[kUpdateValueLayout]);
  const std::int32_t areaLeft = 10 + layout.leftMargin;
  const std::int32_t row = 10 + layout.topMargin + 4;
  UpdateScreen();
  // The cursor stands behind the text (on character 20): the text ends with
  // the cursor cell at the area's right edge.
  EXPECT_EQ(test::TestWindow::pixels->ColourAt(row, areaLeft + 39), kWhite);  // the cursor cell
  // Eight cells of 5 columns show characters 13 to 20. The cursor cell covers columns 35 to 39,
  // and the last letter ends at 34.
  EXPECT_EQ(test::TestWindow::pixels->ColourAt(row, areaLeft + 34), kBlack);  // the character before it
  // Back at the start, the text starts at the area's left again.
  for (int i = 0; i < 20; ++i) Key(u, kKeyArrowLeft);
  UpdateScreen();
  // With the cursor back on character 0, its cell covers columns 0 to 4, and the second letter
  // starts at 5.
  EXPECT_EQ(test::TestWindow::pixels->ColourAt(row, areaLeft + 1), kWhite);
  EXPECT_EQ(test::TestWindow::pixels->ColourAt(row, areaLeft + 6), kBlack);
}

TEST_F(Updaters, ExtremeRangesAndLongTextsStayWithinBounds) {
  std::int32_t value = INT32_MAX - 1;
  const std::string label(255, 'L');
  Updater u;
  InitLongField(u, label.c_str(), &value, INT32_MIN, INT32_MAX);
  Open(u);
  SetFocus(u, true);
  // Ten nines are more than 32 bits hold, so the digits have to be limited while the number is
  // built; plain arithmetic would overflow.
  for (int i = 0; i < 10; ++i) Key(u, '9');
  EXPECT_EQ(value, INT32_MAX);
  // The field's maximum is also the largest number the type holds, so adding a step and limiting
  // afterwards would overflow. The large wheel count and the step down from INT32_MIN test the
  // same at both ends.
  Key(u, '+', {-1, 0, 0, 0});
  EXPECT_EQ(value, INT32_MAX);
  MakeEvent(CurrentEvent, kMouse, kWheel, 0, 0, 30000);
  DispatchToIactor(u);
  EXPECT_EQ(value, INT32_MAX);
  value = INT32_MIN;
  Key(u, '-');
  EXPECT_EQ(value, INT32_MIN);
  // 255 letters and the zero, a full buffer: the cursor starts on the last cell, 254, and typing,
  // inserting and deleting there must keep the length.
  std::vector<char> text(256, 'x');
  text[255] = '\0';
  Updater t;
  InitTextField(t, "", text.data(), 255);
  Open(t, 40, 10);
  SetFocus(t, true);
  EXPECT_EQ(t.cursor, 254);
  Key(t, 'y');
  Key(t, kKeyInsert);
  Key(t, kKeyBackspace);
  EXPECT_EQ(std::strlen(text.data()), 255u);
  Updater empty;
  // A list without a table or entries must give an empty text without reading through the null
  // pointer.
  InitIntListField(empty, "", &value, nullptr, 0, 0, 0);
  EXPECT_EQ(Text(empty), "");
}

TEST_F(Updaters, LookOfFieldsOfSeveralKinds) {
  std::int32_t number = 42;
  std::int8_t on = -1;
  std::int8_t colour = 2;
  char text[9] = "Text";
  Updater a, b, c, d;
  InitIntField(a, "Num", &number, 0, 100);
  InitByteSwitchField(b, "On", &on);
  InitByteListField(c, "List", &colour, kColours, 6, 8, 0);
  InitTextField(d, nullptr, text, 8);
  Updater* fields[] = {&a, &b, &c};
  // This form takes a count and an array. It also sizes the three fields and sets their offsets,
  // so they are opened without a layout call; the fourth field is outside the column and needs its
  // own.
  AlignUpdaterList(3, fields, 1);
  // The column keeps the offsets the alignment gave its fields.
  for (Updater* u : fields) OpenIactor(*u, &parent_, 2, 2);
  LayoutUpdater(d);
  OpenIactor(d, &parent_, 70, 2);
  Show();
  ExpectMatchesReference("updaters", MakeRect(0, 0, 90, 120));
}

}  // namespace
}  // namespace velto
