#pragma once
// What a window holds still while it changes what the engine plays, each
// taken for as long as the object lives.

namespace velto {

struct Patch;
struct Sequence;

// The player stands still between two steps.
class RealTimeHold {
 public:
  RealTimeHold();
  ~RealTimeHold();
  RealTimeHold(const RealTimeHold&) = delete;
  RealTimeHold& operator=(const RealTimeHold&) = delete;
};
// The sequence's parts leave the schedule while it is edited and come back
// with fresh cursors when the hold ends, so an edit is heard at once.
class SequenceHold {
 public:
  explicit SequenceHold(Sequence* sequence);
  ~SequenceHold();
  SequenceHold(const SequenceHold&) = delete;
  SequenceHold& operator=(const SequenceHold&) = delete;

 private:
  Sequence* sequence_;
};
// The patch's voices stop and none starts while its wave or settings
// change.
class PatchHold {
 public:
  explicit PatchHold(Patch* patch);
  ~PatchHold();
  PatchHold(const PatchHold&) = delete;
  PatchHold& operator=(const PatchHold&) = delete;

 private:
  Patch* patch_;
};
// Keeps the render out: the output device is locked (it delivers silence)
// and a render that began before has returned, so an instrument can be
// replaced or its state loaded.
class RenderHold {
 public:
  RenderHold();
  ~RenderHold();
  RenderHold(const RenderHold&) = delete;
  RenderHold& operator=(const RenderHold&) = delete;
};

}  // namespace velto
