/*
 * Builds a freedesktop desktop entry for the program and stores it as a .desktop file.
 * CreateShortcut derives the name and target folder, gets the text from DesktopEntryText, which
 * has ExecArgument quote the path, and passes it to WriteWholeFile. The text builders answer an
 * empty string for input they can't express, and CreateShortcut turns that into Failed before a
 * file is touched.
 */
#include "kernel/system/Shortcut.h"

#include "kernel/files/Path.h"
#include "kernel/files/PathHost.h"
#include "kernel/text/Text.h"
#include "platform/files/HostFiles.h"
#include "platform/files/UserFolders.h"

namespace velto {
namespace {

constexpr std::size_t kMaxHostPath = 4095;
constexpr int kMaxNameLength = 251;
// The launchers' picture of the program, beside it in the program folder.
constexpr const char* kDesktopIconFile = "Velto.png";

bool HasControlCharacter(const std::string& text) {
  for (const char c : text) {
    // Without the cast, a signed char would make UTF-8 bytes from 128 up negative, and accented
    // names would be rejected as control characters.
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  }
  return false;
}

// A string value: a backslash is written doubled.
std::string StringValue(const std::string& text) {
  std::string value;
  for (const char c : text) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// Writes a sibling ".new" file and puts it in place only after a complete write and a successful
// close, so a failure leaves an existing file at the path as it was. A short write counts as a
// failure, and the temporary is then removed.
bool WriteWholeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  int error = 0;
  const platform::HostFile file = platform::HostCreateFile(temporary, error);
  if (file == platform::kNoHostFile) return false;
  const bool written = platform::HostWrite(file, text.data(), text.size(), error) ==
                       static_cast<std::int64_t>(text.size());
  const bool closed = platform::HostCloseFile(file, error);
  if (written && closed && platform::HostReplace(temporary, path, error)) return true;
  platform::HostRemove(temporary, error);
  return false;
}

}  // namespace

std::string ExecArgument(const std::string& hostPath) {
  if (hostPath.empty() || HasControlCharacter(hostPath)) return "";
  // Inside double quotes ", `, $ and \ take a backslash; a literal % is %%.
  std::string quoted = "\"";
  for (const char c : hostPath) {
    // A dollar sign gets one backslash here and a second from StringValue, while a backslash in
    // the path ends up as four.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  // The quoting applies to the value after its string escapes are undone.
  return StringValue(quoted);
}

std::string DesktopEntryText(const std::string& name, const std::string& hostPath) {
  const std::string exec = ExecArgument(hostPath);
  // A line break in the name would end its line and start another key, so such names are refused;
  // ExecArgument has already checked the path.
  if (exec.empty() || HasControlCharacter(name)) return "";
  const std::size_t slash = hostPath.find_last_of('/');
  // A path with no slash, or only the leading one as in "/velto", gives "/", so the folder is
  // never empty and back() below is valid.
  const std::string folder = slash == std::string::npos || slash == 0 ? "/" : hostPath.substr(0, slash);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" + StringValue(name) + "\n"
         "Comment=Music sequencer, sampler and audio mixing desk\n"
         "Exec=" + exec + "\n"
         "Path=" + StringValue(folder) + "\n"
         "Icon=" + StringValue(folder + (folder.back() == '/' ? "" : "/") + kDesktopIconFile) + "\n"
         "Terminal=false\n"
         "Categories=AudioVideo;Audio;Midi;Sequencer;\n";
}

Outcome CreateShortcut(const char* programPath, FourCC place) {
  if (programPath == nullptr || programPath[0] == '\0') return Outcome::Failed;
  char name[256] = {};
  NameOf(programPath, name, kMaxNameLength, 0);
  CapitalizeWords(name);
  if (name[0] == '\0') return Outcome::Failed;
  const std::string folder =
      place == kShortcutDesktop ? platform::DesktopFolder() : platform::UserApplicationsFolder();
  if (folder.empty()) return Outcome::Failed;
  char utf8Name[1024] = {};
  // The entry and its file name are UTF-8. A Windows-1252 character takes at most three bytes
  // there, so 1024 bytes hold any text that fits in name.
  Cp1252ToUtf8(name, utf8Name, sizeof utf8Name);
  const std::string link = folder + (folder.back() == '/' ? "" : "/") + utf8Name + ".desktop";
  if (link.size() > kMaxHostPath) return Outcome::Failed;
  const std::string text = DesktopEntryText(utf8Name, ToOsPath(programPath));
  if (text.empty()) return Outcome::Failed;
  return OutcomeOf(WriteWholeFile(link, text));
}

}  // namespace velto
