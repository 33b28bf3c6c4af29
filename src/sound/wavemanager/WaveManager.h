#pragma once
// The Wave Manager: the modal window listing every wave of the current
// project, one row each with its selection mark, name, play button, source
// file ("Internal" for a wave kept in the project file), sample rate,
// channels and size, and an Options pop-up that selects waves, makes them
// internal or external, saves the external ones, deletes waves and the
// patches nothing plays, adds waves and finds equal ones. GUI thread.
#include <array>
#include <cstdint>
#include <string>

#include "controls/dialogs/RowListFrame.h"
#include "kernel/files/FileTypes.h"
#include "sound/wavemanager/WaveRows.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

struct Wave;

enum WaveManagerColumn : std::int32_t {
  kWaveMarkColumn,
  kWaveNameColumn,
  kWavePlayColumn,
  kWaveSourceColumn,
  kWaveRateColumn,
  kWaveDimensionColumn,
  kWaveSizeColumn,
  kWaveManagerColumns
};

using WaveManagerLayout = ColumnListLayout;

// The measures for a screen of that size and a frame whose work layout has
// side margins of that sum, from the loaded fonts (the Source column
// narrows for a screen too small for the whole window).
WaveManagerLayout MeasureWaveManager(std::int32_t screenHeight, std::int32_t screenWidth, std::int32_t sideMargins);

// What a row shows of a wave.
struct WaveRowTexts {
  std::string name, source, rate, dimension, size;
};
WaveRowTexts RowTextsOf(const Wave& wave);
// The source as the user reads it: the path with slashes between its
// folders, or "Internal".
std::string ShownSource(const Wave& wave);

// Row i shows the wave firstRow + i.
class WaveManagerWindow : public RowListFrame {};

// What the Wave Manager keeps while the program runs: the window while it
// runs, the table of its rows.
struct WaveManagerState {
  WaveManagerWindow* running = nullptr;
  WaveTable rows;
};
WaveManagerState& TheWaveManagerState();

// Opens the window over the current project's waves and runs it until it
// closes.
void OpenWaveManager();
// The window while OpenWaveManager runs, else null.
WaveManagerWindow* RunningWaveManager();
// Gives the Tools menu's "Wave Manager" (XTWM) its action.
void InstallWaveManagerAction();

// ---- the window's parts (shared by its files)
std::int32_t WaveManagerEvent(Frame& frame);
void DrawWaveManager(WaveManagerWindow& window);
// After waves came or went: the scroll bar's range follows the count.
void RefreshWaveManagerList(WaveManagerWindow& window);
// The index of the wave in the client row at y, which may lie beyond the
// last wave; -1 above the list.
std::int32_t WaveManagerRowAt(const WaveManagerWindow& window, std::int32_t y);
void RunWaveManagerOptions(WaveManagerWindow& window);

// ---- what the Options do, also without the window
enum class WaveMarks { kAll, kNone, kInverse, kInternals, kExternals };
void MarkWaves(WaveMarks marks);
std::int32_t CountSelectedWaves();
void MakeSelectedsInternal();
// The selected waves get paths in `folder` (internal ones in `internalType`,
// AIFF or WAVE, with its extension) and are written there, unless two
// external waves would then share a file name. A file other than the wave's
// own is replaced only after the user agreed. How many were written.
std::int32_t MakeSelectedsExternal(const char* folder, FileTypeCode internalType);
// Every selected external wave written to its own file; true when an
// internal one was selected (it cannot be saved alone).
bool SaveSelectedExternals();
// -1 after "Attention : Duplicate file names !" when two external waves
// have the same file name (case ignored), else 0.
std::int32_t CheckDuplicateWaveFileNames();

// Deletes every patch that nothing of the project can play and every wave
// no remaining patch plays, says how many and compacts the object memory.
struct DeletedSounds {
  std::int32_t patches = 0;
  std::int32_t waves = 0;
};
DeletedSounds DeleteUnusedPatchesAndWaves();

// -1 when the two waves hold the same sound (same format, the same length
// once silence below -48 dB is trimmed, every frame within the tolerance
// after a level factor taken from the first frames), else 0.
std::int32_t EqualWaves(const Wave& a, const Wave& b);
// The "EQUAL WAVES" report over the selected waves (all when none is
// selected); empty when none are equal. With the progress shown, Escape
// there ends the comparison early.
std::string EqualWavesReport(bool showProgress);
// The report shown, with the offer to save it; "No equal waves found".
void CompareWaves();

}  // namespace velto
