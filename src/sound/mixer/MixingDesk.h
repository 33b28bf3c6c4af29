#pragma once
// The Audio Mixing Desk: the Sound Frame's window of the project's mixing
// desk. One section at a time (Channels, Aux-Groups, Outputs) of eight
// strips; the selected strip is drawn wide with its slots, sends, output,
// pad, meters, mute and solo (the hot strip), the other seven narrow. The
// engine mixes from the values the desk writes; the desk only shows and
// changes them.
#include <array>
#include <cstdint>
#include <memory>

#include "controls/widgets/Button.h"
#include "gui/objects/Iactor.h"
#include "gui/skin/PictureSheet.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/Project.h"
#include "sound/mixer/DeskGeometry.h"

namespace velto {

// The strips' area: draws the eight strips and takes their clicks.
class MixingDeskStrips final : public Iactor {
 public:
  std::int32_t Draw(FourCC code) override;  // DrawMixingDeskStrips
  std::int32_t HandleEvent() override;      // HandleMixingDeskClick
};

// The strips' sheets at the desk's scale: the skin's own at 1, else copies
// enlarged when the scale or the skin changes (the skin's bitmaps are
// watched, not held).
struct DeskSheets {
  std::int32_t scale = 1;
  std::weak_ptr<Bitmap> hotSource, smallSource;
  PictureSheet hot, small;
};

class AudioMixingDesk final : public Iactor {
 public:
  AudioMixingDesk();
  std::int32_t Draw(FourCC code) override;  // nothing: the strips draw themselves
  std::int32_t HandleEvent() override;
  // The desk may be enlarged (a click on the Sound Frame's title, Toggle
  // Sound Window): its strips then grow with the frame.
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t, std::int32_t, std::int32_t) override {
    return code == kQueryCan && static_cast<FourCC>(argument) == kQueryMaximise ? -1 : 0;
  }

  int section = kChannelsSection;
  std::array<int, kMixerSectionCount> selectedStrip{};
  ButtonBar sectionBar;
  MixingDeskStrips strips;
  std::array<StripPlace, kMixerStripCount> places{};
  // Clip flags, left and right, of every strip.
  std::uint8_t clipLatch[kMixerSectionCount][kMixerStripCount][2]{};
  // What the strips last showed, so the periodic redraw draws only changes.
  std::array<MixerStripPad, kMixerStripCount> padCache{};
  std::array<float, kMixerSlotCount> knobCache{};
  std::array<std::int8_t, kMixerStripCount> muteShown{};
  std::array<std::int32_t, 2 * kMixerStripCount> meterShown{};  // bar fill in pixels, -1 not drawn
  std::array<std::int8_t, 2 * kMixerStripCount> clipShown{};
  DeskSheets sheets;

  int SelectedStrip() const { return selectedStrip[static_cast<std::size_t>(section)]; }
};

AudioMixingDesk& TheAudioMixingDesk();
// What the desk remembers while the program runs, as a new run starts it:
// the Channels section shown, each section's first strip the hot one (whose
// insert slots a user picks from), no clip lit.
void ForgetMixingDeskChoices();
// The strips' sheets as the desk draws them: the skin's, enlarged by the
// desk's strip scale (StripScale) when its frame has room.
const PictureSheet& HotStripSheet();
const PictureSheet& SmallStripSheet();
std::int32_t MixingDeskStripScale();

// Hosts the desk in the Sound Frame (SDMD); `restore` brings a minimised
// frame back first.
void OpenAudioMixingDesk(bool restore);
// Shows a section (-1 keeps it) and selects a strip of it (-1 keeps it).
// On a closed desk only the choice is kept (0); else the desk is drawn anew.
std::int32_t SelectMixingDeskSection(int section, int strip);
void LayoutAudioMixingDesk(std::int32_t height, std::int32_t width);
// The section bar and the strip area, opened into the desk once it is hosted.
void OpenMixingDeskChildren();
void PlaceMixingDeskStrips();

// A field of the hot strip's or a narrow strip's sheet in strip-area
// coordinates; empty when the skin lacks it.
Rect DeskFieldRect(int strip, std::uint32_t code);

// Drawing (on the strip area, inside its own drawing bracket).
void DrawHotStrip(int strip);
void DrawNarrowStrip(int strip);
void DrawHotSlot(int slot, bool pressed);  // label, slot text and value
void DrawHotSlots();
void DrawHotOutput();
void DrawHotName();
void DrawPadMarkers(bool onlyChanged);
void DrawMuteSolo(int strip);
void DrawAllMuteSolo();
// Meters of strips [first, end), all eight for first -1; only bars and
// lights that changed are drawn.
void RefreshMixingDeskMeters(int first, int end);
// The periodic redraw: meters, and pad markers, send knobs and mute
// buttons whose values changed.
void RefreshMixingDesk();

// A click on the strip area, in strip-area coordinates.
std::int32_t HandleHotStripClick(int strip, std::int32_t y, std::int32_t x);
std::int32_t HandleNarrowStripClick(int strip, std::int32_t y, std::int32_t x);

// The user function SDMD.
void InstallAudioMixingDeskActions();

}  // namespace velto
