/*
 * Puts fresh records in place of both composers' state and calls the reset functions for the mutes
 * and copy options.
 */
#include "arrange/ArrangeState.h"

#include "arrange/compositions/CopyComposition.h"
#include "arrange/loopcomposer/LoopComposer.h"
#include "arrange/songcomposer/SongComposer.h"
#include "arrange/tracks/TrackHeaders.h"

namespace velto {

void ForgetArrangeState() {
  TheSongComposer().state = {};
  TheLoopComposer().state = {};
  ClearShownMutes();
  ResetCopyCompositionOptions();
}

}  // namespace velto
