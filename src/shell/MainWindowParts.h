#pragma once
// What the commands need of the main window: the editors the Sound Frame and
// the Structure Frame host, the control panel's elements, and the FastKeys
// table. The main frames and the control panel fill these in as they open
// and change; until then the frames host nothing and the panel sits at the
// screen's top-left corner.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "kernel/bytes/FourCC.h"

namespace velto {

class Iactor;
struct ModelSeams;

struct MainFrameHost {
  FourCC editorCode = 0;     // ARED, PLRM, SQKE ... ; 0 when empty
  Iactor* editor = nullptr;  // the hosted editor
};
MainFrameHost& SoundFrameHost();
MainFrameHost& StructureFrameHost();
bool FrameHostsOneOf(const MainFrameHost& host, std::initializer_list<FourCC> codes);
// The hosted editor holding the focus or an ancestor of it (the Sound
// Frame's first), or null.
Iactor* FocusedHostedEditor(const MainFrameHost** host = nullptr);

// The control panel's elements used by the commands.
enum PanelElement : int {
  kPanelMidiInputPlayer = 4,
  kPanelRewind = 11,
  kPanelForward = 13,
  kPanelTempo = 14,
  kPanelGrid = 15,
  kPanelPosition = 20,
  kPanelElementCount = 21,
};
struct ScreenPoint {
  std::int32_t y = 0;
  std::int32_t x = 0;
};
struct PanelGeometry {
  ScreenPoint origin;                                     // the panel on the screen
  std::array<ScreenPoint, kPanelElementCount> elements{};  // inside the panel
  std::array<bool, kPanelElementCount> lit{};
};
PanelGeometry& ControlPanel();
// The element's top-left corner on the screen, where its entry box opens.
ScreenPoint PanelElementOnScreen(int element);
void LightPanelElement(int element, bool lit);

// The FastKeys table: 5120 codes after a 16-byte header, indexed by
// Shift x 2560 + Control x 1280 + Alt x 640 + fourth x 320 + key index.
inline constexpr int kFastKeyCount = 5120;
inline constexpr int kFastKeyIndexCount = 320;
FourCC* FastKeyCodes();  // null before the MAIN module reserved the table
// The key index (0 to 319) of the first entry holding the code, else 0.
std::int32_t FindFastKey(FourCC code);
void ClearFastKeys();
// Set by the FastKeys window when an assignment changed.
extern bool FastKeysChanged;
// How many times the FastKeys window closed on changed assignments: code that
// keeps the key of a command looked up looks it up again once this moved on.
std::uint32_t FastKeysRebindings();
void NoteFastKeysRebound();

// As before the main frames and the control panel first opened: the frames
// host nothing and the panel sits at the screen's top-left corner, nothing
// lit (the start of a run; the tests start each from it).
void ForgetMainWindowParts();

// The model asks which editor the Structure Frame hosts (an undo of
// compositions needs the arrangement there).
void MainFramesForModel(ModelSeams& seams);

// Closes the main frames' editors and every top-level window, which ends the
// main loop.
void CloseMainWindows();

}  // namespace velto
