/*
 * Asks for a song position in a one-field dialog and works out the player's position within the
 * composition from its published positions.
 */
#include "arrange/ArrangeDialogs.h"

#include <algorithm>

#include "controls/FramedUpdate.h"
#include "realtime/Player.h"
#include "shell/MusicalFields.h"
#include "shell/PositionText.h"

namespace velto {

bool AskPosition(const char* title, Ticks& position) {
  // The dialog edits a copy that starts at 0 or later, so the caller's position changes on OK
  // alone.
  std::int32_t value = std::max(position, 0);
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), nullptr, &value, kSongPosition);
  RunFramedUpdate(dialog, -1, -1, title);
  if (dialog.resultByte != kFramedUpdateOk) return false;
  position = value;
  return true;
}

Ticks PositionInComposition() {
  const PublishedPositions positions = PublishedPlayerPositions();
  // Song position 5000 with origin 2000 gives 3000; a position before the origin gives 0.
  return std::max(positions.songPosition - positions.compositionOrigin, 0);
}

}  // namespace velto
