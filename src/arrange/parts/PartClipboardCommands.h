#pragma once
// Cut, copy and paste of the selected parts of the current composition
// through the program-wide part clipboard, which keeps the parts with
// positions relative to the first of them and, per track, the player that
// track had where they came from. One cut or copy pastes many times.
namespace velto {

void CutParts();
void CopyParts();
// Into a song composition at the song position (asked while playing), or
// into a loop composition on the free tracks from the Loop Composer's
// current track on.
void PasteParts();

}  // namespace velto
