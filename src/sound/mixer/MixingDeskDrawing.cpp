// Drawing the desk's strips from the skin's two strip sheets: the hot strip
// with its slots, output, pad markers, mute and solo; the narrow strips;
// the meters and clip lights; and the periodic redraw, which draws only
// what changed since it last looked.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/fonts/TextInRect.h"
#include "gui/objects/IactorLayout.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"
#include "kernel/text/Format.h"
#include "kernel/text/Text.h"
#include "model/objects/CurrentObjects.h"
#include "model/sound/MixerValues.h"
#include "realtime/door/DeskState.h"
#include "realtime/door/Meters.h"
#include "shell/ShellSettings.h"
#include "sound/mixer/DeskAccess.h"
#include "sound/mixer/MixingDesk.h"
#include "sound/SoundSettings.h"

namespace velto {
namespace {

using desk::Desk;
using desk::Section;

const Project* DrawnProject() { return CurrentProject(); }

// Brackets the drawing on the strip area.
class DeskPen {
 public:
  // The helpers ending in "In" draw without opening a bracket themselves. Each public drawing
  // function opens one pen and then calls them, and the destructor closes the bracket on whichever
  // way the function is left.
  DeskPen() { BeginIactorDraw(Desk().strips, false); }
  ~DeskPen() { EndIactorDraw(Desk().strips); }
  DeskPen(const DeskPen&) = delete;
  DeskPen& operator=(const DeskPen&) = delete;
};

// Must hold before a pen is opened: Mixer() dereferences the current project without a check of
// its own, so the public drawing functions ask here first.
bool Drawable() { return Desk().strips.IsOpen() && Desk().strips.Bounds().height > 0 && DrawnProject() != nullptr; }

const PictureSheet& SheetOf(int strip) { return strip == Desk().SelectedStrip() ? HotStripSheet() : SmallStripSheet(); }
const Rect& SheetPlace(int strip) { return Desk().places[static_cast<std::size_t>(strip)].sheet; }

// Numbered fields have consecutive codes, so "lbl0" with k = 3 gives "lbl3".
std::uint32_t Numbered(FourCC first, int k) { return first + static_cast<std::uint32_t>(k); }

// A sheet field in strip-area coordinates.
Rect Place(const PictureSheet& sheet, int strip, std::uint32_t code) {
  const SheetField* field = FindSheetField(sheet, code);
  // The empty rectangle has width 0, which ImageAt and FieldText take as nothing to draw, so a
  // skin may lack a field without further checks by the callers.
  if (field == nullptr) return {};
  const Rect& at = SheetPlace(strip);
  return MakeRect(field->rect.top + at.top, field->rect.left + at.left, field->rect.height, field->rect.width);
}

// The image of one field at the place of another (of the same sheet or not).
void ImageAt(const PictureSheet& images, std::uint32_t image, const Rect& place) {
  if (place.width <= 0 || FindSheetField(images, image) == nullptr) return;
  // Just the corner of `place` is handed on, not its size; this is how one image can serve several
  // places, such as the slots of a strip.
  DrawSheetField(images, image, 0, place.top, place.left);
}
// Puts a field's own picture back, which wipes the text drawn there before. Callers do this ahead
// of FieldText, since that draws over whatever is there and leaves an empty text undrawn.
void OwnImage(const PictureSheet& sheet, int strip, std::uint32_t code) {
  ImageAt(sheet, code, Place(sheet, strip, code));
}

// A text centred both ways over what is drawn, in the colours of a field.
void FieldText(const PictureSheet& sheet, std::uint32_t colours, const Rect& place, const char* text,
               FontSize font = -1) {
  const SheetField* field = FindSheetField(sheet, colours);
  Canvas* canvas = CurrentCanvas();
  if (field == nullptr || place.width <= 0 || canvas == nullptr || text[0] == '\0') return;
  // A name wider than its field (a device's output pair, a long strip
  // name) loses its middle to "..." rather than being cut off mid-letter,
  // a pixel kept free at each end so that its ends show whole.
  if (font == -1) font = ChooseFontForHeight(place.height, FontHeight(kMediumFont), FontHeight(kLargeFont));
  char fitted[kFormatCapacity];
  // Worked on as a copy, because the text is shortened in place and the caller's may be the
  // project's own name.
  StrCopy(text, fitted, static_cast<int>(kFormatCapacity) - 1);
  if (TextWidth(fitted, font) > place.width) CutTextToWidth(fitted, font, place.width - 2, kAlignCentre);
  // The copy mode belongs to the shared canvas, so it is put back after the text for whatever is
  // drawn next.
  const std::int32_t mode = canvas->pen.copyMode;
  canvas->pen.copyMode = 1;
  SetColours(field->fore, field->back);
  DrawTextInRect(place, font, fitted, kAlignCentre, kAlignCentre, 0);
  canvas->pen.copyMode = mode;
}

const Layout& StripLayout() { return GetLayout(&SoundLayouts[kAudioMixingDeskLayout]); }

const MixerStripSettings& Mixer() { return DrawnProject()->mixer; }

// ---- the hot strip's pieces

void NameIn(int strip) {
  const PictureSheet& sheet = SheetOf(strip);
  const std::uint32_t name = MakeCode("name");
  OwnImage(sheet, strip, name);
  FieldText(sheet, name, Place(sheet, strip, name), Mixer().names[Section()][strip]);
}

void SourceLinesIn(int strip) {
  static constexpr const char* kLines[kMixerSectionCount][2] = {
      {"From Patches", "and Synths"}, {"From", "Channels"}, {"From Channels", "and Aux-Groups"}};
  const PictureSheet& sheet = HotStripSheet();
  for (int line = 0; line < 2; ++line) {
    const std::uint32_t code = Numbered(MakeCode("frm1"), line);
    OwnImage(sheet, strip, code);
    // Small on the skin's own sheet; enlarged strips have room for more.
    const FontSize font = MixingDeskStripScale() > 1 ? -1 : kSmallFont;
    // Both lines take their colours from "frm1"; the second differs just in its place, "frm2".
    FieldText(sheet, MakeCode("frm1"), Place(sheet, strip, code), kLines[Section()][line], font);
  }
}

void LabelIn(int strip, int k) {
  const PictureSheet& sheet = HotStripSheet();
  const std::uint32_t code = Numbered(MakeCode("lbl0"), k);
  OwnImage(sheet, strip, code);
  FieldText(sheet, code, Place(sheet, strip, code),
            SlotLabelText(LoadDeskValue(Mixer().faderPosition[Section()][strip]), k));
}

void SlotTextIn(int strip, int k) {
  const PictureSheet& sheet = HotStripSheet();
  const bool occupied = LoadDeskValue(Mixer().slots[Section()][strip][k]) != 0;
  // "sl_0" and "sl_1" serve twice: as the places of slots 0 and 1, and as the pictures of an
  // occupied and an empty slot. An empty slot 5 thus gets the picture "sl_1" at the place "sl_5".
  const std::uint32_t image = occupied ? MakeCode("sl_0") : MakeCode("sl_1");
  const Rect place = Place(sheet, strip, Numbered(MakeCode("sl_0"), k));
  ImageAt(sheet, image, place);
  char name[kFormatCapacity];
  MixerSlotName(DrawnProject(), Section(), strip, k, name);
  FieldText(sheet, image, place, name);
}

void SlotValueIn(int strip, int k, bool pressed) {
  const PictureSheet& sheet = HotStripSheet();
  const Rect value = Place(sheet, strip, Numbered(MakeCode("svl0"), k));
  const Rect jump = Place(sheet, strip, Numbered(MakeCode("jmp0"), k));
  const std::uint32_t button = pressed ? MakeCode("jmp1") : MakeCode("jmp0");
  const std::uint32_t entry = LoadDeskValue(Mixer().slots[Section()][strip][k]);
  // The entry's top byte tells its kind. A plug-in has its button in the value's place, a send has
  // a knob there and the button beside it, and "jmp7" fills a place that gets no button.
  switch (entry & desk::kEntryKind) {
    case kSlotPlugInEntry:
      ImageAt(sheet, button, value);
      ImageAt(sheet, MakeCode("jmp7"), jump);
      break;
    case kSlotSendEntry: {
      ImageAt(sheet, MakeCode("svl0"), value);
      const float volume = LoadDeskValue(Mixer().sendVolume[Section()][strip][k]);
      if (value.width > 0) DrawKnob(KnobPictureForRect(value), value, volume);
      // Remembers the very value drawn instead of reading it again, so a change made in between
      // still differs from the cache and RefreshMixingDesk picks it up.
      Desk().knobCache[static_cast<std::size_t>(k)] = volume;
      ImageAt(sheet, button, jump);
      break;
    }
    default:
      ImageAt(sheet, MakeCode("jmp7"), value);
      ImageAt(sheet, MakeCode("jmp7"), jump);
      break;
  }
}

std::string OutputName(int strip) {
  const int output = LoadDeskValue(Mixer().output[Section()][strip]);
  // The stored number means different things: in the Outputs section it picks a device's output
  // pair, elsewhere a strip of the Outputs section. Numbers outside the list, negative ones
  // included, read "No Output".
  if (Section() == kOutputsSection) {
    const std::vector<std::string> pairs = DeviceOutputPairNames();
    if (output < 0 || output >= static_cast<int>(pairs.size())) return "No Output";
    return pairs[static_cast<std::size_t>(output)].substr(0, 31);
  }
  if (output < 0 || output >= kMixerStripCount) return "No Output";
  return Mixer().names[kOutputsSection][output];
}

void OutputIn(int strip) {
  const PictureSheet& sheet = HotStripSheet();
  OwnImage(sheet, strip, MakeCode("olbl"));
  FieldText(sheet, MakeCode("olbl"), Place(sheet, strip, MakeCode("olbl")), "Out");
  OwnImage(sheet, strip, MakeCode("o_sl"));
  FieldText(sheet, MakeCode("o_sl"), Place(sheet, strip, MakeCode("o_sl")), OutputName(strip).c_str());
  // An Outputs strip feeds the device and not another strip, so it gets no jump button.
  if (Section() != kOutputsSection) ImageAt(sheet, MakeCode("jmp0"), Place(sheet, strip, MakeCode("ojmp")));
}

// ---- pad markers

struct MarkerFields {
  std::uint32_t image;
  std::uint32_t mask;
};
// Indexed by PadMarker, so the rows must stay in the order left, main, right.
constexpr MarkerFields kMarkers[3] = {
    {MakeCode("Lknb"), MakeCode("lkbm")}, {MakeCode("Mknb"), MakeCode("mkbm")}, {MakeCode("Rknb"), MakeCode("rkbm")}};

// The marker's rectangle in strip-area coordinates; empty without the fields.
Rect MarkerRect(int strip, PadMarker marker, const MixerStripPad& values) {
  const PictureSheet& sheet = HotStripSheet();
  const SheetField* mask = FindSheetField(sheet, kMarkers[marker].mask);
  const Rect pad = Place(sheet, strip, MakeCode("2Dvp"));
  if (mask == nullptr || pad.width <= 0) return {};
  const PadPoint centre = PadMarkerCentre(pad, MarkerVolume(values, marker), MarkerPan(values, marker));
  // The mask gives the size, and halves are rounded down: a 9 by 9 mask centred at y 50, x 40
  // starts at 46 and 36. HideMarker and ShowMarker both come through here, so the same values wipe
  // exactly what they drew.
  return MakeRect(centre.y - mask->rect.height / 2, centre.x - mask->rect.width / 2, mask->rect.height,
                  mask->rect.width);
}

// The sheet's own pixels under a rectangle of the strip.
void SheetUnder(int strip, const Rect& r) {
  if (r.width <= 0) return;
  const Rect& at = SheetPlace(strip);
  // Subtracting the sheet's place turns strip-area coordinates back into sheet coordinates, so the
  // background comes from the spot the rectangle covers.
  DrawSheetPart(HotStripSheet(), r.top - at.top, r.left - at.left, r.height, r.width, r.top, r.left, kMaskNone, 0);
}

// HotStripIn fills the cache with -1 to say that no marker is on screen; real volumes start at 0.
bool ValidCache(const MixerStripPad& cached) { return cached.leftVolume >= 0.0f; }

void HideMarker(int strip, PadMarker marker) {
  const MixerStripPad& cached = Desk().padCache[static_cast<std::size_t>(strip)];
  // Uses the cached values, since the marker still stands where it was last drawn and not where
  // the new values put it.
  if (ValidCache(cached)) SheetUnder(strip, MarkerRect(strip, marker, cached));
}

void ShowMarker(int strip, PadMarker marker, const MixerStripPad& values) {
  const PictureSheet& sheet = HotStripSheet();
  const SheetField* image = FindSheetField(sheet, kMarkers[marker].image);
  const SheetField* mask = FindSheetField(sheet, kMarkers[marker].mask);
  const Rect r = MarkerRect(strip, marker, values);
  if (image == nullptr || mask == nullptr || r.width <= 0) return;
  SheetUnder(strip, r);
  // The last argument is how many rows below the image its mask lies. No column is passed for the
  // mask, so the skin must have both start at the same left edge.
  DrawSheetPart(sheet, image->rect.top, image->rect.left, r.height, r.width, r.top, r.left, kMaskRgb,
                mask->rect.top - image->rect.top);
}

MixerStripPad PadNow(int strip) {
  const MixerStripPad& shared = Mixer().pads[Section()][strip];
  // The values must follow the member order of MixerStripPad, which puts right before main, unlike
  // PadMarker.
  return {LoadDeskValue(shared.leftVolume),  LoadDeskValue(shared.leftPan),    LoadDeskValue(shared.rightVolume),
          LoadDeskValue(shared.rightPan),    LoadDeskValue(shared.mainVolume), LoadDeskValue(shared.mainPan)};
}

bool MarkerMoved(const MixerStripPad& a, const MixerStripPad& b, PadMarker marker) {
  return MarkerVolume(a, marker) != MarkerVolume(b, marker) || MarkerPan(a, marker) != MarkerPan(b, marker);
}

// Hides the markers that moved (all with `onlyChanged` false) and draws the
// three again, so one drawn over another stays whole.
void MarkersIn(int strip, bool onlyChanged) {
  // Taken once, so that comparing, drawing and caching below agree even if the shared values
  // change meanwhile.
  const MixerStripPad now = PadNow(strip);
  MixerStripPad& cached = Desk().padCache[static_cast<std::size_t>(strip)];
  bool any = !onlyChanged;
  for (const PadMarker marker : {kLeftMarker, kRightMarker, kMainMarker}) {
    if (!onlyChanged || MarkerMoved(now, cached, marker)) {
      HideMarker(strip, marker);
      any = true;
    }
  }
  if (!any) return;
  // The main marker is drawn last and so lies on top where markers overlap.
  for (const PadMarker marker : {kLeftMarker, kRightMarker, kMainMarker}) ShowMarker(strip, marker, now);
  // Has to wait until here: HideMarker reads the old positions from this same cache entry.
  cached = now;
}

// ---- mute and solo

void MuteSoloIn(int strip) {
  const PictureSheet& sheet = SheetOf(strip);
  // The button shows the effective state, so a strip with both a mute and a solo count has its
  // mute button unlit. Upper-case codes are the lit pictures, lower-case ones the unlit.
  const bool muted = StripMuted(*DrawnProject(), Section(), strip);
  const bool soloed = LoadDeskValue(Mixer().muteSolo[Section()][strip][1]) > 0;
  ImageAt(sheet, muted ? MakeCode("MUTB") : MakeCode("mutb"), Place(sheet, strip, MakeCode("mutr")));
  ImageAt(sheet, soloed ? MakeCode("SOLB") : MakeCode("solb"), Place(sheet, strip, MakeCode("solr")));
  Desk().muteShown[static_cast<std::size_t>(strip)] = muted ? 1 : 0;
}

// ---- whole strips

void HotStripIn(int strip) {
  // `strip` must be the selected one: the sheet is fixed here, while NameIn and MuteSoloIn choose
  // theirs through SheetOf. The pieces follow the layout and the sheet because they are drawn over
  // them.
  const PictureSheet& sheet = HotStripSheet();
  const StripPlace& place = Desk().places[static_cast<std::size_t>(strip)];
  DrawLayout(StripLayout(), 1, place.strip.top, place.strip.left, place.strip.height, place.strip.width);
  const Rect& at = place.sheet;
  // The sheet without its tray of images (buttons, markers and masks).
  DrawSheetFields(sheet, 0, at.top, at.left,
                  {MakeCode("mutb"), MakeCode("MUTB"), MakeCode("solb"), MakeCode("SOLB"), MakeCode("Lknb"),
                   MakeCode("Rknb"), MakeCode("Mknb"), MakeCode("lkbm"), MakeCode("rkbm"), MakeCode("mkbm")});
  // On the sheet "r_vu" is the lit bar and "l_vu" the unlit one, so the right meter's place is
  // first covered with the unlit picture.
  ImageAt(sheet, MakeCode("l_vu"), Place(sheet, strip, MakeCode("r_vu")));
  NameIn(strip);
  SourceLinesIn(strip);
  for (int k = 0; k < kMixerSlotCount; ++k) {
    LabelIn(strip, k);
    SlotTextIn(strip, k);
    SlotValueIn(strip, k, false);
  }
  OutputIn(strip);
  // The sheet was just drawn anew and carries no markers, so the old positions are dropped before
  // MarkersIn, which then has nothing to hide.
  Desk().padCache[static_cast<std::size_t>(strip)] = MixerStripPad{-1, -1, -1, -1, -1, -1};
  MarkersIn(strip, false);
  MuteSoloIn(strip);
}

void NarrowStripIn(int strip) {
  const PictureSheet& sheet = SmallStripSheet();
  const StripPlace& place = Desk().places[static_cast<std::size_t>(strip)];
  DrawLayout(StripLayout(), 0, place.strip.top, place.strip.left, place.strip.height, place.strip.width);
  for (int k = 0; k < kMixerSlotCount; ++k) OwnImage(sheet, strip, Numbered(MakeCode("xsl0"), k));
  // The meter's place; the buttons' images stay in the sheet's tray, only
  // the two the strip's state chooses are drawn (below).
  OwnImage(sheet, strip, MakeCode("x_vu"));
  OwnImage(sheet, strip, MakeCode("xclp"));
  const Rect name = Place(sheet, strip, MakeCode("name"));
  if (name.width > 0) {
    const std::int32_t left = place.strip.left + MarginOrNone(StripLayout().leftMargin);
    const std::int32_t right = place.strip.left + place.strip.width - MarginOrNone(StripLayout().rightMargin);
    // The name may use the strip's whole width between its margins, not merely the sheet's field:
    // a strip at 300, 90 wide with margins of 4, gives 304 to 386. A width of 0 draws nothing.
    FieldText(sheet, MakeCode("name"), MakeRect(name.top, left, name.height, std::max(right - left, 0)),
              Mixer().names[Section()][strip]);
  }
  for (int k = 0; k < kMixerSlotCount; ++k) {
    const bool occupied = LoadDeskValue(Mixer().slots[Section()][strip][k]) != 0;
    // As on the hot strip, "xsl0" and "xsl1" are both the first two slots' places and the pictures
    // for occupied and empty.
    ImageAt(sheet, occupied ? MakeCode("xsl0") : MakeCode("xsl1"), Place(sheet, strip, Numbered(MakeCode("xsl0"), k)));
  }
  MuteSoloIn(strip);
}

// ---- meters

// The bar of a meter from the hot sheet's unlit and lit images, standing on
// the bottom of `place`; drawn only when its fill changed.
void BarIn(std::int32_t& shown, const Rect& place, float value) {
  const PictureSheet& hot = HotStripSheet();
  const SheetField* off = FindSheetField(hot, MakeCode("l_vu"));
  const SheetField* on = FindSheetField(hot, MakeCode("r_vu"));
  if (off == nullptr || on == nullptr || place.width <= 0) return;
  // Compares the fill in pixels, not the level, so a change too small to move the bar costs no
  // drawing.
  const std::int32_t fill = PictureBarFill(off->rect, value);
  if (fill == shown) return;
  shown = fill;
  const std::int32_t height = std::min(off->rect.height, place.height);
  // Narrow strips use the hot sheet's bar too. A bar of 60 in a place at top 20 and 100 high
  // starts at 80, which leaves it standing on the bottom.
  DrawPictureBar(hot.picture, off->rect, on->rect, value, place.top + place.height - height, place.left);
}

void LightIn(std::int8_t& shown, const Rect& place, bool lit) {
  // A `shown` of -1 matches neither state, so the first call after a full redraw draws the light.
  if (place.width <= 0 || shown == (lit ? 1 : 0)) return;
  shown = lit ? 1 : 0;
  ImageAt(HotStripSheet(), lit ? MakeCode("rclp") : MakeCode("lclp"), place);
}

void MeterIn(int strip) {
  AudioMixingDesk& desk = Desk();
  const StereoLevel level = ReadStripLevel(strip);
  std::uint8_t* clip = desk.clipLatch[desk.section][strip];
  // Tested before the clamping below, which would hide a level above 1.
  if (level.left > 1.0f) clip[0] = 1;
  if (level.right > 1.0f) clip[1] = 1;
  const float left = std::clamp(level.left, 0.0f, 1.0f), right = std::clamp(level.right, 0.0f, 1.0f);
  // Each strip owns two neighbouring entries, strip 3 having 6 and 7. A narrow strip has a single
  // bar and light and uses the first.
  const auto at = static_cast<std::size_t>(2 * strip);
  if (strip == desk.SelectedStrip()) {
    const PictureSheet& hot = HotStripSheet();
    LightIn(desk.clipShown[at], Place(hot, strip, MakeCode("lclp")), clip[0] != 0);
    BarIn(desk.meterShown[at], Place(hot, strip, MakeCode("l_vu")), left);
    LightIn(desk.clipShown[at + 1], Place(hot, strip, MakeCode("rclp")), clip[1] != 0);
    BarIn(desk.meterShown[at + 1], Place(hot, strip, MakeCode("r_vu")), right);
  } else {
    const PictureSheet& small = SmallStripSheet();
    LightIn(desk.clipShown[at], Place(small, strip, MakeCode("xclp")), clip[0] != 0 || clip[1] != 0);
    // The single bar shows the mean of both sides: 0.8 and 0.4 fill it to 0.6.
    BarIn(desk.meterShown[at], Place(small, strip, MakeCode("x_vu")), (left + right) / 2.0f);
  }
  // Outside the Outputs section a clip lights for one pass and is forgotten unless the level is
  // over again; in Outputs the flag stays set through later passes.
  if (desk.section != kOutputsSection) clip[0] = clip[1] = 0;
}

void MetersIn(int first, int end) {
  if (first < 0) first = 0, end = kMixerStripCount;
  // The range is cut to the strips there are, so 6 to 12 touches strips 6 and 7.
  for (int strip = std::max(first, 0); strip < std::min(end, kMixerStripCount); ++strip) MeterIn(strip);
}

}  // namespace

Rect DeskFieldRect(int strip, std::uint32_t code) {
  if (strip < 0 || strip >= kMixerStripCount) return {};
  // Goes through the same Place as the drawing, so a click is tested against the spot where the
  // field was drawn. The code must belong to the sheet the strip now uses, hot or small.
  return Place(SheetOf(strip), strip, code);
}

std::int32_t MixingDeskStrips::Draw(FourCC code) {
  if (code == MakeCode("BACK") || !Drawable()) return kHandled;
  const DeskPen pen;
  AudioMixingDesk& desk = Desk();
  // The strips are about to be painted over, bars and lights included. Without this reset the
  // meters at the end would find their old values unchanged and stay undrawn.
  desk.meterShown.fill(-1);
  desk.clipShown.fill(-1);
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    if (strip == desk.SelectedStrip()) {
      HotStripIn(strip);
    } else {
      NarrowStripIn(strip);
    }
  }
  // Comes after the strips, whose pictures would otherwise cover the bars.
  MetersIn(-1, 0);
  return kHandled;
}

void DrawHotStrip(int strip) {
  if (!Drawable()) return;
  const DeskPen pen;
  HotStripIn(strip);
}

void DrawNarrowStrip(int strip) {
  if (!Drawable()) return;
  const DeskPen pen;
  NarrowStripIn(strip);
}

void DrawHotSlot(int slot, bool pressed) {
  if (!Drawable()) return;
  const DeskPen pen;
  const int strip = Desk().SelectedStrip();
  LabelIn(strip, slot);
  SlotTextIn(strip, slot);
  // `pressed` changes the button's picture alone; label and text are drawn the same either way.
  SlotValueIn(strip, slot, pressed);
}

void DrawHotSlots() {
  if (!Drawable()) return;
  const DeskPen pen;
  const int strip = Desk().SelectedStrip();
  for (int k = 0; k < kMixerSlotCount; ++k) {
    LabelIn(strip, k);
    SlotTextIn(strip, k);
    SlotValueIn(strip, k, false);
  }
}

void DrawHotOutput() {
  if (!Drawable()) return;
  const DeskPen pen;
  OutputIn(Desk().SelectedStrip());
}

void DrawHotName() {
  if (!Drawable()) return;
  const DeskPen pen;
  NameIn(Desk().SelectedStrip());
}

void DrawPadMarkers(bool onlyChanged) {
  if (!Drawable()) return;
  const DeskPen pen;
  MarkersIn(Desk().SelectedStrip(), onlyChanged);
}

void DrawMuteSolo(int strip) {
  if (!Drawable()) return;
  const DeskPen pen;
  MuteSoloIn(strip);
}

void DrawAllMuteSolo() {
  if (!Drawable()) return;
  const DeskPen pen;
  for (int strip = 0; strip < kMixerStripCount; ++strip) MuteSoloIn(strip);
}

void RefreshMixingDeskMeters(int first, int end) {
  if (!Drawable()) return;
  const DeskPen pen;
  MetersIn(first, end);
}

void RefreshMixingDesk() {
  if (!Drawable()) return;
  const DeskPen pen;
  AudioMixingDesk& desk = Desk();
  MetersIn(-1, 0);
  const int hot = desk.SelectedStrip();
  MarkersIn(hot, true);
  for (int k = 0; k < kMixerSlotCount; ++k) {
    const std::uint32_t entry = LoadDeskValue(Mixer().slots[Section()][hot][k]);
    // Just sends have a knob, so for other entries the cached volume means nothing and must not be
    // compared.
    if ((entry & desk::kEntryKind) != kSlotSendEntry) continue;
    if (LoadDeskValue(Mixer().sendVolume[Section()][hot][k]) != desk.knobCache[static_cast<std::size_t>(k)]) {
      // Also stores the new volume in the cache, so the next refresh leaves the knob alone.
      SlotValueIn(hot, k, false);
    }
  }
  for (int strip = 0; strip < kMixerStripCount; ++strip) {
    // Compares the effective mute state with the one last drawn; MuteSoloIn then records the new
    // one.
    if (desk.muteShown[static_cast<std::size_t>(strip)] != (StripMuted(*DrawnProject(), Section(), strip) ? 1 : 0)) {
      MuteSoloIn(strip);
    }
  }
}

}  // namespace velto
