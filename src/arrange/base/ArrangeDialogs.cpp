/*
 * Opens bare one-field dialogs at a given screen place for a sequence's length or a signed byte,
 * and reads the position within the composition from the engine. Each dialog edits a local copy,
 * and the real value changes after it has closed.
 */
#include "arrange/base/ArrangeDialogs.h"

#include <algorithm>

#include "controls/updaters/FramedUpdate.h"
#include "editing/functions/SequenceLength.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "realtime/door/Transport.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {

bool EditSequenceLengthAt(Sequence* sequence, std::int32_t y, std::int32_t x) {
  std::int32_t length = sequence->length;
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), nullptr, &length, 'L');
  RunFramedUpdate(dialog, y, x, nullptr);
  // The value decides here, not the result byte, so leaving the same length takes no undo
  // snapshot.
  if (length == sequence->length) return false;
  // The snapshot must come before the change, or undo would bring back the new length.
  TakeUndoSnapshot(CurrentProject(), sequence, false, "Change sequence length");
  ChangeSequenceLength(sequence, length, kAskHow);
  return true;
}

bool AskSignedByteAt(std::int8_t& value, std::int32_t range, std::int32_t y, std::int32_t x) {
  std::int8_t edited = value;
  FramedUpdate dialog;
  // The range has to fit a signed byte, so 127 is the largest that makes sense.
  InitByteField(*AddUpdater(dialog), nullptr, &edited, -range, range);
  RunFramedUpdate(dialog, y, x, nullptr);
  if (dialog.resultByte != kFramedUpdateOk) return false;
  value = edited;
  return true;
}

Ticks PositionInComposition() {
  // Both values come from one call and so belong together; a position before the origin gives 0.
  const PlayPositions positions = EnginePlayPositions();
  return std::max(positions.songPosition - positions.compositionOrigin, 0);
}

}  // namespace velto
