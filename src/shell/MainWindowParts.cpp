/*
 * Keeps the shared state of the main window: two frame hosts, the panel's geometry and lamps, and
 * access to the FastKeys table. Each host and the panel is a single static object handed out by
 * reference, so whoever fills it in and whoever asks see the same one. The table's memory is
 * reserved elsewhere, so the functions that use it first check for null.
 */
#include "shell/MainWindowParts.h"

#include "gui/objects/Iactor.h"
#include "model/objects/ModelSeams.h"
#include "shell/Modules.h"

namespace velto {

bool FastKeysChanged = false;

namespace {

constexpr std::size_t kFastKeysHeaderBytes = 16;
std::uint32_t rebindings = 0;

bool HoldsFocus(const MainFrameHost& host) {
  return host.editor != nullptr && FocusIactor != nullptr &&
         (FocusIactor == host.editor || IsDescendantOf(*FocusIactor, host.editor));
}

void CloseHostedEditor(MainFrameHost& host) {
  if (host.editor != nullptr && host.editor->IsOpen()) CloseIactor(*host.editor);
  // Emptied only after the close, which still needs the editor pointer.
  host = MainFrameHost{};
}

}  // namespace

MainFrameHost& SoundFrameHost() {
  static MainFrameHost host;
  return host;
}

MainFrameHost& StructureFrameHost() {
  static MainFrameHost host;
  return host;
}

bool FrameHostsOneOf(const MainFrameHost& host, std::initializer_list<FourCC> codes) {
  for (FourCC code : codes) {
    // Code 0 marks an empty frame, so it never matches, even if the list contains 0.
    if (host.editorCode != 0 && host.editorCode == code) return true;
  }
  return false;
}

Iactor* FocusedHostedEditor(const MainFrameHost** host) {
  for (const MainFrameHost* candidate : {&SoundFrameHost(), &StructureFrameHost()}) {
    if (!HoldsFocus(*candidate)) continue;
    // Written only on a hit; when null is returned, the caller's pointer keeps its old value.
    if (host != nullptr) *host = candidate;
    return candidate->editor;
  }
  return nullptr;
}

PanelGeometry& ControlPanel() {
  static PanelGeometry panel;
  return panel;
}

void ForgetMainWindowParts() {
  SoundFrameHost() = MainFrameHost{};
  StructureFrameHost() = MainFrameHost{};
  ControlPanel() = PanelGeometry{};
}

ScreenPoint PanelElementOnScreen(int element) {
  const PanelGeometry& panel = ControlPanel();
  // An element out of range gives the panel's own corner.
  if (element < 0 || element >= kPanelElementCount) return panel.origin;
  const ScreenPoint inside = panel.elements[static_cast<std::size_t>(element)];
  return {panel.origin.y + inside.y, panel.origin.x + inside.x};
}

void LightPanelElement(int element, bool lit) {
  if (element < 0 || element >= kPanelElementCount) return;
  ControlPanel().lit[static_cast<std::size_t>(element)] = lit;
}

FourCC* FastKeyCodes() {
  if (FastKeysTable == nullptr) return nullptr;
  return reinterpret_cast<FourCC*>(static_cast<std::byte*>(FastKeysTable) + kFastKeysHeaderBytes);
}

std::int32_t FindFastKey(FourCC code) {
  const FourCC* codes = FastKeyCodes();
  if (codes == nullptr || code == 0) return 0;
  for (int i = 0; i < kFastKeyCount; ++i) {
    // The remainder drops the modifier keys: entry 1285 is Control (1280) plus key 5, and gives 5.
    // A result of 0 can mean key 0 as well as not found.
    if (codes[i] == code) return i % kFastKeyIndexCount;
  }
  return 0;
}

std::uint32_t FastKeysRebindings() { return rebindings; }
void NoteFastKeysRebound() { ++rebindings; }

void ClearFastKeys() {
  FourCC* codes = FastKeyCodes();
  if (codes == nullptr) return;
  // Clears the codes only; the header before them stays.
  for (int i = 0; i < kFastKeyCount; ++i) codes[i] = 0;
}

void MainFramesForModel(ModelSeams& seams) {
  seams.gui.structureFrameClient = [] { return StructureFrameHost().editorCode; };
}

void CloseMainWindows() {
  // The hosts are emptied before the top-level windows close, so neither still points to its
  // editor by then.
  CloseHostedEditor(SoundFrameHost());
  CloseHostedEditor(StructureFrameHost());
  CloseAllTopLevel();
}

}  // namespace velto
