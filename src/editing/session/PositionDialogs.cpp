/*
 * Runs a modal dialog with a single position field; both public calls share one path and differ
 * only in the kind of field.
 */
#include "editing/session/PositionDialogs.h"

#include <algorithm>
#include <cstdint>

#include "controls/updaters/FramedUpdate.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

bool AskTicks(const char* title, Ticks& ticks, char kind) {
  // The field edits this copy, raised to the least value its kind allows, so ticks keeps its old
  // value unless the dialog ends with OK.
  std::int32_t value = std::max(ticks, LeastPosition(kind));
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), nullptr, &value, kind);
  RunFramedUpdate(dialog, -1, -1, title);
  if (dialog.resultByte != kFramedUpdateOk) return false;
  ticks = value;
  return true;
}

}  // namespace

bool AskPosition(const char* title, Ticks& position) { return AskTicks(title, position, kSongPosition); }

bool AskLength(const char* title, Ticks& length) { return AskTicks(title, length, kLength); }

}  // namespace velto
