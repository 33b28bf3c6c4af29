#pragma once
// The metronome dialog, the Synchronisation Setup and the MIDI Sync Editor,
// which places the 24 MIDI clocks of a beat freely inside the beat so that
// the transmitted clock can follow a groove. All values live in the current
// project; the dialogs write them directly and Cancel restores them.
#include <cstdint>

namespace velto {

class FramedUpdate;
struct Project;

void EditMetronome();
void EditSynchronisation();
// The MIDI Sync Editor (the Synchronisation Setup's extra button).
void EditSyncPulses(FramedUpdate& setup);
// The MIDI Sync Editor's extra button: "Initialize", "Match to Current
// Grid", "Shift ...".
void SyncPulseOptions(FramedUpdate& editor);

// Pulse i becomes i x 40.
void InitializeSyncPulses(Project& project);
// Adds the shift to every pulse, wrapping into the beat, then sorts.
void ShiftSyncPulses(Project& project, std::int32_t shift);
void SortSyncPulses();
// Spreads the pulses evenly over the points of the project's grid within a
// beat; false ("Unable to match sync with the Current Grid") when the grid
// does not divide the beat into 1, 2, 3, 4, 6, 8, 12 or 24 points.
bool MatchPulsesToGrid(Project& project);
void MatchSyncToGrid();

}  // namespace velto
