/*
 * Passes an event down a fixed chain of tests, where the first match decides the answer. What
 * differs between editors comes from the kind's values and the virtual hooks. Input reaches an
 * editor only after FollowEdited has brought the window to the edited object, so keys and clicks
 * act on that one.
 */
#include "sound/SoundWindow.h"

#include "controls/text/Help.h"
#include "gui/events/InputEvent.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectNotices.h"
#include "gui/screen/Frame.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/Project.h"
#include "shell/commands/ShellCommands.h"

namespace velto {

void SoundWindow::RefreshList() {
  if (list.IsOpen()) ScrollChooserToCurrent(list, true);
}

void SoundWindow::RefreshOnNotice() {
  const ObjectNotice* notice = CurrentObjectNotice();
  // HandleEvent calls this only once it has found a notice, so there is no null test here.
  if (notice->project == CurrentProject() && notice->type == kind_.noticeType &&
      IsNoticeCode(notice, {kInsertNotice, kDeleteNotice, kRenameNotice})) {
    RefreshList();
  }
}

std::int32_t SoundWindow::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  // The list's entries live in the object memory: freed as the window goes.
  if (event.kind == kExit || (event.kind == kByeEvent && event.subKind == kByeEvent)) {
    return FreeChooserEntries(list), kHandled;
  }
  if (event.kind == kProgramBroadcast && event.subKind == kReorganised) {
    ForgetShown();
    if (FollowEdited()) RefreshList();
    return kHandled;
  }
  if (event.kind == kFrameNotice && event.subKind == kResized) return kind_.open(false), kHandled;
  if (event.kind == kPoll) return FollowEdited(), kHandled;
  // Global keys come before UsesKey, so an editor cannot claim one of them.
  if (HandleGlobalKey() != 0) return kHandled;
  if (event.kind == kButton && static_cast<FourCC>(event.subKind) == kHelpButtonCode) {
    return ShowDocs(kind_.docs), kHandled;
  }
  // A key the editor has no use for runs its FastKey (Control+Q quits).
  if (event.kind == kKeyDown && !UsesKey(event)) return kNotHandled;
  if (event.kind == kKeyDown || event.kind == kMouse || event.kind == kButton) {
    // Without an edited object the input is dropped but still counts as handled.
    if (FollowEdited()) HandleOwnInput();
    return kHandled;
  }
  if (event.kind == kChooser && event.words[0] == kind_.listCode) return HandleListMessage(), kHandled;
  if (HandleOwnMessage()) return kHandled;
  // The editor's own messages were tried first. A notice ends here even when its project or type
  // leaves the list as it is.
  if (CurrentObjectNotice() != nullptr) return RefreshOnNotice(), kHandled;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) return Refresh(), kHandled;
  if (event.kind == kEditLayout) {
    EditLayouts();
    InvalidateIactor(*this, false);
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
