#pragma once
// A sequence's length. ChangeSequenceLength decides what becomes
// of the events when a sequence grows or shrinks (repeat, stretch, cut,
// rotate or shrink); the composers, the part dialog, the sequence editors
// and the engine's recording take-over call it too.
#include "model/base/MusicalTime.h"

namespace velto {

struct Sequence;

// How ChangeSequenceLength treats the events.
inline constexpr char kAskHow = '?';
// Growing: 'R' repeat, 'S' stretch, 'I' increase only.
inline constexpr char kRepeat = 'R';
inline constexpr char kStretch = 'S';
inline constexpr char kIncreaseOnly = 'I';
// Shrinking: 'C' cut, 'R' rotate, 'S' shrink.
inline constexpr char kCut = 'C';
inline constexpr char kRotate = 'R';
inline constexpr char kShrink = 'S';

// The command Length: asks each selected part's sequence its new length.
void EditSequenceLength();
// Sets the length, with `how` (or the user's answer to '?') saying what
// happens to the events; any other letter leaves a sequence that needs an
// answer unchanged. Stretching or shrinking a sequence of length 0 is
// refused: there is no factor to take from it.
void ChangeSequenceLength(Sequence* sequence, Ticks newLength, char how);
// Asked by the sequence editors when an edit reaches past the edited
// sequence's end: "Beyond sequence-end -> Update length ?" offers the
// length dialog; a changed length joins the edit's undo snapshot and asks
// how the events follow.
void AskUpdateSequenceLength();
// Multiplies the positions of the events that pass the edit filter (and
// with `noteLengths` the note lengths) by the factor.
void StretchSequence(Sequence* sequence, double factor, bool noteLengths);

}  // namespace velto
