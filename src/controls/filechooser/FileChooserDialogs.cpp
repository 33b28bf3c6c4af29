/*
 * Runs two small modal dialogs for the file chooser: one asks for a name, the other edits the name
 * pattern and the type switch. Both fill in a FieldDialog and hand it to RunFieldDialog, which
 * lays it out, places it, runs it and reports whether OK ended it. The fields work on local
 * copies, so Cancel leaves the caller's name, pattern and types as they were.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "controls/ControlBasics.h"
#include "gui/screen/ModalRun.h"
#include "controls/filechooser/FileChooser.h"
#include "gui/screen/RunLoop.h"
#include "kernel/files/ExactEntry.h"
#include "kernel/messages/Message.h"
#include "kernel/system/ScreenMetrics.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

// A small modal dialog of up to two fields over OK and Cancel, its client
// area's top-left at (y, x) as far as the screen allows.
class FieldDialog : public Frame {
 public:
  std::array<Updater, 2> fields;
  std::int32_t fieldCount = 0;
  std::array<Button, 2> buttons;
};

bool RunFieldDialog(FieldDialog& dialog, const char* title, std::int32_t y, std::int32_t x) {
  dialog.workLayout = LayoutSetting(kFramedUpdateWorkLayout);
  if (title != nullptr) dialog.titleLayout = LayoutSetting(kFramedUpdateTitleLayout);
  SetupFrame(dialog, title, nullptr, -1, -1, StandardDialogKeys);
  std::int32_t top = 0;
  for (std::int32_t i = 0; i < dialog.fieldCount; ++i) {
    Updater& field = dialog.fields[static_cast<std::size_t>(i)];
    LayoutUpdater(field);
    OpenIactor(field, &dialog, top, 0);
    top += field.Bounds().height + 4;
  }
  std::array<Iactor*, 2> row{&dialog.buttons[0], &dialog.buttons[1]};
  AddButtonRow(dialog, row, 2, {{"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode}});
  FitFrame(dialog, -1, -1);
  const Rect size = dialog.Bounds();
  // The client offset is taken off so that the client area, not the frame, lands on y. On a screen
  // 800 high, a dialog 120 high with offset 20 asked for at 750 gives 730 and is held at 680. The
  // inner max keeps the upper bound from falling below 0 when the dialog is taller than the
  // screen.
  const std::int32_t top0 = std::clamp(y - dialog.clientOffsetY, 0, std::max(ScreenMetrics.clientHeight - size.height, 0));
  const std::int32_t left0 = std::clamp(x - dialog.clientOffsetX, 0, std::max(ScreenMetrics.clientWidth - size.width, 0));
  OpenIactor(dialog, nullptr, top0, left0);
  // Cleared before the run, so that -1 afterwards can only come from this run's OK.
  dialog.result = 0;
  RunWithFocus(dialog, dialog.fields[0], kRunHard);
  return dialog.result == -1;
}

}  // namespace

bool AskFileName(const char* label, char* name, std::int32_t y, std::int32_t x) {
  char buffer[kFileNameLength + 1] = {};
  StrCopy(name, buffer, kFileNameLength);
  FieldDialog dialog;
  InitTextField(dialog.fields[0], label, buffer, kFileNameLength);
  dialog.fieldCount = 1;
  if (!RunFieldDialog(dialog, nullptr, y, x)) return false;
  StripTrailing(buffer, ' ');
  StrCopy(buffer, name, kFileNameLength);
  return true;
}

void EditFileFilter(FileChooser& chooser) {
  char pattern[kFileNameLength + 1] = {};
  StrCopy(chooser.nameFilter.data(), pattern, kFileNameLength);
  // -1 is on and 0 is off; the switch starts on because it is offered only while type codes are
  // set.
  std::int32_t typeFilter = -1;
  FieldDialog dialog;
  InitTextField(dialog.fields[0], "File name filter", pattern, kFileNameLength);
  dialog.fieldCount = 1;
  if (chooser.types[0] != 0) {
    InitIntSwitchField(dialog.fields[1], "File type filter", &typeFilter);
    dialog.fieldCount = 2;
  }
  const Rect at = chooser.tools[5].Bounds();
  if (!RunFieldDialog(dialog, "File Filter", at.top, at.left)) return;
  StripTrailing(pattern, ' ');
  // The pattern narrows names inside the folder; it never names another one.
  if (std::strchr(pattern, '\\') != nullptr || std::strchr(pattern, '/') != nullptr) {
    Message("Not a valid name: %s", pattern);
    return;
  }
  StrCopy(pattern, chooser.nameFilter.data(), kFileNameLength);
  // With types[0] at 0, TypeWanted accepts every type, and this dialog no longer offers the
  // switch.
  if (typeFilter == 0) chooser.types.fill(0);
  SetFileChooserFolder(chooser, nullptr);
}

}  // namespace velto
