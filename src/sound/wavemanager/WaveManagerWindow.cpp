// The Wave Manager window: opening, the events of the list and its cells,
// and closing.
#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "controls/dialogs/NamingDialogs.h"
#include "controls/text/Help.h"
#include "controls/tracking/IactorTracking.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/events/InputTests.h"
#include "gui/objects/IactorLayout.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/Wave.h"
#include "shell/UserFunctions.h"
#include "sound/patch/PatchEditor.h"
#include "sound/wavemanager/WaveManager.h"
#include "gui/screen/ModalRun.h"
#include "sound/wavemanager/WaveRows.h"

namespace velto {
namespace {

constexpr FourCC kOptionsCode = MakeCode("XTRA");
constexpr std::int32_t kScrollCode = 0;
constexpr std::int32_t kMarkClickWidth = 16;
constexpr std::int32_t kLowestRate = 96;
constexpr std::int32_t kHighestRate = 96000;

// Returned by reference so that OpenWaveManager can set and clear the pointer through it.
WaveManagerWindow*& RunningWindow() { return TheWaveManagerState().running; }

void Redraw(WaveManagerWindow& window) { InvalidateFrame(window); }

// The waves of the rows a rubber band from the click covers change their
// selection; rows above the list count as the first.
void ToggleBandRows(WaveManagerWindow& window) {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(window, y1, x1, y2, x2);
  const std::int32_t top = window.clientOffsetY;
  // Either end of the band may be the upper one, so the two rows are put in order first: a drag
  // from row 5 up to row 2 flips rows 2 to 5.
  std::int32_t first = std::max(WaveManagerRowAt(window, y1 - top), 0);
  std::int32_t last = std::max(WaveManagerRowAt(window, y2 - top), 0);
  if (first > last) std::swap(first, last);
  for (std::int32_t index = first; index <= last; ++index) {
    // An index past the last wave gives null and is passed over, so the band may reach below the
    // list.
    if (Wave* wave = ListedWave(index)) wave->flags = static_cast<std::uint16_t>(wave->flags ^ kSelected);
  }
  Redraw(window);
}

// The client rectangle of a cell in the row under the mouse, in screen
// coordinates, for the small dialogs that open on it.
Rect CellOnScreen(const WaveManagerWindow& window, std::int32_t column) {
  const WaveManagerLayout& layout = window.layout;
  // Counts rows from the top of the visible list, leaving out the scroll position, because the
  // result is a place on the screen. With listTop 40, rowHeight 16 and the mouse at 75, the row is
  // 2 and the cell starts 72 below the client origin. Callers ask before they run their dialog,
  // while the mouse still marks the clicked row.
  const std::int32_t row = (MouseY() - layout.listTop) / layout.rowHeight;
  return MakeRect(ClientOriginY(window) + layout.listTop + row * layout.rowHeight,
                  ClientOriginX(window) + layout.left[static_cast<std::size_t>(column)], layout.rowHeight,
                  layout.width[static_cast<std::size_t>(column)]);
}

// The wave played through a patch of its own while the button is held;
// the patch goes again once its voice is stopped.
void PlayWave(Wave& wave) {
  // A wave without frames has nothing to play, and one without an owner has no project to take the
  // temporary patch.
  if (WaveFrameCount(&wave) < 1 || wave.owner == nullptr) return;
  Patch* patch = NewPatch(wave.owner, false);
  if (patch == nullptr) return;
  patch->wave = &wave;
  LinkPatch(wave.owner, patch);
  // This call has to last as long as the sound does, since the next line deletes the patch.
  PreviewPatch(patch);
  DeletePatch(patch, 0);
}

// The path typed with slashes between its folders, in the program's notation.
void ProgramPathFromShown(const char* shown, char* path) {
  StrCopy(shown, path, kMaxTextLength);
  for (char* c = path; *c != 0; ++c) {
    if (*c == '/') *c = '\\';
  }
}

// "Internal", or nothing, keeps the wave in the project file: a file of
// that name is not what the user meant.
void EditSource(WaveManagerWindow& window, Wave& wave) {
  // The field works on a copy, so leaving the dialog without OK keeps the wave's path.
  char source[kTextBufferSize] = {};
  StrCopy(ShownSource(wave).c_str(), source, kMaxTextLength);
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Source", source, kMaxTextLength);
  const Rect cell = CellOnScreen(window, kWaveSourceColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  if (source[0] == 0 || StrEqual(source, "Internal", 0)) {
    wave.sourcePath[0] = 0;
  } else {
    ProgramPathFromShown(source, wave.sourcePath);
  }
  wave.flags |= kWaveChanged;
  // The result is not used: a duplicate name is reported, but the new path stays.
  CheckDuplicateWaveFileNames();
  Redraw(window);
}

// Edits a copy of the rate, limited to 96 to 96000, and takes it over after OK.
void EditRate(WaveManagerWindow& window, Wave& wave) {
  std::int32_t rate = wave.sampleRate;
  FramedUpdate dialog;
  InitLongField(*AddUpdater(dialog), "SampleRate", &rate, kLowestRate, kHighestRate);
  const Rect cell = CellOnScreen(window, kWaveRateColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  wave.sampleRate = rate;  // only the rate: the samples stay as they are
  Redraw(window);
}

bool AnyModifierHeld() { return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0; }

// Tells whether the click was used up, not whether it did something: inside the list area the
// answer is true even on an empty row or a column without an action, so WaveManagerEvent looks no
// further.
bool HandleCellClick(WaveManagerWindow& window) {
  const WaveManagerLayout& layout = window.layout;
  if (IsLeftClickIn(layout.listTop, 0, layout.visibleRows * layout.rowHeight, layout.scrollBarLeft) == 0) return false;
  const std::int32_t column = ColumnAt(layout, MouseX());
  // A band starts in the first 16 pixels; further right in the mark column a click reaches the
  // switch and does nothing.
  if (column == kWaveMarkColumn && MouseX() < kMarkClickWidth) {
    ToggleBandRows(window);
    return true;
  }
  Wave* wave = ListedWave(WaveManagerRowAt(window, MouseY()));
  if (wave == nullptr) return true;
  switch (column) {
    case kWaveNameColumn: {
      const Rect cell = CellOnScreen(window, kWaveNameColumn);
      WaveNameDialog(wave, cell.top, cell.left);
      Redraw(window);
      break;
    }
    case kWavePlayColumn: PlayWave(*wave); break;
    case kWaveSourceColumn:
      // A plain click on the source just waits for the button to come up; with Shift, Control or
      // Alt held it opens the editor first.
      if (AnyModifierHeld()) EditSource(window, *wave);
      WaitMouseReleased();
      break;
    case kWaveRateColumn: EditRate(window, *wave); break;
    default: break;
  }
  return true;
}

void SetUp(WaveManagerWindow& window) {
  SetupFrame(window, "Wave Manager", nullptr, -1, -1, WaveManagerEvent);
  const LayoutMargins margins = LayoutMarginsOf(window.workLayout);
  window.layout = MeasureWaveManager(ScreenMetrics.clientHeight, ScreenMetrics.clientWidth, margins.left + margins.right);
  // WaveManagerEvent tests for these same two codes, so both places must go on using the shared
  // constants.
  SetUpRowList(window, ListedWaveCount(), kScrollCode, kOptionsCode);
}

}  // namespace

// Made on the first call and kept for the program run, so the row table outlives each window.
WaveManagerState& TheWaveManagerState() {
  static WaveManagerState state;
  return state;
}

std::int32_t WaveManagerRowAt(const WaveManagerWindow& window, std::int32_t y) { return RowListRowAt(window, y); }

// Asking for the count also brings the row table up to date, so the list fits the waves there are
// after a deletion or an addition.
void RefreshWaveManagerList(WaveManagerWindow& window) { RefreshRowList(window, ListedWaveCount()); }

// The first test that matches ends the event. The cast holds because SetUp installs this handler
// on a WaveManagerWindow.
std::int32_t WaveManagerEvent(Frame& frame) {
  auto& window = static_cast<WaveManagerWindow&>(frame);
  if (CurrentEvent.kind == kDraw) {
    DrawWaveManager(window);
    return kHandled;
  }
  if (ScrollRowListByEvent(window, kScrollCode)) return kHandled;
  if (HandleCellClick(window)) return kHandled;
  if (IsButtonEvent(static_cast<std::int32_t>(kOptionsCode)) != 0) {
    RunWaveManagerOptions(window);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("ToolsMenu:WaveManager");
    return kHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 ||
      IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    CloseIactor(window);
    return kHandled;
  }
  return kNotHandled;
}

// Returns once the modal run is over. The running pointer blocks a second opening meanwhile.
void OpenWaveManager() {
  if (RunningWindow() != nullptr || CurrentProject() == nullptr) return;
  MarkWaves(WaveMarks::kNone);
  const auto window = std::make_unique<WaveManagerWindow>();
  SetUp(*window);
  RunningWindow() = window.get();
  OpenIactor(*window, nullptr, -1, -1);
  CentreFrame(*window);
  RunModal(*window);
  // The window's own OK and keys have closed it already; this covers a modal run that ended
  // another way.
  if (window->IsOpen()) CloseIactor(*window);
  // Cleared before the unique_ptr frees the window on return, or RunningWaveManager would hand out
  // a dead pointer.
  RunningWindow() = nullptr;
}

WaveManagerWindow* RunningWaveManager() { return RunningWindow(); }

void InstallWaveManagerAction() {
  SetUserFuncAction(kWaveManagerCode, [](FourCC) { OpenWaveManager(); });
}

}  // namespace velto
