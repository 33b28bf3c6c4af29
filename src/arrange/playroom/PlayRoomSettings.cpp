// "Play Room Settings": the play snap of the project, the reception of
// program changes and the size of the buttons' font. The window is laid
// out anew after OK, so that a new font and the reception take effect.
#include <algorithm>

#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/playroom/PlayRoom.h"
#include "controls/updaters/FramedUpdate.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Project.h"
#include "shell/MainWindowParts.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"
#include "shell/ShellSettings.h"
#include "arrange/base/ArrangeSettings.h"

namespace velto {
namespace {

constexpr char kFontSizeNames[][8] = {"Small", "Medium", "Large"};

}  // namespace

std::int32_t LimitPlaySnap(std::int32_t ticks) { return std::clamp(ticks, kShortestPlaySnap, kLongestPlaySnap); }

void PlayRoomSettingsDialog() {
  Project* project = CurrentProject();
  std::int32_t snap = project != nullptr ? project->playSnap : kDefaultPlaySnap;
  FramedUpdate dialog;
  dialog.placement = kPlaceCentred;
  InitPositionField(*AddUpdater(dialog), "Play Snap", &snap, kLength);
  InitIntSwitchField(*AddUpdater(dialog), "Receive Program Changes", &PlayRoomReceivesProgChanges);
  InitIntListField(*AddUpdater(dialog), "Font Size", &PlayRoomFontSize, kFontSizeNames, 3, sizeof kFontSizeNames[0],
                   0);
  RunFramedUpdate(dialog, -1, -1, "Play Room Settings");
  if (dialog.resultByte != kFramedUpdateOk) return;  // the dialog put both settings back
  if (project != nullptr && project == CurrentProject()) project->playSnap = LimitPlaySnap(snap);
  if (StructureFrameHost().editorCode == kPlayRoomCode) OpenPlayRoom(false);
}

}  // namespace velto
