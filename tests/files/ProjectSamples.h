/*
 * Fills a project with random but repeatable contents and checks two projects against each other
 * field by field. ProjectBuilder draws all its values from one seeded generator and keeps them in
 * ranges that a save and a load can bring back unchanged. Its steps build on each other: sequences
 * come before the parts that play them, and patches before the zones that sound them.
 * ProjectComparison walks the lists of both projects in step and reports differences as test
 * failures. Pointers and slot numbers may differ after a load, so it compares references by their
 * position in a list.
 */
#pragma once
// Projects with every kind of object and field, built from a seed, and a
// field-by-field comparison of two projects.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/projects/Notepad.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/Grids.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "files/FilesSeams.h"

namespace velto::test {

// The type of the effect that BuildMixer places in mixer slots. The code here expects its
// instances to have at least 32 bytes of state right behind the AudioPlugIn object.
inline constexpr FourCC kSampleEffect = MakeCode("TstA");

// Works on a project it does not own, which must outlive it. Adding, removing or reordering a draw
// changes everything drawn after it, so a seed stands for a particular project only as long as the
// order of the draws stays the same.
class ProjectBuilder {
 public:
  ProjectBuilder(Project* project, unsigned seed) : project_(project), random_(seed) {}

  // The order matters. Parts and key map entries pick among the sequences, so at least one
  // sequence is needed, and zones pick among the patches. Settings and sequences are built while
  // no patch exists yet, so none of the players in them is a patch; the comparison relies on this
  // for the controller tables.
  void BuildAll(int sequences, int eventsPerSequence) {
    BuildSettings();
    for (int i = 0; i < sequences; ++i) BuildSequence(eventsPerSequence);
    BuildPatches();
    BuildPrograms();
    for (int i = 0; i < 3; ++i) BuildComposition(i % 2 == 0 ? kSongComposition : kLoopComposition);
    BuildKeyMap();
    BuildMixer();
    BuildSynthRack();
    // The grid is the first sequence about half the time, otherwise one of the 17 built-in grids,
    // so both ways of storing it get used.
    project_->grid = Pick(2) == 0 && project_->sequences != nullptr ? project_->sequences : BuiltInGrid(Pick(17));
  }

  // Gives 0 to n - 1. It needs n of at least 1, because the range of the distribution would
  // otherwise be upside down.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(256)); }
  std::uint32_t Word32() { return static_cast<std::uint32_t>(random_()); }
  // Gives 0 to 1 inclusive in steps of a thousandth, which is why it picks from 1001 values.
  float Fraction() { return static_cast<float>(Pick(1001)) / 1000.0f; }

  // Picks among the kinds of destination. A patch id is drawn below patchCount_, so it names a
  // slot that is filled; before the first patch that case gives OwnPlayerId instead.
  PlayerId SomePlayer() {
    switch (Pick(8)) {
      case 0: return MakePlayerId(kMidiPlayerKind, 0);
      case 1: return MakePlayerId(kMidiPlayerKind, 3);
      case 2: return MakePlayerId(kMidiPlayerKind, 7);
      case 3: return patchCount_ > 0 ? MakePlayerId(kPatchKind, static_cast<std::uint32_t>(Pick(patchCount_))) : OwnPlayerId;
      case 4: return MixerPlayerId(Pick(3), Pick(8), Pick(9));
      case 5: return SynthRackPlayerId(Pick(5), Pick(16));
      case 6: return OwnPlayerId;
      default: return NoPlayerId;
    }
  }

  // Appends a number from 0 to 39, as in "Seq12", so names can repeat. Nothing that uses them may
  // take them as unique.
  void Name(char* field, const char* prefix) {
    const std::string name = std::string(prefix) + std::to_string(Pick(40));
    SetObjectName(field, name.c_str());
  }

  void BuildSettings() {
    Project& p = *project_;
    // Stays between 40000 and 499999, inside the limits the reader clamps to; a value beyond them
    // would come back changed. The snap on the next line is held to 960 up to 61440 for the same
    // reason.
    p.tempo = 40000 + Pick(460000);
    p.playSnap = 960 * (1 + Pick(64));
    p.clockPlayer = SomePlayer();
    p.syncValueA = Pick(30000) - 15000;
    for (Ticks& pulse : p.clockTable) pulse = Pick(960);
    // Negating a pick of 0 or 1 gives 0 or -1, the two values used for switches like this one.
    p.txStartFA = -Pick(2);
    p.txStartDelay = Pick(201);
    p.txExtraF8 = -Pick(2);
    p.syncValueB = static_cast<std::int32_t>(Word32());
    p.mtcPlayer = SomePlayer();
    p.smpteFrameRate = 24 + Pick(7);
    p.metronomeOn = -Pick(2);
    // 0x99 is a MIDI note-on for channel 10. Data bytes have seven bits in MIDI, hence the masks.
    p.metronomeEvent.data = MidiWord(0x99, Byte() & 0x7F, Byte() & 0x7F);
    p.metronomeEvent.player = SomePlayer();
    p.countIn = Pick(65);
    p.swing = Pick(101);
    p.midiInputPlayer = SomePlayer();
    for (PlayerId& route : p.midiInputRouting) route = Pick(2) == 0 ? MidiInputPlayerId : SomePlayer();
    for (std::uint8_t& c : p.mixingDeskControllers) c = Byte() & 0x7F;
    for (StoredControllerPair& pair : p.storedControllerPairs) pair = {SomePlayer(), static_cast<std::uint8_t>(Byte() & 0x7F)};
    // Twenty rows are filled, going by turns to the table by channel and the table by kind. Two
    // draws may hit the same row, and then the later one stays.
    for (int n = 0; n < 20; ++n) {
      ControllerAssignment& row = n % 2 == 0 ? p.globalAssignments[Pick(16)][Pick(128)] : p.kindAssignments[Pick(4)][Pick(128)];
      row = {255, static_cast<std::int8_t>(Pick(2) == 0 ? 2 : 11), SomePlayer(), Pick(128), Fraction(), Fraction()};
    }
    // The notepad lies in an area of its own and not in the project, so a test that replaces the
    // project has to carry the text over itself. The characters are printable, from space to 'y'.
    for (int i = 0; i < kNotepadSize; ++i) NotepadArea()[i] = static_cast<char>(' ' + Pick(90));
  }

  // Makes an event of one of the types 0 to 11, which are the ones the reader accepts. The message
  // starts with a status byte from 0x80 to 0xEF, and the fields that mean something else for
  // certain types are then set again below.
  Event* SomeEvent(Ticks position) {
    const int type = Pick(12);
    Event* event = NewEventWith(type, SomePlayer(), position, MidiWord(static_cast<std::uint8_t>(0x80 + Pick(0x70)), Byte() & 0x7F, Byte() & 0x7F),
                                Word32());
    event->quantizeShift = static_cast<std::int16_t>(Pick(2001) - 1000);
    if (type == kNoteEvent) event->length = static_cast<std::uint32_t>(Pick(5000));
    if (type == kTempoEvent || type == kParameterEvent) event->data = Word32();
    // A sysex event keeps its bytes in a separate block, so data and length are set to zero. The
    // block gets 3 to 42 random bytes and a pointer back to its event.
    if (type == kSysexEvent) {
      event->data = 0;
      event->length = 0;
      const int count = 3 + Pick(40);
      event->sysex = NewSysexData(count, false);
      event->sysex->owner = event;
      for (int i = 0; i < count; ++i) event->sysex->Bytes()[i] = Byte();
    }
    return event;
  }

  // Positions are drawn in no order. They go in through InsertEvent and not by appending, since
  // the object check expects the events of a sequence to be sorted.
  void FillEvents(Sequence* sequence, int count) {
    for (int i = 0; i < count; ++i) InsertEvent(sequence, SomeEvent(Pick(100000)), nullptr);
  }

  Sequence* BuildSequence(int events) {
    char name[16];
    Name(name, "Seq");
    Sequence* sequence = NewSequence(project_, name);
    // A finite length starts at 100000, while FillEvents places events at 99999 at the latest, so
    // no event lies beyond the end.
    sequence->length = Pick(3) == 0 ? kEndless : 100000 + Pick(50000);
    sequence->preferredEditor = Word32();
    FillEvents(sequence, events);
    return sequence;
  }

  // Counts from zero and gives null when the list is shorter than that.
  Sequence* NthSequence(int n) {
    Sequence* s = project_->sequences;
    while (s != nullptr && n-- > 0) s = s->Next();
    return s;
  }
  int SequenceCount() const {
    int n = 0;
    for (const Sequence* s = project_->sequences; s != nullptr; s = s->Next()) ++n;
    return n;
  }

  // Makes a wave of 16-bit samples, so a frame takes two bytes per channel: 300 frames in mono are
  // 600 bytes. At least one frame is needed, as the locators are drawn from the frames.
  Wave* InternalWave(int frames, int channels) {
    char name[16];
    Name(name, "Wave");
    Wave* wave = NewWave(project_, name, frames * channels * 2);
    wave->channels = static_cast<std::uint8_t>(channels);
    wave->sampleRate = 22050 + Pick(30000);
    for (int i = 0; i < frames * channels * 2; ++i) wave->Samples()[i] = Byte();
    for (int k = 0; k < 4; ++k) {
      Name(wave->locators[k].label, "L");
      // Ends the label within its first eight bytes, whatever Name put there.
      wave->locators[k].label[7] = '\0';
      wave->locators[k].frame = Pick(frames);
    }
    return wave;
  }

  // The wave may be null or already in use by another patch. The limits of the sound are drawn
  // from -1 to 2, so the negative value is stored as well.
  Patch* AddPatch(Wave* wave) {
    Patch* patch = NewPatch(project_, false);
    patch->wave = wave;
    patch->start = Pick(4) - 1;
    patch->loopStart = Pick(4) - 1;
    patch->loopEnd = Pick(4) - 1;
    patch->pitchRatio = Word32();
    patch->bendRange = Word32();
    patch->output = static_cast<std::uint8_t>(Pick(8));
    patch->volume = Byte();
    patch->pan = static_cast<std::int8_t>(Pick(128) - 64);
    patch->interpolation = static_cast<std::int8_t>(Pick(4) - 1);
    patch->storedValue = static_cast<std::uint16_t>(Word32());
    patch->release = static_cast<std::uint16_t>(Word32());
    patch->portamento = static_cast<std::uint16_t>(Word32());
    patch->filter = static_cast<std::int16_t>(Word32());
    // NewPatch has given the patch its slot, and this puts it into the project's list. The count
    // goes up afterwards, so ids drawn later can include this patch.
    LinkPatch(project_, patch);
    ++patchCount_;
    return patch;
  }

  // Makes four patches: the first and third share a stereo wave, the second has its own and the
  // fourth has none. A linked path adds two more that share one wave. These cover the cases where
  // a save could write a shared wave twice or lose one.
  void BuildPatches() {
    Wave* shared = InternalWave(500 + Pick(500), 2);
    AddPatch(shared);
    AddPatch(InternalWave(300, 1));
    AddPatch(shared);
    AddPatch(nullptr);
    if (!linkedWavePath_.empty()) {
      Wave* linked = InternalWave(100, 1);
      // The path has to fit into sourcePath together with its ending zero. A wave with a path here
      // is compared by that path and not by its samples.
      std::strcpy(linked->sourcePath, linkedWavePath_.c_str());
      AddPatch(linked);
      AddPatch(linked);
    }
  }

  void BuildPrograms() {
    for (int n = 0; n < 2; ++n) {
      char name[16];
      Name(name, "Prog");
      Program* program = NewProgram(project_, name);
      // The first program has 4 zones in 2 layers and so fills 8 records. The second has 128 zones
      // in one layer and fills 128, which tries the wide layout.
      const int zones = n == 0 ? 4 : 128;
      LayoutProgramZones(program, zones, 1, 1, n == 0 ? 2 : 1);
      program->morphX = Byte();
      program->morphXSpare = Byte();
      program->morphY = Byte();
      program->morphYSpare = Byte();
      const int records = zones * (n == 0 ? 2 : 1);
      for (int z = 0; z < records; ++z) {
        ProgramZone& zone = program->zones[z];
        Name(zone.label, "Z");
        // About two zones in three sound a patch and the others nothing. The index is a slot
        // number, which a load may renumber.
        zone.destination = patchCount_ > 0 && Pick(3) != 0 ? MakePlayerId(kPatchKind, static_cast<std::uint32_t>(Pick(patchCount_))) : NoPlayerId;
        zone.baseKey = static_cast<std::int8_t>(Pick(128));
        zone.defaultLength = static_cast<std::int32_t>(Word32());
        zone.muteCount = static_cast<std::int8_t>(Pick(3));
        zone.soloCount = static_cast<std::int8_t>(Pick(3));
      }
    }
  }

  // Needs the sequences to exist, as its parts refer to them. The locators and the ends of the
  // parts are multiples of 960 or endless, and an end comes at least 960 after its start.
  void BuildComposition(char type) {
    char name[16];
    Name(name, "Comp");
    Composition* c = NewComposition(project_, type, name);
    c->storedByte = Byte();
    c->beatsPerBar = static_cast<std::uint8_t>(1 + Pick(16));
    c->cycle = static_cast<std::int8_t>(-Pick(2));
    c->leftLocator = 960 * Pick(100);
    c->rightLocator = Pick(4) == 0 ? kEndless : c->leftLocator + 960 * (1 + Pick(100));
    for (std::int16_t& value : c->arrangeValues) value = static_cast<std::int16_t>(Pick(1000));
    // The initial events sit in a sequence inside the composition itself, so FillEvents can be
    // used on it as on any other.
    FillEvents(&c->initialEvents, Pick(5));
    for (PlayerId& player : c->trackPlayers) player = Pick(4) == 0 ? SomePlayer() : NoPlayerId;
    for (auto& pair : c->muteSolo) pair[0] = Byte(), pair[1] = Byte();
    for (auto& group : c->muteGroups) for (std::uint8_t& b : group) b = Byte();
    const int parts = Pick(12);
    for (int i = 0; i < parts; ++i) {
      Part* part = NewPart();
      // About one part in six has no sequence, so the empty reference is saved and loaded too.
      part->sequence = Pick(6) == 0 ? nullptr : NthSequence(Pick(SequenceCount()));
      part->track = static_cast<std::uint8_t>(Pick(128));
      part->muteCount = static_cast<std::uint8_t>(Pick(3));
      part->player = SomePlayer();
      part->transpose = Byte();
      part->velocityOffset = Byte();
      part->shift = static_cast<std::int16_t>(Pick(1919) - 959);
      part->start = 960 * Pick(200);
      part->end = Pick(5) == 0 ? kEndless : part->start + 960 * (1 + Pick(50));
      part->options = Word32();
      InsertPart(c, part, nullptr);
    }
    // The first composition becomes the current one because none is set yet. Each later one takes
    // over with a chance of one half, so the current one need not be the first in the list.
    if (project_->currentComposition == nullptr || Pick(2) == 0) project_->currentComposition = c;
  }

  void BuildKeyMap() {
    for (int n = 0; n < 10; ++n) {
      const int key = Pick(128);
      // The parts of the key map are fixed members of the project, one for each key, so they are
      // changed in place and not created. Ten draws may hit a key twice, and then the later values
      // stay.
      Part& part = project_->keyMapParts[key];
      SetPartSequence(&part, NthSequence(Pick(SequenceCount())));
      project_->keyMap.trackPlayers[key] = SomePlayer();
      part.muteCount = static_cast<std::uint8_t>(Pick(2));
      part.transpose = Byte();
      part.shift = static_cast<std::int16_t>(Pick(100));
    }
  }

  void BuildMixer() {
    MixerStripSettings& m = project_->mixer;
    for (int s = 0; s < kMixerSectionCount; ++s) {
      for (int t = 0; t < kMixerStripCount; ++t) {
        Name(m.names[s][t], "Strip");
        m.pads[s][t] = {Fraction(), Fraction(), Fraction(), Fraction(), Fraction(), Fraction()};
        m.faderPosition[s][t] = static_cast<std::uint8_t>(Pick(9));
        m.output[s][t] = static_cast<std::int8_t>(Pick(9) - 1);
        m.muteSolo[s][t][0] = static_cast<std::int8_t>(Pick(3));
        m.muteSolo[s][t][1] = static_cast<std::int8_t>(Pick(3));
        for (int k = 0; k < kMixerSlotCount; ++k) {
          m.sendVolume[s][t][k] = Fraction();
          m.spareSlotValue[s][t][k] = Fraction();
          // About one slot in ten becomes a send, numbered 0 to 7 above kSlotSendEntry.
          if (Pick(10) == 0) m.slots[s][t][k] = kSlotSendEntry + static_cast<std::uint32_t>(Pick(8));
        }
      }
    }
    // Plug-ins go in after the sends, because the loop above writes slot entries directly and
    // could otherwise overwrite one that belongs to an instance. Two of the four draws may meet in
    // the same slot, and a null result is passed over.
    for (int n = 0; n < 4; ++n) {
      AudioPlugIn* instance = SetMixerSlotPlugin(project_, Pick(3), Pick(8), Pick(8), kSampleEffect, nullptr);
      if (instance == nullptr) continue;
      // The state begins right behind the AudioPlugIn object, so instance + 1 is its address.
      // State() later compares these same 32 bytes.
      for (std::uint32_t i = 0; i < 32; ++i) reinterpret_cast<std::uint8_t*>(instance + 1)[i] = Byte();
    }
  }

  void BuildSynthRack() {
    for (int r = 0; r < kSynthRackSlotCount; ++r) {
      if (Pick(2) == 0) {
        AudioPlugIn* instance = SetSynthSlotPlugin(project_, r, "Test Synth");
        if (instance != nullptr) {
          for (std::uint32_t i = 0; i < 32; ++i) reinterpret_cast<std::uint8_t*>(instance + 1)[i] = Byte();
        }
      }
      SynthOutputRouting& routing = project_->synthRouting[r];
      // About one entry in nine is 255 and the others are 0 to 7.
      for (auto& pair : routing.strips) for (std::uint8_t& c : pair) c = Pick(9) == 8 ? 255 : static_cast<std::uint8_t>(Pick(8));
      for (auto& pair : routing.pans) for (std::uint8_t& p : pair) p = static_cast<std::uint8_t>(Pick(128));
    }
  }

  // To be set before BuildAll. While it is empty, BuildPatches makes no linked wave.
  std::string linkedWavePath_;

 private:
  Project* project_;
  std::mt19937 random_;
  // Counts the patches made by this builder, which also bounds the slot numbers it hands out. It
  // does not know of patches that were in the project before.
  int patchCount_ = 0;
};

// ---- Comparison ----

template <class T>
int IndexIn(const T* first, const T* item) {
  // Compares addresses and not contents. A null item or one from elsewhere gives -1, so two absent
  // references compare as equal.
  int n = 0;
  for (const T* x = first; x != nullptr; x = x->Next(), ++n) {
    if (x == item) return n;
  }
  return -1;
}

// A PlayerId with patch and program slots turned into list positions, so
// renumbered slots compare equal.
inline std::int64_t Comparable(const Project& project, PlayerId id) {
  // Take a patch in slot 1 that stands first in its list: after a load it may have slot 0, but
  // both ids give (1 << 40) + 0. Programs start at 2 << 40, so a patch and a program at the same
  // position stay different. An id whose slot is empty is compared as it is.
  const std::uint32_t kind = PlayerKindOf(id);
  if (kind == kPatchKind && PlayerIndexOf(id) < kPatchSlotCount) {
    const Patch* patch = project.slots.patches[PlayerIndexOf(id)];
    if (patch != nullptr) return (std::int64_t{1} << 40) + IndexIn(project.patches, patch);
  }
  if (kind == kProgramKind && PlayerIndexOf(id) < kProgramSlotCount) {
    const Program* program = project.slots.programs[PlayerIndexOf(id)];
    if (program != nullptr) return (std::int64_t{2} << 40) + IndexIn(project.programs, program);
  }
  return id;
}

// Holds references to both projects, so they must live until Run has ended. Several methods have
// the name of a model type and hide it inside the class, which is why the types are written with
// velto:: in front.
class ProjectComparison {
 public:
  ProjectComparison(const Project& a, const Project& b) : a_(a), b_(b) {}

  void Run() {
    Settings();
    Sequences();
    Compositions();
    KeyMap();
    Patches();
    Programs();
    Mixer();
    SynthRack();
  }

 private:
  // For players that may name a patch or program. Each id is looked up in the project it came
  // from; exchanging the two would read the wrong slot table.
  void Id(PlayerId x, PlayerId y, const char* what) {
    EXPECT_EQ(Comparable(a_, x), Comparable(b_, y)) << what;
  }

  void Settings() {
    EXPECT_EQ(a_.tempo, b_.tempo);
    EXPECT_EQ(a_.playSnap, b_.playSnap);
    Id(a_.clockPlayer, b_.clockPlayer, "clock player");
    EXPECT_EQ(a_.syncValueA, b_.syncValueA);
    for (int i = 0; i < kClockTableSize; ++i) EXPECT_EQ(a_.clockTable[i], b_.clockTable[i]);
    EXPECT_EQ(a_.txStartFA, b_.txStartFA);
    EXPECT_EQ(a_.txStartDelay, b_.txStartDelay);
    EXPECT_EQ(a_.txExtraF8, b_.txExtraF8);
    EXPECT_EQ(a_.syncValueB, b_.syncValueB);
    Id(a_.mtcPlayer, b_.mtcPlayer, "mtc player");
    EXPECT_EQ(a_.smpteFrameRate, b_.smpteFrameRate);
    EXPECT_EQ(a_.metronomeOn, b_.metronomeOn);
    Event(a_.metronomeEvent, b_.metronomeEvent, false);
    EXPECT_EQ(a_.countIn, b_.countIn);
    EXPECT_EQ(a_.swing, b_.swing);
    // The grid takes two checks: this one tells built-in grids apart, and the next compares the
    // position among the sequences, where a built-in grid gives -1.
    EXPECT_EQ(BuiltInGridIndex(a_.grid), BuiltInGridIndex(b_.grid));
    EXPECT_EQ(IndexIn(a_.sequences, a_.grid), IndexIn(b_.sequences, b_.grid));
    Id(a_.midiInputPlayer, b_.midiInputPlayer, "input player");
    for (int i = 0; i < kMidiChannelCount; ++i) Id(a_.midiInputRouting[i], b_.midiInputRouting[i], "route");
    EXPECT_EQ(0, std::memcmp(a_.mixingDeskControllers, b_.mixingDeskControllers, sizeof a_.mixingDeskControllers));
    for (int i = 0; i < kStoredControllerPairCount; ++i) {
      // Destinations are compared directly here and in Row. That works because BuildSettings draws
      // them before there are patches, so no slot number in them can change. If that order
      // changes, these have to go through Id.
      EXPECT_EQ(a_.storedControllerPairs[i].destination, b_.storedControllerPairs[i].destination);
      EXPECT_EQ(a_.storedControllerPairs[i].controller, b_.storedControllerPairs[i].controller);
    }
    for (int c = 0; c < kMidiChannelCount; ++c) {
      for (int n = 0; n < 128; ++n) Row(a_.globalAssignments[c][n], b_.globalAssignments[c][n]);
    }
    for (int k = 0; k < kAssignmentKindCount; ++k) {
      for (int n = 0; n < 128; ++n) Row(a_.kindAssignments[k][n], b_.kindAssignments[k][n]);
    }
  }

  static void Row(const ControllerAssignment& x, const ControllerAssignment& y) {
    EXPECT_EQ(x.inUse, y.inUse);
    EXPECT_EQ(x.eventKind, y.eventKind);
    EXPECT_EQ(x.destination, y.destination);
    EXPECT_EQ(x.number, y.number);
    EXPECT_EQ(x.minimum, y.minimum);
    EXPECT_EQ(x.maximum, y.maximum);
  }

  void Event(const velto::Event& x, const velto::Event& y, bool players = true) {
    EXPECT_EQ(x.type, y.type);
    if (players) Id(x.player, y.player, "event player");
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.quantizeShift, y.quantizeShift);
    EXPECT_EQ(x.data, y.data);
    EXPECT_EQ(x.length, y.length);
    // ASSERT_EQ leaves the method when just one side has sysex data, before the other side's null
    // pointer is used. The byte counts are checked in the same way ahead of the memcmp.
    ASSERT_EQ(x.sysex == nullptr, y.sysex == nullptr);
    if (x.sysex != nullptr) {
      ASSERT_EQ(x.sysex->byteCount, y.sysex->byteCount);
      EXPECT_EQ(0, std::memcmp(x.sysex->Bytes(), y.sysex->Bytes(), static_cast<std::size_t>(x.sysex->byteCount)));
    }
  }

  void Sequence(const velto::Sequence& x, const velto::Sequence& y) {
    EXPECT_STREQ(x.name, y.name);
    EXPECT_EQ(x.duplicate, y.duplicate);
    EXPECT_EQ(x.preferredEditor, y.preferredEditor);
    EXPECT_EQ(x.length, y.length);
    EXPECT_EQ(x.flags, y.flags);
    const velto::Event* e = x.events;
    const velto::Event* f = y.events;
    for (; e != nullptr && f != nullptr; e = e->Next(), f = f->Next()) Event(*e, *f);
    // The loop stops at the end of the shorter list. Both pointers are null then only if the lists
    // were equally long.
    EXPECT_EQ(e == nullptr, f == nullptr) << "event counts of " << x.name;
  }

  void Sequences() {
    const velto::Sequence* s = a_.sequences;
    const velto::Sequence* t = b_.sequences;
    for (; s != nullptr && t != nullptr; s = s->Next(), t = t->Next()) Sequence(*s, *t);
    EXPECT_EQ(s == nullptr, t == nullptr) << "sequence counts";
  }

  void Part(const velto::Part& x, const velto::Part& y) {
    EXPECT_EQ(x.mode, y.mode);
    EXPECT_EQ(x.track, y.track);
    EXPECT_EQ(x.muteCount, y.muteCount);
    Id(x.player, y.player, "part player");
    EXPECT_EQ(x.transpose, y.transpose);
    EXPECT_EQ(x.velocityOffset, y.velocityOffset);
    EXPECT_EQ(x.shift, y.shift);
    EXPECT_EQ(x.start, y.start);
    EXPECT_EQ(x.end, y.end);
    EXPECT_EQ(x.options, y.options);
    // The sequences are different objects in the two projects, so their places in the lists are
    // compared. A part without a sequence gives -1 on both sides.
    EXPECT_EQ(IndexIn(a_.sequences, x.sequence), IndexIn(b_.sequences, y.sequence));
  }

  void Compositions() {
    const Composition* c = a_.compositions;
    const Composition* d = b_.compositions;
    for (; c != nullptr && d != nullptr; c = c->Next(), d = d->Next()) {
      EXPECT_STREQ(c->name, d->name);
      EXPECT_EQ(c->type, d->type);
      EXPECT_EQ(c->storedByte, d->storedByte);
      EXPECT_EQ(c->beatsPerBar, d->beatsPerBar);
      EXPECT_EQ(c->cycle, d->cycle);
      EXPECT_EQ(c->leftLocator, d->leftLocator);
      EXPECT_EQ(c->rightLocator, d->rightLocator);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(c->arrangeValues[i], d->arrangeValues[i]);
      Sequence(c->initialEvents, d->initialEvents);
      for (int t = 0; t < kTrackCount; ++t) Id(c->trackPlayers[t], d->trackPlayers[t], "track player");
      EXPECT_EQ(0, std::memcmp(c->muteSolo, d->muteSolo, sizeof c->muteSolo));
      EXPECT_EQ(0, std::memcmp(c->muteGroups, d->muteGroups, sizeof c->muteGroups));
      const velto::Part* p = c->parts;
      const velto::Part* q = d->parts;
      for (; p != nullptr && q != nullptr; p = p->Next(), q = q->Next()) Part(*p, *q);
      EXPECT_EQ(p == nullptr, q == nullptr) << "part counts";
    }
    EXPECT_EQ(c == nullptr, d == nullptr) << "composition counts";
    EXPECT_EQ(IndexIn(a_.compositions, a_.currentComposition), IndexIn(b_.compositions, b_.currentComposition));
  }

  void KeyMap() {
    for (int k = 0; k < kKeyCount; ++k) {
      Part(a_.keyMapParts[k], b_.keyMapParts[k]);
      Id(a_.keyMap.trackPlayers[k], b_.keyMap.trackPlayers[k], "key map player");
    }
  }

  void Wave(const velto::Wave* x, const velto::Wave* y) {
    // Patches without a wave come through here with two null pointers, which counts as equal.
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (x == nullptr) return;
    EXPECT_STREQ(x->name, y->name);
    EXPECT_STREQ(x->sourcePath, y->sourcePath);
    if (x->sourcePath[0] != '\0') return;  // the linked file's own samples
    EXPECT_EQ(x->sampleRate, y->sampleRate);
    EXPECT_EQ(x->channels, y->channels);
    EXPECT_EQ(x->bitsPerSample, y->bitsPerSample);
    ASSERT_EQ(x->dataSize, y->dataSize);
    EXPECT_EQ(0, std::memcmp(x->Samples(), y->Samples(), static_cast<std::size_t>(x->dataSize)));
    for (int k = 0; k < kWaveLocatorCount; ++k) {
      EXPECT_STREQ(x->locators[k].label, y->locators[k].label);
      EXPECT_EQ(x->locators[k].frame, y->locators[k].frame);
    }
  }

  void Patches() {
    const velto::Patch* p = a_.patches;
    const velto::Patch* q = b_.patches;
    for (; p != nullptr && q != nullptr; p = p->Next(), q = q->Next()) {
      Wave(p->wave, q->wave);
      // A wave must also be linked in its project's list and not just be reachable through the
      // patch.
      EXPECT_EQ(IndexIn(a_.waves, p->wave) >= 0, IndexIn(b_.waves, q->wave) >= 0);
      EXPECT_EQ(p->duplicate, q->duplicate);
      EXPECT_EQ(p->start, q->start);
      EXPECT_EQ(p->loopStart, q->loopStart);
      EXPECT_EQ(p->loopEnd, q->loopEnd);
      EXPECT_EQ(p->pitchRatio, q->pitchRatio);
      EXPECT_EQ(p->bendRange, q->bendRange);
      EXPECT_EQ(p->output, q->output);
      EXPECT_EQ(p->volume, q->volume);
      EXPECT_EQ(p->pan, q->pan);
      EXPECT_EQ(p->interpolation, q->interpolation);
      EXPECT_EQ(p->storedValue, q->storedValue);
      EXPECT_EQ(p->release, q->release);
      EXPECT_EQ(p->portamento, q->portamento);
      EXPECT_EQ(p->filter, q->filter);
      // Patches that share a wave still share one.
      for (const velto::Patch* other = p->Next(); other != nullptr; other = other->Next()) {
        // Finds the patch of the second project at the same list position as the other patch of
        // the first. With the builder's patches, numbers 0 and 2 share a wave, so the loaded ones
        // must share one as well and not hold two equal copies.
        const velto::Patch* twin = b_.patches;
        for (int n = IndexIn(a_.patches, other); n > 0; --n) twin = twin->Next();
        // Two patches without a wave do not count as sharing one, hence the null tests on both
        // sides.
        EXPECT_EQ(other->wave == p->wave && p->wave != nullptr, twin->wave == q->wave && q->wave != nullptr);
      }
    }
    EXPECT_EQ(p == nullptr, q == nullptr) << "patch counts";
  }

  void Programs() {
    const Program* p = a_.programs;
    const Program* q = b_.programs;
    for (; p != nullptr && q != nullptr; p = p->Next(), q = q->Next()) {
      EXPECT_STREQ(p->name, q->name);
      EXPECT_EQ(p->zoneCount, q->zoneCount);
      EXPECT_EQ(p->firstSplitCount, q->firstSplitCount);
      EXPECT_EQ(p->secondSplitCount, q->secondSplitCount);
      EXPECT_EQ(p->layers, q->layers);
      EXPECT_EQ(p->morphX, q->morphX);
      EXPECT_EQ(p->morphXSpare, q->morphXSpare);
      EXPECT_EQ(p->morphY, q->morphY);
      EXPECT_EQ(p->morphYSpare, q->morphYSpare);
      // Goes through all the zone records, including those beyond the program's own zones, so the
      // unused ones must come back unchanged too.
      for (int z = 0; z < kZoneRecordCount; ++z) {
        EXPECT_STREQ(p->zones[z].label, q->zones[z].label);
        Id(p->zones[z].destination, q->zones[z].destination, "zone sound");
        EXPECT_EQ(p->zones[z].baseKey, q->zones[z].baseKey);
        EXPECT_EQ(p->zones[z].defaultLength, q->zones[z].defaultLength);
        EXPECT_EQ(p->zones[z].muteCount, q->zones[z].muteCount);
        EXPECT_EQ(p->zones[z].soloCount, q->zones[z].soloCount);
      }
    }
    EXPECT_EQ(p == nullptr, q == nullptr) << "program counts";
  }

  // Compares the type and the 32 bytes behind the object, as many as the builder fills. Both
  // instances must have that much state.
  static void State(const AudioPlugIn* x, const AudioPlugIn* y) {
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (x == nullptr) return;
    EXPECT_EQ(x->type, y->type);
    EXPECT_EQ(0, std::memcmp(x + 1, y + 1, 32));
  }

  void Mixer() {
    const MixerStripSettings& m = a_.mixer;
    const MixerStripSettings& n = b_.mixer;
    // These blocks are compared byte by byte, so the fractions must return with the same bits and
    // the names with the same bytes even after their ending zero.
    EXPECT_EQ(0, std::memcmp(m.faderPosition, n.faderPosition, sizeof m.faderPosition));
    EXPECT_EQ(0, std::memcmp(m.output, n.output, sizeof m.output));
    EXPECT_EQ(0, std::memcmp(m.names, n.names, sizeof m.names));
    EXPECT_EQ(0, std::memcmp(m.pads, n.pads, sizeof m.pads));
    EXPECT_EQ(0, std::memcmp(m.sendVolume, n.sendVolume, sizeof m.sendVolume));
    EXPECT_EQ(0, std::memcmp(m.spareSlotValue, n.spareSlotValue, sizeof m.spareSlotValue));
    EXPECT_EQ(0, std::memcmp(m.muteSolo, n.muteSolo, sizeof m.muteSolo));
    for (int s = 0; s < kMixerSectionCount; ++s) {
      for (int t = 0; t < kMixerStripCount; ++t) {
        for (int k = 0; k < kMixerSlotCount; ++k) {
          // The top byte of an entry tells its kind. For kind 1 the lower bits may differ after a
          // load, so just the kind is compared and the plug-in itself goes through State; other
          // entries must match completely.
          EXPECT_EQ(m.slots[s][t][k] >> 24, n.slots[s][t][k] >> 24);
          if ((m.slots[s][t][k] >> 24) != 1) {
            EXPECT_EQ(m.slots[s][t][k], n.slots[s][t][k]);
          }
          State(MixerSlotPlugin(&a_, s, t, k), MixerSlotPlugin(&b_, s, t, k));
        }
      }
    }
  }

  void SynthRack() {
    for (int r = 0; r < kSynthRackSlotCount; ++r) {
      // An empty rack slot is null in both projects. The routing is compared whether or not there
      // is a synth, since the builder fills it for every slot.
      State(SynthSlotPlugin(&a_, r), SynthSlotPlugin(&b_, r));
      EXPECT_EQ(0, std::memcmp(&a_.synthRouting[r], &b_.synthRouting[r], sizeof a_.synthRouting[r]));
    }
  }

  const Project& a_;
  const Project& b_;
};

}  // namespace velto::test
