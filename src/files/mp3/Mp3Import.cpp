#include "files/mp3/Mp3Import.h"

#include <algorithm>
#include <cstring>

#include "files/mp3/Mp3Decode.h"
#include "gui/events/InputEvent.h"
#include "gui/events/LongJobInput.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/messages/MessageText.h"
#include "kernel/memory/ObjectMemory.h"
#include "kernel/files/Path.h"
#include "kernel/base/Watchdog.h"
#include "kernel/text/PlayingTime.h"
#include "model/objects/Wave.h"

namespace velto {

namespace {

void ShowStatus(const char* path) {
  const MessageBoxSeams& box = TheMessageBoxSeams();
  if (box.showStatus != nullptr) box.showStatus(MessageText("Importing %s ...", path).c_str(), 0);
}

void CloseStatus() {
  const MessageBoxSeams& box = TheMessageBoxSeams();
  if (box.closeStatus != nullptr) box.closeStatus();
}

bool UserAborts() { return LongJobStops(kKeyEscape, "Abort MP3 import ?"); }

void DropWave(Wave* wave) {
  UnlinkWave(wave);
  TheObjectMemory().FreeObject(wave);
}

// The rest of the file came in; what could not be decoded is left out,
// what cannot be trusted is silent, and what memory could not hold is cut
// off: each is said.
void TellWhatIsMissing(const char* path, const Mp3ImportContext& context, const Mp3DecodeNotes& notes) {
  const ShownFileName name(path);
  if (notes.passedOver > 0)
    BriefMessage("'%s': frames that could not be decoded are left out (%l)", name.text, notes.passedOver);
  if (notes.silenced > 0) BriefMessage("'%s': damaged frames are silent (%l)", name.text, notes.silenced);
  if (context.full) {
    const Wave& wave = *context.wave;
    const std::int32_t frames = context.copied / std::max(1, wave.channels * 2);
    BriefMessage("'%s': the memory holds only its first %s; the import stopped there", name.text,
                 PlayingTime(frames, wave.sampleRate));
  }
}

}  // namespace

bool ImportMp3Block(void* context, const std::uint8_t* buffer, std::int32_t bytes) {
  auto& import = *static_cast<Mp3ImportContext*>(context);
  if (UserAborts()) return false;
  Wave* wave = import.wave;
  const std::int32_t room = wave->dataSize - import.copied;
  if (bytes > room) {
    const std::int32_t frame = std::max(1, wave->channels * wave->bitsPerSample / 8);
    bytes = room - room % frame;
    import.full = true;
  }
  if (bytes <= 0) return false;
  std::memcpy(wave->Samples() + import.copied, buffer, static_cast<std::size_t>(bytes));
  import.copied += bytes;
  return true;
}

Wave* ImportMp3(Project* project, const char* path) {
  const WatchdogBracket pause;  // a long import is not a starved GUI
  std::int32_t rate = 0, channels = 0, bits = 0;
  if (Failed(Mp3GetInfo(path, &rate, &channels, &bits))) {
    // The user may have chosen many files at once: the message names this one.
    BriefMessage("Couldn't load that audiofile ... '%s': it holds no MPEG audio this program reads",
                 ShownFileName(path).text);
    return nullptr;
  }
  char name[16] = {};
  NameOf(path, name, 15, 0);
  Wave* wave = NewWave(project, name, kWholeFreeBlock);
  if (wave == nullptr) return nullptr;
  wave->sampleRate = rate;
  wave->channels = static_cast<std::uint8_t>(channels);
  wave->bitsPerSample = 16;
  wave->dataSize -= wave->dataSize % (channels * 2);

  ShowStatus(path);
  Mp3ImportContext context{wave, 0};
  Mp3DecodeNotes notes;
  const Outcome decoded = Mp3Decode(path, ImportMp3Block, &context, &notes);
  CloseStatus();
  if (Failed(decoded)) {
    BriefMessage("Couldn't load that audiofile ... '%s': its first frames cannot be decoded", ShownFileName(path).text);
    DropWave(wave);
    return nullptr;
  }
  // Stopped by the program's end: a file cut short is no sound the user chose.
  if (ProgramAskedToEnd()) {
    DropWave(wave);
    return nullptr;
  }
  TellWhatIsMissing(path, context, notes);
  ShrinkWave(wave, context.copied);
  const char* end = std::find(path, path + (kWavePathSize - 1), '\0');
  std::copy(path, end, wave->sourcePath);
  wave->sourcePath[end - path] = 0;
  return wave;
}

}  // namespace velto
