/*
 * Shows one plug-in's own editor in a child window of the main window and keeps the single state
 * record describing it. Opening closes the former editor, creates the child and passes its handle
 * to the plug-in, which then reports its size. The record stores a slot number, not an effect
 * pointer, so idling and closing look the plug-in up again in the current project. Closing clears
 * the record, which makes repeated closes harmless.
 */
#include "plugins/vst/PlugInEditorWindow.h"

#include <algorithm>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "platform/window/PlugInEditorWindow.h"
#include "plugins/vst/VstEffect.h"
#include "shell/ShellSettings.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

using vst::Dispatch;

constexpr FourCC kHard = MakeCode("HARD");
// Where the editor's client area opens when the stored place is not inside
// the main window's client area, from its origin.
constexpr int kEditorOffset = 20;

// Field order and 16-bit widths are fixed by the VST 2 interface: the plug-in hands out a pointer
// to its own rectangle in this layout.
struct EditorRect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};

PlugInEditorWindowState& State() {
  static PlugInEditorWindowState state;
  return state;
}

AudioPlugIn* InstanceInSlot(std::int32_t slot) {
  Project* project = CurrentProject();
  if (project == nullptr || slot < 0 || slot >= kPlugInSlotCount) return nullptr;
  return project->slots.plugIns[slot];
}

vst::AEffect* EffectInSlot(std::int32_t slot) {
  AudioPlugIn* instance = InstanceInSlot(slot);
  return instance != nullptr ? VstEffectOf(*instance) : nullptr;
}

// The stored place is kept when it lies inside the client area (so an editor
// can never open out of reach), else it becomes the default.
std::int32_t EditorPlace(std::int32_t& stored, std::int32_t clientExtent) {
  // With an extent of 600, places 1 to 599 are kept, while 0 or 600 becomes 20. The reference
  // writes the correction back into the setting.
  if (stored < 1 || stored > clientExtent - 1) stored = kEditorOffset;
  return stored;
}

void SayNoWindowsOnce() {
  static bool said = false;
  if (said) return;
  said = true;
  ShowMessage("Plug-in editors need an X11 display.\nThe generic PlugIn Editor is used instead.");
}

}  // namespace

const PlugInEditorWindowState& PlugInEditorWindow() { return State(); }

bool OpenPlugInEditorWindow(std::int32_t slot, PlayerId destination) {
  ClosePlugInEditorWindow();
  vst::AEffect* effect = EffectInSlot(slot);
  if (effect == nullptr || (effect->flags & vst::effFlagsHasEditor) == 0) return false;
  if (!platform::PlugInEditorWindowsPossible()) {
    SayNoWindowsOnce();
    return false;
  }
  const std::int32_t top = EditorPlace(PifxEditorWindowY, ScreenMetrics.clientHeight);
  const std::int32_t left = EditorPlace(PifxEditorWindowX, ScreenMetrics.clientWidth);
  // The real size is known only after effEditOpen, so the child starts at 2 by 2.
  const std::uintptr_t window = platform::OpenPlugInEditorChild(top, left, 2, 2);
  if (window == 0) {
    ReportError(1, kHard, 2151);
    return false;
  }
  PlugInEditorWindowState& state = State();
  // Filled in before effEditOpen, so a host callback made during that call already finds the
  // window open.
  state = {true, slot, destination, window, 0, 0, top, left};
  Dispatch(effect, vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window));
  EditorRect* rect = nullptr;
  Dispatch(effect, vst::effEditGetRect, 0, 0, &rect);
  // A plug-in that leaves the pointer null keeps the 2 by 2 window and a recorded size of 0.
  // Reversed or empty edges give 1, never less.
  if (rect != nullptr) {
    state.height = std::max(1, rect->bottom - rect->top);
    state.width = std::max(1, rect->right - rect->left);
    platform::ResizePlugInEditorChild(window, state.height, state.width);
  }
  return true;
}

void ShowPlugInEditorWindow(bool show) {
  if (State().open) platform::ShowPlugInEditorChild(State().window, show);
}

void IdlePlugInEditorWindow() {
  if (!State().open) return;
  if (vst::AEffect* effect = EffectInSlot(State().slot)) Dispatch(effect, vst::effEditIdle);
}

// The plug-in must let go of its editor before the child is destroyed. If the slot no longer
// yields an effect, only the error is reported and the child still goes.
void ClosePlugInEditorWindow() {
  PlugInEditorWindowState& state = State();
  if (!state.open) return;
  if (vst::AEffect* effect = EffectInSlot(state.slot)) {
    Dispatch(effect, vst::effEditClose);
  } else {
    ReportError(0, kHard, 2123);
  }
  platform::ClosePlugInEditorChild(state.window);
  state = PlugInEditorWindowState{};
}

}  // namespace velto

namespace velto {

// Must run while the instance is still in its slot and holds its effect, as the match is made
// through the slot.
void ClosePlugInEditorOf(const vst::AEffect* effect) {
  if (State().open && effect != nullptr && EffectInSlot(State().slot) == effect) ClosePlugInEditorWindow();
}

AudioPlugIn* PlugInEditorInstance() { return State().open ? InstanceInSlot(State().slot) : nullptr; }

}  // namespace velto
