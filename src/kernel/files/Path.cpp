/*
 * Splits, joins and translates path texts of at most 255 characters with backslashes. A path may
 * start with "@AF", "@GF" or "@UF" in place of a folder: ProgramFilePathOf and its two neighbours
 * write that form, ExpandPath replaces it through AppPath, GrafPath or UserPath, and FolderOf
 * keeps it. Those three work out their folder anew on each call and join it with the name.
 * JoinPath cuts a result that is too long, so FitsJoinedPath has to be asked first where a
 * shortened name would matter, as JoinPathOrSay and JoinDataPath do.
 */
#include "kernel/files/Path.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/files/FolderReferences.h"
#include "kernel/files/PathHost.h"
#include "kernel/messages/Message.h"
#include "platform/system/HostEnvironment.h"
#include "platform/files/UserFolders.h"

namespace velto {

// Checked again at each use by SkinFolder, so a text that fails IsPlainSkinFolder acts like an
// empty one: GrafPath then works from the program folder itself.
char GrafXFolder[256] = {};

namespace {

constexpr std::size_t kMaxPath = 255;

// Copies at most 255 characters (fewer when `limit` is smaller) and
// terminates; source and destination may overlap.
void StoreText(std::string_view text, char* destination, std::size_t limit = kMaxPath) {
  const std::size_t count = text.size() < limit ? text.size() : limit;
  if (count > 0) std::memmove(destination, text.data(), count);
  destination[count] = '\0';
}

std::string_view NamePart(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Without the cast, letters above 0x7F would be negative where char is signed and count as below
// the blank.
bool IsAboveBlank(char c) { return static_cast<unsigned char>(c) > ' '; }

// The skin folder relative to the program folder, or empty when the setting
// is empty or would leave the program folder.
std::string_view SkinFolder() {
  const std::string_view folder(GrafXFolder, ::strnlen(GrafXFolder, sizeof GrafXFolder - 1));
  if (!IsPlainSkinFolder(GrafXFolder)) return {};
  return folder;
}

// Writes "@<letter>F\name"; false (and nothing useful written) when the
// result would not fit 255 characters, so a long name never turns into a
// shorter, different one.
bool PrefixedPath(char letter, std::string_view name, char* destination) {
  // A name of 251 characters just fits (251 + 4 = 255) and one of 252 is refused. The callers
  // measure at most 255 characters, which is still enough for a longer name to fail here.
  if (name.size() + 4 > kMaxPath) {
    destination[0] = '\0';
    return false;
  }
  destination[0] = '@';
  destination[1] = letter;
  destination[2] = 'F';
  destination[3] = '\\';
  StoreText(name, destination + 4, kMaxPath - 4);
  return true;
}

}  // namespace

std::string ChosenSkinFolder() { return std::string(SkinFolder()); }

Outcome ProgramFilePathOf(const char* name, char* destination) {
  return OutcomeOf(PrefixedPath('A', {name, ::strnlen(name, kMaxPath)}, destination));
}

Outcome UserFilePathOf(const char* name, char* destination) {
  return OutcomeOf(PrefixedPath('U', {name, ::strnlen(name, kMaxPath)}, destination));
}

Outcome SkinFilePathOf(const char* name, int kind, char* destination) {
  std::string withKind(name, ::strnlen(name, kMaxPath));
  // Added before the length is tested, so with kind 1 the name itself may have at most 247
  // characters.
  if (kind == 1) withKind += ".Bmp";
  return OutcomeOf(PrefixedPath('G', withKind, destination));
}

// VELTO_HOME comes first when it is set and not empty, then the folder part of ProgramFilePath,
// then the executable's folder. A program lying directly in the root gives an empty folder, to
// which JoinPath adds the backslash.
void ProgramFolder(char* destination) {
  const std::optional<std::string> home = platform::EnvironmentValue("VELTO_HOME");
  if (home && !home->empty()) {
    HostToProgramPath(home->c_str(), destination);
  } else if (ProgramFilePath[0] != '\0') {
    const std::string_view program(ProgramFilePath, ::strnlen(ProgramFilePath, kMaxPath));
    const std::size_t slash = program.rfind('\\');
    StoreText(slash == std::string_view::npos ? std::string_view() : program.substr(0, slash), destination);
  } else {
    HostToProgramPath(ExecutableFolder(), destination);  // before the folder references are read
  }
  // A folder never ends with its separator, except the root itself.
  const std::size_t length = std::strlen(destination);
  if (length > 1 && destination[length - 1] == '\\') destination[length - 1] = '\0';
}

void JoinPath(const char* folder, const char* name, char* destination) {
  // Two parts of at most 255 characters and a separator make 511 at most. Building the text here
  // also lets `destination` be the same buffer as `folder` or `name`.
  char joined[512];
  const std::size_t folderLength = ::strnlen(folder, kMaxPath);
  std::memcpy(joined, folder, folderLength);
  std::size_t length = folderLength;
  if (folderLength == 0 || folder[folderLength - 1] != '\\') joined[length++] = '\\';
  const std::size_t nameLength = ::strnlen(name, kMaxPath);
  std::memcpy(joined + length, name, nameLength);
  length += nameLength;
  StoreText({joined, length}, destination);
}

// Counts as JoinPath does: a folder of 200 characters without a closing backslash takes a name of
// 54 (200 + 1 + 54 = 255), and 55 is too long.
bool FitsJoinedPath(const char* folder, const char* name) {
  const std::size_t folderLength = std::strlen(folder);
  const bool separator = folderLength == 0 || folder[folderLength - 1] != '\\';
  return folderLength + (separator ? 1 : 0) + std::strlen(name) <= kMaxPath;
}

void AppPath(const char* name, char* destination) {
  char folder[256];
  ProgramFolder(folder);
  JoinPath(folder, name, destination);
}

void UserPath(const char* name, char* destination) {
  char folder[256];
  const std::string user = platform::UserConfigFolder();
  if (user.empty()) {
    ProgramFolder(folder);
  } else {
    HostToProgramPath(user.c_str(), folder);
  }
  JoinPath(folder, name, destination);
}

// With "Skins\Blue" chosen, "Knob" and kind 1 end as the program folder followed by
// "\Skins\Blue\Knob.Bmp"; without a skin, "\Knob.Bmp" follows it directly.
void GrafPath(const char* name, int kind, char* destination) {
  char folder[256];
  ProgramFolder(folder);
  const std::string_view skin = SkinFolder();
  if (!skin.empty()) {
    char skinFolder[256];
    JoinPath(folder, GrafXFolder, skinFolder);
    std::memcpy(folder, skinFolder, sizeof folder);
  }
  char fullName[260];
  StoreText(name, fullName);
  if (kind == 1) std::strcat(fullName, ".Bmp");  // 255 + 4 + terminator fit
  StoreText(fullName, fullName);
  JoinPath(folder, fullName, destination);
}

// Only the first two characters decide. The prefix is taken to be four characters long with its
// backslash, so "@AF" alone gives the program folder with a backslash behind it. The rest is
// copied out before anything is written, so `path` and `destination` may be one buffer.
void ExpandPath(const char* path, char* destination) {
  if (path[0] != '@') {
    StoreText(path, destination);
    return;
  }
  const std::size_t length = ::strnlen(path, kMaxPath);
  char rest[256];
  StoreText(length > 4 ? std::string_view(path + 4, length - 4) : std::string_view(), rest);
  if (path[1] == 'A') {
    AppPath(rest, destination);
  } else if (path[1] == 'G') {
    GrafPath(rest, 0, destination);
  } else if (path[1] == 'U') {
    UserPath(rest, destination);
  } else {
    destination[0] = '\0';
  }
}

void FolderOf(const char* path, char* destination) {
  char expanded[256];
  if (path[0] == '@' && (path[1] == 'A' || path[1] == 'G' || path[1] == 'U')) {
    // The folder keeps its prefix, so it still names the right folder when
    // the program folder's own name does not fit program notation.
    StoreText(path, expanded);
    const std::string_view text(expanded);
    const std::size_t slash = text.rfind('\\');
    // "@AF\Songs\a.txt" gives "@AF\Songs", and "@AF\a.txt" gives "@AF" without the backslash.
    StoreText(slash == std::string_view::npos || slash < 3 ? text.substr(0, 3) : text.substr(0, slash), destination);
    return;
  }
  ExpandPath(path, expanded);
  const std::string_view text(expanded);
  const std::size_t slash = text.rfind('\\');
  StoreText(slash == std::string_view::npos ? std::string_view() : text.substr(0, slash), destination);
}

void DriveOf(const char* path, char* destination) {
  char expanded[256];
  ExpandPath(path, expanded);
  const std::string_view text(expanded);
  // "C:\a.txt" gives "C:", while a path that starts with a backslash gives an empty text.
  StoreText(text.substr(0, text.find('\\')), destination);
}

void NameOf(const char* path, char* destination, int n, std::int32_t withExtension) {
  std::string_view name = NamePart({path, ::strnlen(path, kMaxPath)});
  // Cuts at the first dot, whereas ExtensionOf starts after the last: "Kick.old.wav" splits into
  // "Kick" and "wav".
  if (withExtension == 0) name = name.substr(0, name.find('.'));
  StoreText(name, destination, n < 0 ? 0 : std::size_t(n));
}

void ExtensionOf(const char* path, char* destination, std::int32_t upperCase) {
  const std::string_view name = NamePart({path, ::strnlen(path, kMaxPath)});
  const std::size_t dot = name.rfind('.');
  // At most four characters are kept, so five bytes are enough; "backup" becomes "back".
  StoreText(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), destination, 4);
  if (upperCase != 0) {
    for (char* c = destination; *c != '\0'; ++c) *c = UpperAscii(*c);
  }
}

void SetExtension(char* path, const char* extension) {
  std::string_view text(path, ::strnlen(path, kMaxPath));
  const std::size_t nameStart = text.size() - NamePart(text).size();
  const std::size_t dot = text.rfind('.');
  // A dot before the name belongs to a folder: "\My.Songs\Kick" with "wav" becomes
  // "\My.Songs\Kick.wav".
  if (dot != std::string_view::npos && dot >= nameStart) text = text.substr(0, dot);
  char result[512];
  std::memcpy(result, text.data(), text.size());
  std::size_t length = text.size();
  result[length++] = '.';
  const std::size_t extensionLength = ::strnlen(extension, kMaxPath);
  std::memcpy(result + length, extension, extensionLength);
  StoreText({result, length + extensionLength}, path);
}

bool IsContainedName(const char* name) {
  const std::string_view text(name, ::strnlen(name, kMaxPath));
  if (!text.empty() && (text.front() == '\\' || text.front() == '/' || text.front() == '@')) return false;
  if (text.find(':') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Compares whole steps between separators, so "a..b" passes and "a\..\b" does not.
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\\/", start);
    const std::string_view step =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (step == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

bool IsPlainSkinFolder(const char* folder) {
  constexpr std::string_view kSkins = "Skins\\";
  const std::string_view text(folder, ::strnlen(folder, kMaxPath));
  if (text.size() <= kSkins.size()) return false;
  for (std::size_t i = 0; i < kSkins.size(); ++i) {
    if (UpperAscii(text[i]) != UpperAscii(kSkins[i])) return false;
  }
  const std::string_view name = text.substr(kSkins.size());
  if (name.front() == '.' || !IsAboveBlank(name.front())) return false;
  return name.find_first_of("\\/:@") == std::string_view::npos;
}

Outcome JoinPathOrSay(const char* folder, const char* name, char* destination) {
  if (!FitsJoinedPath(folder, name)) {
    destination[0] = '\0';
    Message("'%s': the path would be longer than %i characters", name, static_cast<std::int32_t>(kMaxPath));
    return Outcome::Failed;
  }
  JoinPath(folder, name, destination);
  return Outcome::Done;
}

Outcome JoinDataPath(const char* folder, const char* name, char* destination) {
  // IsContainedName reads at most 255 characters; the length test refuses longer names, so none
  // passes with an unread end.
  if (!IsContainedName(name) || !FitsJoinedPath(folder, name)) {
    destination[0] = '\0';
    return Outcome::Failed;
  }
  JoinPath(folder, name, destination);
  return Outcome::Done;
}

}  // namespace velto
