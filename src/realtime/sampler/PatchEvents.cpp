// A patch as a destination of the dispatcher: notes start and release its
// voices (from the GUI they are queued for the render), controllers and
// pitch bend set its sound.
#include <cmath>
#include <cstdint>

#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Event.h"
#include "model/sound/SoundValues.h"
#include "realtime/sampler/Sampler.h"
#include "realtime/sampler/SamplerTables.h"

namespace velto {
namespace {

// The patch's bend range is divided by this, so a range equal to kUnitPitch means a factor of 1,
// no bend.
constexpr double kUnitPitchRatio = kUnitPitch;

// A key has at most one entry in keyVoices: the voice's index plus 1, with 0 for none. A sounding
// key is therefore released first, and a velocity of 0 stops there, acting as note off. Velocity
// 127 gives gain 1.0, 64 about 0.5.
void PatchNote(EventSource source, Patch& patch, std::uint32_t word) {
  const int key = MidiWordByte(word, 1) & 0x7F;
  const int velocity = MidiWordByte(word, 2) & 0x7F;
  if (const std::int16_t sounding = patch.keyVoices[key]; sounding != 0) {
    ReleaseVoice(VoiceAt(sounding - 1));
    patch.keyVoices[key] = 0;
    if (patch.voiceCount > 0) --patch.voiceCount;
  }
  if (velocity == 0) return;
  const SamplerVoice* voice = StartVoice(source, &patch, SemitoneRatioOf(key), static_cast<float>(velocity / 127.0), 0);
  if (voice == nullptr) return;
  patch.keyVoices[key] = static_cast<std::int16_t>(voice->index + 1);
  if (patch.voiceCount < 255) ++patch.voiceCount;
}

void PatchController(Patch& patch, int number, int value) {
  switch (number) {
    case 0:
      // Spans two octaves either way: 0 gives -2400 cents and 64 gives 0. The formula would reach
      // just 2362 at 127, so that value is set to 2400 directly.
      patch.pitchRatio = CentsToRatio(value == 127 ? 2400 : static_cast<std::int32_t>(std::trunc(value * 37.5 - 2400.0)));
      return;
    // Milliseconds of glide: 124 gives 248, and 125 and above give 250.
    case 5: patch.portamento = static_cast<std::uint16_t>(value >= 125 ? 250 : 2 * value); return;
    case 7: patch.volume = static_cast<std::uint8_t>(value); return;
    // Centre 64 becomes 0 and 0 becomes -64; 127 is raised from 63 to 64 so that both sides reach
    // equally far.
    case 10: patch.pan = static_cast<std::int8_t>(value == 127 ? 64 : value - 64); return;
    // Kept at 1 or more; 127 gives 3048.
    case 12: patch.release = static_cast<std::uint16_t>(value == 0 ? 1 : 24 * value); return;
    case 24: patch.filter = static_cast<std::int16_t>(value); return;
    default: return;
  }
}

void PatchPitchBend(Patch& patch, int value) {
  const double range = patch.bendRange / kUnitPitchRatio;
  double factor = 1.0;
  if (value > 64) {
    factor = 1.0 + (value - 64) * (range - 1.0) / 64.0;
  } else if (value < 64) {
    factor = 1.0 / (1.0 + (64 - value) * (range - 1.0) / 64.0);
  }
  patch.bendFactor = static_cast<float>(factor);
}

}  // namespace

void PlayPatchEvent(EventSource source, PlayerId destination, std::int32_t type, std::uint32_t word) {
  Patch* patch = PatchOf(destination);
  if (patch == nullptr) return;
  switch (type) {
    case kNoteEvent:
      if (source == EventSource::User) {
        // A GUI note is queued, so its voice is started by the render; controllers and pitch bend
        // below write to the patch at once, whatever the source.
        QueueVoiceStart(patch, kNoteEvent, word, 0);
      } else {
        PatchNote(source, *patch, word);
      }
      return;
    case kControllerEvent: {
      const int number = MidiWordByte(word, 1);
      if (number <= 24) PatchController(*patch, number, MidiWordByte(word, 2) & 0x7F);
      return;
    }
    case kPitchBendEvent:
      PatchPitchBend(*patch, MidiWordByte(word, 2) & 0x7F);
      return;
    default:
      return;
  }
}

}  // namespace velto
