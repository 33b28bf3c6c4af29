#pragma once
// The input-event record: every input the GUI reacts to, and every message
// one GUI object sends another, is one InputEvent. Handlers never receive it
// as an argument; they read CurrentEvent through the tests of InputTests.h.
#include <array>
#include <cstdint>
#include <type_traits>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Iactor;

// ---- message kinds
inline constexpr FourCC kKeyDown = MakeCode("KEYB");
inline constexpr FourCC kKeyUp = MakeCode("KYUP");
inline constexpr FourCC kMouse = MakeCode("MOUS");
inline constexpr FourCC kMidi = MakeCode("MIDI");
inline constexpr FourCC kSystem = MakeCode("OSYS");
inline constexpr FourCC kDraw = MakeCode("DRAW");
inline constexpr FourCC kInit = MakeCode("INIT");
inline constexpr FourCC kExit = MakeCode("EXIT");
inline constexpr FourCC kFocus = MakeCode("FOCS");
inline constexpr FourCC kEnable = MakeCode("ENAB");
inline constexpr FourCC kPoll = MakeCode("POLL");
inline constexpr FourCC kEditLayout = MakeCode("EDLO");
inline constexpr FourCC kButton = MakeCode("BUTN");
inline constexpr FourCC kFader = MakeCode("FADR");
inline constexpr FourCC kScrollBar = MakeCode("SBAR");
inline constexpr FourCC kChooser = MakeCode("CHOS");
inline constexpr FourCC kMenu = MakeCode("MENU");
inline constexpr FourCC kPicture = MakeCode("PICT");
inline constexpr FourCC kLevelMeter = MakeCode("VUMR");
inline constexpr FourCC kValueField = MakeCode("VUPD");
inline constexpr FourCC kFrameNotice = MakeCode("FRAM");
inline constexpr FourCC kProgramBroadcast = MakeCode("VLT!");

// ---- sub-kinds
inline constexpr FourCC kLeftClick = MakeCode("LCLK");
inline constexpr FourCC kRightClick = MakeCode("RCLK");
inline constexpr FourCC kLeftDoubleClick = MakeCode("LDCL");
inline constexpr FourCC kRightDoubleClick = MakeCode("RDCL");
inline constexpr FourCC kLeftUp = MakeCode("L_UP");
inline constexpr FourCC kRightUp = MakeCode("R_UP");
inline constexpr FourCC kMove = MakeCode("MOVE");
inline constexpr FourCC kWheel = MakeCode("WHEL");
inline constexpr FourCC kHold = MakeCode("HOLD");
inline constexpr FourCC kEnter = MakeCode("ENTR");
inline constexpr FourCC kLeave = MakeCode("LEAV");
inline constexpr FourCC kQuit = MakeCode("QUIT");
inline constexpr FourCC kDrawBackground = MakeCode("BACK");
inline constexpr FourCC kRedrawRequest = MakeCode("RDRW");
inline constexpr FourCC kFaderClick = MakeCode("MCLK");
inline constexpr FourCC kScroll = MakeCode("SCRL");
inline constexpr FourCC kZoomIn = MakeCode("ZOM+");
inline constexpr FourCC kZoomOut = MakeCode("ZOM-");
inline constexpr FourCC kChosenHot = MakeCode("HOT!");
inline constexpr FourCC kResized = MakeCode("RSIZ");
inline constexpr FourCC kReorganised = MakeCode("RORG");
inline constexpr FourCC kObjectsChanged = MakeCode("IACT");

// Markers of a mouse event's position.
inline constexpr std::int16_t kGlobalMarker = 'G';
inline constexpr std::int16_t kLocalMarker = 'L';

// Mouse button bits.
inline constexpr std::uint16_t kLeftButton = 1;
inline constexpr std::uint16_t kRightButton = 2;

// ---- key codes: printable keys are their character; named keys have 0x100.
inline constexpr std::int32_t kKeyEscape = 256;
inline constexpr std::int32_t kKeyReturn = 257;
inline constexpr std::int32_t kKeyEnter = 258;
inline constexpr std::int32_t kKeyTab = 259;
inline constexpr std::int32_t kKeyArrowUp = 260;
inline constexpr std::int32_t kKeyArrowDown = 261;
inline constexpr std::int32_t kKeyArrowLeft = 262;
inline constexpr std::int32_t kKeyArrowRight = 263;
inline constexpr std::int32_t kKeyHome = 264;
inline constexpr std::int32_t kKeyInsert = 265;
inline constexpr std::int32_t kKeyDelete = 266;
inline constexpr std::int32_t kKeyUndo = 267;
inline constexpr std::int32_t kKeyBackspace = 268;
inline constexpr std::int32_t kKeyHelp = 269;
inline constexpr std::int32_t kKeyEnd = 270;
inline constexpr std::int32_t kKeyPageUp = 271;
inline constexpr std::int32_t kKeyPageDown = 272;
inline constexpr std::int32_t kKeyF1 = 300;  // F1 to F20 are 300 to 319
inline constexpr std::int32_t kKeyF20 = 319;

// The name shortcut texts use for a named key ("Escape", "F7" ...), or null
// for a printable key or an unknown code. F keys are written into `buffer`.
const char* KeyCodeName(std::int32_t code, char (&buffer)[8]);

// The event types of MIDI input (the sub-kind of a MIDI event).
inline constexpr std::int32_t kMidiNote = 0;
inline constexpr std::int32_t kMidiPolyPressure = 1;
inline constexpr std::int32_t kMidiController = 2;
inline constexpr std::int32_t kMidiProgramChange = 3;
inline constexpr std::int32_t kMidiAfterTouch = 4;
inline constexpr std::int32_t kMidiPitchBend = 5;
inline constexpr std::int32_t kMidiLastType = kMidiPitchBend;

// Mouse part: positions in pixels of the main window's client area (global)
// or relative to the Iactor the event was last made local to.
struct MouseEventPart {
  std::int16_t marker = 0;  // kGlobalMarker or kLocalMarker
  std::int16_t globalY = 0;
  std::int16_t globalX = 0;
  std::int16_t localY = 0;
  std::int16_t localX = 0;
  std::uint16_t buttons = 0;
  std::int16_t wheel = 0;
};

// MIDI part. The parsed values are always in range (status high nibble or a
// system byte, channel 0-15, data 0-127) whatever bytes came in; the raw
// bytes keep what arrived.
struct MidiEventPart {
  std::uint32_t destination = 0;  // PlayerId chosen by the input routing
  std::uint16_t status = 0;
  std::uint16_t channel = 0;
  std::uint16_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 4> raw{};  // status with channel, data 1, 2, 3
};

// One event. The kind-specific parts are kept apart (not overlaid), so that
// reading the wrong part of an event is merely a zero, never undefined.
struct InputEvent {
  const Iactor* sender = nullptr;  // a widget message's sender; null for input
  std::uint32_t time = 0;          // TickCount when built
  FourCC kind = 0;                 // 0 marks a deleted queue entry
  std::uint32_t subKind = 0;
  MouseEventPart mouse;
  MidiEventPart midi;
  std::array<std::uint32_t, 3> words{};  // widget payload after the sub-kind
  std::int8_t shift = 0;                 // modifiers: -1 held, 0 not
  std::int8_t control = 0;
  std::int8_t alt = 0;
  std::int8_t cmd = 0;
};
static_assert(std::is_trivially_copyable_v<InputEvent>);

// The one event every handler and test reads.
extern InputEvent CurrentEvent;

// Present modifier keys as event bytes.
struct ModifierBytes {
  std::int8_t shift = 0, control = 0, alt = 0, cmd = 0;
};

// Clears the record, stamps the time, stores the kind, fills the
// kind-specific part from the words and copies the present modifiers.
// Words by kind: KEYB, KYUP, DRAW, BUTN one (the sub-kind); MOUS sub-kind,
// y, x, wheel; MIDI type, destination, status, data 1, 2, 3; SBAR and CHOS
// four; FADR three; PICT the first, third and fourth (the second word stays
// 0); every other kind two. Missing words count as 0, extra words are ignored.
void BuildEvent(InputEvent& event, FourCC kind, const std::int32_t* words, std::int32_t count);

template <class... Words>
void MakeEvent(InputEvent& event, FourCC kind, Words... words) {
  if constexpr (sizeof...(Words) == 0) {
    BuildEvent(event, kind, nullptr, 0);
  } else {
    const std::int32_t list[] = {static_cast<std::int32_t>(static_cast<std::uint32_t>(words))...};
    BuildEvent(event, kind, list, static_cast<std::int32_t>(sizeof...(Words)));
  }
}

// ---- the event stack of SendEvent: 32 saved events.
inline constexpr std::int32_t kEventStackDepth = 32;
// Saves `event`; false (and the system error KRNL 7251) when the stack is full.
bool PushEvent(const InputEvent& event);
// Restores the top into `event`; false (KRNL 7251) when the stack is empty.
bool PopEvent(InputEvent& event);
std::int32_t EventStackDepth();
void ResetEventStack();

// Copies the present modifier keys into CurrentEvent.
void ReadModifiers();
// Makes CurrentEvent a KEYB event of `code` (also the answer of Question_yn).
void InjectKey(std::int32_t code);

}  // namespace velto
