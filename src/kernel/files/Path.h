#pragma once
// Paths in the program's own notation: backslashes between folders, at most
// 255 characters, and two prefixes for the files of the installation:
//   "@AF\Data\Velto.Set"  lies in the program folder,
//   "@GF\Interface.Set"   lies in the folder of the chosen skin.
// The character after "@A" or "@G" may be anything; the first four characters
// are dropped. Any other "@" prefix expands to the empty path. These texts
// never reach the system as they are: ToOsPath (PathHost.h) turns them into
// the system's paths.
//
// Source first, destination second; every destination holds 256 bytes. None
// of these functions fails: they cut at 255 characters and give empty texts
// for missing parts.
#include <cstdint>
#include <string>

#include "kernel/base/Outcome.h"

namespace velto {

// The skin folder of the "@G" paths, relative to the program folder
// ("Skins\Dark"); empty means the program folder itself. A settings item.
extern char GrafXFolder[256];

// The program folder in program notation: the folder named by the
// environment variable VELTO_HOME when it is set, else the folder of the
// executable.
void ProgramFolder(char* destination);

// Paths of files inside the program folder and the skin folder that keep
// their "@A"/"@G" prefix, so the folder itself is named only where the path
// meets the system: "@AF\name", and "@GF\name" (".Bmp" appended for kind 1).
// Failed and the empty text when the result would not fit 255 characters.
Outcome ProgramFilePathOf(const char* name, char* destination);
Outcome SkinFilePathOf(const char* name, int kind, char* destination);
// "@UF\name": a file of the user's own settings folder (the XDG config
// folder; the program folder for a user without a home), so the program
// folder may be read-only.
Outcome UserFilePathOf(const char* name, char* destination);
// The skin folder the "@G" paths use: GrafXFolder when it is a name inside
// the program folder, else empty (the program folder itself).
std::string ChosenSkinFolder();

// The path with its "@A", "@G" or "@U" prefix expanded.
void ExpandPath(const char* path, char* destination);
// The program folder joined with the name.
void AppPath(const char* name, char* destination);
// The user's settings folder joined with the name.
void UserPath(const char* name, char* destination);
// The skin folder joined with the name; kind 1 appends ".Bmp" to the name.
void GrafPath(const char* name, int kind, char* destination);
// The folder, a backslash unless the folder ends with one, and the name. A
// result over 255 characters is cut there; FitsJoinedPath tells beforehand.
void JoinPath(const char* folder, const char* name, char* destination);
// True when JoinPath's result keeps every character: a path cut at 255 would
// name another, shorter file.
bool FitsJoinedPath(const char* folder, const char* name);
// The path before its last backslash; empty when it has none. A path with an
// "@A" or "@G" prefix keeps it (at least "@AF"), other paths are expanded.
void FolderOf(const char* path, char* destination);
// The expanded path before its first backslash.
void DriveOf(const char* path, char* destination);
// The name part of the (unexpanded) path, at most n characters; without
// withExtension it ends before the first "." of the name part.
void NameOf(const char* path, char* destination, int n, std::int32_t withExtension);
// Up to 4 characters after the last "." of the name part, upper-cased when
// upperCase is non-zero; empty when the name part has no ".".
void ExtensionOf(const char* path, char* destination, std::int32_t upperCase);
// Replaces (or adds) the extension of the name part, in place.
void SetExtension(char* path, const char* extension);

// The name part with its extension, as messages show a file.
struct ShownFileName {
  explicit ShownFileName(const char* path) { NameOf(path, text, 255, -1); }
  char text[256];
};

// Names read from data (skin files, alias files, lists, stored paths) must
// stay inside the folder they belong to: true when the name is relative and
// has no ".." step, no drive and no "@" prefix.
bool IsContainedName(const char* name);
// JoinPath for a name read from data: Done and the joined path, or Failed
// and an empty destination when the name would leave the folder or the
// joined path would not fit 255 characters.
Outcome JoinDataPath(const char* folder, const char* name, char* destination);
// JoinPath for a name the user typed or a folder the settings keep: Failed,
// an empty destination and the message "'<name>': the path would be longer
// than 255 characters" when the joined path would not keep every character.
Outcome JoinPathOrSay(const char* folder, const char* name, char* destination);

// A skin folder setting names one folder directly inside the program's
// "Skins" folder: true for "Skins\" followed by a plain name (no separator,
// no drive, no "@", not beginning with "."). The empty setting (the
// program folder itself) is not a skin folder either.
bool IsPlainSkinFolder(const char* folder);

}  // namespace velto
