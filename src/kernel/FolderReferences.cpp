#include "kernel/FolderReferences.h"

#include <string>

#include "kernel/Message.h"
#include "kernel/PathHost.h"
#include "kernel/Text.h"
#include "platform/UserFolders.h"

namespace velto {

char ProgramFilePath[256] = {};
char CommandLineProject[256] = {};
char DesktopFolder[256] = {};

namespace {
std::string commandLine;
}

void SetCommandLine(int argc, char** argv) {
  commandLine.clear();
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += '"';
    commandLine += argv[i] != nullptr ? argv[i] : "";
    commandLine += '"';
  }
}

const char* CommandLine() { return commandLine.c_str(); }

std::int32_t ProjectFromCommandLine(const char* line, char* destination) {
  destination[0] = '\0';
  if (line == nullptr) return 0;
  const std::string text = line;
  std::string upper = text;
  for (char& c : upper) c = UpperChar(c);
  const std::size_t extension = upper.find(".VLT");
  if (extension == std::string::npos) return 0;
  const std::size_t end = extension + 4;
  // A quoted path may hold blanks: it begins after its opening quote.
  const bool quoted = end < text.size() && text[end] == '"';
  const std::size_t separator = text.find_last_of(quoted ? "\"" : " \"", extension);
  const std::size_t begin = separator == std::string::npos ? 0 : separator + 1;
  // The path ends with its extension; at most 255 characters are kept.
  StrCopy(text.substr(begin, end - begin).c_str(), destination, kMaxTextLength);
  return -1;
}

std::int32_t ReadDesktopFolder(char* destination) {
  // The host folder's name is kept as it is: changing the case of its words
  // would name a different folder on a case-sensitive file system.
  HostToProgramPath(platform::DesktopFolder().c_str(), destination);
  return destination[0] != '\0' ? -1 : 0;
}

std::int32_t InitFolderReferences() {
  const std::string executable = std::string(ExecutableFolder()) + "/velto";
  HostToProgramPath(executable.c_str(), ProgramFilePath);
  if (ExecutableFolder()[0] == '\0') {
    Message("Couldn't init folder references");
    return 0;
  }
  char found[256];
  if (ProjectFromCommandLine(CommandLine(), found) != 0) {
    HostToProgramPath(found, CommandLineProject);  // the system's name, in program notation
  } else {
    CommandLineProject[0] = '\0';
  }
  ReadDesktopFolder(DesktopFolder);
  return -1;
}

}  // namespace velto
