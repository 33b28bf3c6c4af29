#pragma once
#include <optional>
#include <string>

namespace velto::platform {

// The system clipboard's plain text, in UTF-8. It needs SDL's video
// subsystem: the main window keeps it up; without it the clipboard is
// unavailable and both calls fail.

// The clipboard's text, or nothing when it holds none or cannot be read.
std::optional<std::string> HostClipboardText();

// True when the clipboard took the text.
bool SetHostClipboardText(const std::string& utf8Text);

// Keeps SDL's video subsystem up for its lifetime (the subsystem is reference
// counted, so this nests with the main window's own). Ready() is false when
// no video driver could start.
class HostVideoScope {
 public:
  HostVideoScope();
  ~HostVideoScope();
  HostVideoScope(const HostVideoScope&) = delete;
  HostVideoScope& operator=(const HostVideoScope&) = delete;
  bool Ready() const { return ready_; }

 private:
  bool ready_ = false;
};

}  // namespace velto::platform
