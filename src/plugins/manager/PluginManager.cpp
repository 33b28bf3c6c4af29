// The Plugin Manager window: opening, the events of the list and its cells,
// and closing, which always writes the database.
#include "plugins/manager/PluginManager.h"

#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/tracking/IactorTracking.h"
#include "gui/events/InputTests.h"
#include "gui/objects/IactorLayout.h"
#include "kernel/files/PathHost.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"
#include "model/base/UserFuncCodes.h"
#include "platform/files/HostFiles.h"
#include "plugins/vst/PlugInDatabase.h"
#include "shell/UserFunctions.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

// Runs the plug-in database window as a modal dialog. RunPluginManager clears the marks, builds
// the window, publishes it through Running() and stays in RunModal while PluginManagerCallback
// sorts the events into drawing, scrolling, cell clicks, buttons and keys. Cell edits go straight
// into the database entries, so Close only has to write the database and close the window.
constexpr FourCC kOptionsCode = MakeCode("XTRA");
constexpr std::int32_t kManagerScrollCode = 0;
constexpr std::int32_t kMarkClickWidth = 16;

PluginManagerWindow*& Running() {
  // Points to the window without owning it; the owner is the unique_ptr in RunPluginManager. Null
  // means that no manager is running.
  static PluginManagerWindow* window = nullptr;
  return window;
}

void Redraw(PluginManagerWindow& window) { InvalidateFrame(window); }

// The entries of the rows a rubber band from the click covers; rows above
// the list count as row 0.
void ToggleBandRows(PluginManagerWindow& window, std::uint8_t PlugInEntry::*field) {
  std::int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
  TrackSelectRect(window, y1, x1, y2, x2);
  // A band that starts above the list gives row -1, which is raised to the first visible row. The
  // other end is held to the visible rows: with firstRow 10 and 20 visible rows, a band dragged
  // far below ends at row 29.
  const std::int32_t first = std::max(PluginManagerRowAt(window, y1 - window.clientOffsetY), window.firstRow);
  const std::int32_t last = std::clamp(PluginManagerRowAt(window, y2 - window.clientOffsetY), window.firstRow,
                                       window.firstRow + window.layout.visibleRows - 1);
  for (std::int32_t index = first; index <= last; ++index) {
    // Each entry flips by its own value, so a mixed band stays mixed. Rows past the last entry
    // give null and are skipped.
    if (PlugInEntry* entry = GetPlugInEntry(index)) entry->*field = entry->*field != 0 ? 0 : 255;
  }
  Redraw(window);
}

// The client rectangle of a cell in the row under the mouse, in screen
// coordinates, for the small dialogs that open on it.
Rect CellOnScreen(const PluginManagerWindow& window, std::int32_t column) {
  const PluginManagerLayout& layout = window.layout;
  // The integer division drops the position inside the row: with listTop 40, rowHeight 20 and the
  // mouse at 95 this is row 2, whose top lies at 80.
  const std::int32_t row = (MouseY() - layout.listTop) / layout.rowHeight;
  return MakeRect(ClientOriginY(window) + layout.listTop + row * layout.rowHeight,
                  ClientOriginX(window) + layout.left[static_cast<std::size_t>(column)], layout.rowHeight,
                  layout.width[static_cast<std::size_t>(column)]);
}

// The folder of a host path as a program path, when it exists.
bool ExistingFolderOf(const char* hostPath, char* programFolder) {
  const std::string path = hostPath;
  const std::size_t slash = path.rfind('/');
  // A slash at position 0 would leave an empty folder name, so a file directly under the root is
  // refused too.
  if (slash == std::string::npos || slash == 0) return false;
  const std::string folder = path.substr(0, slash);
  const auto found = platform::HostLookUp(folder);
  if (!found.has_value() || !found->folder) return false;
  HostToProgramPath(folder.c_str(), programFolder);
  return true;
}

void ChoosePath(PluginManagerWindow& window, PlugInEntry& entry) {
  FileChooser& chooser = TheFileChooser();
  char folder[kTextBufferSize];
  // The chooser opens where the present library lies; when that folder is gone it keeps the folder
  // it had.
  if (ExistingFolderOf(entry.path, folder)) StrCopy(folder, chooser.folder.data(), kMaxTextLength);
  // Taken before the dialog runs, because the reference may no longer be good afterwards. If the
  // id is not found then, no entry is changed.
  const std::int32_t id = entry.id;
  char chosen[kTextBufferSize] = {};
  if (ChooseFileToLoad(&chooser, "Choose Plugin", chosen) == 0) return;
  // The dialog may have run a while: the entry is looked up again.
  if (PlugInEntry* same = FindPlugInEntryById(id)) ChangePlugInPath(*same, ToOsPath(chosen).c_str());
  Redraw(window);
}

void EditGroup(PluginManagerWindow& window, PlugInEntry& entry) {
  char group[kTextBufferSize] = {};
  // The field edits a copy, so leaving the dialog without OK keeps the entry's group as it was.
  StrCopy(entry.group, group, kPlugInGroupSize - 1);
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), nullptr, group, kPlugInGroupSize - 1);
  const Rect cell = CellOnScreen(window, kGroupColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return;
  StrCopy(group, entry.group, kPlugInGroupSize - 1);
  // Sorting can put the entry in another row, so the whole window is redrawn.
  SortPlugInDatabase();
  Redraw(window);
}

void EditExtras(PluginManagerWindow& window, PlugInEntry& entry) {
  // Bit 0x100 marks an instrument and decides which of the two settings the single switch edits.
  const bool instrument = (entry.flags & 0x100) != 0;
  // The switch works on the entry's own byte, so nothing is copied back after the dialog.
  auto* value = reinterpret_cast<std::int8_t*>(instrument ? &entry.isMultiTimbral : &entry.clearBeforeProcessReplacing);
  FramedUpdate dialog;
  InitByteSwitchField(*AddUpdater(dialog), instrument ? "Is MultiTimbral" : "Clear Before ProcessReplacing", value);
  dialog.style = kStyleFramed;
  const Rect cell = CellOnScreen(window, kXtrasColumn);
  RunFramedUpdate(dialog, cell.top, cell.left, "Extra VST Plug Settings");
  // A switch stores 255 or 0 as the file knows them.
  if (*value != 0) *value = -1;
  Redraw(window);
}

bool HandleCellClick(PluginManagerWindow& window) {
  const PluginManagerLayout& layout = window.layout;
  // The area ends at the scroll bar's left edge. False lets the callback try its buttons and keys;
  // every click inside the area counts as handled, even where it changes nothing.
  if (IsLeftClickIn(layout.listTop, 0, layout.visibleRows * layout.rowHeight, layout.scrollBarLeft) == 0) return false;
  const std::int32_t column = ColumnAt(layout, MouseX());
  // Just the left 16 pixels toggle marks; a click in the rest of the column reaches the switch
  // below and does nothing.
  if (column == kMarkColumn && MouseX() < kMarkClickWidth) {
    ToggleBandRows(window, &PlugInEntry::selected);
    return true;
  }
  if (column == kEnabledColumn) {
    ToggleBandRows(window, &PlugInEntry::enabled);
    return true;
  }
  PlugInEntry* entry = GetPlugInEntry(PluginManagerRowAt(window, MouseY()));
  // The visible rows can reach past the last entry; a click there is used up without effect.
  if (entry == nullptr) return true;
  switch (column) {
    case kPathColumn: ChoosePath(window, *entry); break;
    case kGroupColumn: EditGroup(window, *entry); break;
    case kXtrasColumn: EditExtras(window, *entry); break;
    default: break;
  }
  return true;
}

// Both ways out come through here: the closing keys and OK button in the callback, and
// RunPluginManager when the modal run ends with the window still open.
void Close(PluginManagerWindow& window) {
  WritePlugInDatabase();
  CloseIactor(window);
}

void SetUp(PluginManagerWindow& window) {
  const char* title = UserFuncName(kPluginManagerCode);
  SetupFrame(window, title != nullptr ? title : "Plugin Manager", nullptr, -1, -1, PluginManagerCallback);
  const LayoutMargins margins = LayoutMarginsOf(window.workLayout);
  // Measured before the row list is set up; the side margins are taken off the width left for the
  // path column.
  window.layout = MeasurePluginManager(ScreenMetrics.clientHeight, ScreenMetrics.clientWidth,
                                       margins.left + margins.right);
  SetUpRowList(window, PlugInEntryCount(), kManagerScrollCode, kOptionsCode);
}

}  // namespace

std::int32_t PluginManagerRowAt(const PluginManagerWindow& window, std::int32_t y) { return RowListRowAt(window, y); }

void RefreshPluginManagerList(PluginManagerWindow& window) { RefreshRowList(window, PlugInEntryCount()); }

std::int32_t PluginManagerCallback(Frame& frame) {
  auto& window = static_cast<PluginManagerWindow&>(frame);
  // The tests run in order of precedence, and the first one that claims the event ends the call.
  if (CurrentEvent.kind == kDraw) {
    DrawPluginManager(window);
    return kHandled;
  }
  if (ScrollRowListByEvent(window, kManagerScrollCode)) return kHandled;
  if (HandleCellClick(window)) return kHandled;
  if (IsButtonEvent(static_cast<std::int32_t>(kOptionsCode)) != 0) {
    RunPluginManagerOptions(window);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("SystemMenu:PluginManager");
    return kHandled;
  }
  // Escape does the same as Return and OK, since the edits already stand in the entries and there
  // is no earlier state to go back to.
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0 ||
      IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    Close(window);
    return kHandled;
  }
  return kNotHandled;
}

void RunPluginManager() {
  // A second call while the window is up returns at once, so there is one window and one modal
  // run.
  if (Running() != nullptr) return;
  // Marks last for one run of the window: those left from an earlier run are cleared before the
  // list is shown.
  for (std::int32_t index = 0; PlugInEntry* entry = GetPlugInEntry(index); ++index) entry->selected = 0;
  const auto window = std::make_unique<PluginManagerWindow>();
  SetUp(*window);
  // Set before the window opens, so that OpenPluginManager already finds it while the first events
  // arrive.
  Running() = window.get();
  OpenIactor(*window, nullptr, -1, -1);
  CentreFrame(*window);
  RunModal(*window);
  // A run that ended without the window's own close (the program's stop)
  // still keeps the user's edits.
  if (window->IsOpen()) Close(*window);
  // Cleared before the unique_ptr frees the window on return; otherwise OpenPluginManager would
  // hand out a dangling pointer and the manager could not be opened again.
  Running() = nullptr;
}

PluginManagerWindow* OpenPluginManager() { return Running(); }

void InstallPluginManagerAction() {
  SetUserFuncAction(kPluginManagerCode, [](FourCC) { RunPluginManager(); });
}

}  // namespace velto
