// What Cycled and Stepped Record take from the engine, made of arbitrary
// bytes: notes on and off of any key, channel and status, unmatched
// note-offs, keys never released, other events, times running backwards,
// any cycle and grid; polled in any batches and handed to the take-over,
// whose questions answer yes and no in turn. Every collected event lies
// inside the recording, every note lasts at least a tick (and less than
// the cycle), and nothing is left in the engine's list.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzScript.h"
#include "FuzzTarget.h"
#include "editing/record/RecordFunctionSession.h"
#include "editing/record/RecordFunctions.h"
#include "editing/take/RecordTake.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/MessageBox.h"
#include "kernel/memory/ObjectMemory.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/MidiWords.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "realtime/player/Player.h"
#include "realtime/recording/Recording.h"
#include "realtime/player/Transport.h"
#include "realtime/core/RecordingNotices.h"

namespace {

using namespace velto;

BoxAnswer AnswerInTurn(const BoxRequest&) {
  static int turn = 0;
  return (turn++ % 2 == 0) ? 0 : -1;
}

bool SetUpRecording() {
  static std::vector<std::byte> area(64u << 20);
  TheObjectMemory().Init(area.data(), area.data() + area.size(), kBlockAlignment, false);
  RegisterObjectTypes();
  GuiIsUp = -1;
  TheMessageBoxSeams().showBox = AnswerInTurn;
  // The program's MIDI take behind the engine's notices, in the form that
  // asks nothing (its dialogs would wait for a user): the take goes whole
  // into a new part.
  InstallRecordingNotices({.takeStart = TakeStartAt, .stopped = [](std::int32_t, bool) { KeepTakeUnasked(true); }});
  return true;
}

void FreshSong(fuzz::Script& script) {
  if (Project* old = CurrentProject()) DeleteProject(old);
  Project* project = NewProjectObject();
  SetCurrentProjectPointer(project);
  Composition* song = NewComposition(project, kSongComposition, "Song");
  SetCurrentComposition(song);
  song->leftLocator = script.Short();
  song->rightLocator = song->leftLocator + 1 + script.Short();
  project->grid = BuiltInGrid(script.Byte() % kBuiltInGridCount);
}

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

void CheckRecording(RecordFunctionSession& session, bool cycled) {
  const Sequence& recording = session.Recording();
  const Ticks cycle = session.End() - session.Start();
  for (const Event* e = recording.events; e != nullptr; e = e->Next()) {
    Require(e->position >= 0 && e->position < recording.length);
    if (e->type != kNoteEvent) continue;
    Require(e->length >= 1);
    if (cycled) Require(e->length < static_cast<std::uint32_t>(std::max(cycle, 2)));
  }
}

}  // namespace

VELTO_FUZZ_TARGET(RecordFunctionEvents) {
  static const bool ready = SetUpRecording();
  (void)ready;
  if (size > 4096) return 0;
  fuzz::Script script(data, size);
  FreshSong(script);
  const bool cycled = (script.Byte() & 1) != 0;
  SetRecordQuantise((script.Byte() & 1) != 0);
  Ticks tick = script.Short();
  PublishPositions(tick, CurrentComposition()->leftLocator + script.Short(), 0);
  CycledRecordHooks cycledHooks;
  SteppedRecordHooks steppedHooks;
  const Composition& song = *CurrentComposition();
  std::optional<RecordFunctionSession> session;
  if (cycled) {
    session.emplace(song.leftLocator, song.rightLocator, cycledHooks, NoteLengths::Played, false);
  } else {
    session.emplace(0, kEndless, steppedHooks, NoteLengths::Grid, false);
  }
  if (!session->Ready()) return 0;
  while (script.More()) {
    const std::uint8_t op = script.Byte();
    tick += static_cast<Ticks>(script.Byte()) - 32;  // now and then backwards
    if (op % 4 == 3) {
      PublishPositions(tick, song.leftLocator + script.Short(), 0);
      Require(session->Poll());
      CheckRecording(*session, cycled);
      continue;
    }
    const bool note = op % 4 != 2;
    const int type = note ? kNoteEvent : 1 + script.Byte() % 6;  // poly pressure to X program
    const std::uint8_t status = static_cast<std::uint8_t>((note ? 0x80 : 0xA0) | (script.Byte() & 0x1F));
    const std::uint32_t word = MidiWord(status, script.Byte() & 0x7F, script.Byte() & 0x7F);
    if (Event* e = NewEventWith(type, 0, tick, word, 0xFFFFFFFFu)) AppendRecordedEvent(e);
  }
  Require(session->Poll());
  CheckRecording(*session, cycled);
  session->Finish();
  Require(RecordedEvents() == nullptr);
  return 0;
}
