// "Delete files from Text File": the files a text file names are deleted,
// but only after the user agreed, and only regular files inside the folder
// of the text file, so that a list cannot reach anything else.
#include <cstring>
#include <string>
#include <vector>

#include "files/FilesSeams.h"
#include "files/KrzFiles.h"
#include "files/WaveLocating.h"
#include "kernel/FileObject.h"
#include "kernel/OsFiles.h"
#include "kernel/Path.h"
#include "kernel/Question.h"
#include "kernel/Text.h"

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
    if (IsContainedName(rest) == 0) return {};
    JoinPath(folder, rest, path);
  } else if (JoinDataPath(folder, line, path) == 0) {
    return {};
  }
  return path;
}

std::vector<std::string> ReadListedFiles(const char* listPath) {
  std::vector<std::string> paths;
  char folder[256];
  FolderOf(listPath, folder);
  FileObject file;
  file.SetName(listPath);
  file.UseBuffer(-1);
  if (file.Open() == 0) {
    file.UseBuffer(0);
    return paths;
  }
  char line[256];
  while (file.AtEnd() == 0 && file.ReadLine(line, 255) != 0) {
    TrimBlanks(line);
    if (line[0] == '\0') continue;
    std::string path = ListedPath(folder, line);
    if (!path.empty() && path != listPath && IsPlainFile(path.c_str())) paths.push_back(std::move(path));
  }
  file.Close();
  file.UseBuffer(0);
  return paths;
}

}  // namespace

void DeleteListedFiles(const char* path) {
  char chosen[256] = {};
  if (path == nullptr) {
    if (TheFilesSeams().chooseFile(kLoadMode, "", kTextType, chosen) == 0 || chosen[0] == '\0') return;
    path = chosen;
  }
  const std::vector<std::string> paths = ReadListedFiles(path);
  if (paths.empty()) return;
  Question_yn("Delete %l files listed in %s ?", std::int32_t(paths.size()), ShownFileName(path).text);
  if (AnswerKey() != kYesKey) return;
  for (const std::string& listed : paths) RemoveFile(listed.c_str(), true);
}

}  // namespace velto
