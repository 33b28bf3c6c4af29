#pragma once
// Choosing what something plays through: the pop-up window Choose-A-Sound
// and the sound field, both over the sorted sound list, both able to
// audition a sound first (a preview note, or the sound put into its target
// for a moment while the sequencer plays) and to make a new patch from an
// audio file on disk.
#include <cstdint>

#include "controls/updaters/Updater.h"
#include "kernel/bytes/FourCC.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct FilesSeams;
struct Patch;

// How a sound is auditioned (the setting SoundPreviewMode).
inline constexpr std::int32_t kPreviewNote = 0;
inline constexpr std::int32_t kPreviewInTarget = 1;
inline constexpr std::int32_t kAutoPreview = 2;  // in the target while the sequencer plays

// What the choice needs of the sound editors above the shell. The stand-in
// makes no patch.
struct SoundChoiceSeams {
  // A new patch of the current project for an audio file, or null.
  Patch* (*newPatchFromWaveFile)(const char* path);
};
SoundChoiceSeams& TheSoundChoiceSeams();
void InstallSoundChoiceSeams(const SoundChoiceSeams& seams);
void ResetSoundChoiceSeams();

// The pop-up list at (y, x) (-1: the mouse) titled `title` or "Players";
// true when a sound was chosen: `sound` holds it, else its old id again.
bool ChooseSound(std::int32_t y, std::int32_t x, const char* title, PlayerId* sound, std::uint32_t flags,
                 FourCC context);
// The preview modes' list; sets SoundPreviewMode to a choice. The chosen
// index or -1.
std::int32_t ChoosePreviewMode();
// A patch from an audio file chosen on disk, auditioned in `sound` while the
// dialog runs; true when `sound` holds the new patch.
bool ChooseSoundFromDisk(PlayerId* sound);
// The file dialog's preview while Choose-A-Sound chooses from disk.
void PreviewFileInTarget(FourCC code, const char* path);
// A linked patch on the monitor output (AudioMonitorChannel) playing a fresh
// wave loaded from the file, for hearing it before it is chosen; null when
// the file is gone or does not load, or no patch slot is free (the wave
// then goes again).
Patch* NewMonitorPatchFromFile(const char* path);

// Flags as for BuildSoundList; `context` names the own player.
Updater& InitSoundField(Updater& field, const char* label, PlayerId* sound, std::uint32_t flags, FourCC context);
void SoundFieldText(Updater& field, ChooserEntry& entry);
bool HandleSoundFieldEvent(Updater& field);
void SetSoundFieldValue(Updater& field, std::int32_t value);

// An option dialog of one sound field over `sound`: with a title framed and
// centred on the screen, without one at the mouse. True after OK; Cancel
// leaves `sound` as it was.
bool AskSoundInDialog(const char* title, const char* label, PlayerId* sound, std::uint32_t flags);
// The project files ask for a part file's player and for a stored MIDI
// player the program lacks through these dialogs.
void SoundDialogsForFiles(FilesSeams& seams);

// The id a field shows.
PlayerId SoundFieldId(const Updater& field);
// The skin icon of a sound's kind, or null.
IconPicture* SoundKindIcon(PlayerId sound);

}  // namespace velto
