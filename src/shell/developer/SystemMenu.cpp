// The System Menu diagnostics.
#include "shell/developer/SystemMenu.h"

#include <initializer_list>

#include "controls/menus/MenuRows.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/TextEditor.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputTests.h"
#include "kernel/text/Format.h"
#include "kernel/system/ScreenMetrics.h"
#include "realtime/door/MidiWatch.h"

namespace velto {
namespace {

constexpr std::int32_t kFirstPageRow = 2;  // the lines start on the third text row

// The argument list is only viewed, not stored, so the temporaries in the caller's braces need to
// live no longer than this call.
std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  char text[kFormatCapacity];
  FormatV(format, text, FormatArgs(args.begin(), args.size()));
  return text;
}

std::string SizeLine(const char* label, std::uint64_t bytes) {
  const auto value = static_cast<std::int32_t>(bytes);
  // The shift is done on the 64-bit count before narrowing: 3145728 bytes give 3072 for the K
  // figure.
  const auto kilobytes = static_cast<std::int32_t>(bytes >> 10);
  return Formatted(label, {value, kilobytes});
}

std::int32_t LineHeight() { return FontHeight(kLargeFont); }

// The screen's standard background, as the frames' grey.
void ClearPage() { FillRect(0, 0, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, kLightGrey); }

template <std::size_t N>
void DrawPage(const char* header, const std::array<std::string, N>& lines, std::int32_t firstRow) {
  BeginScreenDraw();
  ClearPage();
  if (header != nullptr) DrawSmallText(0, 0, "%s", header);
  for (std::size_t i = 0; i < N; ++i) {
    const std::int32_t y = (firstRow + static_cast<std::int32_t>(i)) * LineHeight();
    DrawLargeText(y, 0, "%s", lines[i].c_str());
  }
  EndScreenDraw();
}

// A page watched live: redrawn until a key comes; F1 and F2 act and the
// page goes on, any other key goes back to the menu; a request to quit
// ends it.
template <class Lines>
void WatchPage(const char* header, Lines lines, void (*f1)(), void (*f2)()) {
  while (!QuitWaiting()) {
    // lines() is called again on each pass, so the page follows the counters while it is open.
    DrawPage(header, lines(), kFirstPageRow);
    // This call only polls: without a key the loop redraws at once.
    if (!WaitForKey(false)) continue;
    // A null handler makes its key an ordinary one, which leaves the page.
    if (IsKey(kKeyF1) != 0 && f1 != nullptr) {
      f1();
    } else if (IsKey(kKeyF1 + 1) != 0 && f2 != nullptr) {
      // F2 is reached as the code after F1, so the two key codes must stay consecutive.
      f2();
    } else {
      return;
    }
  }
}

void ShowMemoryInfo() {
  // The statistics are read once and stay as they are until the key comes; without a header the
  // lines can start at row 0.
  DrawPage(nullptr, MemoryInfoLines(TheObjectMemory().Statistics()), 0);
  WaitForKey(true);
}

void ClearDiagnosticValues() { DiagnosticValues().fill(0); }

}  // namespace

// One static array serves the Dummies page, its edit dialog and the wavetable oscillator, whose
// mode 5 takes its smoothing factor from index 6. Clearing the page therefore sets that factor to
// 0 and mode 5 holds its last value.
std::array<std::int32_t, 8>& DiagnosticValues() {
  static std::array<std::int32_t, 8> values{};
  return values;
}

// The alignment waste has a line of its own here and is not added to the used size, unlike in the
// figures of the Info Desk.
std::array<std::string, 5> MemoryInfoLines(const HeapStatistics& statistics) {
  return {SizeLine("Total Mem Size=%l (%lK)", statistics.total),
          SizeLine("Used  Mem Size=%l (%lK)", statistics.live),
          SizeLine("Frag  Mem Size=%l (%lK)", statistics.free),
          SizeLine("Algn  Mem Size=%l (%lK)", statistics.alignmentWaste),
          SizeLine("Free  Mem Size=%l (%lK)", statistics.topFree)};
}

std::array<std::string, 12> MidiInfoLines() {
  // All twelve lines come from this one reading, so the difference in the last line agrees with
  // the two counts above it. 12 requests and 10 done show 2 still open.
  const MidiTraffic midi = ReadMidiTraffic();
  const auto count = [](std::uint32_t counter) { return static_cast<std::int32_t>(counter); };
  const std::int32_t requests = count(midi.sysexRequests), done = count(midi.sysexDone);
  return {Formatted("Mid_data_cnt=%6i", {count(midi.inData)}),
          Formatted("Mid_error_cnt=%6i", {count(midi.inError)}),
          Formatted("Mid_lgdt_cnt=%6i", {count(midi.inLongDone)}),
          Formatted("Mid_lger_cnt=%6i", {count(midi.inLongError)}),
          Formatted("Xid_data_cnt=%6i", {count(midi.sysexMessages)}),
          Formatted("Xid_ignrd_cnt=%6i", {count(midi.sysexIgnored)}),
          Formatted("Xid_error_cnt=%6i", {count(midi.sysexErrors)}),
          Formatted("Mod_data_cnt=%6i", {count(midi.outData)}),
          Formatted("Mod_error_cnt=%6i", {count(midi.outError)}),
          Formatted("Xod_rqst_cnt=%6i", {requests}),
          Formatted("Xod_done_cnt=%6i", {done}),
          Formatted("Xod_rqst-Xod_done=%6i", {requests - done})};
}

std::array<std::string, 8> DiagnosticValueLines() {
  std::array<std::string, 8> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The labels count from 1 and the array from 0, so Dm1 is index 0 and Dm8 is index 7.
    lines[i] = Formatted("Dm%i=%11l", {static_cast<std::int32_t>(i + 1), DiagnosticValues()[i]});
  }
  return lines;
}

void ClearMidiInfoCounters() { ClearMidiTraffic(); }

std::array<std::string, 128> SysexBufferLines() {
  std::array<std::string, 128> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each buffer is read by its own call, so the lines are not one common snapshot if data
    // arrives in between.
    const SysexBufferReading state = ReadSysexInputBuffer(static_cast<std::int32_t>(i));
    lines[i] = Formatted("Flags=%l,br=%l", {static_cast<std::int32_t>(state.flags),
                                            static_cast<std::int32_t>(state.bytesReceived)});
  }
  return lines;
}

void ShowSysexBuffers() {
  std::string notepad;
  for (const std::string& line : SysexBufferLines()) notepad += line + '\n';
  // Takes off the newline after the last line; pop_back needs a text that is not empty, which the
  // 128 lines guarantee.
  notepad.pop_back();
  ShowTextInWindow("Notepad", notepad);
}

void EditDiagnosticValues() {
  // There must be a label for each diagnostic value, as the loop below runs by the size of the
  // value array and indexes this one.
  static constexpr const char* kLabels[] = {"Dm1", "Dm2", "Dm3", "Dm4", "Dm5", "Dm6", "Dm7", "Dm8"};
  FramedUpdate dialog;
  for (std::size_t i = 0; i < DiagnosticValues().size(); ++i) {
    // The field edits the shared value through its pointer and allows the whole 32-bit range.
    InitLongField(*AddUpdater(dialog), kLabels[i], &DiagnosticValues()[i], INT32_MIN, INT32_MAX);
  }
  RunFramedUpdate(dialog, -1, -1, nullptr);
}

void RunSystemMenu() {
  // Blanks the screen once before the menu first appears; the pages clear it again for themselves.
  BeginScreenDraw();
  ClearPage();
  EndScreenDraw();
  // "Timer Plot" and "Audio Info" do nothing here, but keep the menu up.
  const auto nothing = [] {};
  const MenuRow rows[] = {
      {"Memory Info", [] { ShowMemoryInfo(); }},
      {"Timer Plot", nothing},
      {"Audio Info", nothing},
      {"Midi Info", [] { WatchPage("F1=Init", MidiInfoLines, ClearMidiInfoCounters, ShowSysexBuffers); }},
      {"Dummies",
       [] { WatchPage("F1=Init, F2=Edit", DiagnosticValueLines, ClearDiagnosticValues, EditDiagnosticValues); }},
  };
  // Each page chosen comes back to the menu, until it is left.
  while (PopUpRowsAtMouse("System Menu", rows)) {
  }
}

}  // namespace velto
