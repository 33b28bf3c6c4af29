// "Delete files from Text File": the files a text file names are deleted,
// but only after the user agreed, and only regular files inside the folder
// of the text file, so that a list cannot reach anything else: not by "..",
// not by a full path, and not through a symbolic link at any step.
#include <cstring>
#include <string>
#include <vector>

#include "files/audio/KrzFiles.h"
#include "files/audio/WaveLocating.h"
#include "kernel/files/FileObject.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Question.h"
#include "kernel/text/Text.h"
#include "platform/files/HostFiles.h"
#include "files/FileDialogs.h"

namespace velto {
namespace {

constexpr FileTypeCode kTextType = MakeCode("TXT");

// The path a line names inside the folder: a relative name, or a full path
// that begins with the folder; empty for anything else.
std::string ListedPath(const char* folder, const char* line) {
  char path[256] = {};
  const std::size_t folderLength = std::strlen(folder);
  if (folderLength > 0 && std::strncmp(line, folder, folderLength) == 0 && line[folderLength] == '\\') {
    const char* rest = line + folderLength + 1;
    if (!IsContainedName(rest)) return {};
    JoinPath(folder, rest, path);
  } else if (Failed(JoinDataPath(folder, line, path))) {
    return {};
  }
  return path;
}

// Where a listed path lies below the list's folder, as the system names it;
// empty when it does not lie there.
std::string BelowFolder(const std::string& hostFolder, const std::string& path) {
  const std::string host = ToOsPath(path.c_str());
  if (host.size() <= hostFolder.size() + 1 || host.compare(0, hostFolder.size(), hostFolder) != 0 ||
      host[hostFolder.size()] != '/') {
    return {};
  }
  return host.substr(hostFolder.size() + 1);
}

bool IsPlainFileInside(const std::string& hostFolder, const std::string& path) {
  const std::string relative = BelowFolder(hostFolder, path);
  return !relative.empty() && platform::HostIsPlainFileInside(hostFolder, relative);
}

void RemoveFileInside(const std::string& hostFolder, const std::string& path) {
  int error = 0;
  const std::string relative = BelowFolder(hostFolder, path);
  if (relative.empty() || !platform::HostRemoveFileInside(hostFolder, relative, error)) {
    Message("Couldn't delete %s", ShownFileName(path.c_str()).text);
  }
}

std::string HostFolderOf(const char* listPath) {
  char folder[256];
  FolderOf(listPath, folder);
  return ToOsPath(folder);
}

std::vector<std::string> ReadListedFiles(const char* listPath) {
  std::vector<std::string> paths;
  char folder[256];
  FolderOf(listPath, folder);
  FileObject file;
  file.SetName(listPath);
  IgnoreOutcome(file.UseBuffer(-1), "without a free buffer the file works unbuffered");
  if (!Succeeded(file.Open())) {
    IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
    return paths;
  }
  // One character more than a path may hold shows a line that is longer.
  char line[kMaxTextLength + 2];
  std::int32_t tooLong = 0;
  while (!file.AtEnd() && file.ReadLine(line, kMaxTextLength + 1)) {
    TrimBlanks(line);
    if (line[0] == '\0') continue;
    // Cut to 255 characters a path would name another file.
    if (std::strlen(line) > std::size_t(kMaxTextLength) || (IsContainedName(line) && !FitsJoinedPath(folder, line))) {
      ++tooLong;
      continue;
    }
    std::string path = ListedPath(folder, line);
    if (!path.empty() && path != listPath && IsPlainFileInside(HostFolderOf(listPath), path)) {
      paths.push_back(std::move(path));
    }
  }
  IgnoreOutcome(file.Close(), "only read: closing loses nothing");
  IgnoreOutcome(file.UseBuffer(0), "giving the buffer back fails only while the file is open");
  if (tooLong > 0) {
    Message("%l names in %s are longer than 255 characters with their folder: left out", tooLong,
            ShownFileName(listPath).text);
  }
  return paths;
}

}  // namespace

void DeleteListedFiles(const char* path) {
  char chosen[256] = {};
  if (path == nullptr) {
    if (ChooseFile(kLoadMode, "", kTextType, chosen) == 0 || chosen[0] == '\0') return;
    path = chosen;
  }
  const std::vector<std::string> paths = ReadListedFiles(path);
  if (paths.empty()) return;
  Question_yn("Delete %l files listed in %s ?", std::int32_t(paths.size()), ShownFileName(path).text);
  if (AnswerKey() != kYesKey) return;
  const std::string folder = HostFolderOf(path);
  for (const std::string& listed : paths) RemoveFileInside(folder, listed);
}

}  // namespace velto
