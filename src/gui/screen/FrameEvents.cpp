// A frame's own events: moving by keys, the title-bar buttons, clicks into
// the client area and dragging by the title bar or the borders.
#include "gui/screen/Frame.h"
#include "gui/FrameServiceSeams.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "kernel/settings/Settings.h"
#include "kernel/system/KernelSettings.h"

namespace velto {
namespace {

// Decides who gets an event sent to a frame. Move keys and title-bar buttons come first, then
// events that are not clicks on the frame go to the client callback, apart from the layout edit. A
// click in the client area goes to the callback in client coordinates, and a click on what
// remains, the bar or a border, drags the frame. StandardDialogKeys is not called from here; it is
// a helper that leaves its answer in `result`.
FrameServiceSeams& EventServices() { return TheFrameServiceSeams(); }

// Shift + an arrow key moves the frame 8 pixels, with Control 1 pixel.
bool MovedByKey(Frame& frame) {
  if (CurrentEvent.kind != kKeyDown || CurrentEvent.shift == 0) return false;
  const std::int32_t step = CurrentEvent.control != 0 ? 1 : 8;
  switch (CurrentKey()) {
    case kKeyArrowUp: MoveIactor(frame, '-', step, 0, 0, 0, 0, 0, 0); return true;
    case kKeyArrowDown: MoveIactor(frame, '+', step, 0, 0, 0, 0, 0, 0); return true;
    case kKeyArrowLeft: MoveIactor(frame, 0, 0, '-', step, 0, 0, 0, 0); return true;
    case kKeyArrowRight: MoveIactor(frame, 0, 0, '+', step, 0, 0, 0, 0); return true;
    default: return false;
  }
}

// A '#' key names a help topic, any other key an anchor of the documentation.
void ShowHelpKey(const Frame& frame) {
  const char* key = frame.helpKey.data();
  if (key[0] == '#') {
    EventServices().showHelp(key + 1);
  } else {
    EventServices().showDocs(key);
  }
}

// False lets the event travel on, so the client callback sees the codes of its own buttons.
bool HandledTitleButton(Frame& frame) {
  if (CurrentEvent.kind != kButton) return false;
  switch (CurrentEvent.subKind) {
    case kCloseButtonCode: CloseIactor(frame); return true;
    case kHideButtonCode: HideIactor(frame, true, true); return true;
    case kKickButtonCode: KickIactor(frame); return true;
    case kHelpButtonCode:
      // Without a help key the Help button is left for the client callback to answer.
      if (frame.helpKey[0] == '\0') return false;
      ShowHelpKey(frame);
      return true;
    default: return false;
  }
}

// Every frame and option dialog shares these, so any frame edits all six.
void EditFrameLayouts() {
  EditLayoutSettings({&LayoutSettings[kStandardUntitledFrameLayout], &LayoutSettings[kStandardFrameTitleLayout],
                      &LayoutSettings[kStandardFrameWorkLayout], &LayoutSettings[kFramedUpdateSingleLayout],
                      &LayoutSettings[kFramedUpdateTitleLayout], &LayoutSettings[kFramedUpdateWorkLayout]});
}

// A frame without a callback answers 0, which counts as not handled.
std::int32_t ToClient(Frame& frame) {
  return frame.clientCallback != nullptr ? frame.clientCallback(frame) : 0;
}

bool InClientArea(const Frame& frame) {
  const MouseEventPart& mouse = CurrentEvent.mouse;
  return MakeRect(frame.clientOffsetY, frame.clientOffsetX, frame.clientHeight, frame.clientWidth)
      .RectContains(mouse.localY, mouse.localX);
}

}  // namespace

std::int32_t HandleFrameEvent(Frame& frame) {
  if (MovedByKey(frame) || HandledTitleButton(frame)) return kHandled;
  if (IsClickOnIactor(frame) == 0) {
    if (CurrentEvent.kind == kEditLayout) {
      EditFrameLayouts();
      return kHandled;
    }
    return ToClient(frame);
  }
  // Must come before InClientArea, which reads the local mouse position.
  ToLocalMouse(frame);
  if (InClientArea(frame)) {
    // A click in the client area never drags the frame, even when there is no callback to take it.
    if (frame.clientCallback == nullptr) return kNotHandled;
    MouseEventPart& mouse = CurrentEvent.mouse;
    // From the frame's corner to the client's: local y 50 with an offset of 24 becomes 26. This
    // changes CurrentEvent itself, so later readers see client coordinates.
    mouse.localY = static_cast<std::int16_t>(mouse.localY - frame.clientOffsetY);
    mouse.localX = static_cast<std::int16_t>(mouse.localX - frame.clientOffsetX);
    mouse.marker = kLocalMarker;
    return frame.clientCallback(frame);
  }
  DragIactor(frame);
  return kHandled;
}

std::int32_t StandardDialogKeys(Frame& frame) {
  const bool ok = IsOneOfKeys(kKeyEnter, kKeyReturn) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode));
  const bool cancel =
      IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0;
  if (ok || cancel) {
    // Stored before the close, so that whatever runs during closing already finds the answer. OK
    // wins if both tests hold.
    frame.result = ok ? -1 : 0;
    CloseIactor(frame);
    return kHandled;
  }
  if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    const char* key = frame.helpKey.data();
    // Unlike ShowHelpKey this goes to showHelp for either kind of key, dropping only a leading
    // '#'.
    EventServices().showHelp(key[0] == '#' ? key + 1 : key);
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
