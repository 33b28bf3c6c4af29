#pragma once
// Cycled Record and Stepped Record: the two ways of recording in the
// record-function window.
//
// Cycled Record loops playback over the cycle and folds everything played
// in every pass into one recording; notes of one key, or all, can be
// cleared while it goes on. Stepped Record places every note or chord
// played at the step position, which moves on to the next grid point once
// every key is released; the transport does not run.
#include <cstdint>

#include "editing/record/RecordFunctionSession.h"

namespace velto {

struct Composition;

// The commands CTRC and CTRS.
void CycledRecord();
void SteppedRecord();

// Before Cycled Record: a player outside the cycle stops and goes to the
// left locator; the composition cycles.
void MoveIntoCycle(Composition& composition);

class CycledRecordHooks : public RecordFunctionHooks {
 public:
  void Start(RecordFunctionSession& session) override;
  void Poll(RecordFunctionSession& session) override;
  // Only Options: "Clear Cycle" and "Clear Key".
  bool Options(RecordFunctionSession& session, Frame& window) override;
  // Folds the event into the cycle (quantised when Auto-Quantize is on);
  // always accepted.
  bool Accept(RecordFunctionSession& session, Event& event, std::int32_t heldCount) override;
};

class SteppedRecordHooks : public RecordFunctionHooks {
 public:
  void Start(RecordFunctionSession& session) override;
  void Poll(RecordFunctionSession&) override {}
  // A click: the step position in a field; Options: "Clear All" and
  // "Clear Position".
  bool Options(RecordFunctionSession& session, Frame& window) override;
  // Notes only, at the step; the step moves on when no key is held.
  bool Accept(RecordFunctionSession& session, Event& event, std::int32_t heldCount) override;
};

// The key Clear Key asks for: the last note played before a key or a click
// ends the wait; -1 when none was played or the wait ended with Esc.
std::int32_t AskKeyToClear();
// Clear Cycle (key -1) and Clear Key: the recording's events inside the
// cycle, of the key when one is given, are removed.
void ClearCycle(RecordFunctionSession& session, std::int32_t key);
// Clear Position: every event at the step position goes.
void ClearStepPosition(RecordFunctionSession& session);

}  // namespace velto
