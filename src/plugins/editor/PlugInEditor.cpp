/*
 * Shows a plug-in's parameters as rows of a text box and a fader, or puts just the options panel
 * under the plug-in's own window. One frame and one editor, made at first use, serve every
 * plug-in, so whatever is open is closed before the next one is set up. Opening runs in a fixed
 * order: controls get their natural sizes, these are measured and arranged, and then the controls
 * are placed in the frame. After that, fader moves go to the parameters through HandleEvent, and
 * redraw requests bring changed parameter values back to the faders. Because a slot can change
 * while its editor is open, the kept instance is compared with the slot's before it is used.
 */
#include "plugins/editor/PlugInEditor.h"

#include <algorithm>
#include <memory>

#include "controls/ControlBasics.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/fonts/Font.h"
#include "gui/objects/IactorLayout.h"
#include "gui/events/InputTests.h"
#include "gui/skin/Layout.h"
#include "gui/fonts/TextInRect.h"
#include "kernel/system/KernelSettings.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Project.h"
#include "plugins/vst/ParameterRecording.h"
#include "plugins/vst/PlugInEditorWindow.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/effects/Reverbs.h"
#include "plugins/vst/VstEffect.h"
#include "plugins/vst/VstHostCallback.h"
#include "shell/midi/AssignMidiController.h"
#include "shell/frames/MainPictures.h"
#include "shell/commands/ShellCommands.h"
#include "shell/ShellSettings.h"
#include "plugins/base/PlugInWindowSettings.h"

namespace velto {
namespace {

constexpr const char* kHelpKey = "The Audio Mixing Desk";
constexpr std::int32_t kNameLetters = 24;
// Links the scroll bar to its events: OpenScrollBar gets this code and HandleEvent asks for it in
// IsScrollEvent.
constexpr std::int32_t kScrollCode = 0;

// Members are destroyed in reverse order, so the editor goes before the frame it is opened in.
struct EditorStore {
  Frame frame;
  PlugInEditor editor;
};

// Null until Editors() is first called. Code that closes or redraws tests this pointer instead, so
// that it does not create an editor just to find it closed.
std::unique_ptr<EditorStore>& Store() {
  static std::unique_ptr<EditorStore> store;
  return store;
}

EditorStore& Editors() {
  std::unique_ptr<EditorStore>& store = Store();
  if (store == nullptr) store = std::make_unique<EditorStore>();
  return *store;
}

const std::int32_t* EditorLayout() { return &PlugInLayouts[kPifxEditorLayout]; }
const std::int32_t* BoxLayout() { return &PlugInLayouts[kPifxEditorDisplayLayout]; }

AudioPlugIn* SlotInstance(std::int32_t slot) {
  const Project* project = CurrentProject();
  if (project == nullptr || slot < 0 || slot >= kPlugInSlotCount) return nullptr;
  return project->slots.plugIns[slot];
}

// Built-in effects have no VST effect behind them and give false, which leads to the generic
// editor.
bool HasOwnEditor(AudioPlugIn& instance) {
  const vst::AEffect* effect = VstEffectOf(instance);
  return effect != nullptr && (effect->flags & vst::effFlagsHasEditor) != 0;
}

// ---- layout

EditorMeasures MeasureEditor(PlugInEditor& editor, bool withOptions) {
  // Reads the sizes of the controls themselves, so PrepareControls must have run, and with options
  // the panel must have been laid out. The scroll bar, preset button and panel keep the size 0
  // when they are not needed, and ArrangePlugInEditor then reserves no room for them.
  const Layout& own = GetLayout(EditorLayout());
  const Layout& box = GetLayout(BoxLayout());
  EditorMeasures m;
  m.top = MarginOrNone(own.topMargin);
  m.left = MarginOrNone(own.leftMargin);
  m.bottom = MarginOrNone(own.bottomMargin);
  m.right = MarginOrNone(own.rightMargin);
  m.boxTop = MarginOrNone(box.topMargin);
  m.boxLeft = MarginOrNone(box.leftMargin);
  m.boxBottom = MarginOrNone(box.bottomMargin);
  m.boxRight = MarginOrNone(box.rightMargin);
  m.fontHeight = FontHeight(kSmallFont);
  m.lettersWidth = SmallLettersWidth(kNameLetters);
  m.faderHeight = editor.faders[0].Bounds().height;
  m.faderWidth = editor.faders[0].Bounds().width;
  if (editor.parameterCount > kEditorRows) m.scrollBarWidth = editor.scrollBar.Bounds().width;
  if (IsReverb(*editor.instance)) {
    m.presetHeight = editor.presetButton.Bounds().height;
    m.presetWidth = editor.presetButton.Bounds().width;
  }
  if (withOptions) m.panelHeight = editor.panel.Bounds().height;
  return m;
}

void PrepareControls(PlugInEditor& editor) {
  // Gives the controls their natural sizes for MeasureEditor; they are placed later, in
  // OpenControls.
  const std::int32_t visible = std::min(editor.parameterCount, kEditorRows);
  for (std::int32_t r = 0; r < visible; ++r) {
    Fader& fader = editor.faders[static_cast<std::size_t>(r)];
    fader.valueShown = 0;  // the row's text box shows the value
    // The row number passed last is what HandleEvent gets back from FaderMoveIndex and
    // FaderClickIndex.
    OpenFader(fader, kEditorFaderLength, nullptr, kFaderHorizontal, 0, 0, 128, r);
  }
  if (editor.parameterCount > kEditorRows) {
    // This length is provisional and only the width is measured. OpenControls sets the bar up
    // again once the height of the rows is known.
    OpenScrollBar(editor.scrollBar, kEditorFaderLength, kVertical, 0, editor.parameterCount, kScrollCode);
  }
  if (IsReverb(*editor.instance)) {
    SetupPictureButton(editor.presetButton, &MainPicture(kReverbEdit), static_cast<std::int32_t>(kReverbPresetCode));
    editor.presetButton.behaviour = kPushButton;
  }
}

void OpenControls(PlugInEditor& editor, bool withOptions) {
  const EditorPlaces& p = editor.places;
  if (withOptions) {
    // The panel's natural height has become rowTop; now it is stretched to the full editor width.
    // This must come before OpenIactor, because an open panel is not laid out again.
    LayOutFxOptionsPanel(editor.panel, p.rowTop, p.width, editor.slot, editor.destination);
    editor.panel.flags |= kRedrawAlways;
    OpenIactor(editor.panel, &editor, 0, 0);
  }
  for (std::int32_t r = 0; r < p.visibleRows; ++r) {
    Fader& fader = editor.faders[static_cast<std::size_t>(r)];
    OpenIactor(fader, &editor, p.FaderTop(r, fader.Bounds().height), p.faderLeft);
  }
  if (p.scrolls) {
    OpenScrollBar(editor.scrollBar, p.visibleRows * p.rowHeight, kVertical, 0, editor.parameterCount, kScrollCode);
    SetScrollBar(editor.scrollBar, 0, 0, p.visibleRows, editor.parameterCount);
    OpenIactor(editor.scrollBar, &editor, p.rowTop, p.rowsRight);
  }
  if (IsReverb(*editor.instance)) OpenIactor(editor.presetButton, &editor, p.presetTop, p.presetLeft);
}

// ---- drawing

Rect TextBoxOfRow(const PlugInEditor& editor, std::int32_t r) {
  const EditorPlaces& p = editor.places;
  const Layout& own = GetLayout(EditorLayout());
  // A row can be taller than its text box, and half of the difference centres the box. With rowTop
  // 40, rows of 30 and a box of 24, row 2 starts at 40 + 60 + 3 = 103.
  return MakeRect(p.rowTop + r * p.rowHeight + (p.rowHeight - p.textBoxHeight) / 2, MarginOrNone(own.leftMargin),
                  p.textBoxHeight, p.textBoxWidth);
}

void DrawRowTexts(PlugInEditor& editor, std::int32_t r) {
  const Rect box = TextBoxOfRow(editor, r);
  const Layout& layout = GetLayout(BoxLayout());
  DrawLayout(layout, 0, box.top, box.left, box.height, box.width);
  Canvas* canvas = CurrentCanvas();
  if (canvas == nullptr || editor.instance == nullptr) return;
  // Rows count parameters from 0 after scrolling by `first`; the effect parameter functions take
  // that number shifted by kOwnParam.
  const std::int32_t number = editor.first + r + kOwnParam;
  const char* name = GetEffectParamName(*editor.instance, number);
  char value[kParamTextSize];
  GetEffectParamDisplay(*editor.instance, number, value);
  const std::int32_t left = box.left + MarginOrNone(layout.leftMargin);
  const std::int32_t width = box.width - MarginOrNone(layout.leftMargin) - MarginOrNone(layout.rightMargin);
  const std::int32_t line = FontHeight(kSmallFont);
  const std::int32_t top = box.top + MarginOrNone(layout.topMargin);
  SetColours(layout.foreColours[0], kBlack);
  // Without this the text would not be merged with the box picture; it is set back to 0 below so
  // that later drawing is not merged as well.
  canvas->pen.copyMode = 1;  // merged over the box
  DrawTextInRect(MakeRect(top, left, line, width), kSmallFont, name != nullptr ? name : "", kAlignCentre, kAlignLeft, 0);
  DrawTextInRect(MakeRect(top + line, left, line, width), kSmallFont, value, kAlignCentre, kAlignLeft, 0);
  canvas->pen.copyMode = 0;
}

void RedrawRowTexts(PlugInEditor& editor, std::int32_t r) {
  if (!editor.IsShown()) return;
  BeginIactorDraw(editor, false);
  // Limits the drawing to this row's box, so the faders and other rows are not painted over.
  ClipToRect(TextBoxOfRow(editor, r));
  DrawRowTexts(editor, r);
  EndIactorDraw(editor);
}

// ---- events

bool StillShown(PlugInEditor& editor) {
  // Compares pointers without reading through the kept one, so it can be asked even after the
  // instance has gone. It must hold before `*editor.instance` is used.
  return editor.instance != nullptr && SlotInstance(editor.slot) == editor.instance;
}

// Sets the parameter first and then hands the same value to the recorder, which takes the number
// without kOwnParam. The text box is redrawn last so that it shows the plug-in's own display of
// the new value.
void MoveParameter(PlugInEditor& editor, std::int32_t r, std::int32_t n) {
  const std::int32_t p = editor.first + r;
  const float value = ParameterOfFaderValue(n);
  SetLastTouchedParameter(p);
  SetEffectParam(*editor.instance, p + kOwnParam, value);
  RecordEffectParameterMove(EventSource::User, editor.destination, IsInstrumentPlugIn(*editor.instance), p, value);
  RedrawRowTexts(editor, r);
}

void AssignParameter(PlugInEditor& editor, std::int32_t r) {
  const std::int32_t p = editor.first + r;
  const double value = GetEffectParam(*editor.instance, p + kOwnParam);
  // The two kinds are numbered differently: an instrument's parameter is assigned as a parameter
  // event with p, an effect's as a controller event with p + kOwnParam.
  if (IsInstrumentPlugIn(*editor.instance)) {
    AssignMidiController(kAskWhatToDo, editor.destination, kParameterEvent, p, value);
  } else {
    AssignMidiController(kAskWhatToDo, editor.destination, kControllerEvent, p + kOwnParam, value);
  }
  RedrawRowTexts(editor, r);
}

void ShowPresetMenu(PlugInEditor& editor) {
  const Rect bounds = editor.presetButton.Bounds();
  ShowReverbPresetMenu(*editor.instance, bounds.Bottom(), bounds.left);
}

// The options frame stays centred under the native editor window. Escape
// closes both, as it does in the editor window itself (whose keys the
// plug-in leaves to the main window).
std::int32_t FollowNativeWindow(Frame& frame) {
  if (IsOneOfKeys(kKeyEscape) != 0) {
    CloseIactor(frame);
    ClosePlugInEditorWindow();
    return kHandled;
  }
  if (CurrentEvent.kind != kPoll) return kNotHandled;
  const PlugInEditorWindowState& native = PlugInEditorWindow();
  // With no native window to follow, the frame stays where it is.
  if (!native.open || native.height <= 0) return kHandled;
  const Rect bounds = frame.Bounds();
  // For a native window at left 100 and 400 wide, a frame of 300 goes to x = 100 + 50 = 150. At
  // left 20 and 200 wide the sum is 20 - 50 = -30, which becomes 0.
  const std::int32_t y = native.top + native.height;
  // Centred, but never off the window's left edge when wider than the editor.
  const std::int32_t x = std::max(native.left + (native.width - bounds.width) / 2, 0);
  // Polls keep coming, so the frame is moved only when its place really differs.
  if (bounds.top != y || bounds.left != x) MoveIactor(frame, '=', y, '=', x, 0, 0, 0, 0);
  return kHandled;
}

// Lets a newly opened editor appear where the last one stood, so it must be read before that one
// is closed. The -1 values stand for no earlier place.
Rect PreviousPlace() {
  const Frame& frame = Editors().frame;
  if (frame.IsOpen()) return frame.Bounds();
  return MakeRect(-1, -1, 0, 0);
}

}  // namespace

EditorPlaces ArrangePlugInEditor(const EditorMeasures& m, std::int32_t parameterCount) {
  EditorPlaces p;
  // More parameters than kEditorRows are reached by scrolling, and a negative count gives no rows.
  p.visibleRows = std::clamp(parameterCount, 0, kEditorRows);
  p.scrolls = parameterCount > kEditorRows;
  p.rowTop = m.panelHeight;
  p.textBoxHeight = m.boxTop + 2 * m.fontHeight + m.boxBottom;
  p.textBoxWidth = m.boxLeft + m.boxRight + m.lettersWidth;
  // A text box of 24, a fader of 16 and borders of 3 and 3 give rows of 30. Five such rows under a
  // panel of 40 make a height of 190.
  p.rowHeight = std::max(p.textBoxHeight, m.faderHeight) + m.top + m.bottom;
  // The 16 is a gap of 8 on each side of the fader. With borders of 5, a text box of 128 and a
  // fader of 100, rowsRight is 254; the fader runs from 141 to 241, which leaves 8 and the right
  // border.
  p.rowsRight = m.left + m.right + p.textBoxWidth + m.faderWidth + 16;
  const std::int32_t scrollWidth = p.scrolls ? m.scrollBarWidth : 0;
  p.height = m.panelHeight + p.visibleRows * p.rowHeight;
  p.width = p.rowsRight + scrollWidth;
  if (m.presetWidth > 0) p.width += m.left + 8 + m.presetWidth + m.right + 8;
  p.faderLeft = m.left + p.textBoxWidth + 8;
  // The preset button stands right of the rows and any scroll bar, and is centred over the height
  // of the rows. In the same example without a scroll bar it starts at 254 + 5 + 8 = 267.
  p.presetLeft = p.rowsRight + scrollWidth + m.left + 8;
  p.presetTop = p.rowTop + (p.visibleRows * p.rowHeight - m.presetHeight) / 2;
  return p;
}

std::int32_t FaderValueOfParameter(float value) { return ControllerValueOf(value); }
// Dividing by 127 lets both ends be reached: 0 gives 0.0, 127 gives exactly 1.0, and 64 gives
// about 0.504. Values outside the range are clamped first.
float ParameterOfFaderValue(std::int32_t value) { return static_cast<float>(std::clamp(value, 0, 127)) / 127.0f; }

PlugInEditor::PlugInEditor() {
  SetClassName(*this, "PlugInEditor");
  layoutReference = EditorLayout();
  flags |= kRedrawAlways;
}

std::int32_t PlugInEditor::Draw(FourCC) {
  BeginIactorDraw(*this, false);
  DrawLayout(GetLayout(EditorLayout()), 0, 0, 0, Bounds().height, Bounds().width);
  // The background is drawn even when the slot has changed; only the rows need the instance.
  if (StillShown(*this)) {
    for (std::int32_t r = 0; r < places.visibleRows; ++r) DrawRowTexts(*this, r);
  }
  EndIactorDraw(*this);
  return 0;
}

// The order of the tests matters. Closing and key events need no instance and come first, the
// check of the slot follows, and everything after it may use the instance.
std::int32_t PlugInEditor::HandleEvent() {
  const InputEvent& event = CurrentEvent;
  if (event.kind == kExit) {
    ClosePlugInEditorWindow();
    return kHandled;
  }
  // Must come before the StillShown test, which would take a moved instance for a removed one and
  // close the editor. Returning kNotHandled leaves the broadcast to other receivers.
  if (event.kind == kProgramBroadcast && event.subKind == kReorganised) {
    instance = SlotInstance(slot);  // the object memory moved it
    return kNotHandled;
  }
  if (IsOneOfKeys(kKeyReturn, kKeyEnter, kKeyEscape) != 0) {
    CloseIactor(Editors().frame);
    return kHandled;
  }
  if (HandleGlobalKey() != 0) return kHandled;
  // Ordinary draw events are left to Draw; only redraw requests go on, to the refresh below.
  if (event.kind == kDraw && event.subKind != kRedrawRequest) return kNotHandled;
  if (!StillShown(*this)) {
    CloseIactor(Editors().frame);
    return kHandled;
  }
  if (IsScrollEvent(kScrollCode) != 0) {
    // The last page stays full: 40 parameters with 10 rows visible allow 0 to 30. The inner max
    // keeps the upper bound from falling below 0.
    first = std::clamp(static_cast<std::int32_t>(event.words[1]), 0, std::max(parameterCount - places.visibleRows, 0));
    // Forced, because after scrolling a fader may already have the right value while its row still
    // shows the previous parameter's name.
    RefreshPlugInEditorFaders(*this, true);
    return kHandled;
  }
  if (const std::int32_t r = FaderMoveIndex(0, places.visibleRows); r >= 0 && event.subKind == kFaderMove) {
    MoveParameter(*this, r, static_cast<std::int32_t>(event.words[1]));
    return kHandled;
  }
  if (const std::int32_t r = FaderClickIndex(0, places.visibleRows); r >= 0) {
    AssignParameter(*this, r);
    return kHandled;
  }
  if (IsButtonEvent(static_cast<std::int32_t>(kReverbPresetCode)) != 0) {
    ShowPresetMenu(*this);
    RefreshPlugInEditorFaders(*this, true);
    return kHandled;
  }
  if (event.kind == kDraw && event.subKind == kRedrawRequest) {
    // Unforced, so only rows whose fader value changed are repainted, for instance after the
    // plug-in was changed from elsewhere.
    RefreshPlugInEditorFaders(*this, false);
    IdlePlugInEditorWindow();
    return kHandled;
  }
  return IsClick() != 0 ? -1 : 0;
}

PlugInEditor& ThePlugInEditor() { return Editors().editor; }
Frame& ThePlugInEditorFrame() { return Editors().frame; }

void DestroyPlugInEditor() {
  if (Store() == nullptr) return;
  // Closed while the frame and editor still exist; resetting the store then destroys both. A later
  // Editors() call would make new ones.
  ClosePlugInEditor();
  Store().reset();
}

void RefreshPlugInEditorFaders(PlugInEditor& editor, bool forced) {
  if (!StillShown(editor)) return;
  for (std::int32_t r = 0; r < editor.places.visibleRows; ++r) {
    Fader& fader = editor.faders[static_cast<std::size_t>(r)];
    const std::int32_t n = FaderValueOfParameter(GetEffectParam(*editor.instance, editor.first + r + kOwnParam));
    // The comparison is made in fader steps, so a change too small to move the fader is not
    // repainted unless `forced` is set.
    if (!forced && n == fader.value) continue;
    SetFaderValue(fader, n, false);
    RedrawRowTexts(editor, r);
  }
}

void OpenSlotEditor(std::int32_t slot, PlayerId destination, bool generic) {
  AudioPlugIn* instance = SlotInstance(slot);
  if (instance == nullptr) return;
  if (!generic && HasOwnEditor(*instance)) {
    ClosePlugInEditor();
    // If the plug-in's own window cannot be opened, control falls through to the generic editor,
    // so the user still gets one.
    if (OpenPlugInEditorWindow(slot, destination)) {
      OpenNativePlugInEditor(slot, destination);
      return;
    }
  }
  OpenPlugInEditor(slot, destination, true);
}

// Like OpenSlotEditor, it prefers the plug-in's own window, but neither way shows the options
// panel.
void EditSynthRackPlugIn(std::int32_t slot, PlayerId destination) {
  AudioPlugIn* instance = SlotInstance(slot);
  if (instance == nullptr) return;
  ClosePlugInEditor();
  if (HasOwnEditor(*instance) && OpenPlugInEditorWindow(slot, destination)) return;
  OpenPlugInEditor(slot, destination, false);
}

void OpenPlugInEditor(std::int32_t slot, PlayerId destination, bool withOptions) {
  AudioPlugIn* instance = SlotInstance(slot);
  if (instance == nullptr) return;
  const Rect previous = PreviousPlace();
  // The old editor closes before its fields are overwritten below, since closing still sends
  // events to it.
  ClosePlugInEditor();
  EditorStore& store = Editors();
  PlugInEditor& editor = store.editor;
  editor.slot = slot;
  editor.instance = instance;
  editor.destination = destination;
  editor.first = 0;
  editor.parameterCount = std::max(EffectParamCount(*instance), 0);
  // Laid out at its natural size first, because MeasureEditor takes the panel's height from here.
  if (withOptions) LayOutFxOptionsPanel(editor.panel, -1, -1, slot, destination);
  PrepareControls(editor);
  editor.places = ArrangePlugInEditor(MeasureEditor(editor, withOptions), editor.parameterCount);
  SetIactorSize(editor, editor.places.height, editor.places.width);

  Frame& frame = store.frame;
  char title[kFormatCapacity];
  Format("PlugIn Editor : %s", title, EffectInstanceName(*instance));
  SetupFrame(frame, title, "C?", editor.places.height, editor.places.width, nullptr);
  SetHelpKeyText(frame, kHelpKey);
  // The frame is shared with OpenNativePlugInEditor, which turns polling on; the generic editor
  // has no use for it.
  frame.flags &= ~kTakesPoll;
  OpenIactor(editor, &frame, 0, 0);
  OpenControls(editor, withOptions);
  OpenIactor(frame, nullptr, previous.top, previous.left);
  // The faders were opened without the plug-in's values, so all of them are set before the frame
  // is shown.
  RefreshPlugInEditorFaders(editor, true);
  ShowIactor(frame, true, true);
  SetFocus(editor, true);
}

void OpenNativePlugInEditor(std::int32_t slot, PlayerId destination) {
  if (SlotInstance(slot) == nullptr) return;
  EditorStore& store = Editors();
  Frame& frame = store.frame;
  // Closes the frame directly and not through ClosePlugInEditor, which would also close the native
  // window this panel belongs to.
  if (frame.IsOpen()) CloseIactor(frame);
  FxOptionsPanel& panel = store.editor.panel;
  const PlugInEditorWindowState& native = PlugInEditorWindow();
  const bool placed = native.open && native.height > 0;
  if (placed) {
    const Layout& untitled = GetLayout(LayoutSetting(kStandardUntitledFrameLayout));
    const std::int32_t borders = MarginOrNone(untitled.leftMargin) + MarginOrNone(untitled.rightMargin);
    // The frame adds its own borders, so they are taken off: a window of 800 with borders of 4 and
    // 4 gives a panel of 792. The max matters because -1 would ask for the natural width.
    LayOutFxOptionsPanel(panel, -1, std::max(native.width - borders, 0), slot, destination);
  } else {
    LayOutFxOptionsPanel(panel, -1, -1, slot, destination);
  }
  SetupFrame(frame, nullptr, nullptr, panel.Bounds().height, panel.Bounds().width, FollowNativeWindow);
  SetHelpKeyText(frame, kHelpKey);
  panel.flags |= kRedrawAlways;
  OpenIactor(panel, &frame, 0, 0);
  // FollowNativeWindow does its work on polls, so without this flag the frame would not follow the
  // plug-in's window.
  frame.flags |= kTakesPoll;
  // Placed just below the native window at its left edge; the first poll then centres it. Without
  // a known window, -1 leaves the place open.
  OpenIactor(frame, nullptr, placed ? native.top + native.height : -1, placed ? native.left : -1);
  ShowIactor(frame, true, true);
  // The keys typed over the plug-in's window reach the main window: the
  // frame takes them, so Escape closes the editor.
  SetFocus(frame, true);
}

// Closes both kinds of editor and may be called when neither is open.
void ClosePlugInEditor() {
  if (Store() != nullptr && Store()->frame.IsOpen()) CloseIactor(Store()->frame);
  ClosePlugInEditorWindow();
}

void CloseEditorsOfSlot(std::int32_t slot) {
  if (Store() != nullptr && Store()->frame.IsOpen()) {
    const PlugInEditor& editor = Store()->editor;
    // The frame holds either the generic editor or the panel alone, and each keeps its own slot
    // number. Testing IsOpen first keeps a number left from an earlier opening from counting.
    const bool generic = editor.IsOpen() && editor.slot == slot;
    const bool panel = editor.panel.IsOpen() && editor.panel.slot == slot;
    if (generic || panel) CloseIactor(Store()->frame);
  }
  // Tested apart from the frame, because an instrument's own window is opened without one.
  if (PlugInEditorWindow().open && PlugInEditorWindow().slot == slot) ClosePlugInEditorWindow();
}

void RedrawPlugInEditorFrame() {
  if (Store() != nullptr && Store()->frame.IsOpen()) InvalidateIactor(Store()->frame, true);
}

}  // namespace velto
