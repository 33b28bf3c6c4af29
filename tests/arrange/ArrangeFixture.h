#pragma once
// The arrangement's bench: the shell's bench (object model, engine, boxes
// answered from a queue) with the arrangement's commands installed, the
// Copy options at their start values, and a player clocked one tick a unit
// on the timer, so that a test plays exactly the ticks it asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "arrange/ArrangeCommands.h"
#include "arrange/base/ArrangeSettings.h"
#include "arrange/compositions/CompositionSwitch.h"
#include "arrange/compositions/CopyComposition.h"
#include "gui/events/EventQueue.h"
#include "gui/events/InputEvent.h"
#include "editing/session/EditingSettings.h"
#include "model/objects/Clipboards.h"
#include "model/objects/Undo.h"
#include "realtime/player/Player.h"
#include "shell/ShellFixture.h"

namespace velto::test {

// A part as (track, start, end).
struct PartRow {
  int track;
  Ticks start;
  Ticks end;
  bool operator==(const PartRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const PartRow& row) {
  return out << "{" << row.track << ", " << row.start << ", " << row.end << "}";
}

class ArrangeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (HasFatalFailure()) return;
    ResetArrangeSettings();
    ResetEditingSettings();
    InstallArrangeUserFuncActions();
    ResetCopyCompositionOptions();
    ClearPartClipboard();
    CancelCompositionSwitch();
    CurrentEvent = InputEvent{};
    ClearEventQueue();
  }
  void TearDown() override {
    ClearPartClipboard();
    CurrentEvent = InputEvent{};
    ClearEventQueue();
    ResetArrangeSettings();
    ResetEditingSettings();
    ShellTest::TearDown();
  }

  // A note of `key` at `position` in a new sequence of `length`, played by
  // a part on `track` from `start` to `end` through player 0.
  Part* NotePart(Composition* composition, int track, Ticks start, Ticks end, Ticks length, int key,
                 Ticks position = 0) {
    Sequence* sequence = MakeSequence("Seq", length);
    AddNoteWith(sequence, position, key, 100);
    composition->trackPlayers[track] = 0;
    return AddPart(composition, sequence, track, start, end);
  }

  // Starts the player on the timer at the position, one tick a clock unit.
  static void StartTimerPlay(Ticks position = 0) {
    DisableAudio = 1;
    SetPlayerClock(1920, 1);  // 120 beats a minute: 1920 ticks a second
    PositionPlayer(position);
    ThePlayer().source = EventSource::Timer;
    ThePlayer().playing.store(-1);
  }
  static void PlayTicks(int ticks) { PlayerTick(ThePlayer(), ticks); }

  // Keys of the note-ons sent since the test began (or the last clear).
  static std::vector<int> KeysSent() {
    std::vector<int> keys;
    for (const SentMidi& sent : Sent()) {
      if ((MidiWordByte(sent.word, 0) & 0xF0) == 0x90 && MidiWordByte(sent.word, 2) != 0) {
        keys.push_back(MidiWordByte(sent.word, 1));
      }
    }
    return keys;
  }

  // What the parts play from `from` to `to`, as song times with keys (each
  // part's transpose added).
  static std::vector<std::pair<Ticks, int>> Heard(const Composition* composition, Ticks from, Ticks to) {
    std::vector<std::pair<Ticks, int>> heard;
    for (const Part* p = composition->parts; p != nullptr; p = p->Next()) {
      const Sequence* s = p->sequence;
      const int transpose = PartTranspose(p);
      const bool loops = s->length > 0 && s->length < kEndless;
      for (std::int64_t base = p->start; base < std::min<std::int64_t>(p->end, to); base += loops ? s->length : kEndless) {
        for (const Event* e = s->events; e != nullptr; e = e->Next()) {
          const std::int64_t at = base + e->position;
          if (at >= p->end || at >= to) break;
          if (at >= from) heard.emplace_back(static_cast<Ticks>(at), std::clamp(MidiWordByte(e->data, 1) + transpose, 0, 127));
        }
        if (!loops) break;
      }
    }
    std::sort(heard.begin(), heard.end());
    return heard;
  }

  static void Select(Part* part) { part->flags |= kSelected; }
  // A command code from its four letters, for tables of commands.
  static FourCC CodeOf(const char* text) {
    FourCC code = 0;
    for (int i = 0; i < 4 && text[i] != 0; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
    return code;
  }

  // Parts of a composition as (track, start, end) rows in list order.
  static std::vector<PartRow> Rows(const Composition* composition) {
    std::vector<PartRow> rows;
    for (const Part* p = composition->parts; p != nullptr; p = p->Next()) rows.push_back({p->track, p->start, p->end});
    return rows;
  }
};

// The arrangement with a current song composition, "Song".
class SongTest : public ArrangeTest {
 protected:
  void SetUp() override {
    ArrangeTest::SetUp();
    if (HasFatalFailure()) return;
    song_ = MakeComposition(kSongComposition, "Song");
    SetCurrentComposition(song_);
  }
  Composition* song_ = nullptr;
};

}  // namespace velto::test
