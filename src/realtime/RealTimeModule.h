#pragma once
// The module hooks of the real-time engine: `RLTM` (player, transport,
// dispatch), `HARD` (timer and MIDI port driver) and `AENG` (the audio
// engine's buffers and the audio devices). At `COLD` they carve
// their fixed areas from the start-up arena (never freed or resized); at
// `HOT!` they set their tables up.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/SoundObjectSeams.h"

namespace velto {

// Failed when the arena had no room (COLD).
Outcome InitRealTimeModule(FourCC phase);
void ExitRealTimeModule();
// Lets go of every area RLTM, HARD and AENG carved from the raw memory
// (rings, player storage, MIDI player records, sysex input buffers, the
// devices' areas, the engine's buffers), so that nothing reads them once
// that memory is gone; safe at any point of a start.
void ForgetRealTimeAreas();
Outcome InitHardModule(FourCC phase);
void ExitHardModule();
// COLD: block size, the device module's areas, every buffer carved. HOT!:
// the engine rate. Failed when there was no room.
Outcome InitAengModule(FourCC phase);
void ExitAengModule();
// Arena bytes AENG's COLD takes with a block of `blockFrames`.
std::size_t AudioEngineAreaBytes(std::int32_t blockFrames);

// Bytes the RLTM module carves at COLD (with an engine block of `blockFrames`).
std::size_t RealTimeAreaBytes(std::int32_t blockFrames);

// What the engine offers the object model: its real-time seams, and the
// MIDI player table, dispatch, all-notes-off, patch hold and start of
// playback of the sound objects' seams. The program's wiring installs them.
void RealTimeEngineForModel(ModelSeams& seams);
void RealTimeEngineForSoundObjects(SoundObjectSeams& seams);

}  // namespace velto
