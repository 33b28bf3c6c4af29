#pragma once
// The redraw requests of the arrangement's commands: they never draw, they
// ask the structure editors (through the object model's requests) to draw
// what changed when they are drawn next.
namespace velto {

struct Part;

void RequestLaneRedraw(int track);        // one track's lane of the arrangement
void RequestLaneHeaderRedraw(int track);  // its header (mute buttons)
void RequestAllLanesRedraw();             // every lane and header
void RequestArrangementRedraw();          // the arrangement editor
void RequestEditorsRedraw();              // every structure editor
void MarkPartChanged(Part* part);         // changed flag and its redraw

}  // namespace velto
