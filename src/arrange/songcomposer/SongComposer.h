#pragma once
// The Song Composer: the arrangement editor of song compositions, hosted in
// the Structure Frame under ARED. Parts lie as boxes on up to 128 track
// rows under the time bar, beside the track headers, with the info line of
// the current part, two scroll bars and optionally the composition list.
#include <array>
#include <cstdint>
#include <string>

#include "controls/widgets/Button.h"
#include "controls/choosers/Chooser.h"
#include "controls/widgets/ScrollBar.h"
#include "arrange/songcomposer/SongComposerState.h"
#include "arrange/songcomposer/SongPartIndex.h"
#include "gui/objects/Iactor.h"
#include "model/base/MusicalTime.h"
#include "model/objects/Part.h"

namespace velto {

class BoxPictures;
struct Composition;
struct Part;

class SongComposer final : public Iactor {
 public:
  SongComposer();
  std::int32_t Draw(FourCC code) override;  // DrawSongComposer
  std::int32_t HandleEvent() override;      // HandleSongComposerEvent
  std::int32_t Query(FourCC code, std::int32_t argument, std::int32_t word1, std::int32_t word2,
                     std::int32_t word3) override;

  std::int8_t Tool() const { return tools[static_cast<std::size_t>(activeHand)]; }

  Composition* composition = nullptr;
  std::int32_t firstTrack = 0;
  std::int32_t endTrack = 8;
  Chooser poolList;
  Button recordButton;
  Button sequenceButton;
  Button playerButton;
  std::int8_t activeHand = 0;
  std::array<std::int8_t, 2> tools{};
  SongComposerState state;
};

SongComposer& TheSongComposer();

void OpenSongComposer(bool restore);
void LayoutSongComposer(std::int32_t height, std::int32_t width);
void UpdateSongComposerHScroll();
// How far the song scrolls past an endless part: 8001 bars of its metre, at
// most the farthest beat.
std::int32_t SongComposerEndlessScrollEnd(std::int32_t beatsPerBar);
void UpdateSongComposerVScroll();
// -1 when the window may work on its composition; else it reopens the
// right editor (or clears the frame) and answers 0.
std::int32_t CheckSongComposerComposition();
// "Song Composer : <name>", or "Song Composer" alone.
const char* SongComposerTitle();
void FitSongComposerTracks();
// The tracks shown for parts from lo to hi (lo > hi: none): first, end.
struct FittedTracks {
  std::int32_t first;
  std::int32_t end;
};
FittedTracks FitTracks(std::int32_t lo, std::int32_t hi);
void RedrawSongComposerHeaders();

// The info line's columns x0 to x6 go into the program-wide info-line
// columns (TheInfoColumns), which the part fields and clicks read.
void LayoutSongComposerInfoColumns();

// ---- drawing
// The box state of a part: 0 shared, 1 unshared, 2 and 3 the same muted, 4 selected.
std::int32_t PartBoxState(const Part* part);
// Whether another visible part (not in an undo copy or the part clipboard) plays its sequence.
bool SequenceShared(const Part* part);
void RedrawSongComposerChanges();
void DrawSongComposerLane(int track);
void DrawSongComposerTrackHeader(int track);
void DrawSongComposerPart(Part* part);
void DrawSongComposerInfoLine();
// The part's box (top, left, height, width) in window coordinates; width 0 when not shown.
Rect SongComposerPartBox(const Part* part);
// True when neither this part nor any after it in its composition's list
// can show in the window: the list is sorted by where parts play, and a box
// begins at most a shift later. Walks of what is shown end there, so that
// they cost what lies before the window's end, not the whole song.
bool PartsBeyondSongWindow(const Part* part);
// Every part of `composition` that may show in the window, in list order:
// the parts that end after the window's start, up to where
// PartsBeyondSongWindow holds. The parts that end before the window are
// passed over through the part table, so a view far into a long song costs
// what it shows.
template <class Visit>
void ForEachPartReachingSongWindow(const Composition* composition, Ticks windowStart, Visit visit) {
  SongPartIndex& index = TheSongComposer().state.partIndex;
  index.Follow(composition);
  for (std::size_t i = index.NextEndingAfter(0, windowStart); i < index.Count();
       i = index.NextEndingAfter(i + 1, windowStart)) {
    Part* part = index.At(i);
    if (PartsBeyondSongWindow(part)) return;
    visit(part);
  }
}
// The same onto the window's canvas while it is being drawn, within the
// clipping the caller chose.
void PaintSongComposerLane(int track);
void PaintSongComposerPart(const Part* part, const Rect& box);

// The part boxes of lanes drawn in the same pass. A box that lies on the
// bare lane looks like every other box of its look (state, lane colour,
// size, loop marks, name) there, so it is copied from the first one drawn.
class FreshLaneBoxes {
 public:
  FreshLaneBoxes();
  FreshLaneBoxes(const FreshLaneBoxes&) = delete;
  FreshLaneBoxes& operator=(const FreshLaneBoxes&) = delete;

  // Lanes drawn anew again: no box lies on them yet.
  void StartRun();
  void Draw(const Part* part);
  // Not `whole`: the clipping cuts the box, which is then drawn, not copied.
  void DrawBox(const Part* part, const Rect& box, bool whole);

 private:
  static BoxPictures& Pictures();
  // Everything the box's pixels depend on over a bare lane; empty when its
  // loop marks are too many to be worth remembering.
  std::string LookOf(const Part* part, const Rect& box) const;

  static constexpr std::int32_t kMostMarksRemembered = 64;
  std::array<std::int32_t, kTrackCount> drawnRight_{};
  bool bareLanes_ = false;
  bool uniform_ = false;
  std::int32_t tileLeft_ = 0;
  std::int32_t tileWidth_ = 1;
  std::int32_t bareLeft_ = 0;
  std::int32_t bareRight_ = 0;
  std::int32_t laneStates_ = 0;
};

// ---- moving the drawn view
// Before the requests are drawn: moves the pixels of the view last drawn to
// where the current view wants them and draws what came into view, or asks
// for the lanes anew when the views are not a move apart.
void MoveSongComposerView();
// After drawing: the canvas shows the current view.
void KeepSongComposerView();
// The canvas no longer shows a known view (laid out anew, closed).
void ForgetSongComposerView();

// ---- editing
std::int32_t HandleSongComposerEvent(SongComposer& window);
// The column code of the info line under x: S, L, P, 1, 2 or X.
char InfoColumnAt(std::int32_t x);
void EditCurrentPartField(char code);
// True when two or more parts of the window's composition are selected and
// the user answers OK to "Update all selecteds ?"; asks nothing otherwise.
bool ConfirmUpdateAllSelected();
// The pencil with Shift: a part on the track from start to end playing a new
// empty sequence "Sequence" of that length; null when memory runs out, and
// then nothing is left behind.
Part* DrawEmptySequencePart(int track, Ticks start, Ticks end);
// The Song Composer's tools in the Mouse Tool Box's order, ended by 0xFF.
const std::uint8_t* SongComposerTools();

}  // namespace velto
