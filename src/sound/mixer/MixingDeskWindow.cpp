// The desk as a window of the Sound Frame: its opening under SDMD, the
// section bar and the strips' places, the choice of section and strip, the
// periodic redraw, the keys.
#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "gui/events/InputEvent.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Layout.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/settings/Settings.h"
#include "realtime/door/Meters.h"
#include "shell/ShellSettings.h"
#include "shell/commands/ShellCommands.h"
#include "shell/UserFunctions.h"
#include "gui/screen/Frame.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainPictures.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/SoundSettings.h"

namespace velto {
namespace {

constexpr FourCC kVertical = MakeCode("VER");
constexpr std::int32_t kChannelsButton = static_cast<std::int32_t>(MakeCode("chan"));
constexpr std::int32_t kAuxButton = static_cast<std::int32_t>(MakeCode("aux"));
constexpr std::int32_t kOutputsButton = static_cast<std::int32_t>(MakeCode("out"));
// The index here is the section number that SectionButtonPressed passes on, so the order must
// agree with kSectionTexts and with the section constants such as kChannelsSection.
constexpr std::int32_t kSectionButtons[kMixerSectionCount] = {kChannelsButton, kAuxButton, kOutputsButton};
constexpr const char* kSectionTexts[kMixerSectionCount] = {"Channels", "Aux-Groups", "Outputs"};

const PictureSheet& SkinHotSheet() { return MainTemplate(kMixingDeskHotChannelTemplate); }
const PictureSheet& SkinSmallSheet() { return MainTemplate(kMixingDeskSmallChannelTemplate); }

// Takes the sheets as arguments because the sizes are needed twice: from the skin's own sheets
// while the scale is still being chosen, and from the sheets in use once it is settled.
StripSizes SizesOf(const PictureSheet& hot, const PictureSheet& small) {
  const Layout& layout = GetLayout(&SoundLayouts[kAudioMixingDeskLayout]);
  StripSizes sizes;
  sizes.hot = hot.picture.frameWidth;
  sizes.small = small.picture.frameWidth;
  sizes.left = MarginOrNone(layout.leftMargin);
  sizes.right = MarginOrNone(layout.rightMargin);
  return sizes;
}
// Follows the sheets in use, so after ScaleDeskSheets has enlarged them these are the enlarged
// widths.
StripSizes SizesOfSkin() { return SizesOf(HotStripSheet(), SmallStripSheet()); }

DeskSheets& ScaledSheets() { return TheAudioMixingDesk().sheets; }

// Brings the strip sheets to `scale`, where 1 means drawing straight from the skin. Both sheets
// are enlarged or neither is, because HotStripSheet and SmallStripSheet switch on the one `scale`
// value.
void ScaleDeskSheets(std::int32_t scale) {
  DeskSheets& sheets = ScaledSheets();
  const BitmapHandle& hot = SkinHotSheet().picture.bitmap;
  const BitmapHandle& small = SkinSmallSheet().picture.bitmap;
  // The copies stay good only while the scale and both source bitmaps are the same. A source that
  // has gone locks to null and so no longer matches the skin's bitmap.
  if (scale == sheets.scale && sheets.hotSource.lock() == hot && sheets.smallSource.lock() == small) return;
  sheets.hotSource = hot;
  sheets.smallSource = small;
  sheets.scale = scale;
  if (scale > 1 && ScalePictureSheet(SkinHotSheet(), scale, sheets.hot) &&
      ScalePictureSheet(SkinSmallSheet(), scale, sheets.small)) {
    return;
  }
  // At the skin's size, or without room for enlarged copies.
  FreeSheet(sheets.hot);
  // Reached also when the hot sheet was enlarged and the small one was not; the finished copy is
  // dropped too, so the two kinds of strip never differ in scale.
  FreeSheet(sheets.small);
  sheets.scale = 1;
}

// Brings the buttons in line with desk.section. Only a button whose state changes is redrawn, so
// calling this more often than needed costs little.
void LightSectionButtons(AudioMixingDesk& desk) {
  for (int s = 0; s < kMixerSectionCount; ++s) {
    Button* button = FindBarButton(desk.sectionBar, kSectionButtons[s]);
    if (button == nullptr) continue;
    const std::uint8_t state = s == desk.section ? kByteOn : 0;
    if (button->state == state) continue;
    button->state = state;
    if (button->IsShown()) RedrawButton(*button);
  }
}

void SectionButtonPressed(std::int32_t code) {
  for (int s = 0; s < kMixerSectionCount; ++s) {
    // Strip -1 is out of range and so keeps the strip last chosen in that section.
    if (code == kSectionButtons[s]) SelectMixingDeskSection(s, -1);
  }
  // SelectMixingDeskSection lights the buttons only while the desk is open, and a code that
  // matches no section does not reach it at all; this call covers both cases.
  LightSectionButtons(TheAudioMixingDesk());
}

// Forgets what the strips showed, so everything is drawn at the next draw.
void ForgetShown(AudioMixingDesk& desk) {
  // Volumes, pans and knob values lie in 0..1, so -1 cannot be mistaken for something already
  // shown.
  desk.padCache.fill(MixerStripPad{-1, -1, -1, -1, -1, -1});
  desk.knobCache.fill(-1.0f);
  desk.muteShown.fill(-1);
  desk.meterShown.fill(-1);
  desk.clipShown.fill(-1);
}

// The section bar and the strip area, opened into the hosted desk.
void OpenDeskChildren(AudioMixingDesk& desk) {
  const Rect bounds = desk.Bounds();
  // LayoutAudioMixingDesk gives the desk the size 0 by 0 when the frame has no room; nothing is
  // opened then.
  if (bounds.height <= 0 || bounds.width <= 0) return;
  ButtonBar& bar = desk.sectionBar;
  bar.layoutReference = &LayoutSettings[kMenuContourLayout];
  bar.barCallback = SectionButtonPressed;
  // The width of 1 is provisional. The real one depends on the button texts, which are set below,
  // and is given by MoveIactor.
  SetButtonBarSize(bar, bounds.height, 1);
  OpenIactor(bar, &desk, 0, 0);
  for (int s = 0; s < kMixerSectionCount; ++s) {
    SetBarTextButton(bar, s, 0, kSectionTexts[s], kSectionButtons[s]);
    bar.buttons[static_cast<std::size_t>(s)].behaviour = kPushButton;
  }
  bar.barButtonCount = kMixerSectionCount;
  LightSectionButtons(desk);
  const std::int32_t widest = EqualizeBarButtonWidths(bar, nullptr);
  const Layout& contour = GetLayout(bar.layoutReference);
  const std::int32_t margins = MarginOrNone(contour.leftMargin) + MarginOrNone(contour.rightMargin);
  // The scale must be settled before the bar's final width, because that width depends on the
  // strip sizes at this scale. With a width of 1000, margins of 10 and a widest button of 80,
  // StripScale is offered 910.
  ScaleDeskSheets(StripScale(bounds.height, bounds.width - margins - widest, SkinHotSheet().picture.frameHeight,
                             SizesOf(SkinHotSheet(), SkinSmallSheet())));
  // SizesOfSkin now reads the sheets just scaled. The bar takes the extra on top of margins and
  // button, and the strips get the rest: with 1000, 10, 80 and an extra of 25 the bar is 115 wide
  // and the strips 885.
  const std::int32_t barWidth = SectionBarExtra(bounds.width, margins, widest, SizesOfSkin()) + margins + widest;
  MoveIactor(bar, 0, 0, 0, 0, '=', bounds.height, '=', barWidth);
  ArrangeButtonBar(bar, kVertical, nullptr);
  SetIactorSize(desk.strips, bounds.height, std::max(bounds.width - barWidth, 0));
  desk.strips.flags |= kFocusOnClick;
  OpenIactor(desk.strips, &desk, 0, barWidth);
  // Comes last because it reads the bounds of the strip area, which are set only by the lines
  // above.
  PlaceMixingDeskStrips();
}

void EditDeskLayout() {
  EditSettings(InterfaceSettings(), {&SoundLayouts[kAudioMixingDeskLayout]});
  InvalidateIactor(TheAudioMixingDesk(), true);
}

}  // namespace

AudioMixingDesk::AudioMixingDesk() {
  SetClassName(*this, "AudioMixingDesk");
  SetClassName(strips, "MixingDeskStrips");
  ForgetShown(*this);
}

// The only desk, built at first use and kept until the program ends, so section, chosen strips and
// enlarged sheets outlast the closing of the window.
AudioMixingDesk& TheAudioMixingDesk() {
  static AudioMixingDesk desk;
  return desk;
}

// Goes back to Channels, to strip 0 in each section and to unlit clip lights. It changes the
// values only; an open desk is not redrawn here.
void ForgetMixingDeskChoices() {
  AudioMixingDesk& desk = TheAudioMixingDesk();
  desk.section = kChannelsSection;
  desk.selectedStrip.fill(0);
  for (auto& section : desk.clipLatch) {
    for (auto& strip : section) strip[0] = strip[1] = 0;
  }
}

const PictureSheet& HotStripSheet() { return ScaledSheets().scale > 1 ? ScaledSheets().hot : SkinHotSheet(); }
const PictureSheet& SmallStripSheet() { return ScaledSheets().scale > 1 ? ScaledSheets().small : SkinSmallSheet(); }
std::int32_t MixingDeskStripScale() { return ScaledSheets().scale; }

std::int32_t AudioMixingDesk::Draw(FourCC) { return kHandled; }

void LayoutAudioMixingDesk(std::int32_t height, std::int32_t width) {
  AudioMixingDesk& desk = TheAudioMixingDesk();
  desk.layoutReference = &SoundLayouts[kAudioMixingDeskLayout];
  if (height <= 0 || width <= 0) {
    SetIactorSize(desk, 0, 0);
    return;
  }
  SetIactorSize(desk, height, width);
  desk.flags |= kRedrawAlways;
  SetTitleText(desk, "This is the Audio Mixing Desk");
  SetHelpKeyText(desk, "The Audio Mixing Desk");
}

void OpenMixingDeskChildren() { OpenDeskChildren(TheAudioMixingDesk()); }

// Works out each strip's rectangle with the selected strip as the hot one. The caches must be
// forgotten along with it, since they describe what was drawn at the former places.
void PlaceMixingDeskStrips() {
  AudioMixingDesk& desk = TheAudioMixingDesk();
  const Rect area = desk.strips.Bounds();
  desk.places = PlaceStrips(area.height, area.width, desk.SelectedStrip(), SizesOfSkin());
  ForgetShown(desk);
}

void OpenAudioMixingDesk(bool restore) {
  AudioMixingDesk& desk = TheAudioMixingDesk();
  MainFrame& frame = SoundFrame();
  CloseFrameClient(frame);
  if (restore) RestoreMinimisedFrame(frame);
  SetSoundFrameButtons();
  // Measured after the restore, so that the size is that of the frame as it will be shown.
  const Rect room = GetFrameClientRect(frame, false);
  LayoutAudioMixingDesk(room.height, room.width);
  ShowInFrame(frame, kAudioMixingDeskCode, MixingDeskTitle(desk.section), desk, true);
  // The children are opened into the desk, so the desk must already be hosted by the frame at this
  // point.
  OpenMixingDeskChildren();
  ShowMeterSection(desk.section);
  ShowIactor(desk, true, true);
  SetFrameButton(frame, kMixingDeskButtonCode);
}

// An index out of range means "keep": (-1, 5) picks strip 5 of the present section,
// (kOutputsSection, -1) goes to Outputs with the strip last chosen there. With the desk closed the
// choice is still stored, and shows at the next opening, but 0 is returned.
std::int32_t SelectMixingDeskSection(int section, int strip) {
  AudioMixingDesk& desk = TheAudioMixingDesk();
  if (section >= 0 && section < kMixerSectionCount) desk.section = section;
  // Must follow the line above, because the strip is remembered under the new section.
  if (strip >= 0 && strip < kMixerStripCount) desk.selectedStrip[static_cast<std::size_t>(desk.section)] = strip;
  ShowMeterSection(desk.section);
  if (!desk.IsOpen()) return 0;
  DrawTitleBar(SoundFrame(), MixingDeskTitle(desk.section));
  LightSectionButtons(desk);
  PlaceMixingDeskStrips();
  InvalidateIactor(desk, true);
  return kHandled;
}

std::int32_t AudioMixingDesk::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kDraw && event.subKind == kRedrawRequest) return RefreshMixingDesk(), kHandled;
  // A new size can change the scale, the bar's width and the places, so the desk is opened anew;
  // false leaves the frame's minimised state alone.
  if (event.kind == kFrameNotice && event.subKind == kResized) return OpenAudioMixingDesk(false), kHandled;
  if (event.kind == kExit || event.kind == MakeCode("BYE")) return kHandled;
  if (HandleGlobalKey() != 0) return kHandled;
  if (event.kind == kKeyDown && (event.subKind == kKeyArrowLeft || event.subKind == kKeyArrowRight)) {
    const int next = SelectedStrip() + (event.subKind == kKeyArrowLeft ? -1 : 1);
    // At either end the arrow changes nothing, yet the key still counts as handled.
    if (next >= 0 && next < kMixerStripCount) SelectMixingDeskSection(-1, next);
    return kHandled;
  }
  if (event.kind == kEditLayout) return EditDeskLayout(), kHandled;
  return kNotHandled;
}

void InstallAudioMixingDeskActions() {
  SetUserFuncAction(kAudioMixingDeskCode, [](FourCC) { OpenAudioMixingDesk(true); });
}

}  // namespace velto
