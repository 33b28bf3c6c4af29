#include "model/objects/SoundObjectSeams.h"

#include "kernel/text/Format.h"
#include "model/base/ChangedMarks.h"
#include "model/objects/Event.h"
#include "model/objects/EventMarks.h"
#include "model/objects/Patch.h"

namespace velto {
namespace {

std::int32_t NotListed(FourCC) { return 0; }
bool NoInit(AudioPlugIn*, FourCC) { return false; }
void NoMessage(AudioPlugIn*, FourCC) {}
const char* NoPlugInName(const AudioPlugIn*) { return ""; }
int NotInDatabase(const char*) { return -1; }
bool NoVst(AudioPlugIn*, int) { return false; }
std::int32_t NoDatabaseId(const AudioPlugIn*) { return -1; }
bool NotMultiTimbral(const AudioPlugIn*) { return false; }

bool Off() { return false; }
FourCC NoEditor() { return 0; }
void NoSound(PlayerId, bool) {}
void NoNotesOff(PlayerId) {}
void NoDispatch(int, PlayerId, std::uint32_t, std::uint32_t) {}
void DoNothingToSoundObjects() {}
void CountPatchHold(Patch* patch, bool on) {
  if (on) {
    // Holds nest by counting, and a release without a matching hold leaves the count at 0.
    ++patch->busyCount;
  } else if (patch->busyCount > 0) {
    --patch->busyCount;
  }
}
// Bar.beat.tick counted from 1, four beats a bar.
void PlainPositionText(Ticks position, char* text) {
  // Five whole beats and a remainder of 7 ticks give 2.2.7: 5 / 4 + 1 is bar 2, 5 % 4 + 1 is beat
  // 2, and the tick is the plain remainder, starting from 0.
  const Ticks beats = position / kTicksPerBeat;
  Format("%i.%i.%i", text, beats / 4 + 1, beats % 4 + 1, position % kTicksPerBeat);
}
// False reads as Cancel, and the position is left untouched.
bool CancelPosition(Ticks*) { return false; }
void MarkInsertedFlags(Sequence*, Event* event) {
  // Only these four flag bits are affected; the event's other bits keep their values.
  SetEventFlags(*event, static_cast<std::uint16_t>((event->flags & ~kSelected) | kInRange | kShown | kChanged));
  StampChangedMark(event);
}
void NoUserFunc(FourCC) {}
std::int32_t NoMidiPrograms(AudioPlugIn*, std::int32_t, char*, std::int32_t*, std::int32_t*, std::int32_t*) { return 0; }
void NoComposition(Composition*) {}

SoundObjectSeams SoundObjectStandIns() {
  SoundObjectSeams hooks{};
  hooks.plugIns = {.instanceSize = NotListed,
                   .initInstance = NoInit,
                   .message = NoMessage,
                   .name = NoPlugInName,
                   .databaseIndex = NotInDatabase,
                   .createVst = NoVst,
                   .databaseId = NoDatabaseId,
                   .isMultiTimbral = NotMultiTimbral,
                   .midiProgramName = NoMidiPrograms};
  hooks.shell = {.layoutIsMini = Off,
                 .soundFrameEditor = NoEditor,
                 .focusInSoundFrame = Off,
                 .makeSoundCurrent = NoSound,
                 .sendAllNotesOff = NoNotesOff,
                 .dispatchUserEvent = NoDispatch,
                 .installMidiInputHook = DoNothingToSoundObjects,
                 .previewHeld = Off,
                 .holdPatch = CountPatchHold,
                 .positionText = PlainPositionText,
                 .editWritePosition = CancelPosition,
                 .markInserted = MarkInsertedFlags,
                 .doUserFunc = NoUserFunc,
                 .makeCompositionCurrent = NoComposition,
                 .waitCompositionSwitch = DoNothingToSoundObjects,
                 .clearSoundFrame = DoNothingToSoundObjects,
                 .clearStructureFrame = DoNothingToSoundObjects,
                 .startPlaying = DoNothingToSoundObjects};
  return hooks;
}

SoundObjectSeams& SoundObjectSeamStorage() {
  // Built on the first call, so the table is ready even for code that runs during static
  // initialisation.
  static SoundObjectSeams hooks = SoundObjectStandIns();
  return hooks;
}

}  // namespace

SoundObjectSeams& TheSoundObjectSeams() { return SoundObjectSeamStorage(); }
void InstallSoundObjectSeams(const SoundObjectSeams& seams) { SoundObjectSeamStorage() = seams; }
void ResetSoundObjectSeams() { SoundObjectSeamStorage() = SoundObjectStandIns(); }

}  // namespace velto
