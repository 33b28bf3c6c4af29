#include "shell/run/MainScreen.h"

#include "kernel/system/ScreenMetrics.h"
#include "model/base/UserFuncCodes.h"
#include "shell/panel/ControlPanel.h"
#include "shell/panel/HelpMenu.h"
#include "shell/frames/MainArrangement.h"
#include "shell/frames/MainFrames.h"
#include "shell/run/Skins.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

void OpenFrameFullScreen(MainFrame& frame) {
  PlaceMainFrame(frame, 0, 0, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth);
  ShowIactor(frame, true, false);
}

// Closes the frame with its window and opens it again with the window its
// client code reopens (the empty content for a code without window).
void ReopenFrame(MainFrame& frame, void (*clear)()) {
  const FourCC hosted = frame.Host().editorCode;
  CloseFrameClient(frame);
  CloseIactor(frame);
  OpenFrameFullScreen(frame);
  if (hosted == 0 || !Succeeded(DoUserFunc(hosted))) clear();
}

}  // namespace

void OpenMainWindow() {
  if (BuildControlPanel()) ShowControlPanel();
  // The frames open unseen and are arranged before anything draws on them:
  // drawn at full screen first, each would paint a screen-sized picture of
  // itself only to throw it away at its real size, a noticeable part of
  // the start. Arranged again once their bars are in, which sets their
  // reduced heights.
  for (MainFrame* frame : {&SoundFrame(), &StructureFrame()}) {
    frame->state = kFrameEqual;
    if (!frame->IsOpen()) PlaceMainFrame(*frame, 0, 0, ScreenMetrics.clientHeight, ScreenMetrics.clientWidth);
  }
  ArrangeMainWindow(kArrangeInit);
  ClearSoundFrame();
  ClearStructureFrame();
  ArrangeMainWindow(kArrangeInit);
  SetFocus(StructureFrame(), true);
}

void RebuildMainWindow() {
  bool any = false;
  if (TheControlPanel().IsOpen()) {
    CloseControlPanel();
    if (BuildControlPanel()) ShowControlPanel();
    any = true;
  }
  if (SoundFrame().IsOpen()) {
    ReopenFrame(SoundFrame(), ClearSoundFrame);
    any = true;
  }
  if (StructureFrame().IsOpen()) {
    ReopenFrame(StructureFrame(), ClearStructureFrame);
    any = true;
  }
  if (any) ArrangeMainWindow(kArrangeInit);
}

void InstallMainScreenActions() {
  SetUserFuncAction(kEmptySoundFrame, [](FourCC) { ClearSoundFrame(); });
  SetUserFuncAction(kEmptyStructureFrame, [](FourCC) { ClearStructureFrame(); });
  SetUserFuncAction(kHelpCode, [](FourCC) { ShowHelpMenu(); });
  SetUserFuncAction(kToggleSoundWindowCode, [](FourCC) { ArrangeMainWindow(kArrangeSound); });
  SetUserFuncAction(kToggleStructureWindowCode, [](FourCC) { ArrangeMainWindow(kArrangeStructure); });
  SetUserFuncAction(kSkinsCode, [](FourCC) { SwitchSkin(); });
}


}  // namespace velto
