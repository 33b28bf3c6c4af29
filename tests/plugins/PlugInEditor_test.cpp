// The generic PlugIn Editor and its VST FX Options panel: how they are laid
// out, what their faders, knobs and Bypass picture do to the plug-in, and
// what they record while the sequencer records, played back as automation.
#include <bit>
#include <cmath>
#include <limits>

#include "PlugInEditorFixture.h"
#include "model/base/UserFuncCodes.h"
#include "model/objects/MidiWords.h"
#include "plugins/effects/EffectCatalogue.h"
#include "plugins/editor/FxOptionsMenu.h"
#include "plugins/editor/InsertSlotMenu.h"
#include "plugins/editor/PlugInChoosers.h"
#include "shell/UserFunctions.h"
#include "shell/frames/MainFrames.h"
#include "sound/mixer/MixingDesk.h"
#include "plugins/vst/ParameterRecording.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/vst/VstHostCallback.h"
#include "realtime/player/EventDispatch.h"

namespace velto::test {
namespace {

constexpr FourCC kLiteReverb = MakeCode("Rvb1");
constexpr FourCC kEasyDelay = MakeCode("EDly");


// Stands for a skin with knob pictures of two sizes: the 24 one is used as soon as the room allows
// it, otherwise the 12 one.
std::int32_t FakeKnob(std::int32_t room) { return room >= 24 ? 24 : 12; }

TEST(FxPanelArrangement, ControlsAreCentredWithEqualGapsOfAtMost32) {
  // Borders of 4, text 8 high, no button, and a Bypass picture 20 high and 30 wide. A natural
  // width of 190 leaves 182 between the borders; three knobs of 24 and the picture take 102 of
  // that, which is where the free 80 in the first case comes from.
  FxPanelMeasures builtIn{4, 4, 4, 4, 8, 0, 0, 20, 30};
  FxPanelMeasures vst = builtIn;
  // The panel has a button as soon as these sizes are not 0. The natural width grows by 132: 100
  // for the button and 32 for the two gaps in front of it.
  vst.buttonHeight = 20;
  vst.buttonWidth = 100;
  const struct {
    const char* what;
    FxPanelMeasures m;
    std::int32_t height, width;
    std::int32_t naturalHeight, naturalWidth, gap, firstKnob, knobTop, bypassTop;
    Rect button;
  } cases[] = {
      // Free width 80 without the button: gap 80 / 5, margin (80 - 3 gaps) / 2.
      {"built-in", builtIn, -1, -1, 50, 190, 16, 20, 8, 10, {}},
      // With the button: gap u / 7, margin (u - 5 gaps) / 2, the button two gaps after Bypass.
      {"vst", vst, -1, -1, 50, 322, 16, 20, 8, 10, MakeRect(15, 202, 20, 100)},
      // A wide panel: gaps stop at 32 and the margins take the rest.
      {"wide", builtIn, -1, 600, 50, 190, 32, 4 + 197, 8, 10, {}},
      // Narrower than its controls (under a small plug-in editor): the natural width.
      {"narrow", vst, -1, 200, 50, 322, 16, 20, 8, 10, MakeRect(15, 202, 20, 100)},
      {"tall", builtIn, 80, -1, 50, 190, 16, 20, 4 + (72 - 24 - 8 - 2) / 2, 4 + (72 - 20 - 8 - 2) / 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NaturalFxPanelHeight(c.m), c.naturalHeight);
    EXPECT_EQ(NaturalFxPanelWidth(c.m), c.naturalWidth);
    // A height or width of -1 asks for the natural one. A width below the natural one is raised to
    // it, so the controls never overlap; a larger one is shared out between gaps and margins.
    const FxPanelPlaces p = ArrangeFxPanel(c.m, c.height, c.width, FakeKnob);
    EXPECT_EQ(p.knobSize, 24);
    EXPECT_EQ(p.dryWet.left, c.firstKnob);
    EXPECT_EQ(p.gain.left - p.dryWet.Right(), c.gap);
    EXPECT_EQ(p.balance.left - p.gain.Right(), c.gap);
    EXPECT_EQ(p.bypass.left - p.balance.Right(), c.gap);
    EXPECT_EQ(p.dryWet.top, c.knobTop);
    EXPECT_EQ(p.bypass.top, c.bypassTop);
    EXPECT_EQ(p.button.top, c.button.top);
    EXPECT_EQ(p.button.left, c.button.left);
    EXPECT_EQ(p.button.width, c.button.width);
    // The last control on the right is the button if there is one, otherwise the Bypass picture.
    // The space after it must match the space before the first knob, give or take the 1 lost when
    // an odd remainder is halved.
    const std::int32_t end = c.button.IsEmpty() ? p.bypass.Right() : p.button.Right();
    EXPECT_NEAR(p.width - c.m.right - end, p.dryWet.left - c.m.left, 1) << "centred";
  }
}

TEST(PlugInEditorArrangement, RowsScrollBarPresetButtonAndPanel) {
  // Small round sizes that let the expected places be added up by hand. A row is 22 high: a text
  // box of 1 + 2 * 8 + 1 = 18 is taller than the fader's 10, and the borders add 4. Rows end at
  // 226: borders 6, text box 76, fader 128 and two spaces of 8.
  EditorMeasures m;
  m.top = 2, m.left = 3, m.bottom = 2, m.right = 3;
  m.boxTop = 1, m.boxLeft = 2, m.boxBottom = 1, m.boxRight = 2;
  m.fontHeight = 8;
  m.lettersWidth = 72;  // 24 small letters
  m.faderHeight = 10, m.faderWidth = 128;
  m.scrollBarWidth = 16;
  // The preset button stands to the right of the rows and is centred on them, not on the whole
  // editor: with the panel's 50 on top and rows 66 high, its top is 50 + 21 = 71.
  EditorMeasures reverb = m;
  reverb.presetHeight = 24, reverb.presetWidth = 24, reverb.panelHeight = 50;
  // Eight rows is the limit. Eight parameters still fit without a scroll bar; twenty show eight
  // rows and widen the editor by the 16 of the bar.
  const struct {
    const char* what;
    EditorMeasures m;
    std::int32_t parameters, rows, height, width;
    bool scrolls;
    std::int32_t presetTop, presetLeft;
  } cases[] = {
      {"three parameters", m, 3, 3, 3 * 22, 226, false, 0, 0},
      {"twenty parameters", m, 20, 8, 8 * 22, 226 + 16, true, 0, 0},
      {"eight parameters", m, 8, 8, 8 * 22, 226, false, 0, 0},
      {"a reverb with the panel", reverb, 3, 3, 50 + 3 * 22, 226 + 3 + 8 + 24 + 3 + 8, false, 50 + (66 - 24) / 2,
       226 + 3 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EditorPlaces p = ArrangePlugInEditor(c.m, c.parameters);
    EXPECT_EQ(p.textBoxHeight, 1 + 2 * 8 + 1);
    EXPECT_EQ(p.textBoxWidth, 2 + 2 + 72);
    EXPECT_EQ(p.rowHeight, 18 + 2 + 2) << "the larger of text box and fader, plus the borders";
    EXPECT_EQ(p.rowsRight, 3 + 3 + 76 + 128 + 16);
    EXPECT_EQ(p.rowTop, c.m.panelHeight);
    EXPECT_EQ(p.visibleRows, c.rows);
    EXPECT_EQ(p.scrolls, c.scrolls);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.faderLeft, 3 + 76 + 8);
    // Row 1 begins one row height below the panel, and a fader of 10 is centred in the 22 of its
    // row, hence the 6.
    EXPECT_EQ(p.FaderTop(1, 10), c.m.panelHeight + 22 + 6);
    // Without a preset button its place has no meaning, so it is compared only for the reverb.
    if (c.m.presetWidth > 0) {
      EXPECT_EQ(p.presetTop, c.presetTop);
      EXPECT_EQ(p.presetLeft, c.presetLeft);
    }
  }
}

// Frame 2 means bypassed and wins over everything else. Frame 1 means the tail has ended, which a
// tail time of 0 shows as well; with a tail time of -1 the finished flag is ignored and frame 0
// stays.
TEST(FxPanelBypass, PictureFrames) {
  const struct {
    std::uint8_t bypass, tailDone;
    std::int32_t tailMs, frame;
  } cases[] = {{0, 0, 2000, 0}, {0, 255, 2000, 1}, {0, 255, 0, 1}, {255, 0, 2000, 2},
               {255, 255, 2000, 2}, {0, 255, -1, 0}, {255, 0, -1, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(BypassFrame(c.bypass, c.tailDone, c.tailMs), c.frame) << int{c.bypass} << " " << int{c.tailDone} << " "
                                                                    << c.tailMs;
  }
}

// The value is scaled by 127 and rounded: 0.5 gives 63.5 and so 64, 0.2 gives 25.4 and so 25.
// Values outside 0 to 1 are held at the ends and NaN becomes 0, so the result always fits a
// controller's seven bits. 63 / 127 has to come back as 63, or automation would drift each time it
// is recorded again.
TEST(ParameterRecording, ControllerValuesAreRoundedHalfUpAndHeld) {
  const struct {
    float value;
    std::int32_t controller;
  } cases[] = {{0.0f, 0},  {1.0f, 127},  {0.5f, 64},   {0.25f, 32}, {0.2f, 25},
               {-0.5f, 0}, {1.5f, 127}, {std::numeric_limits<float>::quiet_NaN(), 0}, {63.0f / 127.0f, 63}};
  for (const auto& c : cases) EXPECT_EQ(ControllerValueOf(c.value), c.controller) << c.value;
  EXPECT_EQ(MenuParameter(70, 100), 0) << "past 63: the menu offers parameter 0";
  // A number at or past the parameter count, or below 0, also falls back to parameter 0.
  EXPECT_EQ(MenuParameter(12, 10), 0);
  EXPECT_EQ(MenuParameter(-1, 10), 0);
  EXPECT_EQ(MenuParameter(5, 10), 5);
}

// Effect parameter n is recorded as controller n + 20, so 63 becomes 83. The flag after the player
// chooses the instrument form, a parameter event that carries the number as it is.
TEST_F(PlugInEditorTest, EffectParametersRecordAsControllersUpTo63AndInstrumentsAsParameterEvents) {
  const PlayerId sound = MixerPlayerId(0, 2, 1);
  RecordEffectParameterMove(EventSource::User, sound, false, 63, 1.0f);
  EXPECT_TRUE(Recorded().empty()) << "nothing while not recording";
  FreeRecordedEvents();
  RecordMode.store(kRecordMidi);
  RecordEffectParameterMove(EventSource::User, sound, false, 63, 1.0f);
  // This move must leave no event, which is why four moves give three events below.
  RecordEffectParameterMove(EventSource::User, sound, false, 64, 1.0f);
  RecordEffectParameterMove(EventSource::User, sound, true, 70, 0.25f);
  // A controller move uses its number unchanged, without the 20 added for effect parameters.
  RecordControllerMove(EventSource::User, sound, 3, 1.0f);
  const std::vector<Event> events = Recorded();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, kControllerEvent);
  EXPECT_EQ(events[0].player, sound);
  EXPECT_EQ(events[0].data, PackMidiWord(0xB0, 83, 127, 0)) << "parameter 63 is controller 83; 64 has none";
  EXPECT_EQ(events[1].type, kParameterEvent);
  EXPECT_EQ(events[1].data, 70u);
  // A parameter event carries its value as the bits of a float in the length field. The value
  // therefore stays exact, where a controller would round 0.25 to 32 / 127.
  EXPECT_EQ(std::bit_cast<float>(events[1].length), 0.25f);
  EXPECT_EQ(events[2].data, PackMidiWord(0xB0, 3, 127, 0));
}

TEST_F(PlugInEditorTest, AReverbGetsOneRowPerParameterThePanelOnTopAndThePresetButton) {
  const std::int32_t slot = Insert(kLiteReverb);
  OpenSlotEditor(slot, MixerPlayerId(0, 0, 0), false);
  Frame& frame = ThePlugInEditorFrame();
  PlugInEditor& editor = ThePlugInEditor();
  ASSERT_TRUE(frame.IsShown());
  EXPECT_STREQ(frame.frameTitle.data(), "PlugIn Editor : Lite Reverb");
  // Lite Reverb has three parameters, so the rows stop there and the fourth fader, index 3, must
  // stay closed.
  EXPECT_EQ(editor.places.visibleRows, 3);
  EXPECT_FALSE(editor.scrollBar.IsOpen()) << "three parameters need no scroll bar";
  EXPECT_TRUE(editor.presetButton.IsOpen());
  EXPECT_FALSE(editor.faders[3].IsOpen());
  ASSERT_TRUE(editor.panel.IsOpen());
  EXPECT_TRUE(editor.panel.places.button.IsEmpty()) << "a built-in effect has no VST FX Options button";
  // The panel sits above the rows and both share one width, so a change to either measure has to
  // move the other.
  EXPECT_EQ(editor.places.rowTop, editor.panel.Bounds().height);
  EXPECT_EQ(editor.panel.Bounds().width, editor.places.width);
  EXPECT_GT(editor.panel.places.bypass.width, 0);
  // Row r shows parameter r + kOwnParam, as the numbers below that belong to the common parameters
  // on the panel.
  for (std::int32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(editor.faders[static_cast<std::size_t>(r)].value,
              FaderValueOfParameter(GetEffectParam(InSlot(slot), r + kOwnParam)));
  }
  // The window has to be drawn before its pixels are saved.
  UpdateScreen();
  SaveEditorPicture("plugin-editor-reverb", frame);

  OpenSlotEditor(slot, MixerPlayerId(0, 0, 0), true);
  EXPECT_TRUE(frame.IsShown()) << "opening again shows the one editor again";
  Key(editor, kKeyEscape);
  EXPECT_FALSE(frame.IsOpen());
}

TEST_F(PlugInEditorTest, AFaderAtItsEndSetsExactlyOneAndRecordsController127) {
  // Strip 3 and slot 2 must match the player made on the next line, since recorded events are
  // addressed to the player and not to the plug-in slot.
  const std::int32_t slot = Insert(kEasyDelay, 3, 2);
  const PlayerId sound = MixerPlayerId(0, 3, 2);
  OpenSlotEditor(slot, sound, false);
  PlugInEditor& editor = ThePlugInEditor();
  ASSERT_EQ(editor.places.visibleRows, 2);
  EXPECT_FALSE(editor.presetButton.IsOpen()) << "only the reverbs have presets";
  RecordMode.store(kRecordMidi);
  // Row 1 is parameter 21. Fader step 127 has to give exactly 1.0, not a value just below it, so
  // the comparison is exact; the recorded controller value is the step itself.
  SetFaderValue(editor.faders[1], 127, true);
  EXPECT_EQ(GetEffectParam(InSlot(slot), 21), 1.0f);
  SetFaderValue(editor.faders[0], 0, true);
  EXPECT_EQ(GetEffectParam(InSlot(slot), 20), 0.0f);
  const std::vector<Event> events = Recorded();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].player, sound);
  EXPECT_EQ(events[0].data, PackMidiWord(0xB0, 21, 127, 0));
  EXPECT_EQ(events[1].data, PackMidiWord(0xB0, 20, 0, 0));
  // The last touched parameter is counted from the effect's first own one, so parameter 20, moved
  // last, is 0.
  EXPECT_EQ(LastTouchedParameter(), 0);
}

TEST_F(PlugInEditorTest, MovesRecordedFromTheEditorPlayBackTheSameValues) {
  const std::int32_t slot = Insert(kLiteReverb, 1, 4);
  const PlayerId sound = MixerPlayerId(0, 1, 4);
  OpenSlotEditor(slot, sound, false);
  PlugInEditor& editor = ThePlugInEditor();
  FxOptionsPanel& panel = editor.panel;
  UpdateScreen();
  RecordMode.store(kRecordMidi);
  // Each pair is a fader row and its new step. Rows 0 and 2 move twice, so playback gives the
  // right end values only if the events keep their order: 127 for row 0 and 3 for row 2.
  const std::int32_t moves[][2] = {{0, 17}, {2, 100}, {1, 90}, {0, 127}, {2, 3}};
  for (const auto& move : moves) SetFaderValue(editor.faders[static_cast<std::size_t>(move[0])], move[1], true);
  // The Gain knob dragged up by a quarter of a quarter screen, then Bypass on.
  const Rect gain = panel.places.gain;
  const std::int32_t y = panel.Bounds().top + gain.top + gain.height / 2;
  const std::int32_t x = panel.Bounds().left + gain.left + gain.width / 2;
  // The steps are queued before the click because the knob follows the mouse inside the click
  // until the button is up. Coordinates are vertical first, so a smaller y is a move up; the third
  // step has no button and ends the drag.
  ScriptedInput::steps.push_back({y - 15, x, kLeftButton, 10, {}});
  ScriptedInput::steps.push_back({y - 30, x, kLeftButton, 10, {}});
  ScriptedInput::steps.push_back({y - 30, x, 0, 10, {}});
  Click(panel, y, x);
  const Rect bypass = panel.places.bypass;
  Click(panel, panel.Bounds().top + bypass.top + 1, panel.Bounds().left + bypass.left + 1);
  EXPECT_NE(AsEffect(InSlot(slot)).common.bypass, 0);
  RecordMode.store(kRecordOff);

  AudioPlugIn& reverb = InSlot(slot);
  const float gainAfter = GetEffectParam(reverb, kGainParam);
  // A new effect starts at the unity fader, 100 / 127, so anything above it shows that the drag
  // had an effect.
  EXPECT_GT(gainAfter, 100.0f / 127.0f) << "the knob turned up";
  const std::vector<Event> events = Recorded();
  // Five fader moves, at least one step of the Gain knob and the Bypass click make seven; a drag
  // may record more than one step.
  ASSERT_GE(events.size(), 7u);
  EXPECT_EQ(events.back().data, PackMidiWord(0xB0, 3, 127, 0)) << "Bypass on records controller 3 at 127";

  // Everything back to other values, then the recording played through the
  // engine's dispatch as the player plays it.
  for (std::int32_t n : {20, 21, 22, kGainParam, kBypassParam}) SetEffectParam(reverb, n, 0.5f);
  // The loop above gave Bypass 0.5, which counts as on. Without this line the Bypass check below
  // would pass even if playback did nothing.
  SetEffectParam(reverb, kBypassParam, 0.0f);
  for (const Event& event : events) DispatchUserEvent(event.player, event.type, event.data, event.length);
  EXPECT_EQ(GetEffectParam(reverb, 20), 1.0f);
  EXPECT_EQ(GetEffectParam(reverb, 21), 90.0f / 127.0f);
  EXPECT_EQ(GetEffectParam(reverb, 22), 3.0f / 127.0f);
  // Gain went through a controller of 128 steps, so what returns is the nearest step and not the
  // exact value the knob had set. The fader rows return exactly because they were whole steps from
  // the start.
  EXPECT_EQ(GetEffectParam(reverb, kGainParam), static_cast<float>(ControllerValueOf(gainAfter)) / 127.0f);
  EXPECT_NE(AsEffect(reverb).common.bypass, 0);
  // Playback changes the plug-in and not the editor, so the faders show the new values only after
  // this refresh.
  RefreshPlugInEditorFaders(editor, false);
  EXPECT_EQ(editor.faders[1].value, 90) << "the faders follow the automation";
}

TEST_F(PlugInEditorTest, ASlotChangedBehindTheEditorsBackClosesItAtTheNextEvent) {
  const std::int32_t slot = Insert(kEasyDelay);
  OpenSlotEditor(slot, MixerPlayerId(0, 0, 0), false);
  ASSERT_TRUE(ThePlugInEditorFrame().IsShown());
  // Clearing the slot does not tell the editor, which still refers to the old instance. The event
  // sent below makes it compare the slot with what it shows and close before it touches that
  // instance.
  EXPECT_EQ(EditMixerSlots(project_, kChannelsSection, 0, 0, kClearSlot), Outcome::Done);
  PlugInEditor& editor = ThePlugInEditor();
  SendEvent(editor, kFader, kFaderMove, 0, 5);
  EXPECT_FALSE(ThePlugInEditorFrame().IsOpen());
  // The slot number is still in range but holds nothing now, so opening it must leave the editor
  // closed.
  OpenSlotEditor(slot, MixerPlayerId(0, 0, 0), false);
  EXPECT_FALSE(ThePlugInEditorFrame().IsOpen()) << "an empty slot opens nothing";
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Gives the effect's row in the menu, counted from 0, or -1 if the code is not a built-in effect.
std::int32_t MenuIndexOf(FourCC code) {
  const auto menu = EffectMenu();
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == code) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The editor shows a plug-in of the current project: making another one
// current closes it, so it never edits an instance that is gone.
TEST_F(PlugInEditorTest, AnotherProjectMadeCurrentClosesTheEditor) {
  // The model reaches the editor through its seams, so they have to be wired before the project
  // changes; the fixture's TearDown puts the previous close function back.
  EditorForModel(TheModelSeams());
  const std::int32_t slot = Insert(kEasyDelay);
  OpenSlotEditor(slot, MixerPlayerId(0, 0, 0), false);
  ASSERT_TRUE(ThePlugInEditorFrame().IsShown());
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  SetCurrentProject(other);
  EXPECT_FALSE(ThePlugInEditorFrame().IsOpen());
  // The test's own project is made current again first, so that the one deleted next is not the
  // current project.
  SetCurrentProject(project_);
  DeleteProject(other);
}

TEST_F(PlugInEditorTest, TheInsertEffectsMenuPutsAnEffectIntoASlotAndOpensItsEditor) {
  InstallPlugInEditorActions();
  // The three choices are queued before the user function runs, because it stays inside its menus
  // until they are answered. A step that sets RetryLater is kept and tried again, so each one
  // waits for its own menu: first strip 1, then slot 2, then the effect.
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(StripMenuRow(kChannelsSection, 1)); });
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(2); });
  Idle().push_back([] {
    // The cast gives null while something other than a chooser has the focus. The class name then
    // tells the effect chooser from the two menus before it, which would otherwise take this
    // choice.
    auto* list = dynamic_cast<Chooser*>(FocusIactor);
    RetryLater() = list == nullptr || std::string(list->className.data()) != "AmixPlugChooser";
    if (!RetryLater()) ChooseInPopUp(2 + MenuIndexOf(kEasyDelay));  // below "No Effect" and the heading
  });
  EXPECT_EQ(DoUserFunc(kInsertEffectsCode), Outcome::Done);
  // An empty queue shows that all three menus really appeared and were answered.
  EXPECT_TRUE(Idle().empty());
  const AudioPlugIn* delay = MixerSlotPlugin(project_, kChannelsSection, 1, 2);
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(delay->type, kEasyDelay);
  ASSERT_TRUE(ThePlugInEditorFrame().IsShown());
  EXPECT_EQ(ThePlugInEditor().destination, MixerPlayerId(kChannelsSection, 1, 2));
  EXPECT_EQ(ThePlugInEditor().instance, delay);
}

// A new project opens the mixing desk by its code; that must never wait for
// the user in a menu (it did, and every start stopped at it).
TEST_F(PlugInEditorTest, OpeningTheMixingDeskByItsCodeAsksNothing) {
  InstallPlugInEditorActions();
  InstallAudioMixingDeskActions();
  // This step would run only if a menu opened and waited. It is therefore expected to be still
  // queued afterwards, and is then cleared so that it cannot run in a later wait.
  Idle().push_back([] { ChooseInPopUp(0); });
  EXPECT_EQ(DoUserFunc(kAudioMixingDeskCode), Outcome::Done);
  EXPECT_EQ(Idle().size(), 1u) << "a menu waited for the user";
  Idle().clear();
  CloseFrameClient(SoundFrame());
}

TEST_F(PlugInEditorTest, TheSlotChooserListsSendsOnlyOutsideTheOutputsAndKeepsTheSameEffect) {
  for (const std::int32_t section : {kChannelsSection, kAuxSection, kOutputsSection}) {
    Chooser list;
    // The chooser keeps a pointer to this local, so the list is reset before the loop body ends.
    std::int32_t content = SlotChooserContent(section);
    list.user = &content;
    SetupChooser(list, -1, -1, FillSlotPlugInChooser, 0);
    const std::vector<std::string> rows = RowTexts(list);
    // The rows are indexed right below, so a short list has to end the test here.
    ASSERT_GE(rows.size(), 20u);
    EXPECT_EQ(rows[0], "No Effect");
    EXPECT_EQ(rows[1], "Velto Effects");
    EXPECT_EQ(rows[2], "LowPass I");
    const bool sends = section != kOutputsSection;
    // Twenty rows are "No Effect", the heading and the eighteen effects. Channels and auxes add a
    // heading and eight sends, which makes 29; the outputs have no sends.
    EXPECT_EQ(rows.size(), sends ? 20u + 1 + 8 : 20u) << section;
    if (sends) {
      EXPECT_EQ(rows.back(), "Send to 'Aux 8'");
    }
    ResetChooser(list);
  }
  const std::int32_t slot = Insert(kEasyDelay);
  AudioPlugIn* before = project_->slots.plugIns[slot];
  // A value set by hand marks the instance: choosing the same effect again must return 0 and keep
  // both the pointer and this 0.25, where a newly made delay would have lost it.
  SetEffectParam(*before, 20, 0.25f);
  ScriptAnswers({0});
  EXPECT_EQ(ApplySlotChoice(kChannelsSection, 0, 0, kBuiltInEntryCode + MenuIndexOf(kEasyDelay)), 0);
  EXPECT_EQ(MixerSlotPlugin(project_, kChannelsSection, 0, 0), before) << "Same PlugIn => No change";
  EXPECT_EQ(GetEffectParam(*before, 20), 0.25f);
  EXPECT_EQ(ApplySlotChoice(kChannelsSection, 0, 0, kAuxEntryCode + 3), -1);
  // A send takes the place of the effect in the mixer slot and is stored as kSlotSendEntry plus
  // the aux index from 0. Choosing no plug-in then brings the entry back to 0, which means empty.
  // Both changes return -1.
  EXPECT_EQ(project_->mixer.slots[kChannelsSection][0][0], kSlotSendEntry + 3);
  EXPECT_EQ(ApplySlotChoice(kChannelsSection, 0, 0, kNoPlugInCode), -1);
  EXPECT_EQ(project_->mixer.slots[kChannelsSection][0][0], 0u);
}

}  // namespace
}  // namespace velto::test
