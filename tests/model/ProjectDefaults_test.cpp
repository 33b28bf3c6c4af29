// A new project, its keyboard map, switching and deleting projects, and the
// walk over every player id.
#include <cstring>
#include <functional>

#include "ModelFixture.h"
#include "kernel/bytes/Bits.h"
#include "kernel/base/OsClock.h"
#include "model/objects/Grids.h"

namespace velto::test {
namespace {

class ProjectTest : public ModelTest {};

// One default to check: the name printed on failure, a reader for the field and the wanted value.
// Reading into 64 bits lets signed and unsigned fields share a table; an unsigned 0xFFFFFFFF stays
// 4294967295 and is not confused with the -1 of a signed field.
struct DefaultCase {
  const char* field;
  std::function<std::int64_t(const Project&)> read;
  std::int64_t expected;
};

TEST_F(ProjectTest, NewProjectHoldsEveryDefault) {
  const Project& p = *project();
  // Long arrays are sampled at a few indexes, mostly near the ends or where the pattern changes,
  // rather than compared in full. The clock table rises by 40 per entry, so 24 entries divide a
  // beat of 960 and entry 23 holds 23 * 40 = 920.
  const DefaultCase cases[] = {
      {"metronome on", [](const Project& q) { return q.metronomeOn; }, -1},
      {"metronome key", [](const Project& q) { return MidiWordByte(q.metronomeEvent.data, 1); }, 37},
      {"metronome status", [](const Project& q) { return MidiWordByte(q.metronomeEvent.data, 0); }, 0x99},
      {"metronome velocity", [](const Project& q) { return MidiWordByte(q.metronomeEvent.data, 2); }, 127},
      {"metronome length", [](const Project& q) { return q.metronomeEvent.length; }, kDefaultNoteLength},
      {"count-in", [](const Project& q) { return q.countIn; }, 4},
      {"grid is built-in 3", [](const Project& q) { return BuiltInGridIndex(q.grid); }, 3},
      {"grid length", [](const Project& q) { return q.grid->length; }, 240},
      {"swing", [](const Project& q) { return q.swing; }, 25},
      {"tempo", [](const Project& q) { return q.tempo; }, 120000},
      {"play snap", [](const Project& q) { return q.playSnap; }, 3840},
      {"clock player", [](const Project& q) { return q.clockPlayer; }, 0xFFFFFFFF},
      {"clock 0", [](const Project& q) { return q.clockTable[0]; }, 0},
      {"clock 1", [](const Project& q) { return q.clockTable[1]; }, 40},
      {"clock 23", [](const Project& q) { return q.clockTable[23]; }, 920},
      {"value A", [](const Project& q) { return q.syncValueA; }, 0},
      {"TX start FA", [](const Project& q) { return q.txStartFA; }, 0},
      {"start delay", [](const Project& q) { return q.txStartDelay; }, 2},
      {"TX extra F8", [](const Project& q) { return q.txExtraF8; }, 0},
      {"value B", [](const Project& q) { return q.syncValueB; }, 0},
      {"MTC player", [](const Project& q) { return q.mtcPlayer; }, 0xFFFFFFFF},
      {"frame rate", [](const Project& q) { return q.smpteFrameRate; }, 25},
      {"fader position", [](const Project& q) { return q.mixer.faderPosition[2][7]; }, 0},
      {"output", [](const Project& q) { return q.mixer.output[1][3]; }, 0},
      {"slot entry", [](const Project& q) { return q.mixer.slots[0][0][0]; }, 0},
      {"MIDI input player", [](const Project& q) { return q.midiInputPlayer; }, 0},
      {"input route 0", [](const Project& q) { return q.midiInputRouting[0]; }, 0xFF000000},
      {"input route 15", [](const Project& q) { return q.midiInputRouting[15]; }, 0xFF000000},
      {"desk controller 0", [](const Project& q) { return q.mixingDeskControllers[0]; }, 1},
      {"desk controller 5", [](const Project& q) { return q.mixingDeskControllers[5]; }, 93},
      {"desk controller 7", [](const Project& q) { return q.mixingDeskControllers[7]; }, 0},
      {"desk controller 8", [](const Project& q) { return q.mixingDeskControllers[8]; }, 12},
      {"desk controller 39", [](const Project& q) { return q.mixingDeskControllers[39]; }, 43},
      {"synth route strip 3", [](const Project& q) { return q.synthRouting[4].strips[3][1]; }, 3},
      {"synth route strip 12", [](const Project& q) { return q.synthRouting[0].strips[12][0]; }, 7},
      {"synth pan even", [](const Project& q) { return q.synthRouting[2].pans[5][0]; }, 0},
      {"synth pan odd", [](const Project& q) { return q.synthRouting[2].pans[5][1]; }, 127},
      {"synth rack entry", [](const Project& q) { return q.slots.synthRack[4]; }, 0},
      {"stored pair destination", [](const Project& q) { return q.storedControllerPairs[19].destination; }, 0xFFFFFFFF},
      {"stored pair controller", [](const Project& q) { return q.storedControllerPairs[0].controller; }, 7},
      {"key-map type", [](const Project& q) { return q.keyMap.type; }, 'K'},
      {"key-map part mode", [](const Project& q) { return q.keyMapParts[60].mode; }, 'C'},
      {"key-map part track", [](const Project& q) { return q.keyMapParts[60].track; }, 60},
      {"key-map part end", [](const Project& q) { return q.keyMapParts[127].end; }, kEndless},
      {"key-map track player", [](const Project& q) { return q.keyMap.trackPlayers[5]; }, 0xFFFFFFFF},
      {"undo sequence tag", [](const Project& q) { return q.undo.sequence.tag; }, kSequenceCode},
      {"compositions", [](const Project& q) { return q.compositions != nullptr; }, 0},
      {"learning count", [](const Project& q) { return q.controllerLearningCount; }, 0},
      {"assignment in use", [](const Project& q) { return q.globalAssignments[3][7].inUse; }, 0},
  };
  // EXPECT keeps going after a mismatch, so one run reports each wrong default by name.
  for (const DefaultCase& c : cases) EXPECT_EQ(c.read(p), c.expected) << c.field;

  const char* const firstNames[] = {"Ch 1", "Aux 1", "Out 1"};
  for (int section = 0; section < kMixerSectionCount; ++section) {
    EXPECT_STREQ(p.mixer.names[section][0], firstNames[section]);
    const MixerStripPad& pad = p.mixer.pads[section][7];
    // Volumes are fractions of the MIDI range, 100 of 127 or about 0.787. Pan runs from 0 at the
    // left through 0.5 in the middle to 1 at the right.
    EXPECT_FLOAT_EQ(pad.leftVolume, 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(pad.leftPan, 0.0f);
    EXPECT_FLOAT_EQ(pad.rightVolume, 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(pad.rightPan, 1.0f);
    EXPECT_FLOAT_EQ(pad.mainVolume, 100.0f / 127.0f);
    EXPECT_FLOAT_EQ(pad.mainPan, 0.5f);
  }
  // Names count from 1 while indexes count from 0.
  EXPECT_STREQ(p.mixer.names[2][7], "Out 8");
}

TEST_F(ProjectTest, DisplayNameIsTheFileNameOrUnnamed) {
  EXPECT_STREQ(ProjectDisplayName(project()), "Unnamed");
  // Only the part after the last backslash is shown; the empty path of a new project gives
  // "Unnamed".
  std::strcpy(project()->path, "C:\\Songs\\Demo.Vlt");
  EXPECT_STREQ(ProjectDisplayName(project()), "Demo.Vlt");
}

TEST_F(ProjectTest, NewProjectReplacesTheCurrentOneAndMakesASong) {
  Composition* made = nullptr;
  // NewProject leaves it to the shell to make its composition current. This hook does that, which
  // is why the new song can be read back from CurrentComposition below.
  TheSoundObjectSeams().shell.makeCompositionCurrent = [](Composition* c) { SetCurrentComposition(c); };
  Project* old = project();
  MakeSequence("Old", 960);
  // Set beforehand to show that a new project forgets the last file, so the old name does not
  // carry over to it.
  SetLastProjectFile("@AF\\Old.Vlt");
  NewProject(kSongComposition);
  EXPECT_STREQ(LastProjectFile, "");
  // The old project has been replaced by now, so its pointer is only compared and must not be
  // followed. The list holds the new project alone.
  ASSERT_NE(project(), old);
  EXPECT_EQ(ProjectList(), project());
  EXPECT_EQ(project()->Next(), nullptr);
  made = CurrentComposition();
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "Unnamed Song");

  // A type of 0 makes a project without a composition.
  NewProject(0);
  EXPECT_EQ(project()->compositions, nullptr);
}

TEST_F(ProjectTest, SwitchingStopsAndRestartsPlayback) {
  // Static because the hooks are lambdas without captures; cleared at the start so that a repeated
  // run in one process begins empty.
  static std::vector<std::string> calls;
  calls.clear();
  // Playback is reported as running throughout, which is what makes the switch stop it, go back to
  // zero and start it again. The order matters: starting before the locate would begin the new
  // project at the old position.
  TheModelSeams().realTime.isPlaying = [] { return true; };
  TheModelSeams().realTime.stopPlayback = [] { calls.emplace_back("stop"); };
  TheModelSeams().realTime.locateToZero = [] { calls.emplace_back("locate"); };
  TheSoundObjectSeams().shell.startPlaying = [] { calls.emplace_back("play"); };
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  SetCurrentProject(other);
  EXPECT_EQ(CurrentProject(), other);
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "locate", "play"}));
  calls.clear();
  // Switching to the project that is already current must not interrupt playback, so no hook is
  // called.
  SetCurrentProject(other);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ProjectTest, DeleteFreesEverythingItOwns) {
  Project* other = NewProjectObject();
  ASSERT_NE(other, nullptr);
  // MakeSequence and MakeComposition take no project, so the new one must be current before they
  // run. Otherwise their objects would land in the fixture's project and survive the deletion.
  SetCurrentProject(other);
  Sequence* sequence = MakeSequence("Keyed", 960);
  AddNote(sequence, 0, 60);
  // The sequence is used from two sides, by a key that is stored inside the project and by a part
  // in the song, so deleting has to undo both kinds of link.
  other->keyMapParts[10].sequence = sequence;
  LinkPartToSequence(&other->keyMapParts[10]);
  Composition* song = MakeComposition(kSongComposition, "Song");
  AddPart(song, sequence, 0, 0, 960);
  Wave* wave = NewWave(other, "Kick", 100);
  Patch* patch = NewPatch(other, true);
  patch->wave = wave;
  NewProgram(other, "Keys");
  // The check also takes the census, so it must run before each reading of LastObjectCensus. The
  // counts are copied here because the later check renews them.
  ASSERT_TRUE(CheckAllObjects());
  const ObjectCensus before = LastObjectCensus();
  EXPECT_EQ(before.projects, 2);

  DeleteProject(other);
  // The deleted project was the current one, so another has to take its place.
  EXPECT_NE(CurrentProject(), nullptr);
  ASSERT_TRUE(CheckAllObjects());
  const ObjectCensus after = LastObjectCensus();
  EXPECT_EQ(after.projects, 1);
  // The fixture's project owns none of these, so a sum above 0 means something of the deleted
  // project was left behind.
  EXPECT_EQ(after.sequences + after.events + after.parts + after.compositions, 0);
  EXPECT_EQ(after.patches + after.programs + after.waves, 0);
}

TEST_F(ProjectTest, KeyMapPartsSurviveTheProjectMoving) {
  Sequence* sequence = MakeSequence("Hit", 480);
  AddNote(sequence, 0, 36);
  for (int key : {3, 64, 127}) {
    // Keys are records inside the project itself, so they change address when it moves. The chain
    // links and the current-part pointer that lead to them have to be adjusted along with it.
    Part& part = project()->keyMapParts[key];
    // The sequence is set before linking, since that field tells LinkPartToSequence which chain to
    // join.
    part.sequence = sequence;
    LinkPartToSequence(&part);
  }
  Composition* song = MakeComposition(kSongComposition, "Song");
  AddPart(song, sequence, 1, 0, 960);
  SetCurrentPart(&project()->keyMapParts[64], false);
  ExpectSoundAfterMove();
  // Both checks fetch their objects through project() again, because the pointers taken before the
  // move may be stale. The usage of 4 is the three keys and the one song part.
  EXPECT_EQ(CurrentPart(), &project()->keyMapParts[64]);
  EXPECT_EQ(SequenceUsage(project()->sequences, false), 4);
}

TEST_F(ProjectTest, ForEachPlayerIdVisitsInOrderAndStops) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  Sequence* sequence = MakeSequence("Notes", 960);
  Event* note = AddNote(sequence, 0, 60);
  note->player = MakePlayerId(kPatchKind, 3);
  Part* part = AddPart(song, sequence, 0, 0, 960);
  part->player = MakePlayerId(kMidiPlayerKind, 9);
  Program* program = NewProgram(project(), "Split");
  // Patch 3 is named a second time here, after the event, so that the count of uses can be told
  // from the count of different ids.
  program->zones[4].destination = MakePlayerId(kPatchKind, 3);
  project()->keyMap.trackPlayers[2] = MakePlayerId(kProgramKind, 1);

  struct Walk {
    int seen = 0;
    // High enough that the first walk, with 386 visits, is never cut short.
    int stopAt = 1000;
  };
  Walk all;
  // The callback returns false to end the walk. With stopAt 5 the fifth call counts itself and
  // then returns false, so exactly five ids are seen.
  ForEachPlayerId(project(), [](PlayerId*, void* c) { return ++static_cast<Walk*>(c)->seen < static_cast<Walk*>(c)->stopAt; }, &all);
  EXPECT_EQ(all.seen, 128 + 1 + 128 + 1 + 128);  // track players, part, key map, event, zones
  Walk first{0, 5};
  ForEachPlayerId(project(), [](PlayerId*, void* c) { return ++static_cast<Walk*>(c)->seen < static_cast<Walk*>(c)->stopAt; }, &first);
  EXPECT_EQ(first.seen, 5);

  std::uint8_t bits[128] = {};
  // The result counts uses, not different ids: patch 3 is named by the event and by a zone, which
  // gives 2 but sets a single bit.
  EXPECT_EQ(CollectUsedPlayerIds(project(), kPatchKind, -1, 0, bits), 2);
  EXPECT_NE(TestBit(bits, 3), 0);
  EXPECT_EQ(TestBit(bits, 2), 0);
  // Filled with ones to show that the bits are cleared before they are collected. The range 8 to
  // 16 covers eight indexes, which fit this one byte, and its first index takes the top bit.
  std::uint8_t few[1] = {0xFF};
  EXPECT_EQ(CollectUsedPlayerIds(project(), kMidiPlayerKind, 8, 16, few), 1);
  EXPECT_EQ(few[0], 0x40);  // index 9 is bit 1 from the top
  // The id counts although the project has a single program, at index 0: the walk reads what the
  // keyboard map names and does not look the object up.
  EXPECT_EQ(CollectUsedPlayerIds(project(), kProgramKind, -1, 0, bits), 1);
}

}  // namespace
}  // namespace velto::test
