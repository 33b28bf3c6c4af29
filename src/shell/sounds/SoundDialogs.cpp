// The one-field sound dialogs the project files ask while they read: the
// player of a part file's port and channel, and the MIDI player a project
// names but this program lacks.
#include <cstdint>

#include "controls/updaters/FramedUpdate.h"
#include "files/FilesSeams.h"
#include "kernel/text/Format.h"
#include "model/objects/MidiPlayer.h"
#include "shell/sounds/SoundChoice.h"
#include "shell/sounds/SoundList.h"

namespace velto {
namespace {

// Every kind of sound a part's events may play through.
constexpr std::uint32_t kPartFileSounds =
    kListMidiPlayers | kListPatches | kListPrograms | kListMixingDesk | kListSynthRack;

bool AskPartFilePlayer(const char* label, PlayerId* player) {
  return AskSoundInDialog(nullptr, label, player, kPartFileSounds);
}

// A player stored without a name (the song was saved before the players
// were named) is called what the program calls any nameless object, never
// shown as an empty pair of quotes.
void RedirectTitle(const char* storedName, char (&title)[kFormatCapacity]) {
  Format("MIDI Player '%s' not found", title, storedName[0] != '\0' ? storedName : "Unnamed");
}

bool RedirectMidiPlayer(const char* storedName, std::int32_t* index) {
  char title[kFormatCapacity];
  RedirectTitle(storedName, title);
  PlayerId sound = MakePlayerId(kMidiPlayerKind, static_cast<std::uint32_t>(*index));
  if (!AskSoundInDialog(title, "Redirect to", &sound, kListMidiPlayers)) return false;
  if (PlayerKindOf(sound) != kMidiPlayerKind || PlayerIndexOf(sound) >= kMidiPlayerCount) return false;
  *index = static_cast<std::int32_t>(PlayerIndexOf(sound));
  return true;
}

}  // namespace

bool AskSoundInDialog(const char* title, const char* label, PlayerId* sound, std::uint32_t flags) {
  const PlayerId before = *sound;
  FramedUpdate dialog;
  if (title != nullptr) dialog.placement = kPlaceCentred;
  InitSoundField(*AddUpdater(dialog), label, sound, flags, 0);
  RunFramedUpdate(dialog, -1, -1, title);
  if (dialog.resultByte == kFramedUpdateOk) return true;
  *sound = before;
  return false;
}

void SoundDialogsForFiles(FilesSeams& seams) {
  seams.askPlayer = AskPartFilePlayer;
  seams.redirectMidiPlayer = RedirectMidiPlayer;
}

}  // namespace velto
