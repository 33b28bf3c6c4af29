#pragma once
// What the editors' windows remember within a run, forgotten at once: the
// Key, List and Grafix Editors' own records (a drag under way, the view a
// canvas shows, cached readings, the "Insert Event Type" last chosen) back
// to what a new process starts with. The windows' layouts stay.
namespace velto {

void ForgetEditorsState();

}  // namespace velto
