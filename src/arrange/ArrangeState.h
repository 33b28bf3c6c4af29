#pragma once
// What the composers remember within a run, forgotten at once: the Song
// and Loop Composers' own records (the view a canvas shows, the part table,
// cached sweeps and pictures, the titles), the mutes the track headers last
// showed and the Copy dialog's switches, back to what a new process starts
// with. The windows' places and settings stay.
namespace velto {

void ForgetArrangeState();

}  // namespace velto
