#include "kernel/system/Browser.h"

#include <cstring>
#include <optional>
#include <vector>

#include "kernel/messages/Errors.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFiles.h"
#include "kernel/system/OsPriority.h"
#include "kernel/text/Text.h"
#include "kernel/base/Watchdog.h"
#include "platform/system/HostEnvironment.h"
#include "platform/files/HostFiles.h"
#include "platform/system/HostNames.h"
#include "platform/system/HostProcess.h"

namespace velto {

char HtmlBrowser[256] = "Lookup";

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr int kLaunchWatchMs = 1500;

bool IsWebAddress(const char* target) {
  return StrBeginsWith(target, "http://", 0) || StrBeginsWith(target, "https://", 0);
}

// Percent-encodes what may not stand in a file address as it is; '/' stays.
std::string EncodeForAddress(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::strchr("-._~/", byte) != nullptr;
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// The browser program the setting names, as a host path; nothing when the
// setting names no existing executable.
std::optional<std::string> ChosenBrowser() {
  if (std::strcmp(HtmlBrowser, "ShellExecute") == 0) return platform::FindProgramOnPath(kOpener);
  char program[256] = {};
  if (std::strcmp(HtmlBrowser, "Lookup") == 0) {
    if (!Succeeded(DefaultBrowser(program))) return std::nullopt;
  } else {
    std::memcpy(program, HtmlBrowser, ::strnlen(HtmlBrowser, sizeof program - 1));
  }
  const std::string host = platform::HostPathFromProgram(program);
  // Only an absolute path to an executable file is taken: a bare name would
  // depend on the current folder.
  if (host.empty() || host.front() != '/' || !platform::HostIsExecutableFile(host)) return std::nullopt;
  return host;
}

// The folder part of an absolute host path ("/" for a file in the root).
std::string FolderPart(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

}  // namespace

BrowserAddress BrowserAddressOf(const char* target) {
  std::string text(target);
  std::optional<std::string> anchor;
  if (const auto hash = text.find('#'); hash != std::string::npos) {
    anchor = text.substr(hash + 1);
    text.resize(hash);
  }
  if (IsWebAddress(text.c_str())) return {platform::Cp1252ToUtf8(text), {}};
  const std::string file = platform::AbsoluteHostPath(ToOsPath(text.c_str()));
  BrowserAddress result;
  result.address = "file://";
  result.address += EncodeForAddress(file);
  if (anchor) {
    result.address += '#';
    result.address += EncodeForAddress(platform::Cp1252ToUtf8(*anchor));
  }
  result.workingFolder = FolderPart(file);
  return result;
}

Outcome DefaultBrowser(char* out) {
  const auto opener = platform::FindProgramOnPath(kOpener);
  if (!opener) return Outcome::Failed;
  const std::string program = platform::ProgramPathFromHost(*opener);
  if (program.size() > 255) return Outcome::Failed;
  std::strcpy(out, program.c_str());
  return Outcome::Done;
}

Outcome LaunchBrowser(char* target, bool messages) {
  platform::LaterEnd unused;
  return LaunchBrowser(target, messages, unused);
}

Outcome LaunchBrowser(char* target, bool messages, platform::LaterEnd& later) {
  later.reset();
  if (!RunsAtNormalPriority()) {
    if (messages) Message("Cannot launch HTML browser while Velto is not in normal priority");
    return Outcome::Failed;
  }
  const BrowserAddress address = BrowserAddressOf(target);
  if (char* hash = std::strchr(target, '#')) *hash = '\0';

  const auto browser = ChosenBrowser();
  if (!browser) {
    if (messages) SystemError(0, 0, "Couldn't find your default HTML browser");
    return Outcome::Failed;
  }
  int error = 0;
  {
    const WatchdogBracket bracket;
    // An opener with no browser to open with (no desktop, nothing
    // installed) ends at once with a failing status: that is a browser that
    // could not be launched, not a launch.
    error = platform::StartProgramWatched(*browser, {address.address}, address.workingFolder, kLaunchWatchMs, later);
  }
  if (error == 0) {
    if (messages) BriefMessage("Launching HTML browser ... please be patient");
    return Outcome::Done;
  }
  if (messages) ReportError(0, 0, 0, "Couldn't launch HTML browser (ec=%l)", error);
  return Outcome::Failed;
}

}  // namespace velto
