/*
 * Loads, frees and switches the graphics of a whole skin, whose folder is the setting GrafXFolder.
 * Loading walks a table of group loaders until one fails; a loader may first leave a reason
 * through NoteSkinFileFailure, which then joins the message shown. A switch is built from the same
 * steps: free everything, change the setting, load, and on failure go back to the old setting. The
 * setting therefore has to be in place before LoadGraphics runs.
 */
#include "gui/skin/SkinResources.h"

#include <cstring>
#include <string>

#include "gui/fonts/Font.h"
#include "gui/skin/Layout.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFiles.h"
#include "kernel/files/Path.h"
#include "kernel/StartUp.h"
#include "kernel/text/Text.h"

namespace velto {
namespace {

struct Group {
  const char* name;
  Outcome (*load)();
};

// The fonts' group: a font file that does not read fails the skin.
Outcome LoadSkinFonts() {
  if (Succeeded(LoadFonts())) return Outcome::Done;
  NoteSkinFileFailure(FailedFontFile());
  return Outcome::Failed;
}

// The loading order; FreeGraphics walks the same groups backwards.
constexpr std::array<Group, 7> kGroups{{{"fonts", LoadSkinFonts},
                                        {"mouseforms", LoadMouseFormPictures},
                                        {"icons", LoadIcons},
                                        {"knobs", LoadKnobs},
                                        {"textures", LoadTextures},
                                        {"layouts", LoadLayouts},
                                        {"pictures", LoadPictures}}};

// An empty setting reads the program folder itself (a skin laid out there);
// anything else must name a folder directly inside "Skins".
bool SkinFolderAllowed() { return GrafXFolder[0] == '\0' || IsPlainSkinFolder(GrafXFolder); }

// Why the failing group failed, when a loader could say: one line.
std::string& FailureReason() {
  static std::string reason;
  return reason;
}

void ReportFailedGroup(const Group& group) {
  if (FailureReason().empty()) {
    Message("Couldn't init %s", group.name);
  } else {
    Message("Couldn't init %s\n\n%s", group.name, FailureReason().c_str());
  }
}

Outcome LoadGroups() {
  // Otherwise a reason noted during an earlier load would appear under this load's failing group.
  FailureReason().clear();
  for (const Group& group : kGroups) {
    // The folder check hangs on the fonts entry because it comes first in kGroups, so a refused
    // folder stops the load before any group reads a file. Another group placed ahead of the fonts
    // would run unchecked.
    const bool allowed = group.load != LoadSkinFonts || SkinFolderAllowed();
    if (!allowed) FailureReason() = std::string(GrafXFolder) + " is not a folder inside Skins";
    if (!allowed || !Succeeded(group.load())) {
      ReportFailedGroup(group);
      return Outcome::Failed;
    }
  }
  return Outcome::Done;
}

}  // namespace

Outcome LoadGraphics() { return LoadGroups(); }

void NoteSkinFileFailure(const char* path) {
  char expanded[kTextBufferSize];
  ExpandPath(path, expanded);
  FailureReason() = ShownPath(expanded) + " is missing or damaged";
}

// Written out by hand, so a group added to kGroups needs its call here at the mirrored place. It
// must also cope with a load that stopped halfway, since SwitchSkinGraphics calls it then.
void FreeGraphics() {
  FreePictures();
  FreeLayouts();
  FreeTextures();
  FreeKnobs();
  FreeIcons();
  FreeMouseFormPictures();
  FreeFonts();
}

Outcome SwitchSkinGraphics(const char* name) {
  char previous[sizeof GrafXFolder];
  std::memcpy(previous, GrafXFolder, sizeof previous);
  char wanted[sizeof GrafXFolder];
  const std::size_t length = ::strnlen(name, kMaxTextLength);
  // Six characters go to "Skins\" and one to the terminator: "Blue" puts its end mark at index 10.
  if (length + 6 >= sizeof wanted) return Outcome::Failed;
  std::memcpy(wanted, "Skins\\", 6);
  std::memcpy(wanted + 6, name, length);
  wanted[6 + length] = '\0';
  // Both refusals come before FreeGraphics, so a bad name leaves the current skin loaded.
  if (!IsPlainSkinFolder(wanted)) return Outcome::Failed;

  FreeGraphics();
  std::memcpy(GrafXFolder, wanted, sizeof GrafXFolder);
  if (Succeeded(LoadGraphics())) return Outcome::Done;
  // Clears the groups the new skin did load before the old folder is set again.
  FreeGraphics();
  std::memcpy(GrafXFolder, previous, sizeof GrafXFolder);
  IgnoreOutcome(LoadGraphics(), "the previous skin loaded before; the failure to switch is answered below");
  return Outcome::Failed;
}

namespace {
bool LoadGraphicsForStartUp() { return Succeeded(LoadGraphics()); }
}  // namespace

void SkinGraphicsForStartUp(StartUpSeams& seams) {
  seams.loadGraphics = LoadGraphicsForStartUp;
  seams.freeGraphics = FreeGraphics;
}

}  // namespace velto
