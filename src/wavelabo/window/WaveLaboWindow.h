#pragma once
// The sample editor's window in the Sound Frame (user function SDWL, frame
// button WVLB): the menu column at the left, the wave view right of it, the
// scroll bar with its zoom buttons under the view and the ZOOM button right
// of the bar. It always shows the wave of the current patch (the Patch
// Editor's) and follows it at each POLL; its title is "Vozi Zade : " and
// the patch's name.
#include <cstdint>

#include "controls/menus/Menu.h"
#include "controls/widgets/Button.h"
#include "controls/widgets/ScrollBar.h"
#include "gui/objects/Iactor.h"
#include "model/base/UserFuncCodes.h"
#include "wavelabo/view/WaveView.h"
#include "wavelabo/window/WaveLaboDialogValues.h"

namespace velto {

struct Patch;

inline constexpr FourCC kWaveLaboZoomCode = MakeCode("ZOOM");
inline constexpr std::int32_t kWaveLaboScrollHeight = 16;

// Where the preview voice is heard, as the play line shows it.
struct PlayLineState {
  std::int32_t column = -1;      // drawn, -1 none
  bool running = false;          // the voice has stopped, its sound not yet
  std::uint32_t seenAt = 0;      // tick count when last seen playing
  std::int32_t seenFrame = 0;
};

class WaveLaboWindow final : public Iactor {
 public:
  WaveLaboWindow();
  std::int32_t HandleEvent() override;  // WaveLaboHandleEvent (commands)
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) override;

  Patch* patch = nullptr;
  Menu menu;
  WaveView view;
  ScrollBar scrollBar;
  Button zoomButton;
  std::int32_t previewVoice = -1;
  char previewMode = 0;
  PlayLineState playLine;
  WaveLaboDialogValues remembered;
};

WaveLaboWindow& TheWaveLabo();
// The dialogs' values back to those of a fresh start (a test begins so).
void ForgetWaveLaboDialogValues();

// Opens it on the current patch (making one current when the project has
// none yet); "No current Patch" without a project.
void OpenWaveLabo(bool restore);
void LayOutWaveLabo(WaveLaboWindow& window, Patch* patch, std::int32_t height, std::int32_t width);
// Opens the menu column, view, scroll bar and ZOOM button into the laid-out
// window once it is open itself.
void OpenWaveLaboChildren(WaveLaboWindow& window);
// -1 while it shows the current patch (after switching to it); 0 when there
// is none and the Sound Frame went back to its empty page.
std::int32_t SyncWaveLaboPatch(WaveLaboWindow& window);
void SetWaveLaboPatch(WaveLaboWindow& window, Patch* patch);
// SetWaveLaboPatch for a new version of the shown wave: the view stays on
// the frames it showed, or on the whole wave when it showed all of the old.
void KeepWaveLaboView(WaveLaboWindow& window, Patch* patch);
void ZoomWaveToRange(WaveLaboWindow& window, std::int64_t start, std::int64_t end);
void UpdateWaveLaboScrollBar(WaveLaboWindow& window);
// The view changed: scroll bar, offset kept in the wave, redraw.
void WaveLaboViewChanged(WaveLaboWindow& window);
// "Vozi Zade : <patch>", or "Vozi Zade" without a patch.
const char* WaveLaboTitle(const WaveLaboWindow& window);
// Mode 1 moves the play line to where the preview is heard, 0 erases it,
// -1 forgets it.
void UpdateWaveLaboPlayLine(WaveLaboWindow& window, int mode);

// The play line's position in wave frames while the voice plays: its frame
// less the output latency, folded into the loop; never before `playStart`.
struct PreviewReading {
  std::int32_t frame = -1;       // -1: stopped
  std::int32_t loopStart = 0;
  std::int32_t loopEnd = 0;
  bool looping = false;          // it has wrapped into its loop
};
std::int32_t HeardFrame(const PreviewReading& voice, double latencyFrames, std::int32_t playStart);

}  // namespace velto
