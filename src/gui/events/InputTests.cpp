/*
 * Answers questions about CurrentEvent without changing it. The tests compare the kind first, then
 * the sub-kind or the first payload word, because those fields mean different things for different
 * kinds. Yes/no tests give -1 or 0, while the index functions give -1 for no match and 0 for the
 * first match, so their results must not be read alike.
 */
#include "gui/events/InputTests.h"

#include "kernel/text/Text.h"

namespace velto {
namespace {

// -1 has all bits set, so answers can be combined with bitwise operators.
constexpr std::int32_t Answer(bool yes) { return yes ? -1 : 0; }

const InputEvent& TestedEvent() { return CurrentEvent; }

// Codes below 256 are characters; the unsigned cast keeps 128 to 255 from turning negative. Named
// keys pass unchanged.
std::int32_t UpperKey(std::uint32_t code) {
  if (code < 256) return static_cast<unsigned char>(UpperChar(static_cast<char>(code)));
  return static_cast<std::int32_t>(code);
}

bool IsKind(FourCC kind, FourCC subKind) { return TestedEvent().kind == kind && TestedEvent().subKind == subKind; }

// Index of a widget message's code in [first, first + count), else -1.
std::int32_t IndexOf(std::uint32_t value, std::int32_t first, std::int32_t count) {
  // The 64-bit difference cannot overflow. With first 100 and count 4, value 102 gives 2 and 104
  // gives -1; a count of 0 or less never matches.
  const std::int64_t index = std::int64_t{static_cast<std::int32_t>(value)} - first;
  return index >= 0 && index < count ? static_cast<std::int32_t>(index) : -1;
}

std::int32_t FaderIndex(FourCC subKind, std::int32_t first, std::int32_t count) {
  if (!IsKind(kFader, subKind)) return -1;
  return IndexOf(TestedEvent().words[0], first, count);
}

// The wildcard '*' cannot be confused with the modifier values 0 and -1.
bool ModifierMatches(std::int8_t held, std::int32_t wanted) { return wanted == kAnyModifier || held == wanted; }

}  // namespace

std::int32_t CurrentKey() { return TestedEvent().kind == kKeyDown ? UpperKey(TestedEvent().subKind) : 0; }

// The kind is tested here too, because CurrentKey gives 0 for other events and a code of 0 would
// match them. The code is not upper-cased, so pass letters as capitals.
std::int32_t IsKey(std::int32_t code) { return Answer(TestedEvent().kind == kKeyDown && CurrentKey() == code); }

std::int32_t IsOneOfKeys(std::initializer_list<std::int32_t> codes) {
  if (TestedEvent().kind != kKeyDown) return 0;
  const std::int32_t key = CurrentKey();
  for (const std::int32_t code : codes) {
    // Codes after a 0 are ignored, even if one equals the key.
    if (code == 0) break;
    if (code == key) return -1;
  }
  return 0;
}

std::int32_t MouseY(std::int32_t which) {
  // Any value other than 'G' and 0 selects the local position, whatever the marker says.
  const bool global = which == kGlobalMarker || (which == 0 && TestedEvent().mouse.marker == kGlobalMarker);
  return global ? TestedEvent().mouse.globalY : TestedEvent().mouse.localY;
}

std::int32_t MouseX(std::int32_t which) {
  const bool global = which == kGlobalMarker || (which == 0 && TestedEvent().mouse.marker == kGlobalMarker);
  return global ? TestedEvent().mouse.globalX : TestedEvent().mouse.localX;
}

std::int32_t PassesMouseTest(MouseTest test) {
  const InputEvent& e = TestedEvent();
  if (e.kind != kMouse) return 0;
  switch (test) {
    case MouseTest::LeftClick: return Answer(e.subKind == kLeftClick);
    case MouseTest::RightClick: return Answer(e.subKind == kRightClick);
    case MouseTest::Click: return Answer(e.subKind == kLeftClick || e.subKind == kRightClick);
    // The button tests look at the held bits and not at the sub-kind, so a MOVE with the left bit
    // set passes LeftButton but not LeftClick.
    case MouseTest::LeftButton: return Answer((e.mouse.buttons & kLeftButton) != 0);
    case MouseTest::RightButton: return Answer((e.mouse.buttons & kRightButton) != 0);
    case MouseTest::AnyButton: return Answer(e.mouse.buttons != 0);
    case MouseTest::Hold: return Answer(e.subKind == kHold);
    case MouseTest::Move: return Answer(e.subKind == kMove);
  }
  return 0;
}

std::int32_t PassesMouseTestIn(MouseTest test, std::int32_t top, std::int32_t left, std::int32_t height,
                               std::int32_t width) {
  if (PassesMouseTest(test) == 0) return 0;
  const std::int64_t y = MouseY(0);
  const std::int64_t x = MouseX(0);
  // The bottom and right edges are outside: top 10 with height 5 accepts 10 to 14, and a height of
  // 0 accepts nothing. The 64-bit sums keep a large top or left from overflowing.
  return Answer(top <= y && y < std::int64_t{top} + height && left <= x && x < std::int64_t{left} + width);
}

// A button's value is the sub-kind itself, as BUTN carries no further word.
std::int32_t IsButtonEvent(std::int32_t value) {
  return Answer(IsKind(kButton, static_cast<std::uint32_t>(value)));
}

std::int32_t ButtonEventIndex(std::int32_t first, std::int32_t count) {
  if (TestedEvent().kind != kButton) return -1;
  return IndexOf(TestedEvent().subKind, first, count);
}

std::int32_t IsScrollEvent(std::int32_t code) {
  // The unsigned cast mirrors how the payload is stored, so negative codes still compare equal.
  return Answer(IsKind(kScrollBar, kScroll) && TestedEvent().words[0] == static_cast<std::uint32_t>(code));
}
std::int32_t IsZoomInEvent(std::int32_t code) {
  return Answer(IsKind(kScrollBar, kZoomIn) && TestedEvent().words[0] == static_cast<std::uint32_t>(code));
}
std::int32_t IsZoomOutEvent(std::int32_t code) {
  return Answer(IsKind(kScrollBar, kZoomOut) && TestedEvent().words[0] == static_cast<std::uint32_t>(code));
}

std::int32_t IsFaderEvent(FourCC subKind, std::int32_t code) {
  return Answer(IsKind(kFader, subKind) && TestedEvent().words[0] == static_cast<std::uint32_t>(code));
}

std::int32_t FaderMoveIndex(std::int32_t first, std::int32_t count) { return FaderIndex(kMove, first, count); }
std::int32_t FaderClickIndex(std::int32_t first, std::int32_t count) {
  return FaderIndex(kFaderClick, first, count);
}

std::int32_t IsChooseEvent(FourCC subKind, std::int32_t code) {
  return Answer(IsKind(kChooser, subKind) && TestedEvent().words[0] == static_cast<std::uint32_t>(code));
}

// The sub-kind is not looked at; any MENU message with this value matches.
std::int32_t IsMenuEvent(std::int32_t value) {
  return Answer(TestedEvent().kind == kMenu && TestedEvent().words[0] == static_cast<std::uint32_t>(value));
}

// A wanted 0 demands that the key is up. For example -1, 0, '*', '*' means Shift held, Control up
// and the other two ignored. The event's kind plays no part.
std::int32_t ModifiersMatch(std::int32_t shift, std::int32_t control, std::int32_t alt, std::int32_t cmd) {
  const InputEvent& e = TestedEvent();
  return Answer(ModifierMatches(e.shift, shift) && ModifierMatches(e.control, control) &&
                ModifierMatches(e.alt, alt) && ModifierMatches(e.cmd, cmd));
}

}  // namespace velto
