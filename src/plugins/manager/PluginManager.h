#pragma once
// The Plugin Manager: the modal window in which the user sees and edits the
// plug-in database, one row per library with its mark, path, kind, enabled
// switch, group and extra settings, and an Options pop-up that adds,
// removes, rescans, groups, compares and describes entries. Every way of
// closing it writes the database; there is no cancel. GUI thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/dialogs/RowListFrame.h"

namespace velto {

struct PlugInEntry;

enum PluginManagerColumn : std::int32_t {
  kMarkColumn,
  kPathColumn,
  kPlugInTypeColumn,
  kEnabledColumn,
  kGroupColumn,
  kXtrasColumn,
  kPluginManagerColumns
};

using PluginManagerLayout = ColumnListLayout;

// The measures for a screen of that size and a frame whose work layout has
// side margins of that sum, from the loaded fonts.
PluginManagerLayout MeasurePluginManager(std::int32_t screenHeight, std::int32_t screenWidth,
                                         std::int32_t sideMargins);
// The path as the list shows it in a "File path" column of that width: cut
// in the middle, "..." where characters were taken out, to fit in the
// medium font (out holds 256 bytes).
void ShownPlugInPath(const char* path, std::int32_t columnWidth, char* out);

// Row i shows the entry firstRow + i.
class PluginManagerWindow : public RowListFrame {};

// Opens the window over the database and runs it until it closes.
void RunPluginManager();
// The window while RunPluginManager runs, else null.
PluginManagerWindow* OpenPluginManager();
// Gives the Tools menu's "Plugin Manager" (XTPM) its action.
void InstallPluginManagerAction();

// ---- the window's parts (shared by its files)
std::int32_t PluginManagerCallback(Frame& frame);
void DrawPluginManager(PluginManagerWindow& window);
// The scroll bar's range follows the entry count; the view stays inside it.
void RefreshPluginManagerList(PluginManagerWindow& window);
// The index of the entry in the client row at y (first visible row
// included), which may lie beyond the last entry; -1 above the list.
std::int32_t PluginManagerRowAt(const PluginManagerWindow& window, std::int32_t y);

// ---- the Options pop-up and the edits behind it
void RunPluginManagerOptions(PluginManagerWindow& window);
// Each returns the lines for "Plugin Manager Messages" (empty: nothing to say).
// Host paths of libraries to add; with perPlugin each is announced first
// and Escape skips it.
std::string AddPlugInFiles(const std::vector<std::string>& hostPaths, bool perPlugin);
std::string RemoveSelectedPlugIns();
std::string RemoveDisabledPlugIns();
std::string RescanSelectedPlugIns();
std::string CompareSelectedPlugIns();
std::string DescribeSelectedPlugIns();
void EnableSelectedPlugIns(bool enabled);
void GroupSelectedPlugIns(const char* group);
enum class PlugInMarks { kAll, kNone, kInverse };
void MarkPlugIns(PlugInMarks marks);

// The entry takes the library at `hostPath` as its own: probed in the child
// process, so the stored properties describe the new file; the entry keeps
// its id, group and enabled switch. False (entry unchanged, the reason
// shown) for a library already listed under another entry or one that is
// no plug-in.
bool ChangePlugInPath(PlugInEntry& entry, const char* hostPath);

}  // namespace velto
