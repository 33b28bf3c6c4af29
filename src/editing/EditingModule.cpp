/*
 * Connects the edit session to the rest of the program. Initialisation reserves the lane strip in
 * the cold phase and installs the menu commands in any other phase. The two EditSessionFor
 * functions fill in hooks through which the model and the sound objects reach the session, so
 * those callers need no direct calls into it.
 */
#include "editing/EditingModule.h"

#include <algorithm>

#include "editing/session/EditSession.h"
#include "editing/events/EventCommands.h"
#include "editing/events/LogicalSelector.h"
#include "editing/session/RedrawRequests.h"
#include "editing/session/SongPosition.h"
#include "editing/session/SoundFocus.h"
#include "editing/session/ZoomScroll.h"
#include "gui/canvas/Canvas.h"
#include "gui/screen/Screen.h"
#include "kernel/system/ScreenMetrics.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/ModelSeams.h"
#include "model/base/ObjectHeader.h"
#include "model/objects/SoundObjectSeams.h"
#include "shell/UserFunctions.h"

namespace velto {
namespace {

constexpr FourCC kColdPhase = MakeCode("COLD");

struct EditCommand {
  FourCC code;
  UserFuncAction action;
};

// Each action ignores the code it is called with. The lambdas capture nothing, which lets them
// convert to plain function pointers.
const EditCommand kEditCommands[] = {
    {kFollowPositionCode, [](FourCC) { ToggleFollowPosition(); }},
    {kJumpToPositionCode, [](FourCC) { JumpToSongPosition(); }},
    {kJumpToPlayerEditorCode, [](FourCC) { JumpToPlayerEditor(); }},
    {kZoomOutCode, [](FourCC) { ZoomOut(); }},
    {kZoomSelectedsCode, [](FourCC) { ZoomSelected(); }},
    {kZoomCycleCode, [](FourCC) { ZoomCycle(); }},
};

// Gives out the address of the field, not its value, so the model can replace the edited part in
// place.
Part** EditedPartSlot() { return &TheEditModule().editedPart; }

}  // namespace

Outcome InitEditSessionModule(FourCC phase) {
  if (phase == kColdPhase) {
    const Canvas* screen = ScreenCanvas();
    // Without a screen canvas the strip falls back to Rgb32 and the client width, and the width
    // passed on is at least 1.
    const PixelType type = screen != nullptr ? screen->Type() : PixelType::Rgb32;
    const std::int32_t width = screen != nullptr ? screen->Width() : ScreenMetrics.clientWidth;
    return OutcomeOf(PrepareLaneStrip(type, std::max(width, 1)));
  }
  const EditSession& session = TheEditSession();
  // Passing the session's own start and length back in brings the values derived from them into
  // line.
  SetTimeWindow(session.windowStart, session.windowBeats);
  InstallEditingUserFuncActions();
  return Outcome::Done;
}

void ExitEditSessionModule() { DestroyLogicalSelector(); }

void InstallEditingUserFuncActions() {
  for (const EditCommand& command : kEditCommands) SetUserFuncAction(command.code, command.action);
  InstallSelectionUserFuncActions();
}

// Undo and Full Undo ask for a fresh look at the edited events: the next
// UpdateEventVisibility (the editors' poll) recomputes every flag.
void EditSessionForModel(ModelSeams& seams) {
  // The cast from void* adjusts nothing, so callers must pass a pointer to the ObjectHeader
  // itself.
  seams.gui.markObjectChanged = [](void* object) { MarkObjectChanged(static_cast<ObjectHeader*>(object)); };
  seams.gui.redrawLanes = [](RedrawWhile when, int lane) { RedrawLanes(when, lane); };
  seams.gui.redrawEditor = [](RedrawWhile when) { RedrawEditor(when); };
  seams.gui.editSessionPart = EditedPartSlot;
  // This only raises a flag, so repeated requests before the next poll cost one recomputation.
  seams.gui.recomputeEventFlags = [] { TheEditModule().visibilityReset = true; };
  seams.gui.setOnlySelected = [](bool on) { TheEditModule().filter.onlySelected = on; };
}

void EditSessionForSoundObjects(SoundObjectSeams& seams) {
  seams.shell.makeSoundCurrent = [](PlayerId player, bool open) { MakeSoundCurrent(player, -1, open); };
  seams.shell.markInserted = [](Sequence* sequence, Event* event) { UpdateInsertedEventFlags(sequence, event); };
}

}  // namespace velto
