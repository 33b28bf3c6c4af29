/*
 * Shows incoming MIDI messages as hexadecimal text on a full-screen frame. MidiMonitor polls in a
 * fixed order, first a key, then one short message, then one sysex message, and waits briefly only
 * when none is there. MonitorShows filters the short messages by the shared settings, the line
 * builders turn bytes into text, and MonitorScreen places that text and moves the cursor. The
 * settings and the flag for the info page live in function statics, so they outlast one visit to
 * the monitor and go back to their defaults only through ResetMidiMonitor.
 */
#include "shell/developer/MidiMonitor.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "controls/updaters/FramedUpdate.h"
#include "files/projects/Notepad.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputTests.h"
#include "gui/window/MainWindow.h"
#include "realtime/door/MidiWatch.h"
#include "shell/developer/FullScreenTool.h"
#include "shell/Modules.h"

namespace velto {
namespace {

constexpr ColourWord kShortColour = MakeColour(192, 192, 192);
constexpr ColourWord kSysexColour = MakeColour(255, 128, 128);

// Holds whether the info page has been seen; returning a reference lets MidiMonitor set it and
// ResetMidiMonitor clear it.
bool& InfoShown() {
  static bool shown = false;
  return shown;
}

std::string Hex(std::uint8_t byte) {
  // Two digits and the terminating zero fill the three characters exactly.
  std::array<char, 3> text{};
  std::snprintf(text.data(), text.size(), "%02X", static_cast<unsigned>(byte));
  return text.data();
}

// The screen of the monitor: cells, lines and the wrap at the bottom.
class MonitorScreen {
 public:
  explicit MonitorScreen(FullScreenFrame& frame) : frame_(frame) {
    // The widest of the sixteen digits sets the cell width, so the columns line up even in a
    // proportional font.
    for (const char c : std::string("0123456789ABCDEF")) {
      cell_ = std::max(cell_, CharWidth(kLargeFont, static_cast<std::uint8_t>(c)));
    }
    line_ = FontHeight(kLargeFont);
  }

  // The cursor goes back to the top left together with the clearing, or the next message would
  // start in the middle of an empty screen.
  void ClearAll() {
    Draw([&] { frame_.Clear(0, frame_.Height()); });
    at_ = {};
  }

  void ShowInfo() {
    Draw([&] {
      SetColours(kShortColour, kBlack);
      const std::array<std::pair<std::int32_t, const char*>, 5> lines = {{{0, "MIDI Monitor Info :"},
                                                                          {2, "<C> = Clear screen"},
                                                                          {3, "<S> = Setup"},
                                                                          {4, "Esc = Return"},
                                                                          {6, "Now, press any key to start ..."}}};
      for (const auto& [row, text] : lines) DrawLargeText(row * line_, 0, "%s", text);
    });
  }

  void ShowShort(std::uint32_t word) {
    Draw([&] {
      SetColours(kShortColour, kBlack);
      DrawLargeText(at_.y, at_.x, "<");
      at_.x += TextWidth("<", kLargeFont);
      for (const std::string& cell : ShortMessageCells(word)) {
        DrawLargeText(at_.y, at_.x, "%s", cell.c_str());
        // Each byte advances by two full digit widths whatever its text measures, which keeps the
        // bytes in fixed columns.
        at_.x += 2 * cell_;
      }
      DrawLargeText(at_.y, at_.x, ">");
      at_.x += TextWidth(">", kLargeFont);
    });
    // The wrap is decided after drawing, so the next message finds its room ready: eight digit
    // widths for four bytes and two for the brackets. With digits 10 wide on a frame of 800, a
    // cursor beyond 700 moves to a new line.
    if (at_.x > frame_.Width() - 10 * cell_) NewLine(true);
  }

  void ShowSysex(std::span<const std::uint8_t> message) {
    // A sysex message starts at the left edge, so a row already holding short messages is ended
    // first.
    if (at_.x != 0) NewLine(false);
    for (const std::string& text : SysexMessageLines(message)) {
      Draw([&] {
        SetColours(kSysexColour, kBlack);
        DrawLargeText(at_.y, 0, "%s", text.c_str());
      });
      NewLine(true);
    }
  }

 private:
  // Brackets each drawing with the begin and end calls. NewLine opens a bracket of its own, so
  // callers use it outside theirs.
  template <class Drawing>
  void Draw(Drawing&& drawing) {
    BeginIactorDraw(frame_, false);
    drawing();
    EndIactorDraw(frame_);
  }

  void NewLine(bool clearBand) {
    at_.x = 0;
    at_.y += line_;
    // The last usable row begins one line height above the bottom: with a height of 600 and lines
    // of 20, y = 580 is still used and 600 wraps to the top.
    if (at_.y > frame_.Height() - line_) {
      at_.y = 0;
      // The wait comes before the clearing, so with paging on the full screen can be read until a
      // key is pressed.
      if (TheMidiMonitorSettings().paging != 0) WaitForKey(true);
      Draw([&] { frame_.Clear(0, frame_.Height()); });
    } else if (clearBand) {
      Draw([&] { frame_.Clear(at_.y, line_); });
    }
  }

  FullScreenFrame& frame_;
  std::int32_t cell_ = 1;
  std::int32_t line_ = 1;
  MonitorCursor at_;
};

void EditMonitorSetup() {
  MidiMonitorSettings& settings = TheMidiMonitorSettings();
  FramedUpdate dialog;
  // The fields get pointers into the program-wide settings; MonitorShows and NewLine take any
  // value other than 0 as on.
  InitIntSwitchField(*AddUpdater(dialog), "Paging", &settings.paging);
  InitIntSwitchField(*AddUpdater(dialog), "Show F8's", &settings.showF8);
  InitIntSwitchField(*AddUpdater(dialog), "Show FE's", &settings.showFE);
  RunFramedUpdate(dialog, -1, -1, "Setup");
}

// Copies a sysex message out of its buffer: the length byte, then the bytes.
enum class KeyAnswer { Leave, Stay };

KeyAnswer HandleMonitorKey(MonitorScreen& screen) {
  switch (CurrentKey()) {
    case kKeyReturn:
    case kKeyEscape: return KeyAnswer::Leave;
    case kKeyHome:
    case 'C': screen.ClearAll(); return KeyAnswer::Stay;
    case kKeyF1:
    case 'S': EditMonitorSetup(); return KeyAnswer::Stay;
    default: return KeyAnswer::Stay;
  }
}

}  // namespace

MidiMonitorSettings& TheMidiMonitorSettings() {
  static MidiMonitorSettings settings;
  return settings;
}

void ResetMidiMonitor() {
  TheMidiMonitorSettings() = {};
  InfoShown() = false;
}

bool MonitorShows(std::uint32_t word, const MidiMonitorSettings& settings) {
  // Only the lowest byte decides, and a status other than F8 and FE is shown whatever the settings
  // are.
  const std::uint32_t status = word & 0xFF;
  if (status == 0xF8) return settings.showF8 != 0;
  if (status == 0xFE) return settings.showFE != 0;
  return true;
}

std::vector<std::string> ShortMessageCells(std::uint32_t word) {
  std::vector<std::string> cells;
  // The lowest byte comes first: 0x00643C90 gives "90", "3C", "64", "00". All four bytes appear,
  // used by the message or not.
  for (int byte = 0; byte < 4; ++byte) cells.push_back(Hex(static_cast<std::uint8_t>(word >> (8 * byte))));
  return cells;
}

std::vector<std::string> SysexMessageLines(std::span<const std::uint8_t> message) {
  std::vector<std::string> lines;
  std::string line = "<";
  std::size_t inLine = 0;
  for (const std::uint8_t byte : message) {
    // The test stands before the append, so a line is broken only when another byte follows. 126
    // bytes stay on one line of 254 characters with both brackets, 127 make two lines, and an
    // empty message gives "<>".
    if (inLine == kSysexBytesPerLine) {
      lines.push_back(line);
      line.clear();
      inLine = 0;
    }
    line += Hex(byte);
    ++inLine;
  }
  lines.push_back(line + ">");
  return lines;
}

void MidiMonitor() {
  const MainWindowsHidden hidden;
  FullScreenFrame frame(nullptr);
  frame.OpenOverScreen();
  MonitorScreen screen(frame);
  if (!InfoShown()) {
    screen.ShowInfo();
    WaitForKey(true);
    screen.ClearAll();
    InfoShown() = true;
  }
  MidiInputWatch input;
  std::vector<std::uint8_t> sysex;
  while (!QuitWaiting()) {
    // Keys are looked at before each message, so a steady stream of MIDI data cannot keep the user
    // from leaving.
    if (WaitForKey(false)) {
      if (HandleMonitorKey(screen) == KeyAnswer::Leave) break;
      continue;
    }
    std::uint32_t word = 0;
    if (input.NextShort(word)) {
      // A message the filter hides has still been taken from the input, and the loop goes on to
      // the next without waiting.
      if (MonitorShows(word, TheMidiMonitorSettings())) screen.ShowShort(word);
      continue;
    }
    if (input.NextSysex(sysex)) {
      screen.ShowSysex(sysex);
      continue;
    }
    // Reached only when no key and no message was found; the wait keeps the loop from spinning.
    WaitForWindowInput(1);
  }
  frame.Close();
}

Outcome InitToolModule(FourCC phase) {
  // Every phase except the cold one clears the notepad.
  if (phase != kPhaseCold) ClearNotepad();
  return Outcome::Done;
}

void ExitToolModule() {}

}  // namespace velto
