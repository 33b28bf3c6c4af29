/*
 * Builds a small SoundFont 2 file in memory, saves it and has FluidSynth play it as a yardstick
 * for the sampler. The writer assembles the font from the inside out: records become chunks,
 * chunks become lists, and the lists become one RIFF body. The peer writes those bytes to a
 * temporary file, loads it into a synth and removes it at the end. A caller checks Loaded, starts
 * notes, then calls Render for each block and may collect that block with AddMonoMix before the
 * next Render overwrites it.
 */
#pragma once
// FluidSynth playing the same work as the sampler benchmark: one looping
// mono 16-bit wave, sixteen notes at once, fourth-order interpolation and its
// low-pass filter, no reverb or chorus. The sound font is written by us into
// a temporary file: one sample, one instrument, one preset.
#include <fluidsynth.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velto::bench {

// Holds no state: each helper returns or extends a byte vector, and Write joins them. All numbers
// are stored low byte first, as RIFF demands.
class SoundFontWriter {
 public:
  // `samples` loop from `loopStart` to their end; `rootKey` plays them as they are.
  std::vector<std::uint8_t> Write(const std::vector<std::int16_t>& samples, std::uint32_t loopStart,
                                  std::uint32_t sampleRate, int rootKey, int filterCents) {
    // The version words 2 and 1 are stored as 02 00 01 00. The text sizes are even, so neither
    // chunk needs a pad byte.
    std::vector<std::uint8_t> info = List("INFO", {Chunk("ifil", Words({2, 1})), Chunk("isng", Text("EMU8000", 8)),
                                                   Chunk("INAM", Text("Bench", 8))});
    std::vector<std::uint8_t> data;
    for (const std::int16_t s : samples) Word(data, static_cast<std::uint16_t>(s));
    for (int i = 0; i < 46; ++i) Word(data, 0);  // the zeros every sample must be followed by
    std::vector<std::uint8_t> sdta = List("sdta", {Chunk("smpl", data)});

    // Each of these tables must end with a terminal record. The modulator tables have no entries,
    // so they consist of that one 10-byte zero record.
    std::vector<std::uint8_t> phdr, pbag, pmod(10, 0), pgen, inst, ibag, imod(10, 0), igen, shdr;
    // A preset record is 20 + 3 * 2 + 12 = 38 bytes. Its third word is the index of its first bag;
    // the terminal record's 1 closes the range, so the preset owns bag 0 alone.
    Append(phdr, Text("Tone", 20)), Word(phdr, 0), Word(phdr, 0), Word(phdr, 0), Zeros(phdr, 12);
    Append(phdr, Text("EOP", 20)), Word(phdr, 0), Word(phdr, 0), Word(phdr, 1), Zeros(phdr, 12);
    // Pairs of first generator and first modulator. The second pair is the terminal one and says
    // that bag 0 owns generator 0 only.
    Word(pbag, 0), Word(pbag, 0), Word(pbag, 1), Word(pbag, 0);
    Word(pgen, 41), Word(pgen, 0), Word(pgen, 0), Word(pgen, 0);  // instrument 0
    Append(inst, Text("Tone", 20)), Word(inst, 0), Append(inst, Text("EOI", 20)), Word(inst, 1);
    // The 3 is the number of instrument generators written below, before the terminal one. It must
    // change with them, or the zone would lose its sample or take in the terminal record.
    Word(ibag, 0), Word(ibag, 0), Word(ibag, 3), Word(ibag, 0);
    Word(igen, 8), Word(igen, static_cast<std::uint16_t>(filterCents));  // initial filter cut-off
    Word(igen, 54), Word(igen, 1);                                     // loop continuously
    Word(igen, 53), Word(igen, 0);                                     // sample 0, always last
    Word(igen, 0), Word(igen, 0);
    const auto frames = static_cast<std::uint32_t>(samples.size());
    // Start, end, loop start and loop end count sample points, not bytes, and the ends lie one
    // past the last point. The 46 zeros behind the wave are therefore not part of it.
    Append(shdr, Text("Tone", 20)), Long(shdr, 0), Long(shdr, frames), Long(shdr, loopStart), Long(shdr, frames);
    Long(shdr, sampleRate), shdr.push_back(static_cast<std::uint8_t>(rootKey)), shdr.push_back(0);
    Word(shdr, 0), Word(shdr, 1);  // mono sample
    // The terminal record has the same 46 bytes as a real one: 20 for the name and 26 zeros.
    Append(shdr, Text("EOS", 20)), Zeros(shdr, 26);
    std::vector<std::uint8_t> pdta =
        List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", pmod), Chunk("pgen", pgen),
                      Chunk("inst", inst), Chunk("ibag", ibag), Chunk("imod", imod), Chunk("igen", igen),
                      Chunk("shdr", shdr)});
    // The format fixes the order of the three lists: INFO, sdta, pdta.
    std::vector<std::uint8_t> body(info);
    Append(body, sdta), Append(body, pdta);
    return Riff(body);
  }

 private:
  static void Word(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Long(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Word(out, static_cast<std::uint16_t>(v)), Word(out, static_cast<std::uint16_t>(v >> 16));
  }
  static void Zeros(std::vector<std::uint8_t>& out, std::size_t n) { out.insert(out.end(), n, 0); }
  static void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
  }
  static std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> values) {
    std::vector<std::uint8_t> out;
    for (const std::uint16_t v : values) Word(out, v);
    return out;
  }
  // A name field of fixed width, padded with zeros. At most size - 1 characters are copied, so the
  // last byte stays zero even for a longer text.
  static std::vector<std::uint8_t> Text(const char* text, std::size_t size) {
    std::vector<std::uint8_t> out(size, 0);
    for (std::size_t i = 0; i + 1 < size && text[i] != '\0'; ++i) out[i] = static_cast<std::uint8_t>(text[i]);
    return out;
  }
  // The stored size counts the data only, neither the 8-byte header nor the pad byte. Three bytes
  // of data store a size of 3 and take 8 + 3 + 1 = 12 bytes. The id must have at least four
  // characters.
  static std::vector<std::uint8_t> Chunk(const char* id, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(id, id + 4);
    Long(out, static_cast<std::uint32_t>(data.size()));
    Append(out, data);
    if (data.size() % 2 != 0) out.push_back(0);
    return out;
  }
  // The four type characters belong to the data, so they count in the size of the list.
  static std::vector<std::uint8_t> List(const char* type, std::initializer_list<std::vector<std::uint8_t>> chunks) {
    std::vector<std::uint8_t> data(type, type + 4);
    for (const auto& chunk : chunks) Append(data, chunk);
    return Chunk("LIST", data);
  }
  static std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> data{'s', 'f', 'b', 'k'};
    Append(data, body);
    return Chunk("RIFF", data);
  }
};

// Owns the temporary file, the settings and the synth from construction to destruction.
class FluidSynthPeer {
 public:
  FluidSynthPeer(const std::vector<std::int16_t>& samples, std::uint32_t loopStart, double sampleRate,
                 int filterCents, int blockFrames)
      : left_(static_cast<std::size_t>(blockFrames)), right_(static_cast<std::size_t>(blockFrames)) {
    // The process id keeps benchmarks running at the same time from sharing one file.
    path_ = std::filesystem::temp_directory_path() / ("velto-bench-" + std::to_string(::getpid()) + ".sf2");
    // The font's rate is the synth's own rate and its root key is 60, so key 60 plays the wave
    // unshifted.
    const std::vector<std::uint8_t> font =
        SoundFontWriter().Write(samples, loopStart, static_cast<std::uint32_t>(sampleRate), 60, filterCents);
    if (FILE* file = std::fopen(path_.c_str(), "wb")) {
      std::fwrite(font.data(), 1, font.size(), file);
      std::fclose(file);
    }
    settings_ = new_fluid_settings();
    // The settings come before the synth is created from them. One core keeps the rendering on the
    // calling thread, and 64 voices leave room above the sixteen notes.
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    fluid_settings_setint(settings_, "synth.polyphony", 64);
    synth_ = new_fluid_synth(settings_);
    // The last argument resets the channels' presets, so channel 0 picks up the new font. A failed
    // load returns a negative id, which Loaded tests.
    font_ = fluid_synth_sfload(synth_, path_.c_str(), 1);
    // Channel -1 stands for all channels.
    fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_4THORDER);
  }
  ~FluidSynthPeer() {
    // The synth goes before the settings it was made from. The error_code form of remove keeps a
    // missing file from throwing out of the destructor.
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    std::error_code error;
    std::filesystem::remove(path_, error);
  }
  // A copy would delete the same synth, settings and file twice.
  FluidSynthPeer(const FluidSynthPeer&) = delete;
  FluidSynthPeer& operator=(const FluidSynthPeer&) = delete;

  bool Loaded() const { return font_ >= 0; }
  void NoteOn(int key) { fluid_synth_noteon(synth_, 0, key, 100); }
  int Voices() const { return fluid_synth_get_active_voice_count(synth_); }
  void Render() {
    // Each side gets its own buffer, at offset 0 and stride 1. The buffers' size, set by
    // blockFrames, is the length of the block.
    fluid_synth_write_float(synth_, static_cast<int>(left_.size()), left_.data(), 0, 1, right_.data(), 0, 1);
  }
  // The last block, left plus right, appended to `mix`.
  void AddMonoMix(std::vector<float>& mix) const {
    for (std::size_t i = 0; i < left_.size(); ++i) mix.push_back(left_[i] + right_[i]);
  }

 private:
  std::filesystem::path path_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  int font_ = -1;
  std::vector<float> left_, right_;
};

}  // namespace velto::bench
