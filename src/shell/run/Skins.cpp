/*
 * Finds the installed skins, lets the user pick one in a modal chooser with previews, and swaps
 * the program's graphics and interface settings while it runs. SwitchSkin ties the steps together:
 * the list goes to the chooser, the chosen index comes back, and that entry's folder goes to
 * SwitchSkinTo. The skin in use is held in GrafXFolder, with its "Skins\" prefix, and has to be
 * set before the reload. After a reload the objects are reorganised and the main window is
 * rebuilt, whether the new skin or the previous one was loaded.
 */
#include "shell/run/Skins.h"

#include <cstring>

#include "controls/widgets/Button.h"
#include "controls/text/Help.h"
#include "controls/updaters/Updater.h"
#include "gui/skin/Bitmap.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/screen/Frame.h"
#include "gui/events/InputTests.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/files/FileObject.h"
#include "kernel/text/Format.h"
#include "kernel/messages/Message.h"
#include "kernel/files/OsFind.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"
#include "kernel/text/Text.h"
#include "model/objects/Reorganise.h"
#include "shell/frames/MainPictures.h"
#include "shell/run/MainScreen.h"
#include "shell/setup/Preferences.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "gui/screen/ModalRun.h"

namespace velto {
namespace {

constexpr std::int32_t kPreviewHeight = 240;
constexpr std::int32_t kPreviewWidth = 320;
constexpr FourCC kOptionsButton = MakeCode("XTRA");
// Built by hand because it has only two letters: 'O' is 0x4F and 'K' is 0x4B, which gives 0x4F4B.
constexpr FourCC kOkButton = (FourCC{'O'} << 8) | 'K';
constexpr FourCC kCancelButton = MakeCode("CNCL");

bool ProgramFileExists(const std::string& relative) {
  char path[256];
  IgnoreOutcome(ProgramFilePathOf(relative.c_str(), path), "a name too long leaves the path empty, which no file answers");
  return FileExists(path);
}

// Letter case ignored, as the settings may write the folder.
bool SameFolder(const std::string& a, const char* b) {
  // A match at position 0 alone would also accept a mere beginning, so the lengths must agree too:
  // "Skins\Blue" (10 characters) is not "Skins\BlueNote" (14).
  return a.size() == std::strlen(b) && FindText(b, a.c_str(), false) == 0;
}

// The user's own interface settings of the skin the program now uses.
void PointInterfaceSettingsAtSkin() {
  char userFile[256];
  const std::string skin = ChosenSkinFolder();
  // Without a chosen skin folder the file name stands alone; otherwise it goes into a subfolder
  // named after the skin. The joined string is a temporary that lives until the end of this
  // statement, long enough for the call.
  IgnoreOutcome(UserFilePathOf(skin.empty() ? "Interface.Set" : (skin + "\\Interface.Set").c_str(), userFile), "a name too long leaves the path empty, which no file answers");
  InterfaceSettings().SetFileName(userFile);
}

// Frees and loads everything the skin gives; true when both the settings
// and the graphics loaded (both are tried).
bool ReloadSkin() {
  // The main pictures and templates are freed before the graphics and loaded after them. They are
  // loaded even when the settings or graphics failed, so that a second call, made to restore the
  // old skin, starts from the same state as the first.
  FreeMainPictures();
  FreeMainTemplates();
  FreeGraphics();
  PointInterfaceSettingsAtSkin();
  const bool settings = Succeeded(InterfaceSettings().Read());
  const bool graphics = Succeeded(LoadGraphics());
  LoadMainPictures();
  LoadMainTemplates();
  return settings && graphics;
}

// The chooser's frame and its result in one: the list field works on chosen through its address,
// the event handler changes it, and OpenSkinChooser returns it after the modal run.
class SkinChooser final : public Frame {
 public:
  // Keeps a reference to the caller's vector, which must outlive the chooser. The names are copied
  // into one block of equal-sized entries, as the list field takes them. No more than kMaxSkins
  // names fit while Count() counts the whole vector, so the vector must not be longer; ListSkins
  // stops at that number.
  explicit SkinChooser(const std::vector<SkinEntry>& skins) : skins_(skins) {
    for (std::size_t i = 0; i < skins.size() && i < names_.size(); ++i) names_[i] = skins[i].shown;
  }
  std::int32_t chosen = 0;
  std::array<std::array<char, kSkinNameSize>, kMaxSkins> names_{};
  Updater list;
  std::array<Button, 4> buttons;

  // Loads the preview from disk at each drawing and frees it afterwards. Needs chosen to be a
  // valid index, not the -1 of a cancelled chooser.
  void DrawPreview() {
    const std::string path = "@AF\\Skins\\" + skins_[static_cast<std::size_t>(chosen)].folder + "\\Preview.Bmp";
    FileObject file;
    file.SetName(path.c_str());
    BitmapHandle preview = file.Exists() ? LoadBitmapFile(file, 0, nullptr, -1) : nullptr;
    // A missing file and a bitmap without a canvas both end in the grey "No Preview" area.
    if (const Canvas* canvas = BitmapCanvas(preview); canvas != nullptr) {
      DrawBitmap(*canvas, 0, 0, canvas->Height(), canvas->Width(), 0, 0);
    } else {
      FillRect(0, 0, kPreviewHeight, kPreviewWidth, kGrey);
      SetColours(kBlack, kGrey);
      DrawTextInRect(MakeRect(0, 0, kPreviewHeight, kPreviewWidth), kLargeFont, "No Preview", kAlignCentre,
                     kAlignCentre, 0);
    }
    FreeBitmap(preview);
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(skins_.size()); }

 private:
  const std::vector<SkinEntry>& skins_;
};

// For drawing outside a draw event, which needs the begin and end calls around it; within a draw
// event the handler calls DrawPreview directly.
void RedrawPreview(SkinChooser& chooser) {
  BeginIactorDraw(chooser, true);
  chooser.DrawPreview();
  EndIactorDraw(chooser);
}

// Only for frames that are a SkinChooser, as the cast is not checked.
std::int32_t HandleSkinChooserEvent(Frame& frame) {
  auto& chooser = static_cast<SkinChooser&>(frame);
  if (CurrentEvent.kind == kDraw) {
    if (CurrentEvent.subKind != kDrawBackground) chooser.DrawPreview();
    return kHandled;
  }
  if (CurrentEvent.kind == kValueField) {
    RedrawPreview(chooser);
    return kHandled;
  }
  if (IsClick() != 0) {
    // A click steps to the next skin and wraps at the end: with three skins, index 2 goes to 0.
    // The whole chooser is invalidated, not just the preview, because the list shows the chosen
    // name as well.
    chooser.chosen = chooser.chosen + 1 >= chooser.Count() ? 0 : chooser.chosen + 1;
    InvalidateIactor(chooser, true);
    return kHandled;
  }
  if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButton)) != 0) {
    // Set before closing, since chosen is what the caller gets; OK closes without touching it.
    chooser.chosen = -1;
    CloseIactor(chooser);
    return kHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButton)) != 0) {
    CloseIactor(chooser);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kOptionsButton)) != 0) {
    EditGraphicalPreferences();
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    ShowDocs("SystemMenu:Skin");
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace

std::vector<SkinEntry> ListSkins(std::int32_t* current) {
  std::vector<SkinEntry> skins;
  if (current != nullptr) *current = 0;
  char folder[256];
  IgnoreOutcome(ProgramFilePathOf("Skins", folder), "a name too long leaves the path empty, which no file answers");
  // '1' starts the search, 'N' goes on with it, and the 'E' below ends it, also when the loop
  // stops early at kMaxSkins.
  for (std::int32_t more = OsFindFiles('1', folder, "*.*"); more != 0 && skins.size() < kMaxSkins;
       more = OsFindFiles('N')) {
    if (FoundFile.folder == 0 || FoundFile.name[0] == '.') continue;
    const std::string name = FoundFile.name;
    if (!ProgramFileExists("Skins\\" + name + "\\Interface.Set")) continue;
    SkinEntry entry;
    entry.folder = name;
    StrCopy(name.c_str(), entry.shown.data(), kSkinNameSize - 1);
    CapitalizeWords(entry.shown.data());
    // The entry is not in the list yet, so the present size is the index it is about to get: with
    // two skins listed, the third gets 2. This must stay before the push_back.
    if (current != nullptr && SameFolder("Skins\\" + name, GrafXFolder)) {
      *current = static_cast<std::int32_t>(skins.size());
    }
    skins.push_back(std::move(entry));
  }
  OsFindFiles('E');
  return skins;
}

// Gives -1 for an empty list without opening anything.
std::int32_t OpenSkinChooser(const std::vector<SkinEntry>& skins, std::int32_t current) {
  if (skins.empty()) return -1;
  SkinChooser chooser(skins);
  chooser.chosen = current;
  SetupFrame(chooser, "Skin Chooser", nullptr, -1, -1, HandleSkinChooserEvent);
  GrowFrameExtent(chooser, 0, 0, kPreviewHeight, kPreviewWidth);
  InitIntListField(chooser.list, nullptr, &chooser.chosen, chooser.names_.data(), chooser.Count(), kSkinNameSize, 0);
  // The layout comes before the list is opened because its width is needed to centre it: a list
  // 120 wide would start at (320 - 120) / 2 = 100.
  LayoutUpdater(chooser.list);
  OpenIactor(chooser.list, &chooser, kPreviewHeight + 8, (kPreviewWidth - chooser.list.Bounds().width) / 2);
  const std::array<Iactor*, 4> buttons{&chooser.buttons[0], &chooser.buttons[1], &chooser.buttons[2],
                                       &chooser.buttons[3]};
  AddButtonRow(chooser, buttons, 1,
               {{"Options", kOptionsButton}, {"OK", kOkButton}, {"Cancel", kCancelButton}, {"Help", kHelpButtonCode}});
  FitFrame(chooser, -1, -1);
  OpenIactor(chooser, nullptr, -1, -1);
  RunModal(chooser);
  return chooser.chosen;
}

bool SwitchSkinTo(const std::string& folder) {
  StatusMessage("Switching to skin '%s'", folder.c_str());
  // Must come before the reload, which points the settings at another skin's file; until then they
  // still belong to the old skin.
  IgnoreOutcome(InterfaceSettings().Write(), "a failed write told the user; the switch goes on");
  const std::int32_t guiWasUp = GuiIsUp;
  GuiIsUp = 0;  // messages meanwhile go to the system's boxes
  char previous[256];
  StrCopy(GrafXFolder, previous, 255);
  Format("Skins\\%s", GrafXFolder, folder.c_str());
  bool restoring = false;
  // Runs at most twice. If the new skin fails, GrafXFolder goes back to the previous folder and
  // the reload is tried again; if that fails too, no usable skin is left and the program quits.
  while (!ReloadSkin()) {
    if (restoring) {
      GuiIsUp = guiWasUp;
      StatusMessage();
      Message("Couldn't restore skin => Must Quit ...");
      RegularShutdown = 0;
      QuitProgram(kQuitNow);
      return false;
    }
    StrCopy(previous, GrafXFolder, 255);
    restoring = true;
    StatusMessage("Restoring previous skin ...");
  }
  GuiIsUp = guiWasUp;
  StatusMessage();
  ReorganiseObjects();
  RebuildMainWindow();
  InvalidateAll();
  InvalidateBackground();
  // False also when the previous skin came back without trouble: the result says whether the
  // requested skin is in use.
  return !restoring;
}

void SwitchSkin() {
  std::int32_t current = 0;
  const std::vector<SkinEntry> skins = ListSkins(&current);
  const std::int32_t chosen = OpenSkinChooser(skins, current);
  // Covers the -1 of a cancelled chooser or an empty list. Choosing the skin already in use is not
  // filtered out and reloads it.
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(skins.size())) return;
  SwitchSkinTo(skins[static_cast<std::size_t>(chosen)].folder);
}

}  // namespace velto
