#pragma once
// Where program paths meet the system. Inside the program a path is an 8-bit
// (Windows-1252) text with backslashes; the system wants UTF-8 with slashes.
// ToOsPath expands the "@A"/"@G" prefixes (Path.h), converts the text and,
// when the exact name is missing, takes an entry of the same folder whose
// name differs only in case, so "@AF\data\velto.set" finds "Data/Velto.Set".
#include <cstddef>
#include <string>

namespace velto {

// The host path of a program path; an empty program path (or an unknown "@"
// prefix) gives the empty text. "@A" and "@G" become the system's own folder
// names here, never through program notation, so the 255-character and
// Windows-1252 limits bind only the program's names inside those folders.
std::string ToOsPath(const char* path);
// The same without the look for a name in another case: for the calls that
// try the path as written first (platform/files/HostAnyCase.h).
std::string ToOsPathAsWritten(const char* path);

// Where a program path lies on the disk, as messages show it to the user: the
// host path in program notation, so no "@" folder the user never sees.
std::string ShownPlace(const char* path);

// A host path (UTF-8, slashes) in program notation (Windows-1252,
// backslashes), cut at 255 characters; characters Windows-1252 lacks become
// "?".
void HostToProgramPath(const char* hostPath, char* destination);

// The folder that holds the running executable, as a host path.
const char* ExecutableFolder();

// Text conversions between Windows-1252 and UTF-8. Both always terminate the
// destination and never write more than `capacity` bytes; they return the
// length written. Every byte survives the round trip (the five bytes the code
// page leaves undefined travel as the C1 controls of the same value).
std::size_t Cp1252ToUtf8(const char* text, char* destination, std::size_t capacity);
std::size_t Utf8ToCp1252(const char* text, char* destination, std::size_t capacity);

}  // namespace velto
