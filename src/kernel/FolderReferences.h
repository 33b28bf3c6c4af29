#pragma once
#include <cstdint>

namespace velto {

// Where the program runs from and what it was asked to open, each a text of
// at most 255 characters in program notation.
extern char ProgramFilePath[256];
extern char CommandLineProject[256];
extern char DesktopFolder[256];

// The command line the program was started with, in the form the system's
// shell would show it: every argument after the first in double quotes.
void SetCommandLine(int argc, char** argv);
const char* CommandLine();

// The project file named on the command line: the text up to and including
// the first ".VLT" (any case), from just after the nearest blank or double
// quote before it. -1 and the path, or 0 and an empty text.
std::int32_t ProjectFromCommandLine(const char* commandLine, char* destination);

// -1 when the user's desktop folder was found.
std::int32_t ReadDesktopFolder(char* destination);

// Fills the three references; 0 only when the program file's path cannot be
// read ("Couldn't init folder references").
std::int32_t InitFolderReferences();

}  // namespace velto
