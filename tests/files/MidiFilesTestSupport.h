/*
 * Gives the tests MIDI data from two sources: chunks put together byte by byte, which can be
 * malformed on purpose, and files written and read by a Python script. The script has two modes,
 * one that saves a fixed reference file and one that prints a file's events as sorted text, so
 * another reader's events can be compared with it as plain strings. Mido() puts the script into
 * the test's folder, runs it and reads back what it printed. Callers ask HaveMido() first and
 * write the reference before they list it.
 */
#pragma once
// MIDI files for the tests: bytes made by hand, and python3-mido (the
// Debian package, run with the system's own Python) as the reference that
// writes MIDI files and lists what a MIDI file holds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/AudioFilesTestSupport.h"

namespace velto::test {

// An absolute path, so that another python3 found earlier on PATH, which may lack the module, is
// not run instead.
inline const char* kSystemPython = "/usr/bin/python3";

// Tries the import itself, so a missing interpreter and a missing module both count as absent. The
// output is thrown away because only the success of the run matters.
inline bool HaveMido() {
  return RunTool(std::string(kSystemPython) + " -c 'import mido' >/dev/null 2>&1");
}

// Lists a MIDI file as lines "<tick at 960 per quarter, 8 digits> <kind>
// <channel> <values>", sorted; notes are paired on and off (first in, first out per
// channel and key) and listed with their length. Sysex, names and time
// signatures are left out. `write` makes the reference file first.
inline const char* kMidoScript = R"PY(
import sys, mido

def write(path):
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage('track_name', name='Conductor', time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    tempo.append(mido.MetaMessage('time_signature', numerator=3, denominator=4, time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=400000, time=960))
    mid.tracks.append(tempo)
    lead = mido.MidiTrack()
    lead.append(mido.MetaMessage('track_name', name='Lead', time=0))
    lead.append(mido.Message('program_change', channel=0, program=5, time=0))
    lead.append(mido.Message('note_on', channel=0, note=60, velocity=100, time=0))
    lead.append(mido.Message('note_on', channel=0, note=64, velocity=90, time=0))
    lead.append(mido.Message('note_off', channel=0, note=60, velocity=40, time=240))
    lead.append(mido.Message('control_change', channel=0, control=7, value=100, time=10))
    lead.append(mido.Message('sysex', data=[1, 2, 3], time=5))
    lead.append(mido.Message('note_on', channel=0, note=64, velocity=0, time=5))
    lead.append(mido.Message('pitchwheel', channel=0, pitch=1000, time=33))
    lead.append(mido.Message('aftertouch', channel=0, value=20, time=1))
    lead.append(mido.Message('polytouch', channel=0, note=60, value=30, time=1))
    for i in range(40):
        lead.append(mido.Message('note_on', channel=0, note=70 - i % 12, velocity=50 + i, time=7))
        lead.append(mido.Message('note_off', channel=0, note=70 - i % 12, velocity=0, time=3))
    mid.tracks.append(lead)
    drums = mido.MidiTrack()
    drums.append(mido.MetaMessage('track_name', name='Drums', time=0))
    for i in range(16):
        drums.append(mido.Message('note_on', channel=9, note=36 + i % 3, velocity=100, time=240 if i else 0))
        drums.append(mido.Message('note_on', channel=9, note=36 + i % 3, velocity=0, time=120))
        drums.append(mido.Message('control_change', channel=9, control=10, value=i, time=0))
    mid.tracks.append(drums)
    mid.save(path)

def listing(path):
    mid = mido.MidiFile(path)
    scale = 960 / mid.ticks_per_beat
    lines = []
    for track in mid.tracks:
        now = 0
        open_notes = {}
        for msg in track:
            now += msg.time
            tick = int(now * scale + 0.5)
            if msg.type == 'note_on' and msg.velocity > 0:
                line = [tick, 'note', msg.channel, msg.note, msg.velocity, 0]
                open_notes.setdefault((msg.channel, msg.note), []).append(line)
                lines.append(line)
            elif msg.type in ('note_on', 'note_off'):
                waiting = open_notes.get((msg.channel, msg.note))
                if waiting:
                    line = waiting.pop(0)
                    line[5] = max(tick - line[0], 1)
            elif msg.type == 'control_change':
                lines.append([tick, 'controller', msg.channel, msg.control, msg.value])
            elif msg.type == 'program_change':
                lines.append([tick, 'program', msg.channel, msg.program])
            elif msg.type == 'pitchwheel':
                value = msg.pitch + 8192
                lines.append([tick, 'bend', msg.channel, value & 127, value >> 7])
            elif msg.type == 'aftertouch':
                lines.append([tick, 'aftertouch', msg.channel, msg.value])
            elif msg.type == 'polytouch':
                lines.append([tick, 'poly', msg.channel, msg.note, msg.value])
            elif msg.type == 'set_tempo':
                lines.append([tick, 'tempo', 0, msg.tempo])
    texts = ['%08d ' % line[0] + ' '.join(str(x) for x in line[1:]) for line in lines]
    for text in sorted(texts):
        print(text)

if sys.argv[1] == 'write':
    write(sys.argv[2])
else:
    listing(sys.argv[2])
)PY";

// Runs the script with `command` ("write" or "list") on the file; the
// listing's lines.
inline std::vector<std::string> Mido(const std::filesystem::path& folder, const char* command,
                                     const std::filesystem::path& file) {
  const auto script = folder / "mido_reference.py";
  // The stream is a temporary destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it. A named stream could still hold unwritten text when the tool
  // runs.
  std::ofstream(script) << kMidoScript;
  const auto out = folder / "mido.out";
  std::vector<std::string> lines;
  // A failed run gives an empty list, and so does a successful "write", since that mode prints
  // nothing. A caller learns whether the reference exists from the listing that follows.
  if (!RunTool(std::string(kSystemPython) + " " + Quoted(script) + " " + command + " " + Quoted(file) + " >" +
               Quoted(out))) {
    return lines;
  }
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A track chunk around the event bytes.
inline std::vector<std::uint8_t> MidiTrack(const std::vector<std::uint8_t>& events) {
  // The length counts just the given bytes and no End of Track is added, so a test can leave it
  // out or cut a message short and still have a chunk whose own length is right.
  return ChunkBytes().Code("MTrk").Be32(std::uint32_t(events.size())).Bytes(events).Get();
}

// Puts a 14-byte header (4 code, 4 length, 3 times 2) before the chunks. A negative trackCount
// writes the real number of tracks; another value lets the header claim a different count. Format
// 0 with one track at division 96 gives the data bytes 00 00 00 01 00 60.
inline std::vector<std::uint8_t> MidiFile(int format, int division, const std::vector<std::vector<std::uint8_t>>& tracks,
                                          int trackCount = -1) {
  ChunkBytes bytes;
  bytes.Code("MThd").Be32(6).Be16(std::uint32_t(format)).Be16(std::uint32_t(trackCount < 0 ? int(tracks.size()) : trackCount))
      .Be16(std::uint32_t(division));
  // Chunks are joined as they stand, so they may be damaged or carry another code.
  for (const auto& track : tracks) bytes.Bytes(track);
  return bytes.Get();
}

}  // namespace velto::test
