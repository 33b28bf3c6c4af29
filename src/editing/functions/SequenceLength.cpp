#include "editing/functions/SequenceLength.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "controls/widgets/ProgressBar.h"
#include "editing/session/EditSession.h"
#include "editing/functions/FunctionFrame.h"
#include "editing/session/RedrawRequests.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/Event.h"
#include "model/objects/Part.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Undo.h"
#include "shell/fields/MusicalFields.h"
#include "shell/fields/PositionText.h"

namespace velto {
namespace {

void SetLengthHeld(Sequence* sequence, Ticks length) {
  HoldSequencePlay(sequence, true);
  sequence->length = length;
  HoldSequencePlay(sequence, false);
}

Ticks ScaledTicks(Ticks value, double factor, Ticks least) {
  const double scaled = std::trunc(static_cast<double>(value) * factor);
  return static_cast<Ticks>(std::clamp(scaled, static_cast<double>(least), static_cast<double>(kEndless)));
}

char AskGrowth() {
  switch (Question({"Repeat", "Stretch", "Increase Only", kCancel}, "Length increase ...")) {
    case 0: return kRepeat;
    case 1: return kStretch;
    case 2: return kIncreaseOnly;
    default: return 0;
  }
}

char AskShrinkage() {
  switch (Question({"Cut", "Rotate", "Shrink", "Abort"}, "Length decrease ...")) {
    case 0: return kCut;
    case 1: return kRotate;
    case 2: return kShrink;
    default: return 0;
  }
}

bool AskNoteLengths(const char* question) {
  Question_yn(question);
  return AnswerKey() == kYesKey;
}

// Repeats the content with the period `old` up to the new end.
void RepeatEvents(Sequence* sequence, Ticks old, Ticks newLength) {
  HoldSequencePlay(sequence, true);
  sequence->length = newLength;
  BeginProgress("Repeating", 0, newLength, false);
  Event* previousCopy = nullptr;
  for (Event* event = sequence->events; event != nullptr; event = event->Next()) {
    const std::int64_t target = std::int64_t{event->position} + old;
    UpdateProgress(static_cast<std::int32_t>(std::min<std::int64_t>(target, newLength)), nullptr);
    if (target >= newLength) break;
    Event* copy = CopyEvent(event, nullptr);
    if (copy == nullptr) break;  // out of memory: what was copied stays
    copy->position = static_cast<Ticks>(target);
    InsertEvent(sequence, copy, previousCopy);
    previousCopy = copy;
  }
  HoldSequencePlay(sequence, false);
  EndProgress();
}

// Cut frees the events at and after the new end, Rotate folds them into it.
void CutOrRotate(Sequence* sequence, Ticks newLength, bool rotate) {
  HoldSequencePlay(sequence, true);
  Sequence holding = HoldingSequence();
  const std::int32_t taken = CutOnlyMarkedEvents(sequence, rotate ? &holding : nullptr);
  sequence->length = newLength;
  if (rotate) {
    ReinsertHeldEvents(
        sequence, holding,
        [newLength](Event& event) {
          event.position %= newLength;
          return true;
        },
        "Rotating ...", taken);
  }
  HoldSequencePlay(sequence, false);
}

// The events and the length change under one hold: a playing engine never
// loops over the new length with the old positions, or the other way round.
// The question about the note lengths is asked before, so the sequence
// keeps playing while the user answers.
void StretchToLength(Sequence* sequence, Ticks old, Ticks newLength, bool noteLengths) {
  HoldSequencePlay(sequence, true);
  sequence->length = newLength;
  StretchSequence(sequence, static_cast<double>(newLength) / old, noteLengths);
  HoldSequencePlay(sequence, false);
}

bool MarkEventsFrom(Sequence* sequence, Ticks from) {
  bool any = false;
  for (Event* event = sequence->events; event != nullptr; event = event->Next()) {
    if (event->position >= from) {
      event->flags |= kMarked;
      any = true;
    } else {
      event->flags &= static_cast<std::uint16_t>(~kMarked);
    }
  }
  return any;
}

void Grow(Sequence* sequence, Ticks old, Ticks newLength, char how) {
  if (newLength >= kEndless || sequence->events == nullptr) return SetLengthHeld(sequence, newLength);
  if (how == kAskHow) how = AskGrowth();
  // A sequence without a length has no period to repeat and no factor to
  // stretch by: both are refused rather than looping or dividing by zero.
  if (old <= 0 && (how == kRepeat || how == kStretch)) return;
  switch (how) {
    case kRepeat: return RepeatEvents(sequence, old, newLength);
    case kStretch:
      return StretchToLength(sequence, old, newLength, AskNoteLengths("Stretch also Note lengths ?"));
    case kIncreaseOnly: return SetLengthHeld(sequence, newLength);
    default: return;
  }
}

void Shorten(Sequence* sequence, Ticks old, Ticks newLength, char how) {
  if (!MarkEventsFrom(sequence, newLength)) return SetLengthHeld(sequence, newLength);
  if (how == kAskHow) how = AskShrinkage();
  switch (how) {
    case kCut: return CutOrRotate(sequence, newLength, false);
    case kRotate:
      // Folding into no length at all would divide by zero.
      if (newLength <= 0) return;
      return CutOrRotate(sequence, newLength, true);
    case kShrink:
      if (old <= 0) return;
      return StretchToLength(sequence, old, newLength, AskNoteLengths("Shrink also Note lengths ?"));
    default: return;
  }
}

void AfterLengthChange(Sequence* sequence) {
  if (HostedEditorCode() == kArrangeEditorCode) {
    for (Part* part = sequence->parts; part != nullptr; part = part->nextOfSequence) MarkObjectChanged(part);
  } else {
    TheEditModule().visibilityReset = true;
  }
}

// The "Sequence Length" dialog on a copy of the sequence's length; the new
// length (1 to endless) or nothing on Cancel.
std::optional<Ticks> AskNewLength(const Sequence* sequence) {
  std::int32_t length = std::clamp(sequence->length, 1, kEndless);
  FramedUpdate dialog;
  InitPositionField(*AddUpdater(dialog), nullptr, &length, kLength);
  RunFramedUpdate(dialog, -1, -1, "Sequence Length");
  if (dialog.resultByte != kFramedUpdateOk) return std::nullopt;
  return std::clamp(length, 1, kEndless);
}

}  // namespace

void EditSequenceLength() {
  Project* project = CurrentProject();
  if (project == nullptr || WorkingComposition() == nullptr) return;
  ClearUndo(project);
  ForEachSelectedSequence([project](Sequence* sequence, Part&) {
    const std::optional<Ticks> length = AskNewLength(sequence);
    if (!length) return false;
    TakeUndoSnapshot(project, sequence, true, "Change sequence length");
    ChangeSequenceLength(sequence, *length, kAskHow);
    return true;
  });
}

void AskUpdateSequenceLength() {
  const Part* part = TheEditModule().editedPart;
  Project* project = CurrentProject();
  if (part == nullptr || part->sequence == nullptr || project == nullptr) return;
  Sequence* sequence = part->sequence;
  const std::int32_t answer =
      Question({"Yeah", "Help", kCancel}, "Beyond sequence-end -> Update length ?");
  if (answer == 1) return ShowDocs("Overview");
  if (answer != 0) return;
  const std::optional<Ticks> length = AskNewLength(sequence);
  if (!length || *length == sequence->length) return;
  // The edit that reached past the end took its snapshot already; the
  // length change joins it, so one undo takes back both.
  TakeUndoSnapshot(project, sequence, true, "Change sequence length");
  ChangeSequenceLength(sequence, *length, kAskHow);
}

void ChangeSequenceLength(Sequence* sequence, Ticks newLength, char how) {
  if (sequence == nullptr) return;
  const Ticks old = sequence->length;
  if (newLength > old) {
    Grow(sequence, old, newLength, how);
  } else if (newLength < old) {
    Shorten(sequence, old, newLength, how);
  }
  AfterLengthChange(sequence);
}

void StretchSequence(Sequence* sequence, double factor, bool noteLengths) {
  if (!std::isfinite(factor) || factor < 0) return;
  Sequence holding = HoldingSequence();
  CutMarkedEvents(sequence, &holding);
  ReinsertHeldEvents(
      sequence, holding,
      [=](Event& event) {
        event.position = std::min(ScaledTicks(event.position, factor, 0), kEndless - 1);
        if (noteLengths && event.type == kNoteEvent && event.length != 0) {
          event.length = static_cast<std::uint32_t>(ScaledTicks(static_cast<Ticks>(event.length), factor, 1));
        }
        return true;
      },
      nullptr, 0);
}

}  // namespace velto
