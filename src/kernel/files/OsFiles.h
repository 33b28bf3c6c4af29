#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "kernel/files/FileTypes.h"
#include "kernel/base/Outcome.h"

#include "kernel/files/PathHost.h"  // ToOsPath

#include "platform/files/HostFiles.h"
#include "platform/files/HostReplacement.h"

namespace velto {

// The raw file calls of the program. Paths are program paths (Windows-1252
// texts, backslashes, "@A"/"@G" prefixes); they are turned into host paths by
// ToOsPath. Calls that succeed or fail answer with an Outcome; the others
// return a count or a position. Every `messages` flag decides whether
// a failure is shown to the user.

// The system's handle of an open file; kNoFileHandle stands for none.
using OsFileHandle = std::intptr_t;
inline constexpr OsFileHandle kNoFileHandle = 0;

// A path as the user knows it (the system's own path, "@AF" expanded) for
// messages: whole, or "..." and its last 48 characters.
std::string ShownPath(const char* path);
// Asks "%s already exists => Overwrite ?"; true for Yes.
bool UserAllowsOverwrite(const char* path);
// The system's reason for a failure, in its own words, as messages add it
// behind their text: " (No space left on device)"; empty for no error.
std::string FailureNote(int error);

// Creates the file anew for reading and writing. A non-zero `type` replaces or
// adds the path's extension. When the file exists: `overwrite` '?' asks the
// user (No fails silently), 0 refuses, anything else overwrites.
Outcome OsCreateFile(const char* path, FileTypeCode type, OsFileHandle& handle,
                          int overwrite, bool messages);

// Creates the new file that is to replace `path` (with `type`'s extension
// when non-zero) under a temporary name in the same folder; the old file is
// untouched until HostFinishReplacement. Shows "Couldn't create %s (%s)"
// with the system's reason when messages are on and the file cannot be
// made, whose error number `error` then holds.
Outcome OsBeginReplacement(const char* path, FileTypeCode type, platform::HostReplacement& replacement,
                                OsFileHandle& handle, bool messages, int& error);

// Opens an existing file for reading and writing, or read only when writing is refused.
Outcome OsOpenFile(const char* path, OsFileHandle& handle, bool messages);

// Opens an existing file for `access` without a word: its size when it was
// opened, or nothing with the system's reason in `error`.
std::optional<std::uint64_t> OsOpenExisting(const char* path, platform::HostAccess access, OsFileHandle& handle,
                                            int& error);
// "Couldn't open %s (%s)": the name and the system's reason.
void TellCouldNotOpen(const char* path, int error);

// Bytes read (0 at the end of the file), or -1.
std::int32_t OsReadFile(OsFileHandle handle, std::int32_t count, void* buffer);
// The same for a caller that keeps the file's position itself (`position`,
// where the system's position stands): the read needs no question for it.
std::int32_t OsReadFileAt(OsFileHandle handle, std::int64_t position, std::int32_t count, void* buffer);

// Bytes written (all of them), or -1 when any piece fails, with the
// system's reason in `error` (a write past the largest position: EFBIG).
std::int32_t OsWriteFile(OsFileHandle handle, std::int32_t count, const void* data, int& error);

Outcome OsCloseFile(OsFileHandle handle, bool messages);
// The same without a message, the system's reason of a failure in `error`.
Outcome OsCloseFile(OsFileHandle handle, int& error);
// Makes sure the written data is on the disk; `error` as above.
Outcome OsSyncFile(OsFileHandle handle, int& error);

// Moves the position: mode 'A' from the start, any other letter from the
// current position. The new position, or -1 when the move fails or the
// position would not fit 31 bits.
std::int32_t OsSeek(OsFileHandle handle, char mode, std::int32_t distance);

// The current position, or -1 when it does not fit 31 bits.
std::int32_t OsTell(OsFileHandle handle);

// The file's size, or -1 when it cannot be read or does not fit 31 bits.
std::int32_t OsFileSize(OsFileHandle handle);

Outcome RenameFile(const char* oldPath, const char* newPath, bool messages);
// Gives the file a second name (a hard link, else a copy), leaving it in
// place; fails when `copyPath` is taken.
Outcome KeepCopyOfFile(const char* path, const char* copyPath, bool messages);
// Removes what saves killed half-way left in the folder: their temporary files.
void RemoveKilledSaves(const char* folder);
// While on, every save notes its temporary file in the user's settings
// folder until it ends, so that the start after a kill finds what the save
// left in whatever folder it wrote (a MixDown, a wave saved anywhere).
void NoteSavesWhileTheyRun(bool on);
// Removes the temporary files the notes of saves killed half-way name, in
// any folder; those of running processes (another instance's) stay.
void RemoveNotedKilledSaves();
Outcome RemoveFile(const char* path, bool messages);

// Creates the folder and every missing folder above it; Done when it exists afterwards.
Outcome CreateFolder(const char* path, bool messages);

// The largest file position the 32-bit results can express.
inline constexpr std::int64_t kLargestFilePosition = 0x7FFFFFFF;

}  // namespace velto
