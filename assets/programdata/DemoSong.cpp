// The song a new user hears at the first start: eight bars of drums, bass
// and electric piano in a cycle, played by the built-in sampler from waves
// drawn here, so it sounds without any other instrument. Written with the
// program's own project writer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramData.h"
#include "files/projects/ProjectFiles.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Composition.h"
#include "model/objects/Event.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Part.h"
#include "model/objects/Patch.h"
#include "model/objects/PlayerId.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"
#include "shell/run/AfterStart.h"

namespace programdata {
namespace {

using velto::Ticks;

constexpr int kRate = 44100;
constexpr Ticks kBeat = 960;
constexpr Ticks kBar = 4 * kBeat;
constexpr int kBars = 8;
constexpr std::int32_t kTempo = 112000;  // thousandths of a beat per minute
constexpr double kPeak = 9000.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kUnityKey = 64;  // the key a patch plays at the wave's own pitch

// The same noise on every build, so the song's file is the same too.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_ = 0x2545F491u;
};

// `seconds` of sound from `sample(t)`, scaled so that its loudest sample
// reaches kPeak, with a short fade at the end against a click.
std::vector<std::int16_t> Draw(double seconds, const std::function<double(double)>& sample) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<double> wave(frames);
  for (std::size_t i = 0; i < frames; ++i) wave[i] = sample(static_cast<double>(i) / kRate);
  const std::size_t fade = std::min<std::size_t>(frames, kRate / 100);
  for (std::size_t i = 0; i < fade; ++i) wave[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
  double loudest = 1e-9;
  for (const double s : wave) loudest = std::max(loudest, std::fabs(s));
  std::vector<std::int16_t> out(frames);
  for (std::size_t i = 0; i < frames; ++i) out[i] = static_cast<std::int16_t>(std::lround(wave[i] * kPeak / loudest));
  return out;
}

double Attack(double t) { return std::min(1.0, t / 0.004); }

std::vector<std::int16_t> Kick() {
  // A falling sine: the phase is the integral of 50 + 110 e^(-25t) Hz.
  return Draw(0.45, [](double t) {
    const double phase = kTwoPi * (50.0 * t + 110.0 / 25.0 * (1.0 - std::exp(-25.0 * t)));
    return std::sin(phase) * std::exp(-7.0 * t) * Attack(t);
  });
}

std::vector<std::int16_t> Snare() {
  Noise noise;
  return Draw(0.3, [&noise](double t) {
    return 0.7 * noise.Next() * std::exp(-16.0 * t) + 0.5 * std::sin(kTwoPi * 185.0 * t) * std::exp(-22.0 * t);
  });
}

std::vector<std::int16_t> HiHat() {
  Noise noise;
  double previous = 0.0;
  return Draw(0.12, [&noise, &previous](double t) {
    const double now = noise.Next();
    const double bright = now - previous;  // the difference keeps the high part of the noise
    previous = now;
    return bright * std::exp(-45.0 * t);
  });
}

// Harmonics of `pitch`, the n-th of loudness weight(n), each fading at
// fade(n) per second.
std::vector<std::int16_t> Tone(double seconds, double pitch, int harmonics, const std::function<double(int)>& weight,
                               const std::function<double(int)>& fade) {
  return Draw(seconds, [=](double t) {
    double sum = 0.0;
    for (int n = 1; n <= harmonics; ++n) sum += weight(n) * std::exp(-fade(n) * t) * std::sin(kTwoPi * n * pitch * t);
    return sum * Attack(t);
  });
}

// E2 (key 40), a plucked saw-like tone whose top fades first.
std::vector<std::int16_t> Bass() {
  return Tone(1.6, 82.4069, 8, [](int n) { return 1.0 / n; }, [](int n) { return 1.2 + 0.8 * n; });
}

// E4 (key 64), a bell-like electric piano.
std::vector<std::int16_t> Piano() {
  return Tone(2.6, 329.628, 4, [](int n) { return std::array{1.0, 0.45, 0.2, 0.12}[static_cast<std::size_t>(n - 1)]; },
              [](int n) { return 0.9 + 1.1 * n; });
}

velto::Patch* MakePatch(velto::Project* project, const char* name, const std::vector<std::int16_t>& samples,
                        int rootKey, int volume) {
  const auto bytes = static_cast<std::int32_t>(samples.size() * sizeof(std::int16_t));
  velto::Wave* wave = velto::NewWave(project, name, bytes);
  velto::Patch* patch = wave != nullptr ? velto::NewPatch(project, true) : nullptr;
  if (patch == nullptr) throw std::runtime_error(std::string("no room for the wave ") + name);
  wave->sampleRate = kRate;
  wave->channels = 1;
  wave->bitsPerSample = 16;
  std::copy(samples.begin(), samples.end(), reinterpret_cast<std::int16_t*>(wave->Samples()));
  patch->wave = wave;
  patch->volume = static_cast<std::uint8_t>(volume);
  // The sampler plays key 64 at the wave's pitch; this key should.
  patch->pitchRatio =
      static_cast<std::uint32_t>(std::lround(velto::kUnitPitch * std::exp2((kUnityKey - rootKey) / 12.0)));
  return patch;
}

struct Note {
  Ticks at;
  int key;
  int velocity;
  Ticks length;
};

// A track of the song: its notes over the eight bars as a sequence, one
// part over the whole song and the patch as the track's player.
void AddTrack(velto::Project* project, velto::Composition* song, int track, const char* name,
              const velto::Patch* patch, const std::vector<Note>& notes) {
  velto::Sequence* sequence = velto::NewSequence(project, name);
  velto::Part* part = sequence != nullptr ? velto::NewPart() : nullptr;
  if (part == nullptr) throw std::runtime_error(std::string("no room for the track ") + name);
  const velto::PlayerId player = velto::MakePlayerId(velto::kPatchKind, patch->word);
  sequence->length = kBars * kBar;
  for (const Note& note : notes) {
    velto::Event* event = velto::NewEventWith(
        velto::kNoteEvent, player, note.at,
        velto::MidiWord(0x90, static_cast<std::uint8_t>(note.key), static_cast<std::uint8_t>(note.velocity)),
        note.length);
    if (event == nullptr) throw std::runtime_error(std::string("no room for the notes of ") + name);
    velto::InsertEvent(sequence, event, nullptr);
  }
  part->sequence = sequence;
  part->track = static_cast<std::uint8_t>(track);
  part->player = player;
  part->start = 0;
  part->end = kBars * kBar;
  song->trackPlayers[track] = player;
  velto::InsertPart(song, part, nullptr);
}

// Every bar of the song, with the bar's start.
void EachBar(const std::function<void(int bar, Ticks start)>& what) {
  for (int bar = 0; bar < kBars; ++bar) what(bar, bar * kBar);
}

std::vector<Note> KickNotes() {
  std::vector<Note> notes;
  EachBar([&](int, Ticks bar) {
    for (const Ticks at : {Ticks{0}, Ticks{1440}, Ticks{1920}}) notes.push_back({bar + at, 36, 120, 480});
  });
  return notes;
}

std::vector<Note> SnareNotes() {
  std::vector<Note> notes;
  EachBar([&](int index, Ticks bar) {
    notes.push_back({bar + kBeat, 38, 110, 480});
    notes.push_back({bar + 3 * kBeat, 38, 110, 480});
    if (index == kBars - 1) {  // a short fill back to the top of the cycle
      for (const Ticks at : {Ticks{3360}, Ticks{3600}}) notes.push_back({bar + at, 38, 85, 240});
    }
  });
  return notes;
}

std::vector<Note> HiHatNotes() {
  std::vector<Note> notes;
  EachBar([&](int, Ticks bar) {
    for (int eighth = 0; eighth < 8; ++eighth) notes.push_back({bar + eighth * 480, 42, eighth % 2 == 0 ? 95 : 60, 240});
  });
  return notes;
}

// A minor, F, C, G: the roots for the bass and the chords for the piano.
constexpr std::array<int, 4> kRoots = {45, 41, 48, 43};
constexpr std::array<std::array<int, 3>, 4> kChords = {{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};

std::vector<Note> BassNotes() {
  std::vector<Note> notes;
  EachBar([&](int index, Ticks bar) {
    const int root = kRoots[static_cast<std::size_t>(index % 4)];
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int key = eighth % 4 == 3 ? root + 12 : root;
      notes.push_back({bar + eighth * 480, key, eighth % 2 == 0 ? 105 : 80, 400});
    }
  });
  return notes;
}

std::vector<Note> PianoNotes() {
  std::vector<Note> notes;
  EachBar([&](int index, Ticks bar) {
    for (const int key : kChords[static_cast<std::size_t>(index % 4)]) {
      notes.push_back({bar, key, 90, 1800});
      notes.push_back({bar + 2 * kBeat, key, 70, 1800});
    }
  });
  return notes;
}

void MakeSong(velto::Project* project) {
  velto::Composition* song = velto::NewComposition(project, velto::kSongComposition, "Demo Song");
  if (song == nullptr) throw std::runtime_error("no room for the song");
  velto::SetCurrentComposition(song);
  project->tempo = kTempo;
  song->leftLocator = 0;
  song->rightLocator = kBars * kBar;
  song->cycle = -1;  // it plays round until the user stops it
  AddTrack(project, song, 0, "Kick", MakePatch(project, "Kick", Kick(), 36, 110), KickNotes());
  AddTrack(project, song, 1, "Snare", MakePatch(project, "Snare", Snare(), 38, 80), SnareNotes());
  AddTrack(project, song, 2, "Hi-Hat", MakePatch(project, "Hi-Hat", HiHat(), 42, 50), HiHatNotes());
  AddTrack(project, song, 3, "Bass", MakePatch(project, "Bass", Bass(), 40, 95), BassNotes());
  const velto::Patch* piano = MakePatch(project, "E-Piano", Piano(), kUnityKey, 60);
  AddTrack(project, song, 4, "E-Piano", piano, PianoNotes());
  // A keyboard plugged in plays along on the piano, and the control panel
  // names it, where MIDI player 0 may not even exist on this machine.
  project->midiInputPlayer = velto::MakePlayerId(velto::kPatchKind, piano->word);
}

}  // namespace

void MakeDemoSong() {
  // The project lives in an object memory of the maker's own.
  std::vector<std::byte> area(16u << 20);
  velto::ObjectMemory& memory = velto::TheObjectMemory();
  if (!memory.Init(area.data(), area.data() + area.size(), velto::kBlockAlignment, false) ||
      !velto::RegisterObjectTypes()) {
    throw std::runtime_error("the object memory did not start");
  }
  velto::NewProject(0);
  velto::Project* project = velto::CurrentProject();
  if (project == nullptr) throw std::runtime_error("no room for the project");
  MakeSong(project);
  const bool saved = velto::Succeeded(velto::SaveProject(velto::kStartUpProjectPath));
  velto::DeleteProject(project);
  velto::SetCurrentProjectPointer(nullptr);
  memory.Reset();
  if (!saved) throw std::runtime_error("the demo song could not be saved");
}

}  // namespace programdata
