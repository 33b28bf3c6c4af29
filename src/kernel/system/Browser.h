#pragma once
#include <cstdint>
#include <string>

#include "kernel/base/Outcome.h"
#include "platform/system/HostProcess.h"

namespace velto {

// The setting HtmlBrowser: "Lookup" (the default: the desktop's opener found
// by DefaultBrowser), "ShellExecute" (the desktop's own handling of the
// address), or the absolute path of an executable browser. Anything else is
// refused when a browser is launched.
extern char HtmlBrowser[256];

// Opens `target` in the browser: a file (program path, its anchor after '#')
// as a file:// address, or an "http://" / "https://" address as it stands.
// The anchor is cut off `target`. The browser is started with the address as
// its one argument, never through a shell. Refused while the calling thread
// is not at normal priority. Done when a browser was started.
Outcome LaunchBrowser(char* target, bool messages);
// LaunchBrowser that, when what it started still runs after the launch's
// watch, fills `later` with how it ends: a desktop's opener that ends
// failing seconds later found nothing to open the address with.
Outcome LaunchBrowser(char* target, bool messages, platform::LaterEnd& later);

// The desktop's opener (xdg-open found on PATH) as a program path in `out`
// (256 bytes); Failed when there is none.
Outcome DefaultBrowser(char* out);

// The address LaunchBrowser opens for `target` (anchor not yet cut off), and
// the folder the browser starts in (empty for web addresses).
struct BrowserAddress {
  std::string address;
  std::string workingFolder;
};
BrowserAddress BrowserAddressOf(const char* target);

}  // namespace velto
