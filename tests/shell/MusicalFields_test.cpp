// Positions, lengths and tempi as text and back, and the fields that show
// and edit them, driven by keys and clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/ControlsTestSupport.h"
#include "gui/events/EventQueue.h"
#include "gui/skin/Layout.h"
#include "model/objects/Wave.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/midi/MidiDriver.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

std::string PositionText(char kind, std::int32_t value, std::int32_t beatsPerBar) {
  PositionBeatsPerBar = beatsPerBar;
  char text[256];
  ConvertPositionText(kind, text, kValueToText, &value);
  return text;
}

std::int32_t ParsedPosition(char kind, const char* typed, std::int32_t beatsPerBar) {
  PositionBeatsPerBar = beatsPerBar;
  char text[256];
  std::snprintf(text, sizeof text, "%s", typed);
  std::int32_t value = -5;
  ConvertPositionText(kind, text, kTextToValue, &value);
  return value;
}

TEST(PositionTexts, ShowBarsBeatsAndTicksInTenColumns) {
  const struct {
    char kind;
    std::int32_t value, beatsPerBar;
    const char* text;
  } cases[] = {
      {'T', 0, 4, "   1.1.000"},
      {'L', 1000, 4, "   0.1.040"},
      {'T', 30720000, 4, "8001.1.000"},
      {'t', 30720001, 4, "Far Away"},
      {'T', 0x7FFFFFF, 4, "Too Far"},
      {'L', 0x7FFFFFF, 4, "No Loop"},
      {'0', 30720001, 4, "Very Long"},
      {'l', 0, 4, "Trigger"},
      {'L', 0, 4, "   0.0.000"},
      {'L', -5, 4, "   0.0.000"},  // never negative
      {'T', 0, 12, "  1. 1.000"},
      {'T', 11 * 960 + 5, 12, "  1.12.005"},
      {'T', 0, 1, "     1.000"},
      {'0', 959, 1, "     0.959"},
      {'T', 3 * 960 + 7, 3, "   2.1.007"},
      // A bar number wider than its columns keeps its last digits.
      {'L', 30720000, 10, "200. 0.000"},
      {'L', 30720000, 2, "6000.0.000"},
      {'T', 30720000, 2, "6001.1.000"},
      {'L', 30720000, 16, "000. 0.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PositionText(c.kind, c.value, c.beatsPerBar), c.text) << c.kind << " " << c.value;
  }
}

TEST(PositionTexts, TypedTextsBecomeTicks) {
  const struct {
    char kind;
    const char* typed;
    std::int32_t beatsPerBar, value;
  } cases[] = {
      {'T', "2", 4, 4 * 960},
      {'T', "2.3.100", 4, (4 + 2) * 960 + 100},
      {'T', "0.0.0", 4, 0},
      {'T', "1.1.0", 4, 0},
      {'L', "0", 4, 0},
      {'L', "1", 4, 4 * 960},
      {'L', "0,2,5", 4, 2 * 960 + 5},
      {'L', "0.9.0", 4, 9 * 960},          // beats beyond the bar are not checked
      {'L', "0.0.2000", 4, 2000},          // nor ticks beyond the beat
      {'T', "3.2", 1, 2 * 960 + 2},        // one beat a bar: beat and tick
      {'T', "3.2.7", 1, 2 * 960 + 2},      // the rest is ignored
      {'L', "0.0.0000000099", 4, 0},       // cut after ten characters
      {'L', "99999999999999", 4, 0x7FFFFFFF},  // far too large: held at the top, for the field to clamp
      {'T', "", 4, 0},
      {'T', "..5", 4, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParsedPosition(c.kind, c.typed, c.beatsPerBar), c.value) << c.kind << " '" << c.typed << "'";
  }
}

// Typed as shown: the digits after the point are a decimal fraction.
TEST(TempoTexts, ShowAndParseThousandthsOfABeat) {
  const struct {
    std::int32_t value;
    const char* text;
  } shown[] = {{120000, "120.000"}, {95500, " 95.500"}, {40000, " 40.000"}, {500000, "500.000"}, {60001, " 60.001"}};
  for (const auto& c : shown) {
    char text[256];
    std::int32_t value = c.value;
    ConvertTempoText(text, kValueToText, &value);
    EXPECT_EQ(std::string(text), c.text);
  }
  const struct {
    const char* typed;
    std::int32_t value;
  } typed[] = {{"95", 95000},      {"95.5", 95500},     {"120.500", 120500}, {"120.5.7", 120500},
               {"", 0},           {".7", 700},         {"120.05", 120050},  {"60.0015", 60001},
               {"120.", 120000}};
  for (const auto& c : typed) {
    char text[256];
    std::snprintf(text, sizeof text, "%s", c.typed);
    std::int32_t value = -1;
    ConvertTempoText(text, kTextToValue, &value);
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

class MusicalFields : public test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    PositionBeatsPerBar = 4;
  }
  void TearDown() override {
    CloseIactor(field_);
    ControlsTest::TearDown();
  }
  void Open() {
    LayoutUpdater(field_);
    OpenIactor(field_, &parent_, 10, 4);
    Show();
    SetFocus(field_, true);
    // Every dialog sends INIT to its fields as it opens them.
    MakeEvent(CurrentEvent, kInit, 0);
    DispatchToIactor(field_);
  }
  void Type(const std::string& keys) {
    for (const char c : keys) Key(field_, static_cast<unsigned char>(c));
  }
  std::string Shown() {
    ChooserEntry entry;
    FillUpdaterEntry(field_, entry);
    return entry.text.data();
  }
  // A click with that button a few pixels into the value text.
  void ClickValueText(std::int32_t offset, FourCC kind) {
    const Rect b = field_.Bounds();
    const std::int32_t x = b.left + field_.labelPartWidth + GetLayout(field_.valueLayout).leftMargin + offset;
    Click(field_, b.top + b.height / 2, x, kind);
  }
  std::int32_t ZeroWidth() const { return CharWidth(kLargeFont, '0'); }

  Updater field_;
  std::int32_t ticks_ = 0;
};

TEST_F(MusicalFields, TypedPositionsAreParsedRaisedAndClamped) {
  const struct {
    char kind;
    std::int32_t start;
    std::string keys;
    std::int32_t end;
  } cases[] = {
      {'T', 7, "2", 4 * 960},
      {'T', 7, "2.3.100", 6 * 960 + 100},
      {'T', 7, "0.0.0", 0},
      {'L', 7, "0", 1},
      {'l', 7, "0", 1},
      {'0', 7, "0", 0},
      {'T', 7, "9999", 30720000},      // past the farthest bar: clamped
      {'t', 7, "9999", 9998 * 4 * 960},
      {'T', 7, "12345678901", 0},      // bar 12345 is too far: "6789" begins anew, then "1"
      {'L', 7, "2\x0b", 1},            // Home (below) empties the text and sets 0, raised to 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.keys);
    ticks_ = c.start;
    InitPositionField(field_, "Position", &ticks_, c.kind);
    Open();
    for (const char key : c.keys) Key(field_, key == '\x0b' ? kKeyHome : static_cast<unsigned char>(key));
    EXPECT_EQ(ticks_, c.end);
    CloseIactor(field_);
  }
}

// Two position fields of one dialog: each reads only what was typed into
// it (MixDown's "From" and "To").
TEST_F(MusicalFields, EachPositionFieldReadsOnlyWhatWasTypedIntoIt) {
  std::int32_t from = 7, to = 7;
  Updater second;
  InitPositionField(field_, "From", &from, kSongPosition);
  InitPositionField(second, "To", &to, kEndPosition);
  LayoutUpdater(second);
  OpenIactor(second, &parent_, 40, 4);
  Open();
  Type("2");
  EXPECT_EQ(Shown(), "2");
  SetFocus(second, true);
  EXPECT_EQ(Shown(), "   2.1.000");
  Key(second, '9');
  EXPECT_EQ(from, 4 * 960);
  EXPECT_EQ(to, 8 * 4 * 960) << "bar 9, not bar 29";
  CloseIactor(second);
}

TEST_F(MusicalFields, MinusHomeAndTabStepThroughSpecialValues) {
  const struct {
    char kind;
    std::int32_t start;
    std::int32_t key;
    ModifierBytes modifiers;
    std::int32_t end;
  } cases[] = {
      {'l', 1, '-', {}, 1},                            // a trigger length never steps to 0
      {'l', 2, '-', {}, 1},
      {'t', 0x7FFFFFF, '-', {}, 3840},                 // from endless to four beats
      {'L', 30720001, '-', {}, 3840},
      {'T', 3000, '-', {}, 2999},                      // a tick
      {'T', 3000, '-', {-1, 0, 0, 0}, 2040},           // a beat with Shift
      {'L', 3000, kKeyHome, {}, 1},
      {'t', 0x7FFFFFF, kKeyTab, {}, 30720000},         // grid steps begin at the farthest position
      {'t', 0x7FFFFFF, kKeyPageDown, {}, 30720000},
      {'T', 960, kKeyTab, {}, 960},                    // no project, no grid: stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.start) + " key " + std::to_string(c.key));
    ticks_ = c.start;
    InitPositionField(field_, nullptr, &ticks_, c.kind);
    Open();
    Key(field_, c.key, c.modifiers);
    EXPECT_EQ(ticks_, c.end);
    CloseIactor(field_);
  }
}

TEST_F(MusicalFields, ClicksOnBarBeatOrTickStepByThatUnit) {
  ticks_ = 30720000;
  InitPositionField(field_, "Length", &ticks_, kLength);
  Open();
  ClickValueText(1, kRightClick);  // the bar part
  EXPECT_EQ(ticks_, 0x7FFFFFF);
  EXPECT_EQ(Shown(), "No Loop");
  ClickValueText(1, kLeftClick);
  EXPECT_EQ(ticks_, 30720000);
  ClickValueText(6 * ZeroWidth(), kLeftClick);  // the beat part
  EXPECT_EQ(ticks_, 30720000 - 960);
  ClickValueText(8 * ZeroWidth(), kRightClick);  // the tick part
  EXPECT_EQ(ticks_, 30720000 - 959);
  ClickValueText(12 * ZeroWidth(), kLeftClick);  // right of the text: nothing
  EXPECT_EQ(ticks_, 30720000 - 959);
  SetUpdaterValue(field_, 1);
  ClickValueText(1, kLeftClick);  // never below one tick
  EXPECT_EQ(ticks_, 1);
}

TEST_F(MusicalFields, TempoFieldsTakeTypedBeatsPerMinute) {
  const struct {
    std::string keys;
    std::int32_t end;
  } cases[] = {
      {"95", 95000},
      {"95.5", 95500},
      {"120.25", 120250},
      {"1", 40000},  // below the range until the third digit
      {"120", 120000},
      {"12345678", 40000},  // 1234 and 567 are too fast: each begins anew, then "8"
      {"999", 500000},
      {"120.2505", 120250},  // a fourth decimal is refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ticks_ = 77000;
    InitTempoField(field_, "Tempo", &ticks_);
    Open();
    Type(c.keys);
    EXPECT_EQ(ticks_, c.end);
    CloseIactor(field_);
  }
  // The field shows what is typed while it is typed, then the tempo.
  InitTempoField(field_, "Tempo", &ticks_);
  Open();
  Type("12");
  EXPECT_EQ(Shown(), "12");
  SetFocus(field_, false);
  EXPECT_EQ(Shown(), " 40.000");
  CloseIactor(field_);
  InitTempoField(field_, "Tempo", &ticks_);
  Open();
  Key(field_, kKeyHome);
  EXPECT_EQ(ticks_, 120000);
  EXPECT_EQ(Shown(), "120.000");
  ClickValueText(1, kRightClick);  // whole beats per minute
  EXPECT_EQ(ticks_, 121000);
  ClickValueText(5 * ZeroWidth(), kLeftClick);  // thousandths
  EXPECT_EQ(ticks_, 120999);
}

TEST_F(MusicalFields, ChoiceFieldsNameTheirValues) {
  std::int8_t type = 6;
  InitEventTypeField(field_, "Type", &type);
  EXPECT_EQ(Shown(), "XProgram");
  type = 12;
  EXPECT_EQ(Shown(), "(A)");

  const std::int32_t savedPorts = MidiOutputPortCount;
  MidiOutputPortCount = 2;
  SetMidiOutPortName(1, "Synth");
  std::int8_t port = -1;
  InitPortField(field_, "Port", &port);
  EXPECT_EQ(field_.maximum, 1);
  EXPECT_EQ(Shown(), "OFF");
  port = 1;
  EXPECT_EQ(Shown(), "Synth");
  port = 5;
  EXPECT_EQ(Shown(), "Unknown Port");
  MidiOutputPortCount = savedPorts;

  Wave wave{};
  for (WaveLocator& l : wave.locators) l.frame = -1;
  wave.locators[2].frame = 100;
  wave.locators[4].frame = 200;
  std::strcpy(wave.locators[4].label, "Chorus");
  std::int32_t locator = -1;
  InitLocatorField(field_, "From", &locator, &wave, kLocatorStart);
  EXPECT_EQ(field_.maximum, 4);
  EXPECT_EQ(Shown(), "Start");
  locator = 2;
  EXPECT_EQ(Shown(), "Locator 3");
  locator = 4;
  EXPECT_EQ(Shown(), "Chorus");
  locator = 3;  // not used
  EXPECT_EQ(Shown(), "Start");
  InitLocatorField(field_, "To", &locator, &wave, kLocatorEnd);
  EXPECT_EQ(Shown(), "End");
  InitLocatorField(field_, "Loop", &locator, &wave, MakeCode("LOOP"));
  EXPECT_EQ(Shown(), "Default");
}

}  // namespace
}  // namespace velto
