#pragma once
// The Grafix Editor opened in the Structure Frame with a skin of the
// program, on a four-bar part of the sequence "Riff" with a sixteenth-note
// grid, and driven with the input events the run loop would hand it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "arrange/ComposerWindowFixture.h"
#include "editing/EditingModule.h"
#include "editing/session/CoordinateMaps.h"
#include "editing/session/EditSession.h"
#include "editing/session/RedrawRequests.h"
#include "editors/grafix/GrafixEditor.h"
#include "editors/grafix/lanes/LaneGeometry.h"
#include "gui/canvas/Canvas.h"
#include "gui/frames/Frame.h"
#include "gui/screen/Screen.h"
#include "gui/skin/SkinResources.h"
#include "kernel/files/Path.h"
#include "model/Grids.h"
#include "model/MidiWords.h"
#include "model/ModelSeams.h"
#include "shell/frames/MainFrames.h"
#include "shell/frames/MainWindowParts.h"

namespace velto::test {

class GrafixEditorTest : public ComposerWindowTest {
 protected:
  static constexpr Ticks kBar = 3840;
  static constexpr Ticks kSixteenth = 240;

  void SetUp() override {
    ComposerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    UseSkin("Default");
    if (HasFatalFailure()) return;
    StructureFrameHost() = {};
    MainFramesForModel(TheModelSeams());
    PlaceMainFrame(StructureFrame(), 0, 0, kBigHeight, kBigWidth);
    ASSERT_TRUE(StructureFrame().IsOpen());
    ASSERT_EQ(InitEditSessionModule(MakeCode("COLD")), Outcome::Done);
    InstallGrafixEditorActions();
    BuildGrids();
    project_->grid = BuiltInGrid(kNewProjectGrid);  // sixteenths
    song_ = NewComposition(project_, kSongComposition, "Song");
    song_->beatsPerBar = 4;
    SetCurrentComposition(song_);
    riff_ = NewLoop("Riff", 4 * kBar);
    part_ = AddPartTo(song_, 0, 0, 4 * kBar, riff_);
    SetCurrentPart(part_, true);
    GrafixEditor& w = TheGrafixEditor();
    w.toolSlots = {};
    w.activeToolSlot = 0;
    w.autoInsert = true;
    w.autoDelete = false;
    w.refusedOnce = false;
    w.lanes = {};
  }
  void TearDown() override {
    CloseFrameClient(StructureFrame());
    CloseIactor(StructureFrame());
    StructureFrameHost() = {};
    ResetEditSession();
    TheEditModule().laneStrip.reset();
    ResetModelSeams();
    FreeGraphics();
    GrafXFolder[0] = '\0';
    ComposerWindowTest::TearDown();
  }

  void UseSkin(const std::string& name) {
    const std::filesystem::path skin = programFolder_ / "Skins" / name;
    std::filesystem::create_directories(skin);
    std::filesystem::copy(std::filesystem::path(VELTO_DEFAULT_SKIN_DIR).parent_path() / name, skin,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    std::snprintf(GrafXFolder, sizeof GrafXFolder, "Skins\\%s", name.c_str());
    ASSERT_EQ(LoadGraphics(), Outcome::Done);
  }

  Event* Add(std::int32_t type, Ticks position, std::uint8_t data1, std::uint8_t data2, Ticks length = 0) {
    static constexpr std::uint8_t kStatus[] = {0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};
    Event* e = NewEventWith(type, 0, position, MidiWord(kStatus[type], data1, data2), static_cast<std::uint32_t>(length));
    InsertEvent(riff_, e, nullptr);
    return e;
  }

  void Open() {
    DoUserFunc(kGrafixEditorCode);
    ASSERT_EQ(StructureFrameHost().editor, &TheGrafixEditor());
    UpdateScreen();
  }

  // Window coordinates of a value's row in a lane, and of a tick of the part.
  static std::int32_t YOf(std::int32_t lane, std::int32_t value) {
    return TheGrafixEditor().Bounds().top + LaneValueY(lane, value);
  }
  static std::int32_t XOf(Ticks t) { return TheGrafixEditor().Bounds().left + PartTimeToX(t); }

  // The tool pressed at (y, x), moved to (y2, x2) in `moves` held steps and
  // released there, with the modifiers held throughout.
  static void Drag(std::uint8_t tool, std::int32_t y, std::int32_t x, std::int32_t y2, std::int32_t x2,
                   ModifierBytes held = {}, int moves = 3) {
    GrafixEditor& w = TheGrafixEditor();
    w.toolSlots[static_cast<std::size_t>(w.activeToolSlot)] = tool;
    CursorState.y = static_cast<std::int16_t>(y);
    CursorState.x = static_cast<std::int16_t>(x);
    ScriptedInput::held = held;
    for (int i = 0; i < moves; ++i) ScriptedInput::steps.push_back({y2, x2, kLeftButton, 10, held});
    ScriptedInput::steps.push_back({y2, x2, 0, 10, held});
    MakeEvent(CurrentEvent, kMouse, kLeftClick, y, x, 0);
    CurrentEvent.shift = held.shift;
    CurrentEvent.control = held.control;
    CurrentEvent.alt = held.alt;
    CursorState.buttons = kLeftButton;
    EXPECT_EQ(DispatchToIactor(w), -1);
    ScriptedInput::steps.clear();
    ScriptedInput::held = {};
  }

  static std::vector<ColourWord> SaveWindowPicture(const std::string& name, Rect& area) {
    std::vector<ColourWord> pixels;
    const Canvas* canvas = StructureFrame().FrameCanvas();
    if (canvas == nullptr) return pixels;
    const Rect window = TheGrafixEditor().Bounds();
    area = MakeRect(IactorTopInFrame(TheGrafixEditor()), IactorLeftInFrame(TheGrafixEditor()), window.height,
                    window.width);
    for (std::int32_t y = area.top; y < area.Bottom(); ++y) {
      for (std::int32_t x = area.left; x < area.Right(); ++x) pixels.push_back(canvas->ColourAt(y, x));
    }
    std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
    WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/editors-" + name + ".bmp", area, pixels);
    return pixels;
  }

  // (position, value) of the sequence's events of a type.
  std::vector<std::pair<Ticks, std::int32_t>> ValuesOf(std::int32_t type) const {
    std::vector<std::pair<Ticks, std::int32_t>> values;
    for (const Event* e = riff_->events; e != nullptr; e = e->Next()) {
      if (e->type == type) values.emplace_back(e->position, MidiWordByte(e->data, 2));
    }
    return values;
  }

  Composition* song_ = nullptr;
  Sequence* riff_ = nullptr;
  Part* part_ = nullptr;
};

}  // namespace velto::test
