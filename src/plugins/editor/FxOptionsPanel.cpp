/*
 * Draws and runs the panel with the three common knobs, the bypass picture and, for VST effects,
 * the options button. LayOutFxOptionsPanel binds the closed panel to a slot and computes the
 * places that drawing and click tests share. Drawing a knob or the bypass remembers the value
 * shown, and a redraw request repaints those parts whose value has since changed. The plug-in is
 * looked up through the slot rather than kept as a pointer, because dialogs and drags can outlast
 * it.
 */
#include "plugins/editor/FxOptionsPanel.h"

#include <algorithm>
#include <cmath>

#include "controls/choosers/Chooser.h"
#include "controls/ControlBasics.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/updaters/Updater.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Knob.h"
#include "gui/skin/Layout.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/system/KernelSettings.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "plugins/editor/FxOptionsMenu.h"
#include "plugins/vst/ParameterRecording.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstEffect.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/frames/MainPictures.h"
#include "shell/ShellSettings.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

constexpr FourCC kDryWetKnob = MakeCode("WTDR");
constexpr FourCC kGainKnob = MakeCode("GAIN");
constexpr FourCC kBalanceKnob = MakeCode("BAL");
constexpr const char* kOptionsText = "VST FX Options";
constexpr std::int32_t kCaptionGap = 2;
// Equal to the longest tail time ReadEffectState accepts; a larger value set here would be cut
// when the project is read back.
constexpr std::int32_t kLongestPanelTailMs = 60000;

// Ties a knob to its parameter, its place and its last drawn value. The last two are member
// pointers, so one constant table serves whichever panel is passed in.
struct KnobSpot {
  FourCC code;
  std::int32_t parameter;
  const char* caption;
  Rect FxPanelPlaces::*place;
  float FxOptionsPanel::*drawn;
};
constexpr KnobSpot kKnobs[] = {
    {kDryWetKnob, kWetDryParam, "Dry/Wet", &FxPanelPlaces::dryWet, &FxOptionsPanel::drawnDryWet},
    {kGainKnob, kGainParam, "Gain", &FxPanelPlaces::gain, &FxOptionsPanel::drawnGain},
    {kBalanceKnob, kBalanceParam, "Balance", &FxPanelPlaces::balance, &FxOptionsPanel::drawnBalance},
};

const std::int32_t* PanelLayout() { return &PlugInLayouts[kPifxEditorLayout]; }
const std::int32_t* ButtonLayout() { return &LayoutSettings[kStandardButtonLayout]; }

std::int32_t KnobSizeFor(std::int32_t room) {
  // The picture is chosen for the room, but its real frame height decides the size; without a
  // picture the room itself is used, and never less than 0.
  const Picture& knob = KnobPicture(room);
  return knob.frameHeight > 0 ? knob.frameHeight : std::max(room, 0);
}

FxPanelMeasures MeasurePanel(AudioPlugIn* instance) {
  const Layout& layout = GetLayout(PanelLayout());
  FxPanelMeasures m;
  m.top = MarginOrNone(layout.topMargin);
  m.left = MarginOrNone(layout.leftMargin);
  m.bottom = MarginOrNone(layout.bottomMargin);
  m.right = MarginOrNone(layout.rightMargin);
  m.fontHeight = FontHeight(kSmallFont);
  const Picture& bypass = MainPicture(kFxBypass);
  m.bypassHeight = bypass.frameHeight;
  m.bypassWidth = bypass.frameWidth;
  // For an instance without a VST effect the button measures stay at their defaults; the layout
  // code takes a button width of 0 to mean no button.
  if (instance != nullptr && VstEffectOf(*instance) != nullptr) {
    const Layout& button = GetLayout(ButtonLayout());
    m.buttonHeight = FontHeight(kMediumFont) + MarginOrNone(button.topMargin) + MarginOrNone(button.bottomMargin);
    m.buttonWidth = TextWidth(kOptionsText, kMediumFont) + MarginOrNone(button.leftMargin) +
                    MarginOrNone(button.rightMargin);
  }
  return m;
}

// The caption under a control, centred on it.
void DrawCaption(const Rect& control, const char* caption, ColourWord colour) {
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  // A caption wider than its control sticks out evenly on both sides: for a control 30 wide at 100
  // and a text of 48, the width is 50 and the left edge 100 + (30 - 50) / 2 = 90.
  const std::int32_t width = std::max<std::int32_t>(control.width, TextWidth(caption, kSmallFont) + 2);
  const Rect rect = MakeRect(control.Bottom() + kCaptionGap, control.left + (control.width - width) / 2,
                             FontHeight(kSmallFont), width);
  SetColours(colour, kBlack);
  canvas->pen.copyMode = 1;
  DrawTextInRect(rect, kSmallFont, caption, kAlignTop, kAlignCentre, 0);
  canvas->pen.copyMode = 0;
}

std::uint8_t TailDoneOf(const AudioPlugIn& instance) { return LoadShared(AsEffect(instance).common.tailDone); }

void DrawKnobFace(FxOptionsPanel& panel, const KnobSpot& spot, AudioPlugIn& instance) {
  const Rect& rect = panel.places.*spot.place;
  const float value = GetEffectParam(instance, spot.parameter);
  DrawKnob(KnobPictureForRect(rect), rect, value);
  // RedrawChanges compares against this value, so it has to be the one just drawn and not a second
  // reading.
  panel.*spot.drawn = value;
}

// The panel's box under one control (the drawing is clipped to it).
void DrawBoxBehind(FxOptionsPanel& panel, const Rect& rect) {
  // The box is drawn at full panel size under the clip, so the background matches the full
  // drawing. The clip stays in force for the part drawn next, so this belongs inside a drawing
  // bracket.
  ClipToRect(rect);
  DrawLayout(GetLayout(PanelLayout()), 0, 0, 0, panel.Bounds().height, panel.Bounds().width);
}

void DrawBypassPicture(FxOptionsPanel& panel, AudioPlugIn& instance) {
  const EffectCommon& common = AsEffect(instance).common;
  // Bypass and tail flag are read once: the render thread may change the flag meanwhile, and the
  // picture must agree with what is remembered below.
  const std::uint8_t bypass = LoadShared(common.bypass);
  const std::uint8_t tailDone = TailDoneOf(instance);
  const Rect& rect = panel.places.bypass;
  DrawPictureFrame(MainPicture(kFxBypass), BypassFrame(bypass, tailDone, LoadShared(common.tailMs)), 0, rect.top,
                   rect.left);
  panel.drawnBypass = bypass;
  panel.drawnTailDone = tailDone;
}

void DrawOptionsButton(FxOptionsPanel& panel, bool pressed) {
  if (panel.places.button.IsEmpty()) return;
  DrawLayoutBoxText(panel.places.button, kMediumFont, kOptionsText, GetLayout(ButtonLayout()), pressed);
}

// Draws one part of the panel inside its own drawing bracket.
template <class Part>
void Redraw(FxOptionsPanel& panel, Part part) {
  BeginIactorDraw(panel, false);
  ClipToRect(MakeRect(0, 0, panel.Bounds().height, panel.Bounds().width));
  part();
  EndIactorDraw(panel);
}

void RedrawKnob(FxOptionsPanel& panel, const KnobSpot& spot) {
  AudioPlugIn* instance = FxPanelPlugIn(panel);
  if (instance == nullptr || !panel.IsShown()) return;
  Redraw(panel, [&] {
    DrawBoxBehind(panel, panel.places.*spot.place);
    DrawKnobFace(panel, spot, *instance);
  });
}

void RedrawBypass(FxOptionsPanel& panel) {
  AudioPlugIn* instance = FxPanelPlugIn(panel);
  if (instance == nullptr || !panel.IsShown()) return;
  Redraw(panel, [&] {
    DrawBoxBehind(panel, panel.places.bypass);
    DrawBypassPicture(panel, *instance);
  });
}

// Catches changes that did not come from this panel, such as a parameter set elsewhere or a tail
// running out. Exact comparison of floats is right here, as the drawn value is a plain copy of an
// earlier reading.
void RedrawChanges(FxOptionsPanel& panel) {
  AudioPlugIn* instance = FxPanelPlugIn(panel);
  if (instance == nullptr) return;
  for (const KnobSpot& spot : kKnobs) {
    if (GetEffectParam(*instance, spot.parameter) != panel.*spot.drawn) RedrawKnob(panel, spot);
  }
  if (LoadShared(AsEffect(*instance).common.bypass) != panel.drawnBypass || TailDoneOf(*instance) != panel.drawnTailDone) {
    RedrawBypass(panel);
  }
}

// Carried through TrackKnob as an integer. It lives on the stack of HandleKnobClick, so it is good
// for the length of that call.
struct KnobDrag {
  FxOptionsPanel* panel;
  const KnobSpot* spot;
};

void FollowKnob(float value, std::intptr_t userData) {
  const auto& drag = *reinterpret_cast<const KnobDrag*>(userData);
  // Looked up again for each move, as the slot may have been emptied during the drag; the move is
  // then neither set nor recorded.
  AudioPlugIn* instance = FxPanelPlugIn(*drag.panel);
  if (instance == nullptr) return;
  SetEffectParam(*instance, drag.spot->parameter, value);
  RecordControllerMove(EventSource::User, drag.panel->destination, drag.spot->parameter, value);
  RedrawKnob(*drag.panel, *drag.spot);
}

bool ClickInPlace(const FxOptionsPanel& panel, const Rect& rect) {
  // An empty place takes no click, which keeps an absent button from answering.
  if (IsClick() == 0 || rect.IsEmpty()) return false;
  // The places are relative to the panel, so the mouse must be converted before the test reads
  // localX and localY.
  ToLocalMouse(panel);
  return rect.RectContains(CurrentEvent.mouse.localY, CurrentEvent.mouse.localX);
}

void HandleKnobClick(FxOptionsPanel& panel, const KnobSpot& spot, AudioPlugIn& instance) {
  if (IsRightClick() != 0) {
    AssignMidiController(kAskWhatToDo, panel.destination, kControllerEvent, spot.parameter,
                         GetEffectParam(instance, spot.parameter));
    return;
  }
  if (IsLeftClick() == 0) return;
  // Names the knob while TrackKnob runs and goes back to 0 when it returns.
  panel.draggedKnob = spot.code;
  KnobDrag drag{&panel, &spot};
  const Rect& rect = panel.places.*spot.place;
  TrackKnob(KnobPictureForRect(rect), GetEffectParam(instance, spot.parameter), FollowKnob,
            reinterpret_cast<std::intptr_t>(&drag));
  panel.draggedKnob = 0;
}

void ToggleBypass(FxOptionsPanel& panel, AudioPlugIn& instance) {
  const bool on = LoadShared(AsEffect(instance).common.bypass) == 0;
  SetEffectParam(instance, kBypassParam, on ? 1.0f : 0.0f);
  RecordControllerMove(EventSource::User, panel.destination, kBypassParam, on ? 1.0f : 0.0f);
  RedrawBypass(panel);
}

// The one field "Timer treshold (ms)" bound to the tail time; -1 reads "Off".
void RunSmartBypassSetup(FxOptionsPanel& panel, AudioPlugIn& instance) {
  // The dialog edits this local copy, so processing goes on with the old tail time until the final
  // value is stored in one step.
  std::int32_t tailMs = std::clamp(LoadShared(AsEffect(instance).common.tailMs), -1, kLongestPanelTailMs);
  FramedUpdate dialog;
  InitLongField(*AddUpdater(dialog), "Timer treshold (ms)", &tailMs, -1, kLongestPanelTailMs);
  LastUpdater(dialog)->subKind = kShowOff;
  const Rect& rect = panel.places.bypass;
  RunFramedUpdate(dialog, panel.Bounds().top + rect.top, panel.Bounds().left + rect.left, "Smart Bypass Setup");
  // The instance may have gone while the dialog ran.
  if (AudioPlugIn* now = FxPanelPlugIn(panel); now == &instance) StoreShared(AsEffect(instance).common.tailMs, tailMs);
  RedrawBypass(panel);
}

void HandleBypassRightClick(FxOptionsPanel& panel, AudioPlugIn& instance) {
  const Rect& rect = panel.places.bypass;
  const std::int32_t row = ChooseFromListAt(panel.Bounds().top + rect.Bottom(), panel.Bounds().left + rect.left, nullptr,
                                            {"Assign MIDI Controller", "Write value into Composition",
                                             "Smart Bypass Setup"});
  const double value = LoadShared(AsEffect(instance).common.bypass) != 0 ? 1.0 : 0.0;
  if (row == 0) AssignMidiController(kAssignController, panel.destination, kControllerEvent, kBypassParam, value);
  if (row == 1) AssignMidiController(kWriteValue, panel.destination, kControllerEvent, kBypassParam, value);
  if (row == 2) RunSmartBypassSetup(panel, instance);
}

}  // namespace

// The taller of knobs and button decides. With a font height of 10, margins of 4 and a button 20
// high, the knobs need 44 and the button 28, so the height is 4 + 44 + 4 = 52.
std::int32_t NaturalFxPanelHeight(const FxPanelMeasures& m) {
  const std::int32_t knobs = m.fontHeight + 34;
  const std::int32_t button = m.buttonWidth > 0 ? m.buttonHeight + 8 : 0;
  return m.top + std::max(knobs, button) + m.bottom;
}

// With margins of 4 and a bypass picture 30 wide this gives 4 + 4 + 30 + 152 = 190; a button 100
// wide adds 132 and makes 322.
std::int32_t NaturalFxPanelWidth(const FxPanelMeasures& m) {
  return m.left + m.right + m.bypassWidth + 152 + (m.buttonWidth > 0 ? m.buttonWidth + 32 : 0);
}

FxPanelPlaces ArrangeFxPanel(const FxPanelMeasures& m, std::int32_t height, std::int32_t width,
                             std::int32_t (*knobFor)(std::int32_t room)) {
  FxPanelPlaces p;
  // A negative height asks for the natural one.
  p.height = height < 0 ? NaturalFxPanelHeight(m) : height;
  // Never narrower than its controls (a plug-in's editor may be): they
  // would overlap.
  p.width = std::max(width, NaturalFxPanelWidth(m));
  const std::int32_t inner = p.height - m.top - m.bottom;
  const std::int32_t innerWidth = p.width - m.left - m.right;
  const std::int32_t knob = knobFor(inner - m.fontHeight);
  p.knobSize = knob;
  const bool button = m.buttonWidth > 0;
  // Knob, gap and caption are centred as one block; the 2 has to match kCaptionGap, where
  // DrawCaption puts the text.
  const std::int32_t knobTop = m.top + (inner - knob - m.fontHeight - 2) / 2;
  const std::int32_t bypassTop = m.top + (inner - m.bypassHeight - m.fontHeight - 2) / 2;
  const std::int32_t free = innerWidth - 3 * knob - m.bypassWidth - m.buttonWidth;
  // The free width is shared by the gaps and two margins: three gaps after the knobs, plus a
  // double one before the button, make 5 + 2 = 7 shares, or 3 + 2 = 5 without a button. Gaps stop
  // growing at 32 and the margins take the rest.
  const std::int32_t gap = std::min(button ? free / 7 : free / 5, 32);
  const std::int32_t margin = (free - (button ? 5 : 3) * gap) / 2;
  // With margins of 4, knobs of 34, bypass 30, button 100 and width 322, 82 is free: the gap is 11
  // and the margin 13. The knobs start at 17, 62 and 107, the bypass at 152 and the button at 204.
  std::int32_t x = m.left + margin;
  for (Rect* rect : {&p.dryWet, &p.gain, &p.balance}) {
    *rect = MakeRect(knobTop, x, knob, knob);
    x += knob + gap;
  }
  p.bypass = MakeRect(bypassTop, x, m.bypassHeight, m.bypassWidth);
  if (button) {
    p.button = MakeRect(m.top + (inner - m.buttonHeight) / 2, x + m.bypassWidth + 2 * gap, m.buttonHeight,
                        m.buttonWidth);
  }
  return p;
}

// Frame 2 is bypassed, 1 is stopped because the tail has run out, 0 is running; bypass goes first.
// The tail time is checked because ProcessEffect leaves tailDone alone while the tail logic is
// off, so an old flag may still be set.
std::int32_t BypassFrame(std::uint8_t bypass, std::uint8_t tailDone, std::int32_t tailMs) {
  if (bypass != 0) return 2;
  return tailMs >= 0 && tailDone != 0 ? 1 : 0;
}

FxOptionsPanel::FxOptionsPanel() {
  SetClassName(*this, "FxOptions");
  layoutReference = PanelLayout();
}

// Null for a missing project, a slot outside the range or an empty slot; callers have to check.
AudioPlugIn* FxPanelPlugIn(const FxOptionsPanel& panel) {
  const Project* project = CurrentProject();
  if (project == nullptr || panel.slot < 0 || panel.slot >= kPlugInSlotCount) return nullptr;
  return project->slots.plugIns[panel.slot];
}

void LayOutFxOptionsPanel(FxOptionsPanel& panel, std::int32_t height, std::int32_t width, std::int32_t slot,
                          PlayerId destination) {
  // An open panel keeps its slot and places; it must be closed before it can be bound to another
  // plug-in.
  if (panel.IsOpen()) return;
  panel.slot = slot;
  panel.destination = destination;
  AudioPlugIn* instance = FxPanelPlugIn(panel);
  if (instance == nullptr) {
    // Clearing the places leaves nothing to draw or click where a former plug-in had its controls.
    panel.places = FxPanelPlaces{};
    SetIactorSize(panel, 0, 0);
    return;
  }
  panel.places = ArrangeFxPanel(MeasurePanel(instance), height, width, KnobSizeFor);
  // The size comes from the computed places, since ArrangeFxPanel may have widened the panel or
  // chosen its height.
  SetIactorSize(panel, panel.places.height, panel.places.width);
}

std::int32_t FxOptionsPanel::Draw(FourCC code) {
  BeginIactorDraw(*this, false);
  const Layout& layout = GetLayout(PanelLayout());
  DrawLayout(layout, 0, 0, 0, Bounds().height, Bounds().width);
  AudioPlugIn* instance = FxPanelPlugIn(*this);
  if (instance != nullptr) {
    const ColourWord colour = layout.foreColours[0];
    for (const KnobSpot& spot : kKnobs) DrawCaption(places.*spot.place, spot.caption, colour);
    DrawCaption(places.bypass, "Bypass", colour);
    // A background draw stops after box and captions, and leaves the remembered values untouched.
    if (code != kDrawBackground) {
      for (const KnobSpot& spot : kKnobs) DrawKnobFace(*this, spot, *instance);
      DrawBypassPicture(*this, *instance);
      DrawOptionsButton(*this, false);
    }
  }
  EndIactorDraw(*this);
  return 0;
}

std::int32_t FxOptionsPanel::HandleEvent() {
  if (CurrentEvent.kind == kDraw && CurrentEvent.subKind == kRedrawRequest) {
    RedrawChanges(*this);
    return kNotHandled;  // the parent refreshes its own parts too
  }
  if (IsClick() == 0) return kNotHandled;
  AudioPlugIn* instance = FxPanelPlugIn(*this);
  // A click on a control counts as handled even when the slot is empty, so it does not pass on to
  // the parent.
  for (const KnobSpot& spot : kKnobs) {
    if (!ClickInPlace(*this, places.*spot.place)) continue;
    if (instance != nullptr) HandleKnobClick(*this, spot, *instance);
    return kHandled;
  }
  if (ClickInPlace(*this, places.bypass)) {
    if (instance == nullptr) return kHandled;
    if (IsLeftClick() != 0) ToggleBypass(*this, *instance);
    if (IsRightClick() != 0) HandleBypassRightClick(*this, *instance);
    return kHandled;
  }
  if (ClickInPlace(*this, places.button)) {
    if (instance != nullptr && IsLeftClick() != 0) {
      // The button stays drawn as pressed while the menu runs. It is released afterwards if the
      // panel is still shown, as a menu action may have closed it.
      Redraw(*this, [&] { DrawOptionsButton(*this, true); });
      RunVstOptionsMenu(*this, *instance);
      if (IsShown()) Redraw(*this, [&] { DrawOptionsButton(*this, false); });
    }
    return kHandled;
  }
  return kNotHandled;
}

}  // namespace velto
