#pragma once
// What the tests of the sequence editors share: an editor opened in the
// Structure Frame with a skin of the program, on a four-bar part of the
// sequence "Riff" with a sixteenth-note grid, driven with the input events
// the run loop would hand it, and pictures of it kept in the build's
// pictures folder and compared with their references.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "arrange/ComposerWindowFixture.h"
#include "editing/EditingModule.h"
#include "editors/EditorsSettings.h"
#include "editors/state/EditorsState.h"
#include "editing/sequence/SequenceEditor.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "gui/canvas/Canvas.h"
#include "gui/screen/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/Path.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ModelSeams.h"
#include "shell/frames/MainFrames.h"
#include "shell/MainWindowParts.h"

namespace velto::test {

class SequenceEditorTest : public ComposerWindowTest {
 protected:
  static constexpr Ticks kBar = 3840;
  static constexpr Ticks kSixteenth = 240;

  // `install` gives the editor's user function its action.
  void SetUpEditor(SequenceEditor& editor, void (*install)()) {
    ComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ResetEditorsSettings();
    ForgetEditorsState();
    UseSkin("Default");
    if (HasFatalFailure()) return;
    MainFramesForModel(TheModelSeams());
    PlaceMainFrame(StructureFrame(), 0, 0, kBigHeight, kBigWidth);
    ASSERT_TRUE(StructureFrame().IsOpen());
    ASSERT_EQ(InitEditSessionModule(MakeCode("COLD")), Outcome::Done);
    install();
    BuildGrids();
    project_->grid = BuiltInGrid(kNewProjectGrid);  // sixteenths
    song_ = NewComposition(project_, kSongComposition, "Song");
    song_->beatsPerBar = 4;
    SetCurrentComposition(song_);
    riff_ = NewLoop("Riff", 4 * kBar);
    part_ = AddPartTo(song_, 0, 0, 4 * kBar, riff_);
    SetCurrentPart(part_, true);
    editor.toolSlots = {};
    editor.activeToolSlot = 0;
  }
  void TearDown() override {
    CloseFrameClient(StructureFrame());
    CloseIactor(StructureFrame());
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    ResetModelSeams();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ResetEditorsSettings();
    ForgetEditorsState();
    ComposerWindowTest::TearDown();
  }

  // A skin the program ships (Default or Light), loaded.
  void UseSkin(const std::string& name) {
    const std::filesystem::path skin = programFolder_ / "Skins" / name;
    std::filesystem::create_directories(skin);
    std::filesystem::copy(std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / name, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::snprintf(GrafXFolder, sizeof GrafXFolder, "Skins\\%s", name.c_str());
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
  }

  // The tool pressed at (y, x), moved to (y2, x2) in `moves` held steps and
  // released there, with the modifiers held throughout.
  static void DragIn(SequenceEditor& editor, std::uint8_t tool, std::int32_t y, std::int32_t x, std::int32_t y2,
                     std::int32_t x2, ModifierBytes held, int moves) {
    editor.toolSlots[static_cast<std::size_t>(editor.activeToolSlot)] = tool;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    HoldModifiers(held);
    for (int i = 0; i < moves; ++i) ScriptedInput::steps.push_back({y2, x2, kLeftButton, 10, held});
    ScriptedInput::steps.push_back({y2, x2, 0, 10, held});
    MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
    CurrentEvent.shift = held.shift;
    CurrentEvent.control = held.control;
    CurrentEvent.alt = held.alt;
    CursorState.buttons = kLeftButton;
    EXPECT_EQ(DispatchToIactor(editor), -1);
    ScriptedInput::steps.clear();
    HoldModifiers({});
  }

  // The editor as the frame's canvas holds it, kept in the build's pictures
  // folder for people to look at; `area` is where it lies in the canvas.
  static std::vector<ColourWord> SaveEditorPicture(const Iactor& editor, const std::string& name, Rect& area) {
    std::vector<ColourWord> pixels;
    const Canvas* canvas = StructureFrame().FrameCanvas();
    if (canvas == nullptr) return pixels;
    const Rect window = editor.Bounds();
    area = MakeRect(IactorTopInFrame(editor), IactorLeftInFrame(editor), window.height, window.width);
    for (std::int32_t y = area.top; y < area.Bottom(); ++y) {
      for (std::int32_t x = area.left; x < area.Right(); ++x) pixels.push_back(canvas->ColourAt(y, x));
    }
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editors-" + name + ".bmp", area, pixels);
    return pixels;
  }

  // The picture against tests/editors/reference/<name>.bmp (written anew
  // with VELTO_UPDATE_REFERENCES set).
  static void SaveAndCompare(const Iactor& editor, const std::string& name) {
    Rect area;
    const std::vector<ColourWord> pixels = SaveEditorPicture(editor, name, area);
    ExpectPixelsMatchReference("editors", name, area, pixels, false);
  }
  // The skin of that name in place of the default one the fixture loaded.
  void SwitchToSkin(const std::string& skin) {
    if (skin == "Default") return;
    FreeGraphics();
    UseSkin(skin);
  }

  // The riff and its part made `bars` bars long.
  void LengthenRiff(int bars) {
    SetPartLength(part_, bars * kBar);
    riff_->length = bars * kBar;
  }

  // The editor drawn anew and shown, then saved and compared as above.
  static void DrawAndCompare(Iactor& editor, const std::string& name) {
    editor.Draw(0);
    UpdateScreen();
    SaveAndCompare(editor, name);
  }

  Composition* song_ = nullptr;
  Sequence* riff_ = nullptr;
  Part* part_ = nullptr;
};

}  // namespace velto::test
