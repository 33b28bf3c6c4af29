#pragma once
// What a window sounds now, beside what the player plays: notes and events
// sent at once, voices of a patch or of its wave's selection, followed
// while they play. Nothing waits for the mouse here: the window stops what
// it started when its button comes up.
#include <cstdint>

#include "model/objects/PlayerId.h"

namespace velto {

struct Event;
struct Patch;

// ---- notes and events sent now
// A note on `sound` (a player, patch, program or instrument) starts now and
// sounds until StopNotePreview with the same sound and key.
void StartNotePreview(PlayerId sound, std::int32_t key, std::int32_t velocity);
void StopNotePreview(PlayerId sound, std::int32_t key);
// The event as it stands, sent now through `destination` (OwnPlayerId: the
// event's own player).
void PlayEventNow(const Event& event, PlayerId destination);
// An event sent at once from the window (source User).
void EngineSendUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2);
// A MIDI word sent now to a MIDI player's port and channel.
void EngineSendMidiToPlayer(PlayerId player, std::uint32_t word);

// ---- a patch's voices
// A voice of the patch at `ratio` (1: its own pitch) and `gain`, played
// through the sampler: the voice's number, or -1 when none was free.
std::int32_t StartPatchPreview(Patch* patch, double ratio, double gain);
void StopPatchPreview(std::int32_t voice);
// The frame the previewed voice plays in its wave, -1 once it has ended.
std::int32_t PatchPreviewFrame(std::int32_t voice);
// True while the voice still plays that patch (a voice ends, or is taken over
// by another sound, without telling the window).
bool PatchPreviewPlays(std::int32_t voice, const Patch* patch);
// A voice of the patch playing its region (mode 0), its wave's selection
// once ('1') or looped ('L'; without a selection both play the region):
// the voice's number, or -1 when none was free.
std::int32_t StartWavePreview(Patch* patch, char mode);
// Where a previewed voice is in its wave and the loop it wraps in (looping
// once it has wrapped at least once); frame -1 once it has ended.
struct PreviewVoiceState {
  std::int32_t frame = -1;
  std::int32_t loopStart = 0;
  std::int32_t loopEnd = 0;
  bool looping = false;
};
PreviewVoiceState ReadPreviewVoice(std::int32_t voice);

}  // namespace velto
