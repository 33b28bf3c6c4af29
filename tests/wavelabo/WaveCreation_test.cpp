// The sample editor's functions that make new sound and build from
// locators, on waves made in the test: basic wave forms, the grain time
// stretch (its pitch measured on a 440 Hz tone), the attack detector, and
// the programs, sequences, slices and split waves made from locators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "kernel/messages/MessageBox.h"
#include "model/objects/Composition.h"
#include "model/objects/AudioPlugIn.h"
#include "plugins/base/PlugInInstance.h"
#include "plugins/PlugInOffers.h"
#include "model/objects/SoundObjectSeams.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Part.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "model/sound/WaveSearch.h"
#include "model/objects/WaveUndo.h"
#include "shell/ShellFixture.h"
#include "support/RecordedBoxes.h"
#include "wavelabo/commands/LocatorBuilds.h"
#include "wavelabo/processing/WaveResult.h"
#include "wavelabo/processing/WaveFunctions.h"

namespace velto::test {
namespace {

// The rate of the made waves and the base of the frame counts expected below. It makes a 441 Hz
// period exactly 100 frames long, so such tones cross zero at known frames.
constexpr std::int32_t kRate = 44100;

// Builds waves sample by sample inside the shell fixture's project, so a test knows its input
// exactly, and reads results back as plain vectors. The render tests share result_, and those that
// loop over cases drop it before the next one.
class WaveCreationTest : public ShellTest {
 protected:
  // Takes interleaved samples: with two channels, 8 values make 4 frames. The default name matters
  // to the program test, which expects the program to be called "Loop" after its wave.
  Wave* MakeWave(const std::vector<std::int16_t>& samples, int channels = 1, const char* name = "Loop") {
    const auto bytes = static_cast<std::int32_t>(samples.size() * 2);
    Wave* wave = NewWave(project(), name, bytes);
    ShrinkWave(wave, bytes);
    wave->channels = static_cast<std::uint8_t>(channels);
    wave->sampleRate = kRate;
    std::memcpy(wave->Samples(), samples.data(), samples.size() * 2);
    return wave;
  }
  // A sine of `hz` at full scale, `frames` long.
  Wave* Tone(double hz, std::int32_t frames, int channels = 1) {
    // The channels carry the same value in a frame. The tone starts at phase zero, so its first
    // sample is 0 and a 441 Hz tone is back at 0 every 100 frames.
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames * channels));
    for (std::int32_t f = 0; f < frames; ++f) {
      const auto v = static_cast<std::int16_t>(std::lround(32767.0 * std::sin(2 * std::numbers::pi * hz * f / kRate)));
      for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(f * channels + c)] = v;
    }
    return MakeWave(s, channels);
  }
  // A faint 3 kHz hum (-64 dB) as a recording's floor: digital silence
  // has no zero crossings at all.
  static std::vector<std::int16_t> Hum(std::int32_t frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (std::int32_t f = 0; f < frames; ++f) {
      s[static_cast<std::size_t>(f)] = static_cast<std::int16_t>(std::lround(20.0 * std::sin(2 * std::numbers::pi * 3000.0 * f / kRate)));
    }
    return s;
  }
  // The hum with a decaying 200 Hz burst at each hit.
  Wave* DrumLoop(std::int32_t frames, const std::vector<std::int32_t>& hits) {
    std::vector<std::int16_t> s = Hum(frames);
    for (const std::int32_t hit : hits) {
      // After 4000 frames the burst has decayed to e^-5, about 200 of 30000, so cutting it there
      // leaves only a small step. Hits should lie at least that far apart: overlapping bursts
      // could add up to more than 16 bits hold. The second condition lets a late hit run into the
      // end of the wave.
      for (std::int32_t k = 0; k < 4000 && hit + k < frames; ++k) {
        const double v = 30000.0 * std::exp(-k / 800.0) * std::sin(2 * std::numbers::pi * 200 * k / kRate);
        s[static_cast<std::size_t>(hit + k)] = static_cast<std::int16_t>(v + s[static_cast<std::size_t>(hit + k)]);
      }
    }
    return MakeWave(s);
  }
  Patch* PatchFor(Wave* wave) {
    Patch* patch = NewPatch(project(), true);
    patch->wave = wave;
    SetEditedPatch(patch);
    return patch;
  }
  // Copies all channels, interleaved, so the vector stays valid after the wave is changed or
  // dropped.
  static std::vector<std::int16_t> Samples(const Wave* wave) {
    const auto* s = reinterpret_cast<const std::int16_t*>(wave->Samples());
    return {s, s + wave->dataSize / 2};
  }
  // Rising zero crossings per second over the frames [from, to).
  static double Frequency(const Wave* wave, std::int32_t from, std::int32_t to) {
    const std::vector<std::int16_t> s = Samples(wave);
    int crossings = 0;
    std::int32_t first = -1;
    std::int32_t last = -1;
    // Only the first channel is read. The loop starts one frame late because it looks back at the
    // frame before, so a tone that begins at zero does not count its very first frame as a
    // crossing.
    for (std::int32_t f = from + 1; f < to; ++f) {
      if (s[static_cast<std::size_t>(f - 1) * wave->channels] < 0 && s[static_cast<std::size_t>(f) * wave->channels] >= 0) {
        if (first < 0) first = f;
        last = f;
        ++crossings;
      }
    }
    // n crossings enclose n - 1 periods. A 441 Hz tone of 1000 frames crosses at 100, 200 and so
    // on to 900: 9 crossings, 8 periods in 800 frames, 441 Hz. With fewer than two there is no
    // distance to divide by, hence 0.
    return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(kRate) / (last - first);
  }
  // Some tests end with a result still held, and a failed ASSERT can leave one too; it is dropped
  // here, before the base fixture takes its own things down.
  void TearDown() override {
    result_.Drop();
    ShellTest::TearDown();
  }
  WaveResult result_;
  UnwatchedProgress progress_;
};

TEST_F(WaveCreationTest, WaveFormsFollowTheirFormulas) {
  struct Case {
    WaveForm form;
    std::int32_t symmetry, length;
    // Compared with the whole rendered wave, so it must hold exactly `length` values.
    std::vector<std::int16_t> head;  // the first frames
  };
  // The sawtooth climbs from -32767 by a quarter of 65534 a frame, which gives -16383.5, 0 and
  // 16383.5, expected without their fractions. At symmetry 50 the same climb takes two frames and
  // the fall the other two.
  const Case cases[] = {
      {WaveForm::kSine, 50, 4, {0, 32767, 0, -32766}},
      {WaveForm::kSine, 0, 4, {0, -23169, -32766, -23169}},  // one negative half wave
      {WaveForm::kSawTriangle, 100, 4, {-32767, -16383, 0, 16383}},
      {WaveForm::kSawTriangle, 50, 4, {-32767, 0, 32767, 0}},
      {WaveForm::kSilence, 50, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kWaveFormNames[static_cast<int>(c.form)]);
    ASSERT_EQ(RenderWaveForm(c.form, c.symmetry, c.length, result_), WaveOutcome::kDone);
    const Wave* result = result_.Get();
    EXPECT_EQ(WaveFrameCount(result), c.length);
    EXPECT_EQ(result->channels, 1);
    EXPECT_EQ(result->sampleRate, 44100);
    EXPECT_STREQ(result->name, kWaveFormNames[static_cast<int>(c.form)]);
    EXPECT_EQ(Samples(result), c.head);
    result_.Drop();
  }
  ASSERT_EQ(RenderWaveForm(WaveForm::kPulse, 25, 100, result_), WaveOutcome::kDone);
  const std::vector<std::int16_t> s = Samples(result_.Get());
  // Symmetry is the share of the high part in percent: 25 of 100 frames are high and the other 75
  // low.
  EXPECT_EQ(std::count(s.begin(), s.begin() + 25, 32767), 25);
  EXPECT_EQ(std::count(s.begin() + 25, s.end(), -32767), 75);
  ASSERT_EQ(RenderWaveForm(WaveForm::kNoise, 50, 1000, result_), WaveOutcome::kDone);
  const std::vector<std::int16_t> n = Samples(result_.Get());
  EXPECT_EQ(std::count(n.begin(), n.end(), -1), 0) << "every value but -1";
  // Noise has no fixed values to compare with, so beyond the missing -1 the test only asks that it
  // swings to both sides of zero.
  EXPECT_GT(*std::max_element(n.begin(), n.end()), 0);
  EXPECT_LT(*std::min_element(n.begin(), n.end()), -1);
  ASSERT_EQ(RenderWaveForm(WaveForm::kSine, 50, 0, result_), WaveOutcome::kDone) << "an empty wave is still offered";
  EXPECT_EQ(WaveFrameCount(result_.Get()), 0);
  // 2^31 frames is one more than a signed 32-bit count can hold. The refused render must also
  // clear the result: the empty wave from the step before was still held.
  EXPECT_EQ(RenderWaveForm(WaveForm::kSine, 50, 1LL << 31, result_), WaveOutcome::kNoRoom);
  EXPECT_EQ(result_.Get(), nullptr);
}

// Factor 10000 means unchanged length, so cutting the range into grains and joining them again
// must give back the input. The selection's ends, 3000 and 15000, are multiples of the tone's
// 100-frame period and so fall on rising zero crossings.
TEST_F(WaveCreationTest, StretchByOneWithoutRampingReproducesTheRange) {
  Wave* wave = Tone(441.0, 20000, 2);
  wave->selectionStart = 3000;
  wave->selectionEnd = 15000;
  AddLocator(wave, nullptr, 17000);
  const std::vector<std::int16_t> before = Samples(wave);
  // The settings are the factor in ten-thousandths, the grains per second and the ramping.
  ASSERT_EQ(RenderTimeStretch(wave, {10000, 25, 0}, result_, progress_), WaveOutcome::kDone);
  const Wave* result = result_.Get();
  EXPECT_EQ(result->bitsPerSample, 16);
  EXPECT_EQ(WaveFrameCount(result), 20000);
  const std::vector<std::int16_t> after = Samples(result);
  std::int32_t differing = 0;
  // Counts single values of both channels that are off by more than 1, which leaves room for
  // rounding. One count gives one failure message instead of up to 40000.
  for (std::size_t k = 0; k < after.size(); ++k) differing += std::abs(after[k] - before[k]) > 1 ? 1 : 0;
  EXPECT_EQ(differing, 0) << "frame by frame (full scale keeps a full-scale tone)";
  // The locator lies behind the selection, so it would move if the stretched range came out longer
  // or shorter.
  EXPECT_EQ(result->locators[0].frame, 17000);
}

TEST_F(WaveCreationTest, StretchingATonePreservesItsPitchAndScalesItsLength) {
  struct Case {
    std::int32_t factor, ramping;
  };
  // The first and last case share a factor and differ only in ramping, which the trace does not
  // show.
  for (const Case c : {Case{15000, 25}, Case{7000, 25}, Case{15000, 40}}) {
    SCOPED_TRACE(c.factor);
    Wave* wave = Tone(440.0, kRate);  // one second
    AddLocator(wave, nullptr, 22050);
    ASSERT_EQ(RenderTimeStretch(wave, {c.factor, 25, c.ramping}, result_, progress_), WaveOutcome::kDone);
    const Wave* result = result_.Get();
    // At factor 15000 this is 66150 frames, at 7000 it is 30870. The product is taken before the
    // division and stays within 32 bits, 661500000 at most here.
    const std::int32_t expected = kRate * c.factor / 10000;
    const std::int32_t grain = kRate / 25;
    EXPECT_NEAR(WaveFrameCount(result), expected, grain) << "within one grain";
    const double hz = Frequency(result, 0, WaveFrameCount(result));
    EXPECT_NEAR(hz, 440.0, 4.4) << "within 1 %";
    // The locator at 22050 is expected near 33075 or 15435, give or take 882 frames, half a grain.
    EXPECT_NEAR(result->locators[0].frame, 22050 * c.factor / 10000, grain / 2) << "locators scale with the wave";
    result_.Drop();
  }
}

// A range shorter than a grain (1764 frames at 25 Hz) is cut into shorter
// grains and stretched as a longer one is, its pitch kept, and short of
// its length by up to a grain at its end as every stretch is; one that
// offers no rising zero crossing to cut it at is left as it is, with the
// reason.
TEST_F(WaveCreationTest, ARangeShorterThanAGrainIsStretchedToo) {
  for (const std::int32_t factor : {20000, 5000}) {
    SCOPED_TRACE(factor);
    Wave* wave = Tone(441.0, 1000);
    ASSERT_EQ(RenderTimeStretch(wave, {factor, 25, 25}, result_, progress_), WaveOutcome::kDone);
    const Wave* result = result_.Get();
    // Doubled, the 1000 frames should become 2000, halved 500. The tolerance is a third of the
    // range, 333 frames, since a full 1764-frame grain would be longer than the range itself.
    EXPECT_NEAR(WaveFrameCount(result), 1000 * factor / 10000, 1000 / 3);
    EXPECT_NEAR(Frequency(result, 0, WaveFrameCount(result)), 441.0, 9.0) << "within 2 %";
    result_.Drop();
  }
  Wave* wave = Tone(441.0, 8000);
  // 500 frames inside a longer wave. Only they are doubled, so the 7500 frames around them keep
  // their number and the total is 8500, within a third of the selection.
  wave->selectionStart = 1000;
  wave->selectionEnd = 1500;
  ASSERT_EQ(RenderTimeStretch(wave, {20000, 25, 25}, result_, progress_), WaveOutcome::kDone);
  EXPECT_NEAR(WaveFrameCount(result_.Get()), 8500, 500 / 3) << "the selection grows by its length";
  result_.Drop();

  std::vector<std::int16_t> rising(1000);
  // Runs from 0 to 29970 and is never negative, so nothing crosses zero upwards. The largest value
  // still fits 16 bits.
  for (std::size_t f = 0; f < rising.size(); ++f) rising[f] = static_cast<std::int16_t>(f * 30);
  Wave* uncut = MakeWave(rising, 1, "Rising");
  const RecordedBoxes boxes(0);
  // The refusal comes back only as an outcome: no result is offered, no message box is shown and
  // the source wave keeps its frames.
  EXPECT_EQ(RenderTimeStretch(uncut, {20000, 25, 25}, result_, progress_), WaveOutcome::kNoGrains);
  EXPECT_EQ(result_.Get(), nullptr);
  EXPECT_TRUE(RecordedBoxTexts().empty()) << "the caller tells the user";
  EXPECT_EQ(WaveFrameCount(uncut), 1000);
}

// Tempi are in thousandths of a BPM, and 3840 ticks are four beats of 960. 88200 frames at 44100
// Hz last 2 seconds, and four beats in 2 seconds are 120 BPM, or 120000. A stretch factor is the
// old tempo over the new one times the pitch, in ten-thousandths: 120 / 100 gives 12000.
TEST_F(WaveCreationTest, TheCalculatorsFitLoopsAndTempi) {
  EXPECT_EQ(LoopTempo(3840, 88200, 44100), 120000) << "a 2-second range as 4 beats";
  EXPECT_EQ(StretchFactor(120000, 100000, 1.0), 12000) << "20 % longer at 100 BPM";
  EXPECT_EQ(StretchFactor(120000, 120000, 0.5), 5000) << "the patch's pitch taken into account";
  EXPECT_EQ(TempoToLoop(88200, 44100, 3840), 120000);
  EXPECT_EQ(TempoToLoop(441000, 44100, 3840), 40000) << "24 BPM limited to 40";
  EXPECT_EQ(TempoToLoop(4410, 44100, 3840), 500000) << "2400 BPM limited to 500";
}

TEST_F(WaveCreationTest, FindPeaksReportsTheAttacks) {
  std::int32_t peaks[kMostPeaks];
  const std::vector<std::int32_t> hits = {0, 11025, 22050, 33075};
  Wave* loop = DrumLoop(44100, hits);
  struct Case {
    int sensitivity;
    std::int32_t selectionStart;
  };
  // The first three cases search the whole wave at different sensitivities and must find the same
  // four hits. The last starts at frame 2000, behind the first hit.
  for (const Case c : {Case{2, 0}, Case{0, 0}, Case{4, 0}, Case{2, 2000}}) {
    SCOPED_TRACE(testing::Message() << c.sensitivity << " from " << c.selectionStart);
    loop->selectionStart = c.selectionStart;
    // Both ends at 0 stand for no selection, and the whole wave is searched.
    loop->selectionEnd = c.selectionStart > 0 ? 44100 : 0;
    int count = 0;
    ASSERT_EQ(FindPeaks(loop, peaks, c.sensitivity, true, count), WaveOutcome::kDone);
    const std::size_t first = c.selectionStart > 0 ? 1 : 0;
    // Both ways come to 4. Without a selection they are the four hits; from frame 2000 the first
    // hit drops out, but the range's own first frame is reported in its place.
    ASSERT_EQ(count, static_cast<int>(hits.size() - first) + (c.selectionStart > 0 ? 1 : 0));
    EXPECT_EQ(peaks[0], c.selectionStart) << "the range's first frame, as an absolute frame";
    for (int i = 1; i < count; ++i) {
      // The two corrections cancel out, so peak i belongs to hit i with and without a selection.
      // Peak 0 is checked above because with a selection it is no hit.
      const std::int32_t hit = hits[first + static_cast<std::size_t>(i) - (c.selectionStart > 0 ? 1 : 0)];
      EXPECT_NEAR(peaks[i], hit, 441) << "within 10 ms of hit " << i;
    }
  }
  Wave* tone = Tone(440.0, 44100);
  int count = 0;
  EXPECT_EQ(FindPeaks(tone, peaks, 4, true, count), WaveOutcome::kDone);
  EXPECT_EQ(count, 1) << "a steady tone has one attack";
  EXPECT_EQ(peaks[0], 0);
  Patch* patch = PatchFor(loop);
  // The last case left a selection from 2000, which would restrict where the locators are put.
  loop->selectionStart = loop->selectionEnd = 0;
  AddLocator(loop, "Old", 500);
  EXPECT_EQ(PutPeakLocators(patch->wave, 2, true), 4);
  EXPECT_EQ(CountLocators(loop), 4) << "the old locator overwritten";
  // Without overwriting, the same four attacks are added again: locators already at those frames
  // do not stop new ones, so 4 become 8.
  EXPECT_EQ(PutPeakLocators(patch->wave, 2, false), 4);
  EXPECT_EQ(CountLocators(loop), 8);
}

TEST_F(WaveCreationTest, ProgramsFromLocatorsMapSlicesToKeys) {
  struct Case {
    int firstKey, locators;
    bool endAtNext;
    int lastKey;
  };
  // Ten locators from key 36 end at key 45. Twenty from key 120 do not fit: only the eight keys up
  // to 127 are used and the remaining locators get none. The third case leaves the slices without
  // an end.
  for (const Case c : {Case{36, 10, true, 45}, Case{120, 20, true, 127}, Case{0, 3, false, 2}}) {
    SCOPED_TRACE(c.firstKey);
    Wave* wave = Tone(440.0, 44100);
    for (int i = 0; i < c.locators; ++i) AddLocator(wave, nullptr, i * 2000);
    Patch* patch = PatchFor(wave);
    // An unusual pitch, so that the slices checked below can only have it from this patch.
    patch->pitchRatio = kUnitPitch * 2;
    Program* program = BuildProgramFromLocators(patch, nullptr, c.firstKey, c.endAtNext);
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->name, "Loop");
    for (int key = 0; key < 128; ++key) {
      const ProgramZone& zone = program->zones[key];
      if (key < c.firstKey || key > c.lastKey) {
        EXPECT_EQ(zone.destination, NoPlayerId) << key;
        continue;
      }
      const int slot = key - c.firstKey;
      // Checked before the index is used, because the index means a slot in the patch table only
      // when the destination is a patch.
      ASSERT_EQ(PlayerKindOf(zone.destination), static_cast<std::uint32_t>(kPatchKind)) << key;
      const Patch* slice = project()->slots.patches[PlayerIndexOf(zone.destination)];
      ASSERT_NE(slice, nullptr);
      EXPECT_EQ(slice->wave, wave);
      EXPECT_EQ(slice->pitchRatio, kUnitPitch * 2) << "a copy of the patch";
      EXPECT_EQ(slice->start, slot);
      // A slice refers to locators by slot, not by frame. It ends at the following slot, and -1
      // means no such locator: for the last one, or when ends were not asked for. Key 127 in the
      // second case is slot 7 and still ends at slot 8.
      const int next = c.endAtNext && slot + 1 < c.locators ? slot + 1 : -1;
      EXPECT_EQ(slice->loopStart, next);
      EXPECT_EQ(slice->loopEnd, next);
    }
  }
}

TEST_F(WaveCreationTest, SequencesFromLocatorsPlaceOneNoteALocator) {
  project()->tempo = 120000;
  Wave* wave = Tone(440.0, 44100);
  // Added out of time order on purpose: keys follow the slots, while positions follow the frames.
  AddLocator(wave, nullptr, 22050);
  AddLocator(wave, nullptr, 0);
  AddLocator(wave, nullptr, 50000);  // outside the wave: not in the range
  Patch* patch = PatchFor(wave);
  Sequence* sequence = BuildLocatorSequence(patch, "Beat");
  ASSERT_NE(sequence, nullptr);
  EXPECT_STREQ(sequence->name, "Beat");
  struct Note {
    Ticks position;
    int key;
    std::uint32_t length;
  };
  std::vector<Note> notes;
  // The list is read in its own order, so the checks below also require the events to be sorted by
  // position rather than by slot.
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
    EXPECT_EQ(e->player, MakePlayerId(kPatchKind, patch->word));
    EXPECT_EQ(MidiWordByte(e->data, 2), 127);
    notes.push_back({e->position, MidiWordByte(e->data, 1), e->length});
  }
  ASSERT_EQ(notes.size(), 2u);
  // Slot 0 (22050) gets key 0, slot 1 (frame 0) key 1.
  EXPECT_EQ(notes[0].position, 0);
  EXPECT_EQ(notes[0].key, 1);
  EXPECT_EQ(notes[0].length, 930u) << "960 - 0 - 1 - 28.8 truncated";
  // 22050 frames are half a second, which at 120 BPM is one beat, 960 ticks. The whole one-second
  // wave gives the sequence its 1920 ticks.
  EXPECT_EQ(notes[1].position, 960);
  EXPECT_EQ(notes[1].key, 0);
  EXPECT_EQ(sequence->length, 1920);
}

TEST_F(WaveCreationTest, SliceLoopBuildsAProgramAndAPartFromTheFirstKey) {
  // Differs from the 120 BPM that the loop's length asks for, so the change can be seen.
  project()->tempo = 100000;
  Wave* loop = DrumLoop(88200, {0, 22050, 44100, 66150});  // 2 s
  Patch* patch = PatchFor(loop);
  // Neither the chosen channel 3 nor left to chance, so the test can tell the slices' output from
  // the patch's own, which must be 5 again afterwards.
  patch->output = 5;
  SliceSettings settings;
  settings.action = 2;  // Tempo to Loop
  settings.channel = 3;
  Program* program = SliceLoopWith(patch, settings);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(project()->tempo, 120000) << "the 2-second wave lasts the 3840-tick loop";
  EXPECT_EQ(CountLocators(loop), 4) << "found first: the range had none";
  EXPECT_EQ(patch->output, 5) << "restored";
  EXPECT_EQ(program->zones[35].destination, NoPlayerId);
  EXPECT_STREQ(program->zones[35].label, "");
  // Four attacks fill keys 36 to 39, and the zones on both sides must stay unassigned.
  for (int key = 36; key < 40; ++key) {
    const Patch* slice = project()->slots.patches[PlayerIndexOf(program->zones[key].destination)];
    ASSERT_NE(slice, nullptr) << key;
    EXPECT_EQ(slice->output, 3) << "plays through the chosen channel";
  }
  EXPECT_EQ(program->zones[40].destination, NoPlayerId);
  // A part can only be looked for where a composition is current; the program checks above apply
  // either way.
  if (CurrentComposition() == nullptr) return;
  const Part* part = CurrentComposition()->parts;
  ASSERT_NE(part, nullptr) << "a part playing the slices";
  const Event* first = part->sequence->events;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->player, MakePlayerId(kProgramKind, program->word));
  EXPECT_EQ(MidiWordByte(first->data, 1), 36) << "the first slice on the first key";
  EXPECT_EQ(part->sequence->length, 3840);
}

// A selection is sliced at its locators from its start up to its end: a
// locator exactly at the end begins what follows, no slice of the selection.
TEST_F(WaveCreationTest, ASelectionIsSlicedAtItsLocatorsFromItsStartToBeforeItsEnd) {
  Wave* loop = DrumLoop(88200, {0, 22050, 44100, 66150});
  // Set by hand, so the slices can be compared by exact frame and not just to within the attack
  // detector's tolerance.
  for (const std::int32_t at : {0, 22050, 44100, 66150}) AddLocator(loop, nullptr, at);
  loop->selectionStart = 22050;
  loop->selectionEnd = 66150;
  Patch* patch = PatchFor(loop);
  SliceSettings settings;
  // No part is wanted here; the sequence is built directly further down, from the same patch and
  // selection.
  settings.createPart = 0;
  const Program* program = SliceLoopWith(patch, settings);
  ASSERT_NE(program, nullptr);
  std::vector<std::int32_t> slicedAt;
  for (const ProgramZone& zone : program->zones) {
    if (zone.destination == NoPlayerId) continue;
    const Patch* slice = project()->slots.patches[PlayerIndexOf(zone.destination)];
    ASSERT_NE(slice, nullptr);
    // A slice's start is a slot number, so the frame is looked up in the wave's locators. Slots 1
    // and 2 remain: slot 0 lies before the selection and slot 3 exactly at its end.
    slicedAt.push_back(loop->locators[slice->start].frame);
  }
  EXPECT_EQ(slicedAt, (std::vector<std::int32_t>{22050, 44100}));
  const Sequence* sequence = BuildLocatorSequence(patch, "Slices");
  ASSERT_NE(sequence, nullptr);
  std::vector<Ticks> notes;
  for (const Event* e = sequence->events; e != nullptr; e = e->Next()) notes.push_back(e->position);
  EXPECT_EQ(notes.size(), 2u) << "one note a slice";
}

TEST_F(WaveCreationTest, SplitMultisampleMakesTrimmedNormalisedWaves) {
  std::vector<std::int16_t> s = Hum(30000);
  // Three notes at three levels, each preceded by near silence.
  for (int note = 0; note < 3; ++note) {
    for (int k = 2000; k < 8000; ++k) {
      const double level = 4000.0 * (note + 1);
      // The note replaces the hum. Frames 2000 and 8000 are multiples of the 100-frame period, so
      // it begins and ends at a zero crossing.
      s[static_cast<std::size_t>(note * 10000 + k)] =
          static_cast<std::int16_t>(level * std::sin(2 * std::numbers::pi * 441.0 * k / kRate));
    }
  }
  Wave* wave = MakeWave(s, 1, "Multi");
  for (int note = 0; note < 3; ++note) AddLocator(wave, nullptr, note * 10000);
  const int waves = CountWaves();
  EXPECT_EQ(SplitWaveAtLocators(wave, "Piano", -36), 3);
  EXPECT_EQ(CountWaves(), waves + 3);
  for (int n = 0; n < 3; ++n) {
    char name[16];
    // The number is padded with spaces to three places, so the first piece is "Piano-  0".
    std::snprintf(name, sizeof name, "Piano-%3i", n);
    const Wave* piece = nullptr;
    for (const Wave* w = project()->waves; w != nullptr; w = w->Next()) {
      if (std::strcmp(w->name, name) == 0) piece = w;
    }
    ASSERT_NE(piece, nullptr) << name;
    // Each note is 6000 frames long within a stretch of 10000; the trimming may miss its edges by
    // 100 frames altogether.
    EXPECT_LE(WaveFrameCount(piece), 6100) << "trimmed to the note";
    EXPECT_GE(WaveFrameCount(piece), 5900);
    const std::vector<std::int16_t> p = Samples(piece);
    // The notes peak at 4000, 8000 and 12000. One common gain would lift the first only to about
    // 10900, so this shows that each piece is scaled by itself.
    EXPECT_GE(*std::max_element(p.begin(), p.end()), 32000) << "normalised";
    bool played = false;
    for (const Patch* patch = project()->patches; patch != nullptr; patch = patch->Next()) played |= patch->wave == piece;
    EXPECT_TRUE(played) << "a new patch plays it";
  }
  EXPECT_EQ(WaveFrameCount(wave), 30000) << "the multisample itself stays";
}

// The built-in Easy Delay in the desk's first slot, processed offline: a
// bypassed slot scales each value by 32767/32768 on the way and makes a
// mono wave stereo; "Resize" lengthens the wave by the echoes and drops the
// two seconds of silence that end the tail; "Fix" keeps the length.
TEST_F(WaveCreationTest, ADeskPlugInProcessesTheRangeAndItsTail) {
  // The seams are shared by reference, so the current ones are kept as a copy for the last line to
  // put back.
  const SoundObjectSeams saved = TheSoundObjectSeams();
  EffectsForSoundObjects(TheSoundObjectSeams());
  AudioPlugIn* delay = SetMixerSlotPlugin(project(), 0, 0, 0, MakeCode("EDly"), nullptr);
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(MixerSlotPlugin(project(), 0, 0, 0), delay);
  EXPECT_EQ(MixerSlotPlugin(project(), 0, 0, 1), nullptr) << "an empty slot";

  SetEffectParam(*delay, 3, 1.0f);  // bypassed
  Wave* wave = MakeWave({5, 1000, 32767, -32768, 7});
  // Frames 1 to 3 go through the plug-in; the 5 and the 7 lie outside and are only copied to both
  // channels.
  wave->selectionStart = 1;
  wave->selectionEnd = 4;
  ASSERT_EQ(RenderThroughPlugIn(wave, *delay, PlugInResult::kFix, false, result_, progress_), WaveOutcome::kDone);
  const Wave* bypassed = result_.Get();
  EXPECT_EQ(bypassed->channels, 2) << "mono becomes stereo";
  // The bypass scaling turns 1000 into 999.97, which rounds back to 1000, and 32767 into 32766.
  EXPECT_EQ(Samples(bypassed), (std::vector<std::int16_t>{5, 5, 1000, 1000, 32766, 32766, -32766, -32766, 7, 7}));
  result_.Drop();
  ASSERT_EQ(RenderThroughPlugIn(wave, *delay, PlugInResult::kFix, true, result_, progress_), WaveOutcome::kDone);
  EXPECT_EQ(result_.Get()->channels, 1) << "Keep Mono";
  result_.Drop();

  SetEffectParam(*delay, 3, 0.0f);
  // The one plug-in instance renders all the cases, so it is sent a reset here and again after
  // each of them, lest the echoes of one render run into the next.
  SendEffectMessage(*delay, kPlugInMessage, kResetMessage);
  Wave* tone = Tone(441.0, 4410);
  struct Case {
    PlugInResult mode;
    bool longer;
  };
  for (const Case c : {Case{PlugInResult::kFix, false}, Case{PlugInResult::kResize, true},
                       Case{PlugInResult::kMix, true}, Case{PlugInResult::kNewPatch, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ASSERT_EQ(RenderThroughPlugIn(tone, *delay, c.mode, true, result_, progress_), WaveOutcome::kDone);
    const Wave* result = result_.Get();
    const std::int32_t frames = WaveFrameCount(result);
    if (!c.longer) {
      EXPECT_EQ(frames, 4410) << "the tail is cut";
    } else {
      EXPECT_GT(frames, 4410) << "the echoes ring on";
      const std::vector<std::int16_t> s = Samples(result);
      // Keep Mono is on, so the last value is the last frame. It must be above 32 in size, which
      // shows that the silence ending the tail was cut off.
      EXPECT_GT(std::abs(s.back()), 32) << "no trailing silence kept";
      EXPECT_LT(frames, 4410 + kLongestTailSeconds * kRate);
    }
    result_.Drop();
    SendEffectMessage(*delay, kPlugInMessage, kResetMessage);
  }
  TheSoundObjectSeams() = saved;
}

}  // namespace
}  // namespace velto::test
