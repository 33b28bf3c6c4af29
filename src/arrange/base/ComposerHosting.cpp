/*
 * Puts a composer window into the Structure Frame and keeps it in step with the current
 * composition. Opening runs the caller's steps in a fixed order: layout from the client size,
 * title while the window is shown, widgets last. Once open, the window is checked against the
 * current composition, and model notices are turned into redraws.
 */
#include "arrange/base/ComposerHosting.h"

#include "arrange/base/ArrangeRedraw.h"
#include "controls/choosers/Chooser.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/ZoomScroll.h"
#include "gui/objects/Iactor.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "shell/frames/MainFrames.h"
#include "shell/UserFunctions.h"

namespace velto {

void HostComposer(Iactor& window, bool restore, const ComposerSteps& steps) {
  MainFrame& frame = StructureFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetStructureFrameButtons();
  // Read after the restore and the button set-up, so that the layout gets the size they leave.
  const Rect room = GetFrameClientRect(frame, false);
  {
    const EditorBeingHosted hosting;
    steps.layout(room.height, room.width);
    ShowInFrame(frame, kArrangeEditorCode, steps.title(), window, true);
    steps.openWidgets();
  }
  SetFrameButton(frame, kArrangeEditorCode);
  RedrawEditor(RedrawWhile::kAlways);
}

std::int32_t CheckComposerComposition(const Iactor& window, const Composition* shown) {
  // A window without height counts as not current, but nothing is reopened for it.
  if (window.Bounds().height <= 0) return 0;
  // A null `shown` never matches, even when there is no current composition; that case goes on to
  // clear the frame.
  if (shown != nullptr && shown == CurrentComposition()) return -1;
  if (CurrentComposition() != nullptr) {
    RunUserFunc(kArrangeEditorCode);
  } else {
    ClearStructureFrame();
  }
  return 0;
}

void HandleComposerNotice(Chooser& poolList, const char* (*title)(), const ObjectNotice& notice) {
  if (notice.project != CurrentProject()) return;
  if (notice.type == kCompositionCode) {
    if (notice.code == kRenameNotice && notice.object == CurrentComposition()) {
      DrawTitleBar(StructureFrame(), title());
    }
    const bool listChanged = IsNoticeCode(&notice, {kInsertNotice, kDeleteNotice, kRenameNotice});
    if (listChanged && poolList.IsOpen()) ScrollChooserToCurrent(poolList, true);
    return;
  }
  if (notice.type == kSequenceCode && notice.code == kRenameNotice) {
    for (Part* p = static_cast<Sequence*>(notice.object)->parts; p != nullptr; p = p->nextOfSequence) {
      MarkPartChanged(p);
    }
  }
}

}  // namespace velto
