/*
 * Sends single events through DispatchEvent and checks where the player id and the event type take
 * them: to a MIDI port, a patch's voices, a program's zones, the mixing desk, a synth rack ring or
 * the project itself. The results are read back from shared state such as the sent messages, the
 * active voices, the project and the output rings. The event source matters too, since it decides
 * which clock's ring takes a synth event and whether sysex is accepted. A few tests call the
 * layers beneath directly, and the sysex test starts the real-time engine itself.
 */
#include <cmath>
#include <vector>

#include "SamplerFixture.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Patch.h"
#include "model/objects/Program.h"

namespace velto::test {
namespace {

// Patch and program notes start the sampler's own voices.
class DispatchTest : public SamplerTest {
 protected:
  // Played at key 64 this patch has a pitch ratio of 1; the ratios expected below count from
  // there.
  Patch* SoundingPatch() { return MakePatch(ConstantWave(100000, 100)); }
  static PlayerId PatchId(const Patch* patch) { return MakePlayerId(kPatchKind, patch->word); }
  // The voices sounding, oldest first.
  static std::vector<const SamplerVoice*> Voices() {
    // The active list starts with the newest voice, so each one is put in front to turn the order
    // round. The pointers lead to the sampler's own voices, so a test sees later changes through
    // them.
    std::vector<const SamplerVoice*> voices;
    for (const SamplerVoice* voice = FirstActiveVoice(); voice != nullptr; voice = voice->next) {
      voices.insert(voices.begin(), voice);
    }
    return voices;
  }
  // A voice's pitch ratio: its step through the wave, which plays at the engine's rate.
  static double RatioOf(const SamplerVoice* voice) { return static_cast<double>(voice->increment) / kPhaseOne; }
};

// One event with the message it must become; realNoteOff sets the global switch for that case.
struct MidiCase {
  std::int32_t type;
  std::uint32_t word;
  bool realNoteOff;
  std::uint32_t expected;
};

TEST_F(DispatchTest, AMidiPlayerRebuildsEachMessageOnItsChannel) {
  // Port 0, channel 5. The player's channel replaces the low four bits of the status byte, so a
  // controller that arrives as 0xB3 leaves as 0xB5. The system message 0xF8 has no channel and
  // passes unchanged.
  MakeMidiPlayer(1, 0, 5);
  const MidiCase cases[] = {
      {kNoteEvent, MidiWord(0x90, 60, 100), false, MidiWord(0x95, 60, 100)},
      {kNoteEvent, MidiWord(0x90, 60, 0), false, MidiWord(0x95, 60, 0)},
      {kNoteEvent, MidiWord(0x90, 60, 0), true, MidiWord(0x85, 60, 33)},  // release velocity from data 3
      {kPolyPressureEvent, MidiWord(0xA0, 61, 20), false, MidiWord(0xA5, 61, 20)},
      {kControllerEvent, MidiWord(0xB3, 7, 99), false, MidiWord(0xB5, 7, 99)},
      {kProgramChangeEvent, MidiWord(0xC0, 12, 0), false, MidiWord(0xC5, 12, 0)},
      {kAfterTouchEvent, MidiWord(0xD0, 70, 0), false, MidiWord(0xD5, 70, 0)},
      {kPitchBendEvent, MidiWord(0xE0, 1, 64), false, MidiWord(0xE5, 1, 64)},
      {kRawMidiType, MidiWord(0xF8, 0, 0), false, MidiWord(0xF8, 0, 0)},
  };
  for (const MidiCase& c : cases) {
    Sent().clear();
    // The switch matters for a note with velocity 0: off, it stays a note-on with velocity 0; on,
    // it becomes a real note-off with the release velocity 33.
    RealNoteOff = c.realNoteOff ? 1 : 0;
    DispatchEvent(EventSource::Timer, 1, c.type, c.word, 0, 33);
    ASSERT_EQ(Sent().size(), 1u) << c.type;
    EXPECT_EQ(Sent()[0].word, c.expected) << c.type;
  }
  // The port remembers values under the channel sent on, 5, not under channel 3 of the incoming
  // word.
  EXPECT_EQ(LastControllerValue(0, 5, 7), 99);
  EXPECT_EQ(LastProgram(0, 5), 12);
}

TEST_F(DispatchTest, MissingPlayersPortsAndTheMixDownHoldSendNothing) {
  MakeMidiPlayer(2, 3, 0);  // port 3 is not open
  DispatchEvent(EventSource::Timer, 2, kNoteEvent, MidiWord(0x90, 60, 100), 0);
  DispatchEvent(EventSource::Timer, 7, kNoteEvent, MidiWord(0x90, 60, 100), 0);  // no such player
  MidiOutputHold.store(1);
  DispatchEvent(EventSource::Timer, 0, kNoteEvent, MidiWord(0x90, 60, 100), 0);
  // The hold is a global, so it is lowered again before the test ends.
  MidiOutputHold.store(0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DispatchTest, ResetAllControllersRestoresTheDefaultsOfThatChannelOnly) {
  SendMidiToPort(0, MidiWord(0xB2, 7, 10));
  SendMidiToPort(0, MidiWord(0xB2, 1, 50));
  SendMidiToPort(0, MidiWord(0xB3, 7, 10));
  // Controller 121 is MIDI's Reset All Controllers. The remembered volume and expression go to
  // 127, pan to 64 and modulation to 0, while channel 3 keeps its volume of 10.
  SendMidiToPort(0, MidiWord(0xB2, 121, 0));
  EXPECT_EQ(LastControllerValue(0, 2, 7), 127);
  EXPECT_EQ(LastControllerValue(0, 2, 10), 64);
  EXPECT_EQ(LastControllerValue(0, 2, 11), 127);
  EXPECT_EQ(LastControllerValue(0, 2, 1), 0);
  EXPECT_EQ(LastControllerValue(0, 3, 7), 10);
  ResetAllPorts();
  // Four messages were sent above; the reset adds two for each of the 16 channels, 36 in all.
  EXPECT_EQ(Sent().size(), 4u + 2u * 16u);
}

TEST_F(DispatchTest, APatchNoteStartsOneVoicePerKeyAndANoteOffReleasesIt) {
  Patch* patch = SoundingPatch();
  ASSERT_NE(patch, nullptr);
  const PlayerId id = PatchId(patch);
  DispatchEvent(EventSource::Audio, id, kNoteEvent, MidiWord(0x90, 76, 127), 0);
  const std::vector<const SamplerVoice*> voices = Voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0]->patch, patch);
  // Key 76 lies twelve semitones above key 64, which doubles the step.
  EXPECT_DOUBLE_EQ(RatioOf(voices[0]), 2.0);
  EXPECT_FLOAT_EQ(voices[0]->gain, 1.0f);
  // The key table holds the voice index plus one, so that 0 can mean that the key has no voice.
  EXPECT_EQ(patch->keyVoices[76], voices[0]->index + 1);
  DispatchEvent(EventSource::Audio, id, kNoteEvent, MidiWord(0x90, 76, 0), 0);
  // A note-off marks the voice as releasing, and the patch forgets it at once. The voice itself
  // stays in the active list, which is why one is still counted at the end.
  EXPECT_TRUE(voices[0]->releasing.load());
  EXPECT_EQ(patch->keyVoices[76], 0);
  EXPECT_EQ(patch->voiceCount, 0);
  DispatchEvent(EventSource::Audio, MakePlayerId(kPatchKind, 1000), kNoteEvent, MidiWord(0x90, 60, 99), 0);
  EXPECT_EQ(ActiveVoiceCount(), 1);  // an empty slot plays nothing
}

TEST_F(DispatchTest, PatchControllersSetThePatchsPlayingValues) {
  Patch* patch = NewPatch(project(), true);
  const PlayerId id = PatchId(patch);
  auto control = [&](int number, int value) {
    DispatchEvent(EventSource::Audio, id, kControllerEvent, MidiWord(0xB0, static_cast<std::uint8_t>(number),
                                                                     static_cast<std::uint8_t>(value)), 0);
  };
  // The pitch controller has its centre at 64, ratio 1, and reaches two octaves up at 127.
  control(0, 127);
  EXPECT_EQ(patch->pitchRatio, 4u * kUnitPitch);
  control(0, 64);
  EXPECT_EQ(patch->pitchRatio, kUnitPitch);
  // Portamento is twice the controller value.
  control(5, 125);
  EXPECT_EQ(patch->portamento, 250);
  control(5, 10);
  EXPECT_EQ(patch->portamento, 20);
  // Pan is the value less 64, but the top value 127 gives the full 64 instead of 63.
  control(10, 127);
  EXPECT_EQ(patch->pan, 64);
  control(10, 0);
  EXPECT_EQ(patch->pan, -64);
  // Release is 24 times the value, and 0 becomes 1 so that it is never zero.
  control(12, 0);
  EXPECT_EQ(patch->release, 1);
  control(12, 10);
  EXPECT_EQ(patch->release, 240);
  control(24, 33);
  EXPECT_EQ(patch->filter, 33);
  control(25, 1);  // not a patch controller
  EXPECT_EQ(patch->filter, 33);
  DispatchEvent(EventSource::Audio, id, kPitchBendEvent, MidiWord(0xE0, 0, 0), 0);
  // A bend fully down divides the pitch by the bend range; the tolerance allows for rounding.
  const double range = static_cast<double>(kDefaultBendRange) / kUnitPitch;
  EXPECT_NEAR(patch->bendFactor, 1.0 / range, 1e-6);
}

TEST_F(DispatchTest, AProgramNoteSplitsIntoItsLayers) {
  Patch* low = SoundingPatch();
  Patch* high = SoundingPatch();
  Program* program = NewProgram(project(), "Split");
  ASSERT_NE(program, nullptr);
  LayoutProgramZones(program, 1, 0, 0, 3);
  program->zones[0].destination = PatchId(low);
  // The base key is added to the played key: this layer plays key 60, the next one 72.
  program->zones[0].baseKey = 0;
  program->zones[1].destination = PatchId(high);
  program->zones[1].baseKey = 12;
  // Following this zone would send the same note to the same program again without end. Exactly
  // two voices show that it was skipped.
  program->zones[2].destination = MakePlayerId(kProgramKind, program->word);  // itself: ignored
  const PlayerId id = MakePlayerId(kProgramKind, program->word);
  DispatchEvent(EventSource::Audio, id, kNoteEvent, MidiWord(0x90, 60, 127), 0);
  const std::vector<const SamplerVoice*> voices = Voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0]->patch, low);
  EXPECT_EQ(voices[1]->patch, high);
  // key 60 + base key 12: 2^(8/12) above key 64, to the step's 20 fraction bits
  EXPECT_NEAR(RatioOf(voices[1]), 1.5874010519681994, 1.0 / kPhaseOne);
  DispatchEvent(EventSource::Audio, id, kControllerEvent, MidiWord(0xB0, 7, 50), 0);  // one zone: passed on
  EXPECT_EQ(low->volume, 50);
  EXPECT_EQ(high->volume, 50);
}

TEST_F(DispatchTest, TheMixingDeskTakesControllersForStripsAndInsertSlots) {
  MixerStripSettings& mixer = project()->mixer;
  auto control = [](PlayerId id, int number, int value) {
    DispatchEvent(EventSource::Audio, id, kControllerEvent, MidiWord(0xB0, static_cast<std::uint8_t>(number),
                                                                     static_cast<std::uint8_t>(value)), 0);
  };
  control(MixerPlayerId(1, 2, 15), 7, 127);
  control(MixerPlayerId(1, 2, 15), 22, 0);
  // Controller 73 sets send 3 of the strip; the full value 127 becomes 1.0.
  control(MixerPlayerId(1, 2, 15), 73, 127);
  EXPECT_FLOAT_EQ(mixer.pads[1][2].mainVolume, 1.0f);
  EXPECT_FLOAT_EQ(mixer.pads[1][2].rightVolume, 0.0f);
  EXPECT_FLOAT_EQ(mixer.sendVolume[1][2][3], 1.0f);
  // A copy of the whole settings catches a stray write anywhere, not just in the addressed strip.
  // Ids outside the desk must be dropped before they are used as indices.
  const MixerStripSettings before = mixer;
  control(MixerPlayerId(3, 2, 15), 7, 0);
  control(MixerPlayerId(0, 8, 15), 7, 0);
  DispatchEvent(EventSource::Audio, MixerPlayerId(1, 2, 15), kParameterEvent, 7, 0);  // only Controllers
  EXPECT_EQ(std::memcmp(&before, &mixer, sizeof mixer), 0);
  // The high byte of the value carries the new state: 0x100 sets the mute and 0 clears it.
  DispatchEvent(EventSource::Audio, MixerPlayerId(0, 4, 15), kPlayerMuteEvent, 0x100, 0);
  EXPECT_EQ(mixer.muteSolo[0][4][0], 1);
  DispatchEvent(EventSource::Audio, MixerPlayerId(0, 4, 15), kPlayerMuteEvent, 0, 0);
  // Clearing twice still leaves 0, so the event sets the state and does not toggle it.
  DispatchEvent(EventSource::Audio, MixerPlayerId(0, 4, 15), kPlayerMuteEvent, 0, 0);
  EXPECT_EQ(mixer.muteSolo[0][4][0], 0);
}

TEST_F(DispatchTest, SynthRackEventsGoToTheRingOfTheirThread) {
  const PlayerId synth = SynthRackPlayerId(2, 9);
  DispatchEvent(EventSource::Audio, synth, kNoteEvent, MidiWord(0x90, 60, 1), 5);
  DispatchEvent(EventSource::Timer, synth, kNoteEvent, MidiWord(0x90, 61, 1), 5);
  DispatchEvent(EventSource::User, synth, kNoteEvent, MidiWord(0x90, 62, 1), 5);  // through the timer mailbox
  // Only the event from the audio source lands here; the other two share the timer clock's ring.
  EXPECT_EQ(AudioClockRings().Ring(OutputRingKind::Instrument).Count(), 1u);
  FixedRing<RingEvent>& timer = TimerClockRings().Ring(OutputRingKind::Instrument);
  ASSERT_EQ(timer.Count(), 2u);
  // Removes the timer's own note 61, so the event that came from the user, note 62, is at the
  // front.
  timer.Pop();
  EXPECT_EQ(MidiWordByte(static_cast<std::uint32_t>(timer.Front().data1), 1), 62);
}

TEST_F(DispatchTest, TempoAndTrackMuteEventsActOnTheProject) {
  Composition* song = MakeComposition(kSongComposition, "Song");
  DispatchEvent(EventSource::Timer, NoPlayerId, kTempoEvent, 90000, 0);
  EXPECT_EQ(project()->tempo, 90000);
  // A tempo of 0 is raised to the lowest allowed one, not ignored.
  DispatchEvent(EventSource::Timer, NoPlayerId, kTempoEvent, 0, 0);
  EXPECT_EQ(project()->tempo, kMinTempo);
  // The low byte is the track and the next one the state: 0x105 mutes track 5, 0x005 unmutes it.
  DispatchEvent(EventSource::Timer, NoPlayerId, kTrackMuteEvent, 0x105, 0);
  EXPECT_EQ(song->muteSolo[5][0], 1);
  DispatchEvent(EventSource::Timer, NoPlayerId, kTrackMuteEvent, 0x005, 0);
  EXPECT_EQ(song->muteSolo[5][0], 0);
}

TEST_F(DispatchTest, XProgramSelectionsBecomeTheirMessages) {
  std::uint32_t words[3];
  // From the low byte up: selection 4, bank bytes 2 and 3, program 9. Controllers 0 and 32 must go
  // out before the program change, because a MIDI receiver applies a bank only with the next
  // program change.
  const std::uint32_t bankThenProgram = MidiWord(4, 2, 3) | (9u << 24);
  ASSERT_EQ(BuildXProgramMessages(bankThenProgram, 1, words), 3);
  EXPECT_EQ(words[0], MidiWord(0xB1, 0, 2));
  EXPECT_EQ(words[1], MidiWord(0xB1, 32, 3));
  EXPECT_EQ(words[2], MidiWord(0xC1, 9, 0));
  // A selection that is not known builds no message and answers 0.
  EXPECT_EQ(BuildXProgramMessages(MidiWord(255, 0, 0), 0, words), 0);
}

TEST_F(DispatchTest, SysexFromTheGuiIsCountedToItsEndAndSentByTheTimer) {
  // With audio off the engine starts without an output device, and the timer is still there to
  // send.
  DisableAudio = 1;
  RealTimePriority = 0;
  ASSERT_EQ(StartRealTime(), 1);
  // The message ends at 0xF7, its fifth byte; the two bytes after it must not be sent.
  const std::uint8_t message[] = {0xF0, 0x41, 0x10, 0x42, 0xF7, 0x99, 0x99};
  const std::vector<std::uint8_t> counted(message, message + 5);
  // Length 0 asks for the bytes to be counted up to 0xF7, here 5.
  EXPECT_NE(TransmitSysex(EventSource::User, 0, message, 0), nullptr);
  EXPECT_TRUE(SendSysexAndWait(0, message, 5));  // the one queued before it has gone too
  // Real time is stopped before the sent chunks are read, so that nothing adds to them meanwhile.
  StopRealTime(0);
  EXPECT_EQ(Midi().out[0].chunks, (std::vector<std::vector<std::uint8_t>>{counted, counted}));
  // The audio source may not send sysex: the call answers null and the refusal is counted.
  EXPECT_EQ(TransmitSysex(EventSource::Audio, 0, message, 5), nullptr);
  EXPECT_EQ(RealTimeErrorCount(kSysexSourceError), 1);
}

TEST_F(DispatchTest, AFullOutputRingKeepsItsRecordsAndCountsTheRefusedOne) {
  // The loop counter is the time stamp, so the front record shows which ones were kept. The ring
  // holds 256; the last 300 - 256 = 44 are refused and the oldest are not overwritten.
  for (int i = 0; i < 300; ++i) WriteOutputRing(TimerClockRings(), i, 0, kNoteEvent, 0, 0, 0);
  FixedRing<RingEvent>& ring = TimerClockRings().Ring(OutputRingKind::Midi);
  EXPECT_EQ(ring.Count(), 256u);
  EXPECT_EQ(ring.Front().time, 0);
  EXPECT_EQ(RealTimeErrorCount(kOutputRingFull), 44);
  // A reset empties only the rings of the kind named, so the MIDI records survive this one.
  ResetOutputRings(TimerClockRings(), kRingsAudio);
  EXPECT_EQ(ring.Count(), 256u);
  ResetOutputRings(TimerClockRings(), kRingsMidi);
  EXPECT_TRUE(ring.IsEmpty());
}

}  // namespace
}  // namespace velto::test
