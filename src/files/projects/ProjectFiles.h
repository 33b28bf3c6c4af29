#pragma once
#include <vector>
// Opening, reading, saving and merging projects.
#include <cstdint>

#include "kernel/base/Outcome.h"
#include "model/objects/PlayerId.h"

namespace velto {

struct Project;

// ---- Saving ----
// Saves the current project to `target`: a path (overwritten only after a
// question, the old file kept as the "Vltb" backup), or, when null or empty,
// a name from the file dialog. Done when the file was written completely.
Outcome SaveProject(const char* target);
// Saves to the auto-save file without a question or backup and without
// changing the project's path.
Outcome SaveProjectToAutoSave();
// Asks nothing at all, for when no one can answer: the auto-save file, or
// "Error.Vlt" (which becomes the project's path) when the check fails.
Outcome SaveProjectUnasked();
// True when saving the current project now would write exactly the file it
// was last opened from or saved to (`LastProjectFile`): leaving it loses
// nothing. False for a project never saved, one whose file is gone or
// differs (a new one left as it was made excepted), and one with a changed
// wave (saving would write that wave too).
// Writes only into memory.
bool ProjectMatchesItsFile();
// The current project was opened or saved with its MIDI input at
// `inputAsWritten`: where the input points later (it follows the focused
// part) is no change. (Opening and saving note it themselves.)
void NoteProjectAsUnchanged(PlayerId inputAsWritten);
// The current project was just opened from a file of `fileSize` bytes with
// its MIDI input at `inputAsRead`: it is compared with itself as it is now.
void NoteOpenedProjectAsUnchanged(PlayerId inputAsRead, std::int32_t fileSize);
// The current project is new: its image is kept, so that one left as it was
// made is not asked about either.
void NoteNewProjectAsUnchanged();
// '?' asks "Auto-save as Saved.Vlt ?" (the instance's own file) first; any other mode saves at once.
// A declined question is Done: nothing was asked of the save.
Outcome AutoSave(int mode);
// The safety net under the user's own saves: writes the current project to
// the auto-save file without a question and without touching the project
// (its undo, its path, its saved state), when it differs from its file and
// from what the last such save wrote. Done when the file holds the work (or
// nothing needed writing); Failed when it could not be written or a load or
// save is under way. A project whose object check finds a fault goes into
// the error file beside the auto-save instead, without a message.
Outcome KeepWorkInAutoSave();
// The object check's fault code of the project the last KeepWorkInAutoSave
// wrote (into the error file), 0 when it was sound.
int KeptWorkFault();

// The last steps of a save, for tests that stop a save there as a kill would:
// the new file written under its temporary name, the backup kept, the new
// file in place.
enum class SaveStep { Written, BackupKept, InPlace };
using SaveStepWatch = void (*)(SaveStep);
// Null: nothing watches (the program's own setting).
void WatchSaveSteps(SaveStepWatch watch);

// The auto-save file "Saved.Vlt" and the error file "Error.Vlt" of this
// instance (a later instance numbers them: "Saved2.Vlt"): one per-user
// folder that start-up recovery reads too (256 bytes each).
void AutoSaveFilePath(char* destination);
void ErrorFilePath(char* destination);
// The auto-save file of instance `instance`.
void AutoSaveFilePathOf(int instance, char* destination);
// The later instances (2 to kMostInstances) whose auto-save file lies in the
// auto-save folder, in rising order: one read of the folder, where a look-up
// for each instance would ask the file system a hundred times. Names match
// as FileExists matches them, whatever their letters' case.
std::vector<int> LaterInstancesWithAutoSaves();
// True for an auto-save or error file of any instance.
bool IsOwnRecoveryFile(const char* path);
// Removes the temporary files of saves killed half-way (by processes that no
// longer run): wherever the notes of such saves say (a MixDown or a wave
// saved to any folder), and in the folders the program saves to by itself
// (the settings, the auto-save folder and the last project's folder).
void RemoveLeftoversOfKilledSaves();
// "Save Project" and "Save before Quit": the project's own file when its
// folder is the user's, else a file of the same name in the user's Projects
// folder; a project never saved asks for a name.
Outcome SaveProjectWhereTheUserKeepsIt();

// ---- Opening ----
// Reads the file into a new project (not current) that passed the object
// check, or null; the current project is never touched.
Project* ReadProject(const char* path);
// The same for the bytes of a project file in memory.
Project* ReadProjectImage(std::uint8_t* data, std::uint32_t size);
// Reads a project (null path: the file dialog) and makes it current; Done
// when it opened. A failed or cancelled open leaves the current project.
// The file is held for this instance; when another instance has it open,
// the user is told, and saves of it go elsewhere.
Outcome OpenProject(const char* path);
// The same for a file that only gives the project its contents (the
// template): the project has no file yet, and quits unasked until changed.
Outcome OpenProjectAsNew(const char* path);
// The "New Project" command: asks first, offers the program folder's
// template when there is one, and leaves a project that quits unasked
// until it is changed.
void AskNewProject();

// Rewrites every walked PlayerId of the project through the maps (null: that
// kind stays); an index outside its map stays.
void RemapPlayerIds(Project* project, const std::int32_t* midiPlayerMap, const std::int32_t* patchMap,
                    const std::int32_t* programMap);
// Moves the selected waves, patches, programs, sequences and compositions of
// `source` into `destination`, then deletes `source`.
void MergeProject(Project* source, Project* destination);
// Merge Project: the project at `path` (null or empty: chosen in the file
// dialog) joins the current one whole: its compositions, sequences and
// sounds move over, their players following. Done when it was merged.
Outcome MergeProjectFile(const char* path);
// Developer probe: the format of a chosen file ("File Format = %2x").
void ShowFileFormat();

}  // namespace velto
