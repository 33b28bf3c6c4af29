/*
 * Carries out the hosting steps both composers share, with the differing parts passed in as
 * functions, and checks that a shown composer still matches the current composition. When it does
 * not, the check goes through the arrangement editor's command.
 */
#include "arrange/ComposerHosting.h"

#include "editing/EditSession.h"
#include "editing/RedrawRequests.h"
#include "gui/Iactor.h"
#include "model/CurrentObjects.h"
#include "shell/MainFrames.h"
#include "shell/UserFunctions.h"

namespace velto {

void HostComposer(Iactor& window, bool restore, const ComposerSteps& steps) {
  MainFrame& frame = StructureFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetStructureFrameButtons();
  // Measured after the restore and the frame's buttons, because the layout needs the client area
  // as it then is.
  const Rect room = GetFrameClientRect(frame, false);
  steps.layout(room.height, room.width);
  ShowInFrame(frame, kArrangeEditorCode, steps.title(), window, true);
  steps.openWidgets();
  SetFrameButton(frame, kArrangeEditorCode);
  RedrawEditor('*');
}

std::int32_t CheckComposerComposition(const Iactor& window, const Composition* shown) {
  // A window without height counts as not shown, so nothing is reopened for it.
  if (window.Bounds().height <= 0) return 0;
  if (shown != nullptr && shown == CurrentComposition()) return -1;
  if (CurrentComposition() != nullptr) {
    DoUserFunc(kArrangeEditorCode);
  } else {
    ClearStructureFrame();
  }
  return 0;
}

}  // namespace velto
