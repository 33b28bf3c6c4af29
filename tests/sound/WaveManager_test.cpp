// The Wave Manager: the texts of its rows, the comparison of waves (silence
// at the end, the level held to 0.5 .. 2.0, mono against stereo), what
// "Delete Unused Patches & Waves" keeps, duplicate file names, making waves
// external into a real folder, the window's clicks and its picture in both
// skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "SoundFileMaker.h"
#include "SoundWindowFixture.h"
#include "controls/ControlBasics.h"
#include "files/audio/AudioFiles.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "gui/fonts/Font.h"
#include "kernel/files/Path.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "sound/wavemanager/WaveManager.h"
#include "sound/wavemanager/WaveRows.h"
#include "support/RecordedBoxes.h"
#include "support/TempFolder.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

// Tones whose last frame is loud, negative (silence after it begins with a
// rising zero crossing) or positive (silence after it has none).
constexpr std::int32_t kToneFrames = 1949;
constexpr std::int32_t kPositiveEndFrames = 1900;

class WaveManagerTest : public SoundWindowTest {
 protected:
  // A wave of the given samples (frames × channels values).
  Wave* WaveOf(const char* name, const std::vector<std::int16_t>& samples, std::int32_t channels = 1,
               std::int32_t rate = 44100) {
    Wave* wave = NewWave(project_, name, static_cast<std::int32_t>(samples.size() * 2));
    if (wave == nullptr) return nullptr;
    wave->sampleRate = rate;
    wave->channels = static_cast<std::uint8_t>(channels);
    std::memcpy(wave->Samples(), samples.data(), samples.size() * 2);
    return wave;
  }
  // A tone of `frames` frames, loudest at the first and cut off loud,
  // scaled, with `silence` zero frames after it.
  static std::vector<std::int16_t> Tone(std::int32_t frames, double scale = 1.0, std::int32_t silence = 0,
                                        std::int32_t channels = 1) {
    std::vector<std::int16_t> samples;
    for (std::int32_t f = 0; f < frames + silence; ++f) {
      const double value = f < frames ? std::clamp(8000.0 * scale * std::cos(f * 0.05), -32768.0, 32767.0) : 0.0;
      for (std::int32_t c = 0; c < channels; ++c) samples.push_back(static_cast<std::int16_t>(value));
    }
    return samples;
  }
  Patch* PatchOn(Wave* wave) {
    Patch* patch = NewPatch(project_, false);
    if (patch == nullptr) return nullptr;
    patch->wave = wave;
    LinkPatch(project_, patch);
    return patch;
  }
  static PlayerId Sound(const Patch* patch) { return MakePlayerId(kPatchKind, patch->word); }
  static std::vector<std::string> WaveNames() {
    std::vector<std::string> names;
    for (const Wave* w = WaveList(); w != nullptr; w = w->Next()) names.emplace_back(w->name);
    return names;
  }
};

TEST_F(WaveManagerTest, EachRowShowsTheWavesNameSourceRateChannelsAndSize) {
  Wave* internal = WaveOf("Kick", std::vector<std::int16_t>(5120, 0));
  Wave* external = WaveOf("Pad", std::vector<std::int16_t>(2 * 20480, 0), 2, 8000);
  Wave* quad = WaveOf("Room", std::vector<std::int16_t>(16, 0), 4, 96000);
  ASSERT_TRUE(internal && external && quad);
  std::strcpy(external->sourcePath, "\\home\\me\\Pads\\Pad.wav");
  // Only the header is read for a row: waves of a size no test memory holds.
  Wave hour = *external, largest = *external;
  std::strcpy(hour.name, "Hour");
  std::strcpy(largest.name, "Largest");
  hour.sourcePath[0] = largest.sourcePath[0] = '\0';
  hour.sampleRate = largest.sampleRate = 44100;
  hour.dataSize = 1057208 * 1024 + 512;
  largest.dataSize = 0x7FFFFFFF;
  const struct {
    const Wave* wave;
    const char *name, *source, *rate, *dimension, *size;
  } cases[] = {
      {internal, "Kick", "Internal", "44100 Hz", "Mono", "    10"},
      {external, "Pad", "/home/me/Pads/Pad.wav", " 8000 Hz", "Stereo", "    80"},
      {quad, "Room", "Internal", "96000 Hz", "4-Chan", "     0"},
      // The first 1 h 41 min of a long MP3, as much as a gigabyte of memory
      // holds, and the largest wave there can be: every digit is shown.
      {&hour, "Hour", "Internal", "44100 Hz", "Stereo", "1057208"},
      {&largest, "Largest", "Internal", "44100 Hz", "Stereo", "2097151"},
  };
  for (const auto& c : cases) {
    const WaveRowTexts texts = RowTextsOf(*c.wave);
    EXPECT_EQ(texts.name, c.name);
    EXPECT_EQ(texts.source, c.source) << c.name;
    EXPECT_EQ(texts.rate, c.rate) << c.name;
    EXPECT_EQ(texts.dimension, c.dimension) << c.name;
    EXPECT_EQ(texts.size, c.size) << c.name;
  }
}

TEST_F(WaveManagerTest, EqualWavesIgnoreTrailingSilenceAndHoldTheLevelFactor) {
  const std::vector<std::int16_t> tone = Tone(kToneFrames);
  const struct {
    const char* what;
    std::vector<std::int16_t> copy;
    std::int32_t channels;
    std::int32_t equal;
  } cases[] = {
      {"the same samples", tone, 1, -1},
      {"silence at the end", Tone(kToneFrames, 1.0, 500), 1, -1},
      {"half as loud: the factor 0.5 evens it", Tone(kToneFrames, 0.5), 1, -1},
      {"three times as loud: held to 2.0", Tone(kToneFrames, 3.0), 1, 0},
      {"another length", Tone(1500), 1, 0},
      {"its stereo copy", Tone(kToneFrames, 1.0, 0, 2), 2, 0},
  };
  Wave* original = WaveOf("Original", tone);
  ASSERT_NE(original, nullptr);
  for (const auto& c : cases) {
    Wave* copy = WaveOf("Copy", c.copy, c.channels);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(EqualWaves(*original, *copy), c.equal) << c.what;
    DeleteWave(copy);
  }
}

TEST_F(WaveManagerTest, SilenceAtTheEndIsIgnoredWhateverTheSignOfTheLastLoudFrame) {
  for (const std::int32_t frames : {kToneFrames, kPositiveEndFrames}) {
    Wave* plain = WaveOf("Plain", Tone(frames));
    Wave* padded = WaveOf("Padded", Tone(frames, 1.0, 500));
    ASSERT_TRUE(plain && padded);
    EXPECT_EQ(EqualWaves(*plain, *padded), -1) << frames;
    EXPECT_EQ(EqualWaves(*padded, *plain), -1) << frames;
    DeleteWave(plain);
    DeleteWave(padded);
  }
}

TEST_F(WaveManagerTest, TheComparisonReportsEachGroupOfEqualWavesOnce) {
  const RecordedBoxes boxes(0);
  EXPECT_EQ(EqualWavesReport(true), "") << "no waves, nothing equal";
  CompareWaves();
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "No equal waves found");

  WaveOf("Alpha", Tone(kToneFrames));
  WaveOf("Beta", Tone(1000));
  WaveOf("Gamma", Tone(kToneFrames, 1.0, 300));
  Wave* delta = WaveOf("Delta", Tone(kToneFrames));
  ASSERT_NE(delta, nullptr);
  std::strcpy(delta->sourcePath, "\\tmp\\Delta.wav");
  const std::string expected = "EQUAL WAVES : \n"
                               "Alpha           ( 44100 Hz) : \n"
                               "Delta           ( 44100 Hz) : /tmp/Delta.wav\n"
                               "Gamma           ( 44100 Hz) : \n" +
                               std::string(40, '=') + "\n";
  EXPECT_EQ(EqualWavesReport(true), expected);
  // With a selection only the selected waves take part.
  for (Wave* w = WaveList(); w != nullptr; w = w->Next()) {
    if (std::strcmp(w->name, "Alpha") == 0 || std::strcmp(w->name, "Beta") == 0) w->flags |= kSelected;
  }
  EXPECT_EQ(EqualWavesReport(true), "");
}

TEST_F(WaveManagerTest, DeletingUnusedKeepsEveryPatchSomethingCanStillPlay) {
  Composition* song = NewComposition(project_, kSongComposition, "Song");
  ASSERT_NE(song, nullptr);
  Patch* onTrack = PatchOn(WaveOf("Track", Tone(100)));
  Patch* inZone = PatchOn(WaveOf("Zone", Tone(100)));
  Patch* input = PatchOn(WaveOf("Input", Tone(100)));
  Patch* routed = PatchOn(WaveOf("Routed", Tone(100)));
  Patch* unplaced = PatchOn(WaveOf("Unplaced", Tone(100)));
  Patch* unused = PatchOn(WaveOf("Unused", Tone(100)));
  WaveOf("Lonely", Tone(100));
  ASSERT_TRUE(onTrack && inZone && input && routed && unplaced && unused);
  song->trackPlayers[3] = Sound(onTrack);
  Program* program = NewProgram(project_, "Kit");
  ASSERT_NE(program, nullptr);
  program->zones[127].destination = Sound(inZone);
  project_->midiInputPlayer = Sound(input);
  project_->midiInputRouting[5] = Sound(routed);
  Sequence* sketch = NewSequence(project_, "Sketch");
  ASSERT_NE(sketch, nullptr);
  Event* note = NewEventWith(kNoteEvent, Sound(unplaced), 0, MidiWord(0x90, 60, 100), 240);
  ASSERT_NE(note, nullptr);
  InsertEvent(sketch, note, nullptr);

  const RecordedBoxes boxes(0);
  const DeletedSounds deleted = DeleteUnusedPatchesAndWaves();
  EXPECT_EQ(deleted.patches, 1);
  EXPECT_EQ(deleted.waves, 2);
  EXPECT_EQ(WaveNames(), (std::vector<std::string>{"Input", "Routed", "Track", "Unplaced", "Zone"}));
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "Deleted 1 patch(es) and 2 wave(s)");
}

TEST_F(WaveManagerTest, TwoExternalWavesOfOneFileNameAreCaught) {
  Wave* a = WaveOf("A", Tone(10));
  Wave* b = WaveOf("B", Tone(10));
  ASSERT_TRUE(a && b);
  std::strcpy(a->sourcePath, "\\one\\Kick.wav");
  std::strcpy(b->sourcePath, "\\two\\Snare.wav");
  const RecordedBoxes boxes(0);
  EXPECT_EQ(CheckDuplicateWaveFileNames(), 0);
  std::strcpy(b->sourcePath, "\\two\\KICK.WAV");
  EXPECT_EQ(CheckDuplicateWaveFileNames(), -1);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_EQ(RecordedBoxTexts().back(), "Attention : Duplicate file names !");
}

TEST_F(WaveManagerTest, MakingWavesExternalWritesThemIntoTheFolderAskingBeforeReplacingAnother) {
  TempFolder folder;
  const std::string target = ProgramPathOf(folder.path());
  Wave* internal = WaveOf("my kick", Tone(1000));
  Wave* taken = WaveOf("Snare", Tone(500));
  ASSERT_TRUE(internal && taken);
  std::ofstream(folder.path() / "Snare.Wav") << "the user's own file";
  internal->flags |= kSelected;
  taken->flags |= kSelected;

  const RecordedBoxes boxes(1);  // "No": the user's own file stays
  EXPECT_EQ(MakeSelectedsExternal(target.c_str(), kWaveType), 1);
  char kick[256];
  JoinPath(target.c_str(), "My Kick.Wav", kick);
  EXPECT_STREQ(internal->sourcePath, kick);
  EXPECT_TRUE(fs::exists(folder.path() / "My Kick.Wav"));
  EXPECT_EQ(taken->sourcePath[0], 0) << "not written: it stays internal";
  std::ifstream kept(folder.path() / "Snare.Wav");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "the user's own file");

  // The written file holds the wave.
  Wave* read = LoadAudioFile(project_, internal->sourcePath, "Read", true);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(EqualWaves(*read, *internal), -1);
}

// A folder the files cannot be written into (a path under a plain file,
// which even the superuser cannot create): every wave stays as it was,
// inside the project, and the user is told.
TEST_F(WaveManagerTest, MakingWavesExternalWhereNothingCanBeWrittenLeavesThemAsTheyWere) {
  TempFolder folder;
  std::ofstream(folder.path() / "NotAFolder") << "a plain file";
  const std::string target = ProgramPathOf(folder.path() / "NotAFolder" / "Sounds");
  Wave* internal = WaveOf("Kick", Tone(1000));
  ASSERT_NE(internal, nullptr);
  internal->flags |= kSelected;
  const std::uint16_t flags = internal->flags;

  const RecordedBoxes boxes(0);
  EXPECT_EQ(MakeSelectedsExternal(target.c_str(), kWaveType), 0);
  EXPECT_EQ(internal->sourcePath[0], 0) << "still inside the project: " << internal->sourcePath;
  EXPECT_EQ(internal->flags, flags);
  ASSERT_FALSE(RecordedBoxTexts().empty());
  EXPECT_NE(RecordedBoxTexts().back().find("could not be written"), std::string::npos) << RecordedBoxTexts().back();
}

// "Save Selecteds (Externals)" reads what each save gives: a wave whose
// file cannot be written is told of, stays marked unsaved with its link as
// it was, and the others are still saved.
TEST_F(WaveManagerTest, SavingSelectedsTellsOfAWaveThatCouldNotBeWrittenAndKeepsItUnsaved) {
  TempFolder folder;
  std::ofstream(folder.path() / "NotAFolder") << "a plain file";
  Wave* lost = WaveOf("Lost", Tone(100));
  Wave* kept = WaveOf("Kept", Tone(100));
  ASSERT_TRUE(lost && kept);
  const std::string lostPath = ProgramPathOf(folder.path() / "NotAFolder" / "Lost.Wav");
  std::strcpy(lost->sourcePath, lostPath.c_str());
  std::strcpy(kept->sourcePath, ProgramPathOf(folder.path() / "Kept.Wav").c_str());
  for (Wave* wave : {lost, kept}) wave->flags |= kSelected | kWaveChanged;

  const RecordedBoxes boxes(0);
  EXPECT_FALSE(SaveSelectedExternals());
  EXPECT_STREQ(lost->sourcePath, lostPath.c_str());
  EXPECT_NE(lost->flags & kWaveChanged, 0) << "not written: still unsaved";
  EXPECT_EQ(kept->flags & kWaveChanged, 0);
  EXPECT_TRUE(fs::exists(folder.path() / "Kept.Wav"));
  ASSERT_EQ(RecordedBoxTexts().size(), 2u);
  EXPECT_EQ(RecordedBoxTexts()[0].find("Couldn't create Lost.Wav"), 0u) << RecordedBoxTexts()[0];
  EXPECT_EQ(RecordedBoxTexts()[1], "1 wave(s) could not be saved and stay marked unsaved");
}

// The rows read the list from a table kept beside it: after every way the
// list changes, each row shows the wave a walk from the list's head finds.
TEST_F(WaveManagerTest, TheRowsFollowEveryChangeOfTheWaveList) {
  for (const char* name : {"B", "D", "F", "H"}) ASSERT_NE(WaveOf(name, Tone(16)), nullptr);
  const auto expectRowsAsWalked = [](const std::string& change) {
    SCOPED_TRACE(change);
    ASSERT_EQ(ListedWaveCount(), CountWaves());
    for (std::int32_t i = 0; i <= CountWaves(); ++i) EXPECT_EQ(ListedWave(i), NthWave(i)) << "row " << i;
    EXPECT_EQ(ListedWave(-1), nullptr);
  };
  Project* first = project_;
  Project* other = nullptr;
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"a wave added in the middle", [this] { WaveOf("C", Tone(16)); }},
      {"the first wave made deleted", [] { DeleteWave(NthWave(0)); }},
      {"a wave renamed to the end", [] { RenameWave(NthWave(0), "Z"); }},
      {"the object memory reorganised", [&first] {
         const Wave* last = NthWave(CountWaves() - 1);
         ASSERT_TRUE(TheObjectMemory().Reorganize());
         EXPECT_NE(NthWave(CountWaves() - 1), last) << "moved into the first wave's place";
         first = CurrentProject();  // moved with the rest
       }},
      {"another project made current", [&other] {
         other = NewProjectObject();
         SetCurrentProjectPointer(other);
       }},
      {"its wave added", [] { ASSERT_NE(NewWave(CurrentProject(), "Other", 32), nullptr); }},
      {"the first project current again", [&first] { SetCurrentProjectPointer(first); }},
      {"the other project deleted and a new one made current in its place", [&other] {
         DeleteProject(other);
         SetCurrentProjectPointer(NewProjectObject());
       }},
  };
  expectRowsAsWalked("the waves made");
  for (const auto& [change, make] : changes) {
    make();
    if (HasFatalFailure()) return;
    expectRowsAsWalked(change);
  }
  SetCurrentProjectPointer(first);
  project_ = first;
}

class WaveManagerWindowTest : public WaveManagerTest {
 protected:
  static WaveManagerWindow& Window() { return *RunningWaveManager(); }
  static std::pair<std::int32_t, std::int32_t> CellPoint(std::int32_t row, WaveManagerColumn column) {
    const WaveManagerWindow& w = Window();
    return {ClientOriginY(w) + w.layout.listTop + row * w.layout.rowHeight + w.layout.rowHeight / 2,
            ClientOriginX(w) + w.layout.left[column] + 4};
  }
  // Runs the window; each step acts once the run loop is idle.
  void RunManager(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) Idle().push_back(std::move(step));
    OpenWaveManager();
    EXPECT_EQ(RunningWaveManager(), nullptr);
  }
  void AddRows() {
    WaveOf("Bass", Tone(44100));
    Wave* pad = WaveOf("Pad", Tone(2 * 22050, 1.0, 0, 2), 2, 48000);
    ASSERT_NE(pad, nullptr);
    std::strcpy(pad->sourcePath, "\\home\\user\\Sounds\\Pad.wav");
    WaveOf("Snare", Tone(11025), 1, 22050);
  }
};

TEST_F(WaveManagerWindowTest, ClicksToggleMarksAndASourceLeftAsInternalKeepsTheWaveInside) {
  UseSkin("Default");
  AddRows();
  WaveList()->flags |= kSelected;  // cleared as the window opens
  static std::vector<bool> marks;
  static std::string renameTitle;
  static std::int32_t renameLeft, nameCellLeft;
  marks.clear();
  RunManager({
      [] {
        const auto [y, x] = CellPoint(1, kWaveMarkColumn);
        CursorState.y = static_cast<std::int16_t>(y);
        CursorState.x = static_cast<std::int16_t>(x);
        QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
        ScriptedInput::steps = {{y, x, kLeftButton}, {y, x, 0}};
      },
      [] {
        for (const Wave* w = WaveList(); w != nullptr; w = w->Next()) marks.push_back(w->IsSelected());
        // Shift and a click on the internal Snare's source: its dialog shows "Internal".
        const auto [y, x] = CellPoint(2, kWaveSourceColumn);
        CursorState.y = static_cast<std::int16_t>(y);
        CursorState.x = static_cast<std::int16_t>(x);
        QueueMouseEvent(kLeftClick, y, x, -1, 0, 0, 0);
      },
      [] { QueueKeyDown(kKeyReturn, 0, 0, 0, 0); },
      [] {
        const auto [y, x] = CellPoint(0, kWaveNameColumn);
        CursorState.y = static_cast<std::int16_t>(y);
        CursorState.x = static_cast<std::int16_t>(x);
        QueueMouseEvent(kLeftClick, y, x, 0, 0, 0, 0);
      },
      [] {
        const Frame* front = AsFrame(TopLevelList);
        renameTitle = front != nullptr ? front->frameTitle.data() : "";
        renameLeft = front != nullptr ? ClientOriginX(*front) : -1;
        nameCellLeft = ClientOriginX(Window()) + Window().layout.left[kWaveNameColumn];
        QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
      },
      [] { QueueKeyDown(kKeyEscape, 0, 0, 0, 0); },
  });
  EXPECT_EQ(renameTitle, "Wave Name") << "a click on a name opens the rename dialog";
  // Over the name it renames, not centred on the pointer past the window's
  // left edge.
  EXPECT_EQ(renameLeft, nameCellLeft);
  EXPECT_EQ(marks, (std::vector<bool>{false, true, false})) << "only the clicked row";
  const Wave* snare = WaveList()->Next()->Next();
  EXPECT_STREQ(snare->name, "Snare");
  EXPECT_EQ(snare->sourcePath[0], 0) << "\"Internal\" is no file name";
}

TEST_F(WaveManagerWindowTest, LooksAsDrawnInBothSkins) {
  for (const char* skin : {"Default", "Light"}) {
    SCOPED_TRACE(skin);
    UseSkin(skin);
    if (HasFatalFailure()) return;
    if (WaveList() == nullptr) AddRows();
    const std::string name = std::string("wave-manager-") + skin;
    RunManager({
        [name] {
          UpdateScreen();
          ExpectAreaMatchesReference(name, Window().Bounds());
          QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
        },
    });
    FreeLayouts();
    FreeGraphics();
  }
}

// A wave of the largest size shows every digit of it within its cell (a
// picture of the window is kept for people to look at). Only the header's
// size is made large: drawing a row reads no sample.
TEST_F(WaveManagerWindowTest, TheLargestSizeFitsItsCellWhole) {
  UseSkin("Default");
  AddRows();
  Wave* largest = WaveList();
  const std::int32_t realSize = largest->dataSize;
  largest->dataSize = 0x7FFFFFFF;
  static std::int32_t cellWidth = 0;
  RunManager({
      [] {
        UpdateScreen();
        std::filesystem::create_directories(VELTO_TEST_PICTURE_DIR);
        WriteBmp32(std::string(VELTO_TEST_PICTURE_DIR) + "/sound-wave-manager-largest-size.bmp", Window().Bounds(),
                   WindowPixels(Window().Bounds()));
        cellWidth = Window().layout.width[kWaveSizeColumn];
        QueueKeyDown(kKeyEscape, 0, 0, 0, 0);
      },
  });
  const std::string size = RowTextsOf(*largest).size;
  largest->dataSize = realSize;
  EXPECT_EQ(size, "2097151");
  // Texts stand 8 pixels into their cell and are clipped 16 before its end.
  EXPECT_LE(TextWidth(size.c_str(), kMediumFont), cellWidth - 8 - 16);
}

}  // namespace
}  // namespace velto::test
