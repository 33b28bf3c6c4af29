#pragma once
#include <cstdint>
#include <string>

#include "kernel/base/Outcome.h"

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

// The project named on the command line exactly as the argument gave it: the
// first argument after the program's own that is no option ("-...", unless
// it follows "--"); empty when there is none.
const std::string& CommandLineProjectArgument();

// Why the project argument has no program path in CommandLineProject (a name
// longer than 255 characters, or one holding characters the program's paths
// cannot keep); null when it has one or there is none.
const char* CommandLineProjectRefusal();

// The program path of a host path: false (and the reason) when the name
// cannot be held exactly: the program would reach another file by it.
bool HoldHostPath(const std::string& hostPath, char* destination, const char** refusal);

// Done when the user's desktop folder was found.
Outcome ReadDesktopFolder(char* destination);

// Fills the three references; 0 only when the program file's path cannot be
// read ("Couldn't init folder references").
std::int32_t InitFolderReferences();

}  // namespace velto
