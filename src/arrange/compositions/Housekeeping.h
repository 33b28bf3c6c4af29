#pragma once
// The smaller composition commands: related parts, unused sequences, the
// cycle around the selected parts, endless parts, closing the gaps between
// used tracks, beats per bar and the composition's header.
namespace velto {

struct Composition;
struct Sequence;

// Selects every part that plays the sequence (in any composition); with
// `only` the current composition's parts are unselected first.
void SelectRelatedParts(Sequence* sequence, bool only);
// SQCU: a new song with one endless part per sequence no composition plays.
void CollectUnusedSequences();
// ARCC: the cycle around the selected parts of the current song.
void CycleSelectedParts();
// ARFE: the selected parts become endless.
void MakeSelectedPartsEndless();
// Moves the used tracks together, from track 0 on, with their players,
// mutes and the mute-group bits.
void CleanupTracks(Composition* composition);
// "Beats per Bar": also sets the project's play snap to one bar.
void AskBeatsPerBar(Composition* composition);
// AREH: the List Editor on the initial events; with a modifier held, the
// header offset.
void EditCompositionHeader();

}  // namespace velto
