/*
 * Keeps the process-wide paths of the program, the project named on the command line and the
 * desktop, in the program's own notation. SetCommandLine only records the arguments;
 * InitFolderReferences converts them later, so it has to run second or the project stays empty.
 * Host paths that the program's notation can't carry are refused with a reason instead of being
 * altered.
 */
#include "kernel/files/FolderReferences.h"

#include <string>
#include <string_view>

#include "kernel/messages/Message.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "platform/system/HostEnvironment.h"
#include "platform/system/HostNames.h"
#include "platform/files/UserFolders.h"

namespace velto {

char ProgramFilePath[256] = {};
char CommandLineProject[256] = {};
char DesktopFolder[256] = {};

namespace {

std::string commandLine;
std::string projectArgument;
// Null or one of the two constant texts below, so it is never freed.
const char* projectRefusal = nullptr;

constexpr const char* kTooLong = "the name is longer than 255 characters";
constexpr const char* kUnkept = "the name holds characters that can't be kept";

bool IsOption(const char* argument) { return argument[0] == '-'; }

}  // namespace

// The first argument that is no option becomes the project: "-x song.vlt" picks "song.vlt", and
// "-- -song" picks "-song".
void SetCommandLine(int argc, char** argv) {
  commandLine.clear();
  projectArgument.clear();
  bool onlyNames = false;  // after "--" even "-x" is a name
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    if (i > 0) commandLine += ' ';
    commandLine += '"';
    commandLine += argument;
    commandLine += '"';
    if (i == 0 || !projectArgument.empty()) continue;
    if (!onlyNames && std::string_view(argument) == "--") {
      onlyNames = true;
    } else if (onlyNames || !IsOption(argument)) {
      projectArgument = argument;
    }
  }
}

const char* CommandLine() { return commandLine.c_str(); }

const std::string& CommandLineProjectArgument() { return projectArgument; }

const char* CommandLineProjectRefusal() { return projectRefusal; }

// Converts the path to CP1252 and back and accepts it only if it returns unchanged. On refusal
// `destination` stays empty and `refusal` says why.
bool HoldHostPath(const std::string& hostPath, char* destination, const char** refusal) {
  destination[0] = '\0';
  const std::string program = platform::Utf8ToCp1252(hostPath.c_str());
  std::string back = platform::Cp1252ToUtf8(program.c_str());
  for (char& c : back) {
    if (c == '\\') c = '/';
  }
  // Counts converted bytes: "é" takes two in UTF-8 but one here.
  if (program.size() > std::size_t(kMaxTextLength)) {
    *refusal = kTooLong;
  } else if (back != hostPath) {
    *refusal = kUnkept;  // converted characters, or a backslash of the name
  } else {
    HostToProgramPath(hostPath.c_str(), destination);
    *refusal = nullptr;
    return true;
  }
  return false;
}

Outcome ReadDesktopFolder(char* destination) {
  // The host folder's name is kept as it is: changing the case of its words
  // would name a different folder on a case-sensitive file system.
  HostToProgramPath(platform::DesktopFolder().c_str(), destination);
  return OutcomeOf(destination[0] != '\0');
}

// Returns -1 when done, or 0 when the executable's folder is unknown, in which case the project
// and desktop are left untouched.
std::int32_t InitFolderReferences() {
  const std::string executable = std::string(ExecutableFolder()) + "/velto";
  HostToProgramPath(executable.c_str(), ProgramFilePath);
  if (ExecutableFolder()[0] == '\0') {
    Message("Couldn't init folder references");
    return 0;
  }
  CommandLineProject[0] = '\0';
  // A refused project doesn't fail the start; its reason stays here for CommandLineProjectRefusal
  // to return.
  projectRefusal = nullptr;
  if (!projectArgument.empty()) {
    // Relative to the folder the program was started in, as the user meant it.
    HoldHostPath(platform::AbsoluteHostPath(projectArgument), CommandLineProject, &projectRefusal);
  }
  IgnoreOutcome(ReadDesktopFolder(DesktopFolder), "without a desktop the folder stays empty and the choosers start elsewhere");
  return -1;
}

}  // namespace velto
