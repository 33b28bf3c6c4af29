/*
 * Sounds notes, events and sampler voices for a window at once, with the voices started as User.
 * Notes are built as events and sent directly, and are stopped by sound and key. Voices are handed
 * out as index numbers, with -1 for none, which the stop and query functions accept. A number can
 * outlive its sound, so queries look the voice up afresh and check that it is in use.
 */
#include "realtime/door/Preview.h"

#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Wave.h"
#include "realtime/core/EventSource.h"
#include "realtime/player/EventDispatch.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerVoice.h"

namespace velto {

namespace {

Event PreviewNoteEvent(PlayerId sound, std::int32_t key, std::int32_t velocity) {
  Event note;
  InitEvent(&note);
  note.player = sound;
  // A velocity below 1 becomes 1, because a note-on with velocity 0 would mean note-off.
  MakeMidiWord(&note.data, kNoteEvent, key & 0x7F, velocity < 1 ? 1 : velocity & 0x7F);
  note.length = 0;
  return note;
}

}  // namespace

void StartNotePreview(PlayerId sound, std::int32_t key, std::int32_t velocity) {
  Event note = PreviewNoteEvent(sound, key, velocity);
  SendEventNow(&note, OwnPlayerId, 0, 0);
}

void StopNotePreview(PlayerId sound, std::int32_t key) {
  Event note = PreviewNoteEvent(sound, key, 127);
  // The note-off is made from the same note word as the start, so key and player match the note
  // that sounds.
  note.data = NoteOffWord(note.data);
  SendEventNow(&note, OwnPlayerId, 0, 0);
}

void PlayEventNow(const Event& event, PlayerId destination) {
  Event copy = event;
  // The copy must not carry the list links of the original, which may still stand in a part; the
  // caller's event stays untouched.
  copy.next = copy.previous = nullptr;
  SendEventNow(&copy, destination, 0, 0);
}

void EngineSendUserEvent(PlayerId destination, std::int32_t type, std::uint32_t word1, std::uint32_t word2) {
  DispatchUserEvent(destination, type, word1, word2);
}

void EngineSendMidiToPlayer(PlayerId player, std::uint32_t word) { SendMidiToPlayer(player, word); }

std::int32_t StartPatchPreview(Patch* patch, double ratio, double gain) {
  const SamplerVoice* voice =
      StartVoice(EventSource::User, patch, static_cast<float>(ratio), static_cast<float>(gain), 0);
  return voice != nullptr ? voice->index : -1;
}

void StopPatchPreview(std::int32_t voice) {
  if (voice >= 0) StopVoice(EventSource::User, VoiceAt(voice));
}

std::int32_t PatchPreviewFrame(std::int32_t voice) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  return playing != nullptr && playing->InUse() ? playing->position : -1;
}

bool PatchPreviewPlays(std::int32_t voice, const Patch* patch) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  // Being in use is not enough: the voice may since have been given to another patch, so the patch
  // is compared too.
  return playing != nullptr && playing->InUse() && playing->patch == patch;
}

std::int32_t StartWavePreview(Patch* patch, char mode) {
  const SamplerVoice* voice = StartVoice(EventSource::User, patch, 1.0f, 1.0f, mode);
  return voice != nullptr ? voice->index : -1;
}

PreviewVoiceState ReadPreviewVoice(std::int32_t voice) {
  const SamplerVoice* playing = voice >= 0 ? VoiceAt(voice) : nullptr;
  PreviewVoiceState state;
  // Without a sounding voice, a patch and a wave there is nothing to measure, and the default
  // state with frame -1 goes back.
  if (playing == nullptr || !playing->InUse() || playing->patch == nullptr || playing->patch->wave == nullptr) {
    return state;
  }
  const Wave& wave = *playing->patch->wave;
  state.frame = playing->position;
  switch (playing->mode) {
    // For a selection from 100 to 500, playing once gives 500 for both ends, an empty loop that
    // can't report looping, while the looped mode gives 100 and 500.
    case kPlaySelectionOnce: state.loopStart = state.loopEnd = wave.selectionEnd; break;
    case kLoopSelection:
      state.loopStart = wave.selectionStart;
      state.loopEnd = wave.selectionEnd;
      break;
    default:
      // Other modes play the patch's region, whose loop locators are turned into frame positions
      // in this wave.
      state.loopStart = LocatorPosition(&wave, playing->patch->loopStart, kLocatorEnd);
      state.loopEnd = LocatorPosition(&wave, playing->patch->loopEnd, kLocatorEnd);
      break;
  }
  state.looping = playing->looped && state.loopStart < state.loopEnd;
  return state;
}

}  // namespace velto
