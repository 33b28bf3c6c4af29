// The button rows of the main frames: window buttons at the top left open
// the windows the frame hosts, menu buttons at the top right pop up the
// Composition, Sequence and Edit groups (or switch the Sound Frame's
// following of the focus player).
#include <algorithm>
#include <array>
#include <span>

#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "model/base/ModelSettings.h"
#include "realtime/door/SoundState.h"
#include "model/base/UserFuncCodes.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainPictures.h"
#include "shell/ShellSettings.h"
#include "shell/UserFuncMenus.h"

namespace velto {
namespace {

struct FrameButtonEntry {
  int picture;
  FourCC code;
};

constexpr std::array<FrameButtonEntry, 1> kSoundMenu{{{kSoundWindowFollowButton, MakeCode("SWFW")}}};
constexpr std::array<FrameButtonEntry, 6> kSoundWindows{{
    {kAddASoundButton, kAddASoundButtonCode},
    {kPatchEditorButton, kPatchEditorButtonCode},
    {kProgramEditorButton, kProgramEditorButtonCode},
    {kWaveLaboButton, kWaveLaboButtonCode},
    {kSynthRackButton, kSynthRackButtonCode},
    {kMixingDeskButton, kMixingDeskButtonCode},
}};
constexpr std::array<FrameButtonEntry, 3> kStructureMenu{{
    {kArrangeMenuButton, MakeCode("ARMN")},
    {kSequenceMenuButton, MakeCode("SQMN")},
    {kEditMenuButton, MakeCode("EDMN")},
}};
constexpr std::array<FrameButtonEntry, 5> kStructureWindows{{
    {kPlayRoomButton, kPlayRoomButtonCode},
    {kArrangeEditorButton, kArrangeEditorButtonCode},
    {kKeyEditorButton, kKeyEditorButtonCode},
    {kGrafixEditorButton, kGrafixEditorButtonCode},
    {kListEditorButton, kListEditorButtonCode},
}};

// Each window button opens its window by the user function that hosts it,
// whose code the frame keeps as the hosted window's.
struct WindowRoute {
  FourCC button;
  FourCC function;
};
constexpr std::array<WindowRoute, 11> kWindowRoutes{{
    {kPatchEditorButtonCode, kPatchEditorCode},
    {kProgramEditorButtonCode, kProgramEditorCode},
    {kWaveLaboButtonCode, kWaveLaboCode},
    {kSynthRackButtonCode, kSynthRackCode},
    {kMixingDeskButtonCode, kAudioMixingDeskCode},
    {kMixingDeskButtonCode, kMidiMixingDeskCode},
    {kPlayRoomButtonCode, kPlayRoomCode},
    {kArrangeEditorButtonCode, kArrangeEditorCode},
    {kKeyEditorButtonCode, kKeyEditorCode},
    {kGrafixEditorButtonCode, kGrafixEditorCode},
    {kListEditorButtonCode, kListEditorCode},
}};

// The button of the window a frame hosts; 0 for an empty frame.
FourCC WindowButtonOf(FourCC hosted) {
  for (const WindowRoute& route : kWindowRoutes) {
    if (route.function == hosted) return route.button;
  }
  return 0;
}

bool IsSoundWindowButton(FourCC code) {
  return std::any_of(kSoundWindows.begin(), kSoundWindows.end(),
                     [code](const FrameButtonEntry& entry) { return entry.code == code; });
}

std::int32_t PicturesWidth(std::span<const FrameButtonEntry> a, std::span<const FrameButtonEntry> b) {
  std::int32_t sum = 0;
  for (auto list : {a, b}) {
    for (const FrameButtonEntry& entry : list) sum += MainPicture(entry.picture).frameWidth;
  }
  return sum;
}

// One gap for both frames of equal width: what is left of the client width
// by the wider row, shared out in sixteenths.
std::int32_t ButtonGap(const MainFrame& frame) {
  const std::int32_t sound = PicturesWidth(kSoundMenu, kSoundWindows);
  const std::int32_t structure = PicturesWidth(kStructureMenu, kStructureWindows);
  const std::int32_t rest = frame.clientWidth - std::max(sound, structure);
  return rest >= 0 ? rest / 16 : -((-rest + 15) / 16);
}

// Sizes, opens and fills one bar; its height, 0 without buttons.
std::int32_t BuildBar(MainFrame& frame, ButtonBar& bar, std::span<const FrameButtonEntry> entries, bool right) {
  if (entries.empty()) return 0;
  const Layout& contour = GetLayout(bar.layoutReference);
  const std::int32_t top = MarginOrNone(contour.topMargin), bottom = MarginOrNone(contour.bottomMargin);
  const std::int32_t left = MarginOrNone(contour.leftMargin), rightMargin = MarginOrNone(contour.rightMargin);
  const auto count = static_cast<std::int32_t>(entries.size());
  std::int32_t picturesWidth = 0;
  for (const FrameButtonEntry& entry : entries) picturesWidth += MainPicture(entry.picture).frameWidth;
  const std::int32_t height = top + bottom + MainPicture(entries.front().picture).frameHeight;
  const std::int32_t width = picturesWidth + (count + 1) * frame.buttonGap + left + rightMargin;
  SetButtonBarSize(bar, height, width);
  OpenIactor(bar, &frame, 0, right ? frame.clientWidth - width : 0);
  for (std::int32_t i = 0; i < count; ++i) {
    const FrameButtonEntry& entry = entries[static_cast<std::size_t>(i)];
    SetBarPictureButton(bar, i, &MainPicture(entry.picture), static_cast<std::int32_t>(entry.code));
    bar.buttons[static_cast<std::size_t>(i)].behaviour = kPushButton;
  }
  bar.barButtonCount = count;
  ArrangeButtonBar(bar, MakeCode("HOR"), nullptr);
  ShowIactor(bar, true, false);
  return height;
}

void BuildFrameButtons(MainFrame& frame, std::span<const FrameButtonEntry> menu,
                       std::span<const FrameButtonEntry> windows) {
  if (!frame.IsOpen()) return;
  if (frame.buttonGap == -1) frame.buttonGap = ButtonGap(frame);
  for (ButtonBar* bar : {&frame.menuBar, &frame.windowBar}) {
    if (bar->IsOpen()) CloseIactor(*bar);
  }
  const std::int32_t menuHeight = BuildBar(frame, frame.menuBar, menu, true);
  const std::int32_t windowHeight = BuildBar(frame, frame.windowBar, windows, false);
  frame.menuButtonCount = static_cast<std::int32_t>(menu.size());
  frame.windowButtonCount = static_cast<std::int32_t>(windows.size());
  frame.buttonRowHeight = static_cast<std::int16_t>(std::max(menuHeight, windowHeight));
}

Button* MenuButton(MainFrame& frame, std::int32_t code) { return FindBarButton(frame.menuBar, code); }

void Unlight(Button* button) {
  if (button == nullptr) return;
  button->state = 0;
  if (button->IsOpen()) RedrawButton(*button);
}

void PopUpStructureMenu(std::int32_t code, int group) {
  Button* button = MenuButton(StructureFrame(), code);
  std::int32_t y = 0, x = 0;
  if (button != nullptr) {
    const Rect bounds = button->Bounds();
    y = bounds.top + bounds.height;
    x = bounds.left;
  }
  const FourCC chosen = PopUpUserFuncGroup(group, y, x);
  Unlight(button);
  RunUserFuncOrNotice(chosen);
}

bool FrameModifierHeld() {
  return CurrentEvent.shift != 0 || CurrentEvent.control != 0 || CurrentEvent.alt != 0 || CurrentEvent.cmd != 0;
}

}  // namespace

void SetSoundFrameButtons() {
  MainFrame& frame = SoundFrame();
  BuildFrameButtons(frame, kSoundMenu, kSoundWindows);
  if (Button* follow = MenuButton(frame, static_cast<std::int32_t>(MakeCode("SWFW"))); follow != nullptr) {
    follow->state = SoundFrameFollowsFocusPlayer != 0 ? kByteOn : 0;
  }
}

void SetStructureFrameButtons() { BuildFrameButtons(StructureFrame(), kStructureMenu, kStructureWindows); }

void HandleFrameMenuButton(std::int32_t code) {
  const auto which = static_cast<FourCC>(code);
  if (which == MakeCode("ARMN")) return PopUpStructureMenu(code, kCompositionGroup);
  if (which == MakeCode("SQMN")) return PopUpStructureMenu(code, kSequenceMenuGroup);
  if (which == MakeCode("EDMN")) return PopUpStructureMenu(code, kEditGroup);
  if (which != MakeCode("SWFW")) return;
  SoundFrameFollowsFocusPlayer = SoundFrameFollowsFocusPlayer != 0 ? 0 : -1;
  if (Button* follow = MenuButton(SoundFrame(), code); follow != nullptr) {
    follow->state = SoundFrameFollowsFocusPlayer != 0 ? kByteOn : 0;
    if (follow->IsOpen()) RedrawButton(*follow);
  }
}

void HandleFrameWindowButton(std::int32_t code) {
  const auto which = static_cast<FourCC>(code);
  FourCC function = 0;
  if (which == kAddASoundButtonCode) {
    function = kAddASoundSoundCode;
  } else if (which == kMixingDeskButtonCode) {
    function = !FrameModifierHeld() && !EngineAudioDisabled() ? kAudioMixingDeskCode : kMidiMixingDeskCode;
  } else {
    for (const WindowRoute& route : kWindowRoutes) {
      if (route.button == which) function = route.function;
    }
  }
  if (function == 0) return;
  RunUserFuncOrNotice(function);
  // A pressed button lights at once; a window that opened lit its own
  // button in the row it built. A function that opened no window (a box
  // said why, or only asked something, as Add-A-Sound does) leaves the
  // pressed button lit over the window the frame still shows: the row
  // follows that window again.
  MainFrame& frame = IsSoundWindowButton(which) ? SoundFrame() : StructureFrame();
  SetFrameButton(frame, WindowButtonOf(frame.Host().editorCode));
}

}  // namespace velto
