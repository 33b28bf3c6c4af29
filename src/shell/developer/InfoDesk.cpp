/*
 * Runs a full-screen page of key commands that opens only after CheckAllObjects has passed.
 * OpenInfoDesk hides the main windows, opens a frame that DrawDesk paints from InfoDeskLines, and
 * then loops on the global CurrentEvent. Keys and mouse events go to HandleInfoDeskEvent, whose
 * false answer ends the loop, while a system event is put back for the caller's loop and ends it
 * too. The memory text is built in two steps, figures first and lines second, so MemoryInfoText
 * depends only on its arguments and VersionText.
 */
#include "shell/developer/InfoDesk.h"

#include <cstdio>

#include "controls/menus/MenuRows.h"
#include "controls/text/TextEditor.h"
#include "files/audio/KrzFiles.h"
#include "files/projects/ProjectFiles.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/events/EventQueue.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/FontDrawing.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Log.h"
#include "kernel/settings/Settings.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/memory/RawMemory.h"
#include "shell/developer/FullScreenTool.h"
#include "shell/developer/PerformanceTest.h"
#include "shell/RunProgram.h"
#include "shell/developer/SystemFunx.h"

namespace velto {
namespace {

constexpr ColourWord kDeskText = MakeColour(192, 192, 192);

std::string Line(const char* label, std::uint64_t value) {
  char text[128];
  // snprintf cuts a line that would outgrow the 128 bytes, so a long label loses its end but
  // cannot overrun the buffer.
  std::snprintf(text, sizeof text, "%s : %llu", label, static_cast<unsigned long long>(value));
  return text;
}

// Integer division drops the remainder: 1535 bytes show as 1 Kb, and anything below 1024 as 0 Kb.
std::string KilobyteLine(const char* label, std::uint64_t bytes) { return Line(label, bytes / 1024) + " Kb"; }

void DrawDesk(FullScreenFrame&) {
  // One line height serves as the top margin, the left margin and the row spacing.
  const std::int32_t line = FontHeight(kLargeFont);
  SetColours(kDeskText, kBlack);
  std::int32_t y = line;
  for (const std::string& text : InfoDeskLines()) {
    DrawLargeText(y, line, "%s", text.c_str());
    y += line;
  }
}

// IsClick judges the current event, so the kind is tested first; mouse events that are not clicks
// keep the desk open.
bool IsLeavingClick() { return CurrentEvent.kind == kMouse && IsClick() != 0; }

}  // namespace

MemoryFigures CurrentMemoryFigures() {
  MemoryFigures figures;
  figures.application = TheRawMemory().Size();
  figures.grafix = TheFrameMemory().Statistics().total;
  const HeapStatistics objects = TheObjectMemory().Statistics();
  figures.objectTotal = objects.total;
  // Alignment waste counts as used and the room above the top as free, so the two sums together
  // cover all four parts of the heap statistics.
  figures.objectUsed = objects.live + objects.alignmentWaste;
  figures.objectFree = objects.free + objects.topFree;
  return figures;
}

std::vector<std::string> MemoryInfoText(const MemoryFigures& memory, const ObjectCensus& census) {
  return {VersionText(),
          KilobyteLine("Total Application Memory", memory.application),
          "",
          KilobyteLine("Total Grafix Memory", memory.grafix),
          KilobyteLine("Total Object Memory", memory.objectTotal),
          KilobyteLine("Used Object Memory", memory.objectUsed),
          KilobyteLine("Free Object Memory", memory.objectFree),
          "",
          Line("# Projects", static_cast<std::uint64_t>(census.projects)),
          Line("# Compositions", static_cast<std::uint64_t>(census.compositions)),
          Line("# Parts", static_cast<std::uint64_t>(census.parts)),
          Line("# Sequences", static_cast<std::uint64_t>(census.sequences)),
          Line("# Events", static_cast<std::uint64_t>(census.events)),
          Line("# Sysex", static_cast<std::uint64_t>(census.sysex)),
          Line("# Programs", static_cast<std::uint64_t>(census.programs)),
          Line("# Patches", static_cast<std::uint64_t>(census.patches)),
          Line("# Waves", static_cast<std::uint64_t>(census.waves)),
          Line("# Plugins", static_cast<std::uint64_t>(census.plugIns))};
}

std::vector<std::string> InfoDeskLines() {
  return {"Info Desk", VersionText(), "", "M = Memory Info", "L = Log Options", "F1 = System List", "",
          "Any other key or a click = Return"};
}

void ShowSystemList() {
  const MenuRow rows[] = {
      {"Performance Test", [] { RunPerformanceTest(); }},
      {"Show project file version", [] { ShowFileFormat(); }},
      {"Edit General Settings", [] { ProgramSettings().Choose(); }},
      {"Edit InterFace Settings", [] { InterfaceSettings().Choose(); }},
      {"Convert KRZ File(s)", [] { ConvertKrzFiles(); }},
      {"Delete files from Text File", [] { DeleteListedFiles(nullptr); }},
  };
  PopUpRowsAtMouse(nullptr, rows);
}

bool HandleInfoDeskEvent() {
  // OpenInfoDesk passes on keys and mouse events only, so whatever is not a key here is a mouse
  // event.
  if (CurrentEvent.kind != kKeyDown) return !IsLeavingClick();
  switch (CurrentKey()) {
    case kKeyF1: ShowSystemList(); return true;
    case 'L': LogOptions(); return true;
    case 'M': {
      std::string text;
      // The figures are read anew at each press of M; every line gets its own newline, the last
      // one included.
      for (const std::string& line : MemoryInfoText(CurrentMemoryFigures(), LastObjectCensus())) text += line + "\n";
      ShowTextInWindow("Memory Info", text);
      return true;
    }
    case 'S':
      // Without both modifiers S counts as an unused key and leaves the desk. With them the flag
      // is set and the desk stays; ShowSystemFunx tests that flag before it opens its menu.
      if (CurrentEvent.control == 0 || CurrentEvent.alt == 0) return false;
      SystemFunxEnabled = true;
      return true;
    default: return false;
  }
}

void OpenInfoDesk() {
  if (!CheckAllObjects(false)) return;
  // Declared before the frame, so it is destroyed after it: the main windows stay hidden until the
  // desk has closed.
  const MainWindowsHidden hidden;
  FullScreenFrame desk(DrawDesk);
  desk.OpenOverScreen();
  for (;;) {
    WaitForEvent(true, true, false, true, true);
    if (CurrentEvent.kind == kSystem) {
      UngetEvent();  // the main loop answers a quit
      break;
    }
    // Other kinds of event must not reach the handler, as its false answer would close the desk.
    if (CurrentEvent.kind != kKeyDown && CurrentEvent.kind != kMouse) continue;
    if (!HandleInfoDeskEvent()) break;
  }
  desk.Close();
}

}  // namespace velto
