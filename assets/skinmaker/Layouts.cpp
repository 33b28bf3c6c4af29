// The layouts (nine-part boxes) of the default skin and the interface
// settings that give every layout key one of them.
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Output.h"
#include "Palette.h"
#include "kernel/system/KernelSettings.h"

namespace skinmaker {
namespace {

using namespace colour;

// How one state of a box looks.
struct StateLook {
  // Fill covers the whole band in DrawState, while fore appears in no pixel: LayoutText only
  // writes it out as the text colour of that state.
  ColourWord fill;
  ColourWord fore;
  // Outline is the one optional part that is on by default, so a look without an outline has to
  // pass nullopt explicitly, as Flat does.
  std::optional<ColourWord> outline = kOutline;
  std::optional<ColourWord> light = std::nullopt;   // top-left inner line
  std::optional<ColourWord> shade = std::nullopt;   // bottom-right inner line
  std::optional<ColourWord> stripe = std::nullopt;  // a bar down the left border
};

// The values are single bits, so edges combine with | and are tested with &; kAll is 1 + 2 + 4 +
// 8. The same bits serve outlineEdges and roundCorners, where CornerCut looks at kTop and kBottom
// only.
enum Edges : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAll = 15 };

// The rows in Styles fill this aggregate by position, so reordering or inserting a member silently
// shifts the numbers of every row. Both the bitmap and the settings text of a layout are derived
// from one BoxStyle, which keeps the two in step.
struct BoxStyle {
  std::int32_t id;
  std::int32_t border;         // all four border sizes
  // Used by the default pattern only. The groove and cap patterns take fixed sizes from
  // StateHeight and StateWidth, so their rows pass 0 here.
  std::int32_t middle;         // middle height and width
  // The vertical margin comes first. Each value is written for two opposite sides in LayoutText;
  // neither has any effect on the drawing.
  std::int32_t marginY, marginX;
  // Selects among the edges of a state that has an outline colour. A state whose outline is
  // nullopt draws no edge, whatever is set here.
  unsigned outlineEdges = kAll;  // which edges carry the outline
  // Any nonzero value also adds a mask band on top of the bitmap and moves every state down by one
  // band.
  unsigned roundCorners = 0;     // kTop and/or kBottom: cut corner pixels (needs a mask)
  // The order matters: element 0 becomes the first picture band and the colours numbered 1 in the
  // settings text.
  std::vector<StateLook> states;
  enum class Pattern { None, VerGroove, HorGroove, VerCap, HorCap } pattern = Pattern::None;
};


// The light inner line runs along the top and left, which makes the box stand out. Sunken passes
// the same highlight as shade, along the bottom and right, for the opposite effect.
StateLook Raised(ColourWord fore = kText) { return StateLook{kRaised, fore, kOutline, kHighlight, std::nullopt}; }
StateLook Sunken(ColourWord outline = kOutline) { return StateLook{kField, kText, outline, std::nullopt, kHighlight}; }
// The nullopt is needed: leaving it out would bring back the default kOutline of StateLook and
// turn this into Filled.
StateLook Flat(ColourWord fill, ColourWord fore) { return StateLook{fill, fore, std::nullopt}; }
StateLook Filled(ColourWord fill, ColourWord fore) { return StateLook{fill, fore, kOutline}; }

// The ids named here are referred to from the key table below.
enum LayoutId : std::int32_t {
  // Numbers run on from 0, so kButton is 1 and kLocator is 36. They become the bitmap names and
  // the values in the interface settings; inserting a name in the middle renumbers all that
  // follow, and layouts and settings must then both be made again.
  kGeneric = 0, kButton, kTitleBar, kWorkArea, kUntitled, kLabel, kValue, kTrough, kThumb,
  kSmallField, kVerFaderKnob, kVerFaderBody, kHorFaderKnob, kHorFaderBody, kMessage,
  kQuestion, kError, kProgress, kProgressText, kListRow, kMenuBar, kMenuButton, kToolTip,
  kDivider, kPlainArea, kTimeBar, kTrackHeader, kTrackButton, kLane, kPartBox, kColumnTitles,
  kLooper, kRecordSwitch, kPlayRoomSlot, kEditorPanel, kDeskStrip, kLocator,
};

// The table is built anew at each call, so the looks take the palette's colours as they stand at
// that moment. Each row reads id, border, middle, vertical and horizontal margin, outlined edges,
// cut corners, states, and a pattern where there is one.
std::vector<BoxStyle> Styles() {
  using P = BoxStyle::Pattern;
  return {
      {kGeneric, 2, 6, 2, 4, kAll, kTop | kBottom,
       {Raised(), Filled(kPressed, kText), Filled(kAccent, kWhite), Filled(kTitle, kDimText)}},
      {kButton, 2, 6, 3, 8, kAll, kTop | kBottom,
       {Raised(), StateLook{kPressed, kWhite, kAccent, std::nullopt, kHighlight}}},
      {kTitleBar, 2, 6, 3, 8, kAll, kTop,
       {StateLook{kTitle, kText, kOutline, kHighlight}, Filled(kAccentDim, kWhite)}},
      {kWorkArea, 2, 6, 4, 6, kLeft | kRight | kBottom, kBottom, {Flat(kPanel, kText)}},
      {kUntitled, 2, 6, 4, 4, kAll, kTop | kBottom, {StateLook{kPanel, kText, kOutline, kHighlight}}},
      {kLabel, 1, 4, 2, 3, 0, 0, {Flat(kPanel, kDimText), Flat(kPanel, kText)}},
      {kValue, 2, 4, 2, 4, kAll, 0, {Sunken(), Sunken(kAccent)}},
      {kTrough, 1, 4, 1, 1, kAll, 0, {Flat(kField, kDimText)}},
      {kThumb, 2, 4, 2, 2, kAll, kTop | kBottom, {StateLook{kPressed, kText, kOutline, kHighlight}}},
      {kSmallField, 1, 4, 1, 3, kAll, 0, {Filled(kField, kText), Filled(kAccentDim, kWhite)}},
      {kVerFaderKnob, 2, 0, 2, 2, kAll, kTop | kBottom, {Raised(), Raised()}, P::VerCap},
      {kVerFaderBody, 8, 0, 8, 2, 0, 0, {Flat(kPanel, kText), Flat(kPanel, kText)}, P::VerGroove},
      {kHorFaderKnob, 2, 0, 2, 2, kAll, kTop | kBottom, {Raised(), Raised()}, P::HorCap},
      {kHorFaderBody, 8, 0, 2, 8, 0, 0, {Flat(kPanel, kText), Flat(kPanel, kText)}, P::HorGroove},
      {kMessage, 3, 6, 10, 14, kAll, kTop | kBottom, {StateLook{kPanel, kText, kOutline, std::nullopt, std::nullopt, kAccent}}},
      {kQuestion, 3, 6, 10, 14, kAll, kTop | kBottom, {StateLook{kPanel, kText, kOutline, std::nullopt, std::nullopt, kWarning}}},
      {kError, 3, 6, 10, 14, kAll, kTop | kBottom, {StateLook{kPanel, kText, kOutline, std::nullopt, std::nullopt, kRecord}}},
      {kProgress, 1, 8, 1, 1, kAll, 0, {Filled(kField, kText), Filled(kAccent, kWhite)}},
      {kProgressText, 1, 4, 2, 2, 0, 0, {Flat(kPanel, kDimText)}},
      {kListRow, 1, 4, 1, 5, 0, 0,
       {Flat(kPanel, kText), Flat(kAccentDim, kWhite), Flat(kAccent, kWhite), Flat(kTitle, kDimText)}},
      {kMenuBar, 1, 6, 2, 4, kBottom, 0, {Flat(kTitle, kText)}},
      {kMenuButton, 1, 4, 2, 8, 0, 0, {Flat(kTitle, kText), Flat(kAccent, kWhite)}},
      {kToolTip, 2, 6, 2, 6, kAll, kTop | kBottom, {Filled(kTip, kText)}},
      {kDivider, 0, 1, 0, 0, 0, 0, {Flat(kOutline, kText)}},
      {kPlainArea, 1, 4, 2, 2, 0, 0, {Flat(kArea, kDimText)}},
      {kTimeBar, 1, 4, 1, 3, kBottom, 0, {Flat(kTitle, kDimText), Flat(kAccentDim, kOnAccentDim)}},
      {kTrackHeader, 2, 6, 2, 6, kBottom | kRight, 0,
       {Flat(kPanel, kText), Flat(kAlternate, kText), StateLook{kPressed, kWhite, kOutline, std::nullopt, std::nullopt, kAccent}}},
      {kTrackButton, 2, 4, 1, 2, kAll, kTop | kBottom,
       {Raised(kDimText), Raised(kDimText), Filled(kWarning, kBlack), Filled(kPlay, kWhite)}},
      {kLane, 1, 4, 1, 2, kBottom, 0, {Flat(kArea, kDimText), Flat(kLaneAlternate, kDimText), Flat(kLaneCurrent, kText)}},
      {kPartBox, 2, 6, 2, 4, kAll, kTop | kBottom,
       {StateLook{MakeColour(58, 104, 180), kWhite, kOutline, MakeColour(86, 132, 206)},
        StateLook{MakeColour(46, 84, 146), kWhite, kOutline, MakeColour(70, 108, 170)},
        StateLook{MakeColour(72, 78, 90), kDimText, kOutline, MakeColour(86, 92, 104)},
        StateLook{MakeColour(60, 65, 75), kDimText, kOutline, MakeColour(74, 79, 89)},
        StateLook{MakeColour(125, 176, 255), kBlack, kWhite, MakeColour(170, 204, 255)}}},
      {kColumnTitles, 1, 4, 2, 4, kBottom | kRight, 0, {Flat(kTitle, kDimText)}},
      {kLooper, 1, 3, 1, 1, kAll, 0, {Filled(kField, kText), Filled(kPlay, kWhite)}},
      {kRecordSwitch, 2, 6, 3, 8, kAll, kTop | kBottom, {Raised(), Filled(kRecord, kWhite)}},
      {kPlayRoomSlot, 2, 6, 4, 8, kAll, kTop | kBottom,
       {Filled(kField, kDimText), Raised(), Filled(kPlay, kWhite), StateLook{kRaised, kText, kAccent, kHighlight}}},
      {kEditorPanel, 2, 6, 6, 6, 0, 0, {Flat(kPanel, kText)}},
      {kDeskStrip, 2, 6, 2, 2, kRight, 0, {Flat(kPanel, kText), Flat(kPressed, kText)}},
      {kLocator, 1, 4, 1, 3, kAll, kTop | kBottom, {Filled(kWarning, kBlack)}},
  };
}

// Height of one state's band, not of the whole bitmap. A plain box is two borders and the middle:
// kButton gives 2 * 2 + 6 = 10. The vertical groove gives 2 * 8 + 4 = 20. The fixed sizes must
// agree with BorderY, as 24 for the horizontal groove leaves 24 - 2 * 10 = 4 middle rows.
std::int32_t StateHeight(const BoxStyle& s) {
  switch (s.pattern) {
    case BoxStyle::Pattern::VerCap: return 14;
    case BoxStyle::Pattern::HorCap: return 24;
    case BoxStyle::Pattern::VerGroove: return 2 * s.border + 4;
    case BoxStyle::Pattern::HorGroove: return 24;
    default: return 2 * s.border + s.middle;
  }
}

// The mirror image of StateHeight with the vertical and horizontal patterns exchanged, so a size
// changed in one nearly always needs the same change in the other. The divider, with border 0 and
// middle 1, comes out as a single pixel.
std::int32_t StateWidth(const BoxStyle& s) {
  switch (s.pattern) {
    case BoxStyle::Pattern::VerCap: return 24;
    case BoxStyle::Pattern::HorCap: return 14;
    case BoxStyle::Pattern::VerGroove: return 24;
    case BoxStyle::Pattern::HorGroove: return 2 * s.border + 4;
    default: return 2 * s.border + s.middle;
  }
}

// Grooves lie across the whole box: their border is the body's natural size
// in the other direction.
std::int32_t BorderY(const BoxStyle& s) {
  // The special borders leave just the drawn mark in the middle part. A horizontal groove is 24
  // high with borders of 10, so rows 10 to 13 remain, which are the four rows DrawPattern fills; a
  // vertical cap is 14 high with borders of 6, leaving rows 6 and 7 for its mark.
  return s.pattern == BoxStyle::Pattern::HorGroove ? 10 : s.pattern == BoxStyle::Pattern::VerCap ? 6 : s.border;
}
// The same reckoning across: the vertical groove keeps columns 10 to 13 of 24, and the horizontal
// cap keeps columns 6 and 7 of 14.
std::int32_t BorderX(const BoxStyle& s) {
  return s.pattern == BoxStyle::Pattern::VerGroove ? 10 : s.pattern == BoxStyle::Pattern::HorCap ? 6 : s.border;
}

// Coordinates count from the start of a band, not of the bitmap. At most one pixel per corner is
// cut; a style with kTop alone, such as the title bar, loses only its two upper corner pixels.
bool CornerCut(const BoxStyle& s, std::int32_t y, std::int32_t x, std::int32_t h, std::int32_t w) {
  const bool top = (s.roundCorners & kTop) && y == 0;
  const bool bottom = (s.roundCorners & kBottom) && y == h - 1;
  return (top || bottom) && (x == 0 || x == w - 1);
}

// Paints over the fill and the inner lines, and does nothing for a style without a pattern. The
// top argument is the first row of the state's band, so every row coordinate has to be offset by
// it.
void DrawPattern(velto::Canvas& c, const BoxStyle& s, const StateLook& look, std::int32_t top,
                 std::int32_t state) {
  using P = BoxStyle::Pattern;
  const std::int32_t h = StateHeight(s), w = StateWidth(s);
  // States count from 0 here, so it is the second state whose cap mark takes the accent colour.
  // Grooves do not use the mark and look alike in both states.
  const ColourWord mark = state == 1 ? kAccent : kText;
  switch (s.pattern) {
    // Four pixels of outline with two of field laid over their centre leave a one-pixel rim on
    // either side. The groove runs the full length of the band, so it joins up when the middle is
    // repeated.
    case P::VerGroove: c.FillRect(top, w / 2 - 2, h, 4, kOutline); c.FillRect(top, w / 2 - 1, h, 2, kField); break;
    case P::HorGroove: c.FillRect(top + h / 2 - 2, 0, 4, w, kOutline); c.FillRect(top + h / 2 - 1, 0, 2, w, kField); break;
    case P::VerCap: c.FillRect(top + h / 2 - 1, 4, 2, w - 8, mark); break;
    case P::HorCap: c.FillRect(top + 4, w / 2 - 1, h - 8, 2, mark); break;
    default: break;
  }
  (void)look;
}

// The steps go from back to front: fill, inner lines, stripe, pattern, outline. The outline comes
// last so that it stays unbroken where a groove reaches the edge of the band.
void DrawState(velto::Canvas& c, const BoxStyle& s, const StateLook& look, std::int32_t top, std::int32_t state) {
  const std::int32_t h = StateHeight(s), w = StateWidth(s);
  c.FillRect(top, 0, h, w, look.fill);
  if (look.light) {
    c.DrawHLine(top + 1, 1, w - 2, *look.light);
    c.DrawVLine(1, top + 1, top + h - 2, *look.light);
  }
  // Drawn after the light line, so where a state has both, the shade wins the two corner pixels
  // they share.
  if (look.shade) {
    c.DrawHLine(top + h - 2, 1, w - 2, *look.shade);
    c.DrawVLine(w - 2, top + 1, top + h - 2, *look.shade);
  }
  if (look.stripe) {  // inside the left border, so that tiling never repeats it
    // The stripe gives way to the outline column when the left edge has one. The message box has a
    // border of 3 and an outlined left edge, so its stripe is 3 - 1 = 2 wide from column 1; the
    // track header has no left edge and gets 2 pixels from column 0.
    const std::int32_t x0 = (s.outlineEdges & kLeft) ? 1 : 0;
    c.FillRect(top + 1, x0, h - 2, BorderX(s) - x0, *look.stripe);
  }
  DrawPattern(c, s, look, top, state);
  if (look.outline) {
    if (s.outlineEdges & kTop) c.DrawHLine(top, 0, w - 1, *look.outline);
    if (s.outlineEdges & kBottom) c.DrawHLine(top + h - 1, 0, w - 1, *look.outline);
    if (s.outlineEdges & kLeft) c.DrawVLine(0, top, top + h - 1, *look.outline);
    if (s.outlineEdges & kRight) c.DrawVLine(w - 1, top, top + h - 1, *look.outline);
  }
}

// The heights, widths and counts must describe the bitmap that WriteLayout draws, so they come
// from the same BorderY, BorderX and roundCorners. Opposite sides are always equal, because
// BoxStyle holds one value for each pair.
std::string LayoutText(const BoxStyle& s) {
  std::ostringstream text;
  const bool masked = s.roundCorners != 0;
  text << "topheight=" << BorderY(s) << "\nbottomheight=" << BorderY(s) << "\nleftwidth=" << BorderX(s)
       << "\nrightwidth=" << BorderX(s) << "\nstatecount=" << s.states.size()
       << "\nmaskcount=" << (masked ? 1 : 0) << "\ntopmargin=" << s.marginY << "\nbottommargin=" << s.marginY
       << "\nleftmargin=" << s.marginX << "\nrightmargin=" << s.marginX << "\n";
  for (std::size_t i = 0; i < s.states.size(); ++i) {
    // Keys count from 1 while the vector counts from 0, so states[0] becomes backcolor1 and
    // forecolor1.
    text << "backcolor" << i + 1 << "=" << ColourText(s.states[i].fill) << "\n";
    text << "forecolor" << i + 1 << "=" << ColourText(s.states[i].fore) << "\n";
  }
  return text.str();
}

// The bands lie one below the other: the mask first if there is one, then the states in order.
// kGeneric is 10 high with four states and a mask, so its bitmap has 5 * 10 = 50 rows and 10
// columns.
void WriteLayout(const BoxStyle& s) {
  const std::int32_t h = StateHeight(s), w = StateWidth(s);
  const bool masked = s.roundCorners != 0;
  const std::int32_t bands = static_cast<std::int32_t>(s.states.size()) + (masked ? 1 : 0);
  // The black ground doubles as the mask's background: only the cut corner pixels have to be set
  // to white. The state bands are painted over completely by their fill.
  auto canvas = NewCanvas(h * bands, w, kBlack);
  if (masked) {
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        if (CornerCut(s, y, x, h, w)) canvas->SetPixel(y, x, kWhite);
      }
    }
  }
  for (std::size_t i = 0; i < s.states.size(); ++i) {
    // A mask pushes the states down by one band, so with a height of 10 the first state starts at
    // row 10 instead of 0. This must match the maskcount written by LayoutText.
    const std::int32_t top = (static_cast<std::int32_t>(i) + (masked ? 1 : 0)) * h;
    DrawState(*canvas, s, s.states[i], top, static_cast<std::int32_t>(i));
  }
  // The bitmap and its settings share this stem, and MakeInterfaceSettings writes the same number
  // as the value of a key. All three have to agree for a key to find its layout.
  const std::string name = "Layout" + std::to_string(s.id);
  SaveSkinBitmap(*canvas, name);
  WriteProgramText(std::string("Skins/") + kSkinFolderName + "/" + name + ".Set", LayoutText(s));
}

// ---- the interface settings ----

// Every key of the interface settings with the layout it draws with.
const std::map<std::string, std::int32_t>& LayoutKeys() {
  // Built once and kept, which is fine here because the entries hold ids and no palette colours. A
  // key listed twice does not fail: the map keeps one of them, and the count checked in
  // MakeInterfaceSettings then falls short.
  static const std::map<std::string, std::int32_t> keys{
      // the kernel's keys
      {"StandardButtonLayout", kButton}, {"DefaultEnterButtonLayout", kButton},
      {"DefaultEscapeButtonLayout", kButton}, {"StandardUntitledFrameLayout", kUntitled},
      {"StandardFrameTitleLayout", kTitleBar}, {"StandardFrameWorkLayout", kWorkArea},
      {"UpdateLabelLayout", kLabel}, {"UpdateValueLayout", kValue},
      {"FramedUpdateSingleLayout", kUntitled}, {"FramedUpdateTitleLayout", kTitleBar},
      {"FramedUpdateWorkLayout", kWorkArea}, {"VerScrollBarLayout", kTrough},
      {"VerScrollButtonLayout", kThumb}, {"HorScrollBarLayout", kTrough},
      {"HorScrollButtonLayout", kThumb}, {"FaderValueLayout", kSmallField},
      {"FaderLabelLayout", kSmallField}, {"VerFaderKnobLayout", kVerFaderKnob},
      {"VerFaderBodyLayout", kVerFaderBody}, {"HorFaderKnobLayout", kHorFaderKnob},
      {"HorFaderBodyLayout", kHorFaderBody}, {"KnobValueLayout", kSmallField},
      {"KnobLabelLayout", kSmallField}, {"MessageLayout", kMessage},
      {"QuestionLayout", kQuestion}, {"ErrorLayout", kError},
      {"ProgressBarLayout", kProgress}, {"ProgressBarTextLayout", kProgressText},
      {"ChooseFrameTitleLayout", kTitleBar}, {"ChooseFrameWorkLayout", kWorkArea},
      {"ChooseFrameUntitledLayout", kUntitled}, {"ChooserEntryLayout", kListRow},
      {"MenuContourLayout", kMenuBar}, {"MenuButtonLayout", kMenuButton},
      {"MenuLayout", kUntitled}, {"MenuEntryLayout", kListRow},
      {"MouseOverHelpLayout", kToolTip}, {"DividorLayout", kDivider},
      // the shell's keys
      {"MainMenuContourLayout", kMenuBar}, {"MainFrameMenuContourLayout", kMenuBar},
      {"MainFrameMenuButtonLayout", kMenuButton}, {"SoundFrameTitleLayout", kTitleBar},
      {"SoundFrameWorkLayout", kWorkArea}, {"StructureFrameTitleLayout", kTitleBar},
      {"StructureFrameWorkLayout", kWorkArea}, {"MainFrameClientHorBorderLayout", kPlainArea},
      {"MouseToolBoxLayout", kUntitled}, {"MouseToolBoxInfoLayout", kSmallField},
      {"EditorButtonLayout", kButton}, {"StructureEditorsTimebarLayout", kTimeBar},
      {"StructureEditorsFillerLayout", kPlainArea}, {"ComposerTrackHeaderLayout", kTrackHeader},
      {"ComposerTrackHeaderButtonLayout", kTrackButton}, {"ComposerTrackLaneLayout", kLane},
      {"ComposerPartLayout", kPartBox}, {"LoopArrangeTitlesLayout", kColumnTitles},
      {"LoopArrangeLooperLayout", kLooper}, {"LoopArrangeRecordLayout", kRecordSwitch},
      {"PlayRoomLayout", kPlainArea}, {"PlayRoomButtonsLayout", kPlayRoomSlot},
      {"ListEditTitlesLayout", kColumnTitles}, {"ListEditLineLayout", kListRow},
      {"PatchEditorLayout", kEditorPanel}, {"ProgramEditorLayout", kEditorPanel},
      {"AudioMixingDeskLayout", kDeskStrip}, {"MidiMixingDeskLayout", kEditorPanel},
      {"PifxEditorLayout", kEditorPanel}, {"PifxEditorDisplayLayout", kValue},
      {"SynthRackContourLayout", kUntitled}, {"SynthSlotLayout", kTrackHeader},
      {"SynthSlotDisplayLayout", kValue}, {"WaveLaboTimebarLayout", kTimeBar},
      {"WaveLaboLocatorLayout", kLocator}, {"KeybMapperTitleLayout", kColumnTitles},
      {"KeybMapperFieldLayout", kListRow}, {"KeybMapperEditButtonLayout", kGeneric},
      {"KeybMapperBottomLayout", kPlainArea}, {"TeacherOutterLayout", kPlainArea},
      {"TeacherInnerLayout", kUntitled}, {"TeacherClockLayout", kValue},
      {"CPUIndicatorLayout", kProgress}, {"RAMIndicatorLayout", kProgress},
      {"TipOfTheDayTitleLayout", kTitleBar}, {"TipOfTheDayWorkLayout", kWorkArea},
  };
  return keys;
}

// Made at each call: the palette may have changed since (the light skin).
std::map<std::string, ColourWord> ColourKeys() {
  return {
      {"TheGrayoutColor", MakeColour(20, 22, 26)},
      {"TextEditorBackGroundColor", kField},
      {"TextEditorForeGroundColor", kText},
      {"TextEditorLinkColor", MakeColour(110, 170, 255)},
      {"MainAreaColor", kArea},
      {"KeyEditorAreaColor", MakeColour(32, 35, 41)},
      {"KeyEditorLaneDefinitionColor", MakeColour(45, 50, 59)},
      {"KeyEditorSelectedColor", kWarning},
      {"KeyEditorNoteColor", kAccent},
      {"GrafixEditorAreaColor", MakeColour(32, 35, 41)},
      {"GrafixEditorLaneDefinitionColor", MakeColour(45, 50, 59)},
      {"GrafixEditorEventColor", kAccent},
      {"GrafixEditorSelectedColor", kWarning},
      {"ListEditorAreaColor", MakeColour(32, 35, 41)},
      {"ListEditorFocusColor", kAccent},
      {"ListEditorSelectedColor", kAccentDim},
      {"UpdateCurrentObjectTitleColor", kInfoTitle},
      {"UpdateCurrentObjectForeColor", kText},
      {"UpdateCurrentObjectBackColor", kField},
      {"DragObjectsColor", MakeColour(90, 100, 115)},
      {"ProgramEditorKeyIndicatorColor", kRecord},
      {"WaveLaboDefaultBackColor", kArea},
      {"WaveLaboDefaultForeColor", kPlay},
      {"WaveLaboSelectionBackColor", kAccentDim},
      {"WaveLaboSelectionForeColor", MakeColour(170, 220, 190)},
      {"WaveLaboDefaultLocatorColor", kWarning},
      {"WaveLaboSelectionLocatorColor", kWarning},
  };
}

}  // namespace

// Writes a bitmap and a settings file for each row of Styles. An id added to LayoutId without a
// row there gets no files, and nothing here reports it.
void MakeLayouts() {
  for (const BoxStyle& style : Styles()) WriteLayout(style);
}

// Joins the layout keys, the colours and two shadow sizes into one text of 84 + 27 + 2 = 113 lines
// and writes it in a single call.
void MakeInterfaceSettings() {
  // Sorted by key, as the program writes the file itself.
  std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> lines(
      [](const std::string& a, const std::string& b) {
        // Compares letter by letter without regard to case, so two keys that differ only in case
        // count as one and the later value replaces the earlier. The casts are needed because
        // tolower is undefined for negative values, which a plain char may hold.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
      });
  // Guards against a key dropped or doubled while editing the tables. It runs before anything is
  // written, so a wrong count leaves the settings file untouched; whoever adds a key has to raise
  // the number here as well.
  if (LayoutKeys().size() != 84 || ColourKeys().size() != 27) {
    throw std::runtime_error("the interface settings need 84 layout keys and 27 colours");
  }
  // The value is the bare layout number, for example StandardButtonLayout=1.
  for (const auto& [key, id] : LayoutKeys()) lines[key] = std::to_string(id);
  for (const auto& [key, colour] : ColourKeys()) lines[key] = ColourText(colour);
  // Assigned as strings: an optimising GCC 12 warns falsely on a literal here.
  lines.insert_or_assign("ShadowInSize", std::string("2"));
  // The two shadow sizes are added outside the tables and are not part of the counts checked
  // above.
  lines.insert_or_assign("ShadowOutSize", std::string("8"));
  std::string text;
  for (const auto& [key, value] : lines) text += key + "=" + value + "\n";
  WriteProgramText(std::string("Skins/") + kSkinFolderName + "/Interface.Set", text);
}

}  // namespace skinmaker
