// The sample editor's window drawn headless in each of the shipped skins: a
// stereo wave with a selection and three locators (one at the right edge,
// whose label goes left of its line), its menu column, time bar, scroll bar
// and ZOOM button. Each picture is kept under build/pictures and compared
// with its reference; the keys zoom and scroll the view as their rules say.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/updaters/FramedUpdate.h"
#include "gui/canvas/Canvas.h"
#include "gui/canvas/DrawingContext.h"
#include "gui/FrameServiceSeams.h"
#include "gui/canvas/ColourSettings.h"
#include "kernel/system/KernelSettings.h"
#include "kernel/files/Path.h"
#include "kernel/settings/Settings.h"
#include "kernel/messages/MessageBox.h"
#include "model/objects/Patch.h"
#include "model/objects/Project.h"
#include "model/objects/SoundObjectSeams.h"
#include "plugins/PlugInOffers.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "model/objects/WaveUndo.h"
#include "shell/PlayerWindowsTestSupport.h"
#include "shell/ShellSettings.h"
#include "shell/sounds/WaveOverview.h"
#include "wavelabo/commands/WaveFunctionCommands.h"
#include "wavelabo/commands/WaveLaboCommands.h"
#include "wavelabo/window/WaveLaboWindow.h"
#include "wavelabo/WaveLaboSettings.h"

namespace velto::test {
namespace {

constexpr std::int32_t kFrames = 48000;

class WaveLaboWindowTest : public PlayerWindowsTest {
 protected:
  void TearDown() override {
    CloseIactor(TheWaveLabo());
    TheWaveLabo().patch = nullptr;
    ZeroCrossMatchMode = kMatchRising;
    ForgetAllWaveOverviews();
    ForgetWaveLaboDialogValues();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    PlayerWindowsTest::TearDown();
  }

  // The skin's graphics and its interface settings (layouts and colours).
  void UseSkin(const std::string& name) {
    const std::filesystem::path skin = programFolder_ / "Skins" / name;
    std::filesystem::create_directories(skin);
    std::filesystem::copy(std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / name, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::strcpy(GrafXFolder, ("Skins\\" + name).c_str());
    SettingsTable table;
    RegisterLayoutSettings(table);
    RegisterColourSettings(table);
    RegisterInterfaceSettings(table);
    RegisterWaveLaboInterfaceSettings(table);
    char path[256];
    EXPECT_EQ(ProgramFilePathOf(("Skins\\" + name + "\\Interface.Set").c_str(), path), Outcome::Done);
    table.SetFileName(path);
    ASSERT_EQ(table.Read(), Outcome::Done);
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
  }

  // A stereo wave drawn by integer arithmetic alone (the same in every
  // build): a triangle whose level falls in steps, the right channel half
  // the left.
  Patch* MakePatch(int channels = 2) {
    Wave* wave = NewWave(project_, "Pluck", kFrames * 2 * channels);
    ShrinkWave(wave, kFrames * 2 * channels);
    wave->channels = static_cast<std::uint8_t>(channels);
    auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
    for (std::int32_t f = 0; f < kFrames; ++f) {
      const std::int32_t phase = f % 400;
      const std::int32_t triangle = phase < 200 ? phase - 100 : 300 - phase;  // -100 .. 100
      const std::int32_t level = 300 - f / 200;                              // 300 .. 61
      s[channels * f] = static_cast<std::int16_t>(triangle * level);
      if (channels == 2) s[2 * f + 1] = static_cast<std::int16_t>(triangle * level / 2);
    }
    AddLocator(wave, "Hit", 6000);
    AddLocator(wave, nullptr, 30000);
    AddLocator(wave, "Tail", kFrames - 10);
    wave->selectionStart = 12000;
    wave->selectionEnd = 24000;
    Patch* patch = NewPatch(project_, true);
    patch->wave = wave;
    SetEditedPatch(patch);
    return patch;
  }

  WaveLaboWindow& Open(Patch* patch) {
    WaveLaboWindow& w = TheWaveLabo();
    LayOutWaveLabo(w, patch, 240, 600);
    OpenIactor(w, &parent_, 10, 10);
    OpenWaveLaboChildren(w);
    ZoomWaveToRange(w, 0, std::numeric_limits<std::int32_t>::max());
    Show();
    return w;
  }

  // A fresh patch opened in the skin's window, the window focused.
  WaveLaboWindow& OpenFocusedIn(const char* skin, Patch*& patch) {
    UseSkin(skin);
    ForgetAllWaveOverviews();
    patch = MakePatch();
    WaveLaboWindow& w = Open(patch);
    SetFocus(w, true);
    return w;
  }

  void ExpectPicture(const std::string& name, const Rect& area) {
    ExpectPixelsMatchReference("wavelabo", name, area, WindowPixels(area));
  }
};

TEST_F(WaveLaboWindowTest, TheWindowInBothSkins) {
  for (const char* skin : {"Default", "Light"}) {
    SCOPED_TRACE(skin);
    UseSkin(skin);
    ForgetAllWaveOverviews();
    WaveLaboWindow& w = Open(MakePatch());
    const WaveView& view = w.view;
    EXPECT_STREQ(WaveLaboTitle(w), "Vozi Zade : Pluck");
    EXPECT_GT(view.span.width, 0);
    EXPECT_EQ(view.span.zoom, (kFrames + view.span.width - 1) / view.span.width) << "the whole wave";
    const Rect tail = view.labels[2];
    ASSERT_GT(tail.width, 0);
    EXPECT_EQ(tail.Right() - 1, ColumnOfFrame(view.span, kFrames - 10)) << "drawn left of its line at the right edge";
    EXPECT_EQ(view.labels[0].left, ColumnOfFrame(view.span, 6000));
    ExpectPicture(std::string("window-") + skin, w.Bounds());
    CloseIactor(w);
    FreeGraphics();
  }
}

TEST_F(WaveLaboWindowTest, KeysZoomAndScrollTheView) {
  UseSkin("Default");
  WaveLaboWindow& w = Open(MakePatch());
  const std::int32_t whole = w.view.span.zoom;
  SetFocus(w, true);
  const auto key = [&](std::int32_t code, bool control, bool shift) {
    MakeEvent(CurrentEvent, kKeyDown, code);
    CurrentEvent.control = control ? -1 : 0;
    CurrentEvent.shift = shift ? -1 : 0;
    return w.HandleEvent();
  };
  EXPECT_EQ(key(kKeyArrowLeft, true, false), kHandled);
  EXPECT_EQ(w.view.span.zoom, whole / 2) << "Control+Left zooms in";
  key(kKeyArrowRight, false, false);
  EXPECT_EQ(w.view.span.offset, static_cast<std::int32_t>(SpanFrames(w.view.span) / 8));
  EXPECT_EQ(w.view.wave->viewOffset, w.view.span.offset) << "the offset lives in the wave";
  EXPECT_EQ(w.scrollBar.viewStart, w.view.span.offset);
  key(kKeyArrowDown, false, true);
  EXPECT_EQ(w.view.span.offset, 0) << "Shift scrolls by half a view, not before 0";
  key(kKeyHome, false, false);
  EXPECT_EQ(w.view.span.zoom, whole);
  key('A', true, false);
  EXPECT_EQ(w.view.wave->selectionStart, 0);
  EXPECT_EQ(w.view.wave->selectionEnd, kFrames);
  key(kKeyHome, true, false);
  EXPECT_EQ(w.view.span.offset, 0) << "the selection is the whole wave";
  key('Z', true, false);
  EXPECT_EQ(w.view.wave->selectionEnd, kFrames);
}

TEST_F(WaveLaboWindowTest, DeleteCutsTheSelectionOrAsksAboutTheWholeWave) {
  UseSkin("Default");
  Patch* patch = MakePatch();
  WaveLaboWindow& w = Open(patch);
  SetFocus(w, true);
  const auto del = [&] {
    MakeEvent(CurrentEvent, kKeyDown, kKeyDelete);
    return w.HandleEvent();
  };
  ClearScriptedAnswers();
  EXPECT_EQ(del(), kHandled);
  EXPECT_EQ(WaveFrameCount(patch->wave), kFrames - 12000) << "the selection went, unasked";
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  ScriptAnswers({1});  // No
  del();
  EXPECT_EQ(LastShownBox().text, "Sure to delete wave Pluck ?");
  ASSERT_NE(EditedPatch(), nullptr);
  EXPECT_EQ(WaveFrameCount(patch->wave), kFrames - 12000) << "No keeps the wave";
  MakeEvent(CurrentEvent, kKeyDown, 'Z');
  CurrentEvent.control = -1;
  w.HandleEvent();
  EXPECT_EQ(WaveFrameCount(patch->wave), kFrames) << "Control-Z brings the cut back";
  EXPECT_EQ(w.view.wave, patch->wave) << "and the window shows it";
}

// A press of `button` at a point of the view (its own coordinates), held
// through the columns `xs` and let go.
void PressOnView(WaveView& view, FourCC click, std::int32_t y, std::int32_t x, const std::vector<std::int32_t>& xs,
                 ModifierBytes modifiers = {}) {
  const Rect b = view.Bounds();
  const std::uint16_t button = click == kRightClick ? kRightButton : kLeftButton;
  for (std::int32_t at : xs) ScriptedInput::steps.push_back({b.top + y, b.left + at, button, 10, modifiers});
  ScriptedInput::steps.push_back({b.top + y, b.left + (xs.empty() ? x : xs.back()), 0, 10, modifiers});
  HoldModifiers(modifiers);
  CursorState.y = static_cast<std::int16_t>(b.top + y);
  CursorState.x = static_cast<std::int16_t>(b.left + x);
  MakeEvent(CurrentEvent, kMouse, click, b.top + y, b.left + x, 0);
  CurrentEvent.shift = modifiers.shift;
  CurrentEvent.control = modifiers.control;
  CursorState.buttons = button;
  DispatchToIactor(view);
  HoldModifiers({});
  ScriptedInput::steps.clear();
}

TEST_F(WaveLaboWindowTest, TheMouseCyclesTimeModesSelectsAndDragsLocators) {
  UseSkin("Default");
  ZeroCrossMatchMode = kMatchOff;
  Patch* patch = MakePatch();
  Wave* wave = patch->wave;
  WaveLaboWindow& w = Open(patch);
  WaveView& view = w.view;
  const std::int32_t zoom = view.span.zoom;
  const std::int32_t bar = view.timeBar.height / 2;
  for (const std::int32_t mode : {1, 2, 0}) {
    PressOnView(view, kRightClick, bar, 200, {});
    EXPECT_EQ(view.timeMode, mode) << "a plain right click on the time bar";
  }
  const std::int32_t row = view.waveArea.top + view.waveArea.height / 2;
  PressOnView(view, kLeftClick, row, 50, {120, 200});
  EXPECT_EQ(wave->selectionStart, 50 * zoom);
  EXPECT_EQ(wave->selectionEnd, 200 * zoom);
  PressOnView(view, kLeftClick, row, 300, {}, {-1, 0, 0, 0});
  EXPECT_EQ(wave->selectionStart, 200 * zoom) << "Shift+click after the end: from the old end";
  EXPECT_EQ(wave->selectionEnd, 300 * zoom);
  PressOnView(view, kLeftClick, row, 400, {});
  EXPECT_GE(wave->selectionStart, wave->selectionEnd) << "a plain click removes the selection";
  const Rect hit = view.labels[0];
  PressOnView(view, kLeftClick, hit.top + 1, hit.left + 1, {hit.left + 11});
  EXPECT_EQ(wave->locators[0].frame, 6000 + 10 * zoom) << "the label drags its locator";
  PressOnView(view, kLeftClick, hit.top + 1, view.labels[0].left + 1, {view.labels[0].left - 2000});
  EXPECT_EQ(wave->locators[0].frame, 0) << "not before the wave";
}

TEST_F(WaveLaboWindowTest, ValuesFromAFileAreBoundedBeforeUse) {
  UseSkin("Default");
  Patch* patch = MakePatch();
  Wave* wave = patch->wave;
  wave->viewOffset = 2000000000;
  wave->selectionStart = -50;
  wave->selectionEnd = 2147483647;
  wave->locators[5] = WaveLocator{"Far", 2147483647};
  wave->locators[6] = WaveLocator{"Neg", -77};
  patch->start = 5;
  patch->loopStart = 900;
  WaveLaboWindow& w = Open(patch);
  EXPECT_EQ(WaveSelection(wave).start, 0);
  EXPECT_EQ(WaveSelection(wave).end, kFrames);
  EXPECT_EQ(w.view.labels[5].width, 0) << "a locator past the wave is not on screen";
  EXPECT_EQ(w.view.labels[6].width, 0) << "a negative frame is a free locator";
  EXPECT_EQ(LocatorPosition(wave, 6, kLocatorEnd), kFrames);
  EXPECT_EQ(LocatorPosition(wave, 900, kLocatorStart), 0);
  wave->viewOffset = 2000000000;
  ReadWaveSpan(w.view);
  EXPECT_EQ(w.view.span.offset, kFrames - 1);
  EXPECT_EQ(HeardFrame({2147483647, 0, 0, false}, -1e12, 5), 2147483647) << "no overflow";
}

// The key D opens the DSP menu at the mouse; its Gain / Fade row opens the
// "Gainin'" dialog. Both are pictured in each skin.
TEST_F(WaveLaboWindowTest, TheDspMenuAndItsGainDialogInBothSkins) {
  for (const char* skin : {"Default", "Light"}) {
    SCOPED_TRACE(skin);
    Patch* patch = nullptr;
    WaveLaboWindow& w = OpenFocusedIn(skin, patch);
    CursorState.y = 60;
    CursorState.x = 200;
    const std::string name(skin);
    std::vector<std::string> rows;
    Idle().push_back([&] {
      Chooser* list = FindInside<Chooser>(FrontFrame(), [](Chooser&) { return true; });
      if (list == nullptr || FrontFrame()->enableCount <= 0) return void(RetryLater() = true);
      rows = RowTexts(*list);
      ExpectPicture("dsp-menu-" + name, FrontFrame()->Bounds());
      SetChooserPosition(*list, 0, 3, false);
      ChooseCurrentEntry(*list);
      RetryLater() = false;  // a step that ran inside the choice may have asked for itself
    });
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      Updater* start = FieldLabelled(dialog, "Start Gain (dB)");
      Updater* end = FieldLabelled(dialog, "End Gain (dB)");
      ASSERT_NE(start, nullptr);
      ASSERT_NE(end, nullptr);
      // The values of an earlier use stay for the run: the picture shows its own.
      SetUpdaterValue(*start, 0);
      SetUpdaterValue(*end, -6);
      InvalidateIactor(*dialog, true);
    });
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      ExpectPicture("gain-dialog-" + name, dialog->Bounds());
      SetUpdaterValue(*FieldLabelled(dialog, "End Gain (dB)"), -192);
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
    MakeEvent(CurrentEvent, kKeyDown, 'D');
    EXPECT_EQ(w.HandleEvent(), kHandled);
    EXPECT_TRUE(Idle().empty());
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].rfind("Normalize", 0), 0u) << rows[0];
    EXPECT_EQ(rows[19].rfind("Split Up Multisample", 0), 0u) << rows[19];
    const auto* s = reinterpret_cast<const std::int16_t*>(patch->wave->Samples());
    EXPECT_EQ(s[2 * 23999], 0) << "faded out at the selection's end";
    EXPECT_NE(patch->wave->flags & kWaveChanged, 0);
    CloseIactor(w);
    DiscardWaveLaboUndo();
    FreeGraphics();
  }
}

TEST_F(WaveLaboWindowTest, AFunctionKeepsTheViewOnTheFramesItShowed) {
  UseSkin("Default");
  Patch* patch = MakePatch();
  WaveLaboWindow& w = Open(patch);
  ZoomWaveToRange(w, 12000, 14000);
  const WaveViewSpan before = w.view.span;
  Idle().push_back([] {
    const bool chosen = ChooseInPopUp(2);  // Reverse
    RetryLater() = !chosen;
  });
  ShowDspMenu();
  EXPECT_NE(w.view.wave->flags & kWaveChanged, 0);
  EXPECT_EQ(w.view.span.zoom, before.zoom);
  EXPECT_EQ(w.view.span.offset, before.offset);
  UndoWaveLabo();
  EXPECT_EQ(w.view.wave, patch->wave);
  EXPECT_EQ(w.view.span.zoom, before.zoom) << "so does the undo";
  EXPECT_EQ(w.view.span.offset, before.offset);
  SelectWaveAll();
  DeleteWaveSelection();
  EXPECT_EQ(WaveFrameCount(patch->wave), 0) << "all of it deleted";
  EXPECT_EQ(w.view.wave, patch->wave);
  RedrawWaveView(w.view);
  UndoWaveLabo();
  EXPECT_EQ(WaveFrameCount(patch->wave), kFrames);
}

// Every function of the menu on a stereo and a mono wave: the wave's new
// length and where a locator behind the selection went, then Control-Z
// brings the wave back as it was.
TEST_F(WaveLaboWindowTest, EveryFunctionOfTheMenuChangesTheWaveAndIsUndone) {
  UseSkin("Default");
  struct Case {
    const char* what;
    std::int32_t row;
    bool dialog;
    std::int32_t frames, locator;  // the locator at 30000 afterwards
  };
  const Case cases[] = {
      {"Normalize", 0, false, kFrames, 30000},      {"Mute", 1, false, kFrames, 30000},
      {"Reverse", 2, false, kFrames, 30000},        {"Gain / Fade", 3, true, kFrames, 30000},
      {"CrossFade Loop", 4, true, kFrames, 30000},  {"Mix With", 6, true, kFrames, 30000},
      {"Crop To Played", 7, false, 30000, 30000},   {"Crop To selection", 8, false, 12000, -1},
      {"Delete Selection", 9, false, 36000, 18000}, {"Repeat Selection", 10, true, 60000, 42000},
  };
  for (const int channels : {2, 1}) {
    Patch* patch = MakePatch(channels);
    patch->loopStart = 0;  // 6000 .. 30000
    patch->loopEnd = 1;
    WaveLaboWindow& w = Open(patch);
    SetFocus(w, true);
    const std::vector<std::int16_t> before(reinterpret_cast<const std::int16_t*>(patch->wave->Samples()),
                                           reinterpret_cast<const std::int16_t*>(patch->wave->Samples()) +
                                               patch->wave->dataSize / 2);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (channels == 2 ? " stereo" : " mono"));
      Idle().push_back([&c] {
        const bool chosen = ChooseInPopUp(c.row);
        RetryLater() = !chosen;
      });
      if (c.dialog) {
        Idle().push_back([] {
          Frame* dialog = ReadyFrontFrame();
          if (dialog != nullptr) QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
        });
      }
      ShowDspMenu();
      EXPECT_TRUE(Idle().empty());
      Idle().clear();
      const Wave* wave = patch->wave;
      EXPECT_EQ(w.view.wave, wave) << "the window shows the result";
      EXPECT_EQ(WaveFrameCount(wave), c.frames);
      EXPECT_EQ(wave->locators[1].frame, c.locator);
      EXPECT_EQ(wave->channels, channels);
      MakeEvent(CurrentEvent, kKeyDown, 'Z');
      CurrentEvent.control = -1;
      w.HandleEvent();
      ASSERT_EQ(patch->wave->dataSize / 2, static_cast<std::int32_t>(before.size()));
      EXPECT_EQ(std::memcmp(patch->wave->Samples(), before.data(), before.size() * 2), 0) << "undone";
      EXPECT_EQ(patch->wave->locators[1].frame, 30000);
    }
    Idle().push_back([] {
      const bool chosen = ChooseInPopUp(5);  // Copy To ...
      RetryLater() = !chosen;
    });
    Idle().push_back([] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog != nullptr) QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
    ShowDspMenu();
    EXPECT_TRUE(Idle().empty());
    ASSERT_NE(w.patch, patch) << "the copy is played by a new patch";
    EXPECT_EQ(WaveFrameCount(w.patch->wave), 12000);
    EXPECT_STREQ(w.patch->wave->name, "Pluck Copy");
    EXPECT_EQ(w.patch->wave->locators[1].frame, -1);
    EXPECT_EQ(patch->wave->dataSize / 2, static_cast<std::int32_t>(before.size())) << "the original stays";
    CloseIactor(w);
    w.patch = nullptr;
  }
}

// Through the menu: a selection shorter than a grain (1000 frames; 1764 at
// 25 Hz) is stretched to about twice its length, and a wave without samples
// is left as it is by Normalize, Mute, Reverse, Gain and TimeStretch, each
// saying so without a dialog first, whose answers could not change that.
TEST_F(WaveLaboWindowTest, AShortSelectionIsStretchedAndAnEmptyWaveIsLeftWithAWord) {
  UseSkin("Default");
  Patch* patch = MakePatch(1);
  patch->wave->selectionStart = 12000;
  patch->wave->selectionEnd = 13000;
  WaveLaboWindow& w = Open(patch);
  SetFocus(w, true);
  Idle().push_back([] { RetryLater() = !ChooseInPopUp(11); });
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    SetUpdaterValue(*FieldLabelled(dialog, "Factor"), 20000);
    SetUpdaterValue(*FieldLabelled(dialog, "Work Frequency (Hz)"), 25);
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  ShowDspMenu();
  EXPECT_TRUE(Idle().empty());
  Idle().clear();
  EXPECT_NEAR(WaveFrameCount(patch->wave), kFrames + 1000, 1000 / 3) << "the 1000 frames twice as long";

  Wave* empty = patch->wave;
  empty->dataSize = 0;
  empty->selectionStart = empty->selectionEnd = 0;
  SetWaveLaboPatch(w, patch);
  for (const std::int32_t row : {0, 1, 2, 3, 11}) {
    SCOPED_TRACE(row);
    bool asked = false;
    Idle().push_back([row] { RetryLater() = !ChooseInPopUp(row); });
    Idle().push_back([&asked] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      asked = true;
      QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
    });
    ScriptAnswers({0});
    ShowDspMenu();
    Idle().clear();
    EXPECT_FALSE(asked);
    EXPECT_EQ(LastShownBox().text, "Pluck has no samples");
    EXPECT_EQ(patch->wave, empty);
    EXPECT_EQ(WaveFrameCount(patch->wave), 0);
  }
}

// A dialog opens with the values last confirmed in it, for the program's
// run; the window's reset gives the first run's values back.
TEST_F(WaveLaboWindowTest, ADialogOffersTheValuesLastConfirmedUntilTheWindowForgetsThem) {
  UseSkin("Default");
  Patch* patch = MakePatch(1);
  WaveLaboWindow& w = Open(patch);
  SetFocus(w, true);
  std::int32_t offered = 1;
  const auto gainDialog = [&](std::int32_t confirmed) {
    Idle().push_back([] { RetryLater() = !ChooseInPopUp(3); });
    Idle().push_back([&offered, confirmed] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      Updater* end = FieldLabelled(dialog, "End Gain (dB)");
      offered = GetUpdaterValue(*end);
      if (confirmed == 0) return QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
      SetUpdaterValue(*end, confirmed);
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
    ShowDspMenu();
    EXPECT_TRUE(Idle().empty());
    Idle().clear();
  };
  gainDialog(-6);
  EXPECT_EQ(offered, 0) << "a fresh start";
  gainDialog(0);
  EXPECT_EQ(offered, -6) << "the value confirmed before";
  ForgetWaveLaboDialogValues();
  gainDialog(0);
  EXPECT_EQ(offered, 0);
}

// A function that makes nothing says why once its dialog is answered, and
// asks again: a range with no rising zero crossing cannot be cut into
// grains, and a wave form longer than a wave can hold has no room.
TEST_F(WaveLaboWindowTest, AFunctionThatMakesNothingSaysWhyAfterItsDialog) {
  UseSkin("Default");
  Patch* patch = MakePatch(1);
  Wave* wave = patch->wave;
  auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
  for (std::int32_t f = 0; f < kFrames; ++f) s[f] = static_cast<std::int16_t>(f / 2);  // rises, never crosses
  wave->selectionStart = wave->selectionEnd = 0;
  WaveLaboWindow& w = Open(patch);
  SetFocus(w, true);
  const auto answer = [](std::int32_t row, const char* field, std::int32_t value) {
    Idle().push_back([row] { RetryLater() = !ChooseInPopUp(row); });
    Idle().push_back([field, value] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      SetUpdaterValue(*FieldLabelled(dialog, field), value);
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
  };
  answer(11, "Factor", 20000);
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog != nullptr) QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));  // asked again
  });
  ScriptAnswers({0});
  ShowDspMenu();
  EXPECT_TRUE(Idle().empty());
  Idle().clear();
  EXPECT_EQ(LastShownBox().text, "Cannot stretch Pluck : it has no rising zero crossing to cut into grains");
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(patch->wave, wave);
  EXPECT_EQ(WaveFrameCount(wave), kFrames);

  answer(13, "Length", 2147483647);
  ScriptAnswers({0});
  ShowDspMenu();
  EXPECT_TRUE(Idle().empty());
  Idle().clear();
  EXPECT_EQ(LastShownBox().text, "Not enough memory for 'Sine'");
  EXPECT_EQ(ScriptedAnswersLeft(), 0);
  EXPECT_EQ(w.patch, patch) << "no new patch";
}

// The rows that make new sound: the "TimeStretch" dialog (its calculator's
// percussion preset chosen through the extra button) and the "Create Wave"
// dialog pictured in both skins, each run through the menu: the stretched
// selection is half as long again and Control-Z brings the wave back; the
// new wave form is offered under "New Name" and played by a new patch.
TEST_F(WaveLaboWindowTest, TheStretchAndCreateWaveDialogsInBothSkins) {
  static std::string docsShown;
  struct DocsWatched {
    decltype(TheFrameServiceSeams().showDocs) kept = TheFrameServiceSeams().showDocs;
    DocsWatched() { TheFrameServiceSeams().showDocs = [](const char* anchor) { docsShown = anchor; }; }
    ~DocsWatched() { TheFrameServiceSeams().showDocs = kept; }
  } const watched;
  for (const char* skin : {"Default", "Light"}) {
    docsShown.clear();
    SCOPED_TRACE(skin);
    Patch* patch = nullptr;
    WaveLaboWindow& w = OpenFocusedIn(skin, patch);
    const std::string name(skin);
    const Wave* original = patch->wave;
    Idle().push_back([] { RetryLater() = !ChooseInPopUp(11); });
    Idle().push_back([] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      SetUpdaterValue(*FieldLabelled(dialog, "Factor"), 15000);
      SetUpdaterValue(*FieldLabelled(dialog, "Work Frequency (Hz)"), 25);
      SetUpdaterValue(*FieldLabelled(dialog, "Ramping"), 25);
      QueueClickOn(*ExtraButton(dynamic_cast<FramedUpdate&>(*dialog)));
    });
    Idle().push_back([] { RetryLater() = !ChooseInPopUp(5); });  // the percussion preset
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr || FieldLabelled(dialog, "Factor") == nullptr) return void(RetryLater() = true);
      auto& stretch = dynamic_cast<FramedUpdate&>(*dialog);
      EXPECT_EQ(GetUpdaterValue(stretch.fields[1]), 30) << "the percussion preset";
      EXPECT_EQ(GetUpdaterValue(stretch.fields[2]), 0);
      InvalidateIactor(*dialog, true);
    });
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      ExpectPicture("stretch-dialog-" + name, dialog->Bounds());
      Button* help = ButtonWithCode(dialog, kHelpButtonCode);
      ASSERT_NE(help, nullptr) << "the dialog's Help button";
      QueueClickOn(*help);
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
    ShowDspMenu();
    EXPECT_TRUE(Idle().empty());
    Idle().clear();
    EXPECT_EQ(docsShown, "WaveLabo:TimeStretch") << "Help opens the time stretch's section";
    EXPECT_NE(patch->wave, original);
    EXPECT_NEAR(WaveFrameCount(patch->wave), kFrames + 6000, 1600) << "the 12000-frame selection 1.5 times as long";
    EXPECT_GT(patch->wave->locators[1].frame, 30000) << "a locator behind the selection moves on";
    MakeEvent(CurrentEvent, kKeyDown, 'Z');
    CurrentEvent.control = -1;
    w.HandleEvent();
    EXPECT_EQ(patch->wave, original) << "undone";

    Idle().push_back([] { RetryLater() = !ChooseInPopUp(13); });
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      SetUpdaterValue(*FieldLabelled(dialog, "Symmetry"), 50);
      SetUpdaterValue(*FieldLabelled(dialog, "Length"), 512);
      InvalidateIactor(*dialog, true);
    });
    Idle().push_back([&] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog == nullptr) return;
      ExpectPicture("wave-dialog-" + name, dialog->Bounds());
      QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
    });
    Idle().push_back([] {
      Frame* dialog = ReadyFrontFrame();
      if (dialog != nullptr) QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));  // "New Name"
    });
    ShowDspMenu();
    EXPECT_TRUE(Idle().empty());
    Idle().clear();
    ASSERT_NE(w.patch, patch) << "a new patch plays the new wave";
    EXPECT_STREQ(w.patch->wave->name, "Sine");
    EXPECT_EQ(WaveFrameCount(w.patch->wave), 512);
    EXPECT_EQ(patch->wave, original);
    CloseIactor(w);
    w.patch = nullptr;
    DiscardWaveLaboUndo();
    FreeGraphics();
  }
}

// The dialogs of the menu's other rows, each pictured in both skins and
// cancelled: nothing changes.
TEST_F(WaveLaboWindowTest, TheDialogsOfTheSoundMakingRowsInBothSkins) {
  struct Row {
    std::int32_t row;
    const char* picture;
  };
  for (const char* skin : {"Default", "Light"}) {
    SCOPED_TRACE(skin);
    Patch* patch = nullptr;
    WaveLaboWindow& w = OpenFocusedIn(skin, patch);
    const Wave* original = patch->wave;
    const int locators = CountLocators(original);
    for (const Row r : {Row{12, "plugin-dialog"}, Row{15, "slice-dialog"}, Row{16, "peaks-dialog"},
                        Row{17, "program-dialog"}, Row{18, "sequence-dialog"}, Row{19, "split-dialog"}}) {
      SCOPED_TRACE(r.picture);
      bool shown = false;
      Idle().push_back([&r] { RetryLater() = !ChooseInPopUp(r.row); });
      Idle().push_back([&] {
        Frame* dialog = ReadyFrontFrame();
        if (dialog == nullptr) return;
        shown = true;
        // Each switch starts on: overwrite the locators, end each slice at
        // the next, make a part.
        for (const char* label : {"Overwrite", "Create new Part", "Patches end at next loc."}) {
          if (const Updater* field = FieldLabelled(dialog, label)) {
            EXPECT_NE(GetUpdaterValue(*field), 0) << label;
          }
        }
        // The plug-in dialog keeps its last choices for the run: the
        // picture shows the first ones, whatever ran before.
        for (const char* label : {"Section", "Channel", "Slot", "Result Mode"}) {
          if (Updater* field = FieldLabelled(dialog, label)) SetUpdaterValue(*field, 0);
        }
        InvalidateIactor(*dialog, true);
      });
      Idle().push_back([&] {
        Frame* dialog = ReadyFrontFrame();
        if (dialog == nullptr) return;
        ExpectPicture(std::string(r.picture) + "-" + skin, dialog->Bounds());
        QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
      });
      ShowDspMenu();
      EXPECT_TRUE(Idle().empty());
      Idle().clear();
      EXPECT_TRUE(shown);
      EXPECT_EQ(patch->wave, original);
      EXPECT_EQ(CountLocators(original), locators);
    }
    CloseIactor(w);
    w.patch = nullptr;
    FreeGraphics();
  }
}

// "Process through MixDesk PlugIn" through the menu: an empty slot asks
// again (cancelled); the Easy Delay of the desk's first slot in "Resize"
// changes the wave, and Control-Z brings the wave back.
TEST_F(WaveLaboWindowTest, ThePlugInRowProcessesTheWaveThroughADeskSlot) {
  UseSkin("Default");
  const SoundObjectSeams saved = TheSoundObjectSeams();
  EffectsForSoundObjects(TheSoundObjectSeams());
  Patch* patch = MakePatch();
  // The room for the tail (seconds at the wave's rate) fits the test's heap.
  patch->wave->sampleRate = 1000;
  WaveLaboWindow& w = Open(patch);
  SetFocus(w, true);
  const Wave* original = patch->wave;
  auto chooseRow = [] { RetryLater() = !ChooseInPopUp(12); };
  // The note about raw wave data comes once a run: answered when it comes.
  ClearScriptedAnswers();
  ScriptAnswers({0});
  Idle().push_back(chooseRow);
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    SetUpdaterValue(*FieldLabelled(dialog, "Slot"), 2);  // shown as 3: empty
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr || FieldLabelled(dialog, "Slot") == nullptr) return void(RetryLater() = true);
    QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));  // asked again
  });
  ShowDspMenu();
  EXPECT_TRUE(Idle().empty());
  Idle().clear();
  EXPECT_EQ(patch->wave, original) << "nothing in that slot, nothing done";
  if (ScriptedAnswersLeft() == 0) {
    EXPECT_EQ(LastShownBox().text,
              "Note that this function uses the raw wave data, and not any patch parameter\nThis may influence the results !");
  }
  ClearScriptedAnswers();

  ASSERT_NE(SetMixerSlotPlugin(project_, 0, 0, 0, MakeCode("EDly"), nullptr), nullptr);
  Idle().push_back(chooseRow);
  Idle().push_back([] {
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr) return;
    SetUpdaterValue(*FieldLabelled(dialog, "Slot"), 0);
    SetUpdaterValue(*FieldLabelled(dialog, "Result Mode"), 2);  // Resize
    QueueClickOn(*ButtonWithCode(dialog, kOkButtonCode));
  });
  bool askedAgain = false;
  Idle().push_back([&] {
    // Only when the pass failed: the dialog comes again.
    Frame* dialog = ReadyFrontFrame();
    if (dialog == nullptr || FieldLabelled(dialog, "Slot") == nullptr) return void(RetryLater() = true);
    askedAgain = true;
    QueueClickOn(*ButtonWithCode(dialog, kCancelButtonCode));
  });
  ShowDspMenu();
  EXPECT_FALSE(askedAgain) << LastShownBox().text;
  Idle().clear();
  ASSERT_NE(patch->wave, original);
  // At this rate the delay's first echo lies beyond the two silent seconds
  // that end the tail: the wave keeps its length, the selection is wet.
  EXPECT_EQ(WaveFrameCount(patch->wave), kFrames);
  EXPECT_NE(std::memcmp(patch->wave->Samples(), original->Samples(), static_cast<std::size_t>(original->dataSize)), 0);
  MakeEvent(CurrentEvent, kKeyDown, 'Z');
  CurrentEvent.control = -1;
  w.HandleEvent();
  EXPECT_EQ(patch->wave, original) << "undone";
  CloseIactor(w);
  w.patch = nullptr;
  TheSoundObjectSeams() = saved;
}

// The peaks of a range read from the overview are those of its samples, for
// ranges inside one block, across the edges of every block size, wide ones
// that take whole runs of blocks, ones reaching the wave's unfinished last
// blocks, and many drawn at random; loud samples lie at odd places.
TEST_F(WaveLaboWindowTest, ThePeaksOfAnyRangeAreThoseOfItsSamples) {
  constexpr std::int32_t frames = 3 * 65536 + 2 * 4096 + 300 + 7;
  Wave* wave = NewWave(project_, "Noise", frames * 4);
  ASSERT_NE(wave, nullptr);
  ShrinkWave(wave, frames * 4);
  wave->channels = 2;
  auto* s = reinterpret_cast<std::int16_t*>(wave->Samples());
  std::uint32_t noise = 99;
  for (std::int32_t i = 0; i < 2 * frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    s[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(noise >> 20) - 2048);
  }
  for (const std::int32_t loud : {171, 4097 * 2 + 1, 70001 * 2, 131071 * 2 + 1, frames * 2 - 3}) {
    s[loud] = static_cast<std::int16_t>(loud % 2 == 0 ? -32768 : 32767);
  }
  const auto scan = [&](std::int32_t from, std::int32_t to) {
    SamplePeaks p;
    for (std::int32_t i = 2 * from; i < 2 * to; ++i) {
      p.low = std::min<std::int32_t>(p.low, s[i]);
      p.high = std::max<std::int32_t>(p.high, s[i]);
    }
    return p;
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
      {0, 0},        {5, 9},           {0, 16},          {15, 33},     {170, 266},         {250, 4200},
      {4000, 70005}, {4096, 69632},    {1, frames},      {0, frames},  {frames - 5000, frames},
      {65530, 131080}, {131071, 196609}, {200000, frames}, {69000, 69632}, {69632, 73744}};
  std::mt19937 random(7);
  for (int k = 0; k < 3000; ++k) {
    const std::int32_t width = static_cast<std::int32_t>(std::exp2(std::uniform_real_distribution<>(0, 17.6)(random)));
    const std::int32_t from = std::uniform_int_distribution<std::int32_t>(0, frames - 1)(random);
    ranges.emplace_back(from, std::min(from + width, frames));
  }
  const WavePeakReader reader(wave);
  for (const auto& [from, to] : ranges) {
    SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
    const SamplePeaks want = scan(from, to);
    const SamplePeaks got = reader.Peaks(from, to);
    ASSERT_EQ(got.low, want.low);
    ASSERT_EQ(got.high, want.high);
  }
}

// A wave made where a deleted one lay, as long as it and with the same
// samples at the places the overview's fingerprint reads, is drawn from
// its own samples: the clicks in its middle show. The picture is kept under
// build/pictures (wavelabo-reused-place.bmp).
TEST_F(WaveLaboWindowTest, AWaveMadeWhereADeletedOneLayIsDrawnFromItsOwnSamples) {
  UseSkin("Default");
  constexpr std::int32_t height = 120;
  constexpr std::int32_t width = 480;
  const std::unique_ptr<Canvas> canvas = Canvas::Create(PixelType::Rgb32, height, width);
  WaveView view;
  view.waveArea = MakeRect(0, 0, height, width);
  const auto draw = [&](Wave* wave) {
    view.wave = wave;
    view.span = WaveViewSpan{WaveFrameCount(wave), width, 1, 0};
    ZoomSpanToRange(view.span, 0, view.span.frames);
    PushCanvas(canvas.get());
    ResetPen(canvas->pen);
    DrawWaveArea(view);
    PopCanvas();
    std::vector<ColourWord> pixels;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) pixels.push_back(canvas->ColourAt(y, x));
    }
    return pixels;
  };
  const auto quiet = [](std::int32_t f) { return static_cast<std::int16_t>((f % 400 < 200 ? 1 : -1) * 1000); };
  Wave* first = NewWave(project_, "Quiet", kFrames * 2);
  ShrinkWave(first, kFrames * 2);
  first->channels = 1;
  for (std::int32_t f = 0; f < kFrames; ++f) reinterpret_cast<std::int16_t*>(first->Samples())[f] = quiet(f);
  draw(first);
  DeleteWave(first);
  Wave* second = NewWave(project_, "Burst", kFrames * 2);
  ASSERT_EQ(second, first) << "the new wave takes the deleted one's place";
  ShrinkWave(second, kFrames * 2);
  second->channels = 1;
  // Loud clicks in the middle third, between the fingerprint's samples
  // (every 1,500th frame) and in the middle of their columns, where the
  // column's peaks come from the overview alone.
  auto* s = reinterpret_cast<std::int16_t*>(second->Samples());
  for (std::int32_t f = 0; f < kFrames; ++f) {
    const bool middle = f > kFrames / 3 && f < 2 * kFrames / 3;
    s[f] = quiet(f);
    if (middle && f % 1500 == 750) s[f] = 30000;
    if (middle && f % 1500 == 751) s[f] = -30000;
  }
  const std::vector<ColourWord> drawn = draw(second);
  std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
  WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/wavelabo-reused-place.bmp", MakeRect(0, 0, height, width), drawn);
  ForgetAllWaveOverviews();
  EXPECT_EQ(drawn, draw(second)) << "as drawn from a new overview";
  const ColourWord trace = WaveLaboColours[kWaveLaboDefaultForeColor];
  EXPECT_EQ(drawn[static_cast<std::size_t>(15 * width + 247)], trace) << "a click in the middle reaches the top";
  EXPECT_NE(drawn[static_cast<std::size_t>(15 * width + width / 10)], trace) << "the quiet start does not";
}

}  // namespace
}  // namespace velto::test
