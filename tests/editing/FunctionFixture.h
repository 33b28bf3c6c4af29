#pragma once
// The Sequence-menu functions' bench: the edit session's fixture with a song
// of selected parts, the function commands installed and their options at
// the start values; helpers that read a sequence back as positions.
#include <gtest/gtest.h>

#include <vector>

#include "EditingFixture.h"
#include "editing/functions/FunctionCommands.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/functions/Calculation.h"
#include "editing/functions/EventCountFunctions.h"
#include "editing/functions/FunctionEvents.h"
#include "editing/functions/FunctionTime.h"
#include "editing/functions/KeyFunctions.h"
#include "editing/functions/NoteLengths.h"
#include "editing/functions/WholeSequenceFunctions.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Grids.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"

namespace velto::test {

// Every Sequence-menu function's options at their start values.
inline void ResetSequenceFunctionOptions() {
  ResetTimeFunctionOptions();
  ResetEventFunctionOptions();
  ResetCalculationValues();
  ResetKeyFunctionOptions();
  ResetNoteLengthOptions();
  ResetEventCountOptions();
  ResetExtractorOptions();
}

class FunctionTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (HasFatalFailure()) return;
    InstallSequenceFunctionActions();
    ResetSequenceFunctionOptions();
    song_ = MakeComposition('A', "Song");
    ASSERT_NE(song_, nullptr);
    project()->grid = BuiltInGrid(kNewProjectGrid);  // 1/16: 240 ticks
  }
  void TearDown() override {
    FunctionComposition = nullptr;
    ResetSequenceFunctionOptions();
    EditingTest::TearDown();
  }

  // A sequence of `length` with notes at the positions, played by a
  // selected part from `start`.
  Part* SelectedPart(std::initializer_list<Ticks> positions, Ticks length = 3840, Ticks start = 0) {
    Sequence* sequence = MakeSequence("Seq", length);
    for (Ticks p : positions) AddNote(sequence, p, 60);
    return SelectedPartOf(sequence, start);
  }
  Part* SelectedPartOf(Sequence* sequence, Ticks start, int track = 0) {
    Part* part = AddPart(song_, sequence, track, start, start + 3840);
    part->flags |= kSelected;
    return part;
  }

  static std::vector<Ticks> Positions(const Sequence* sequence) {
    std::vector<Ticks> positions;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) positions.push_back(e->position);
    return positions;
  }
  static std::vector<int> Keys(const Sequence* sequence) {
    std::vector<int> keys;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) keys.push_back(MidiWordByte(e->data, 1));
    return keys;
  }
  static std::vector<int> Lengths(const Sequence* sequence) {
    std::vector<int> lengths;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) {
      lengths.push_back(static_cast<int>(e->length));
    }
    return lengths;
  }
  static int EventCount(const Sequence* sequence) {
    int n = 0;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) ++n;
    return n;
  }
  // A sequence of notes with the keys at the positions, in that order.
  Sequence* NotesSequence(std::initializer_list<std::pair<Ticks, int>> notes, Ticks length = 3840) {
    Sequence* sequence = MakeSequence("Notes", length);
    for (const auto& [position, key] : notes) AddNote(sequence, position, key);
    return sequence;
  }
  Event* AddEvent(Sequence* sequence, int type, Ticks position, std::uint32_t data, PlayerId player = 0) {
    Event* event = NewEventWith(type, player, position, data, type == kNoteEvent ? kDefaultNoteLength : 0);
    InsertEvent(sequence, event, nullptr);
    return event;
  }

  static std::vector<int> Shifts(const Sequence* sequence) {
    std::vector<int> shifts;
    for (const Event* e = sequence->events; e != nullptr; e = e->Next()) shifts.push_back(e->quantizeShift);
    return shifts;
  }

  Composition* song_ = nullptr;
};

}  // namespace velto::test
