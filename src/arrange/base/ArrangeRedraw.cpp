/*
 * Passes every redraw request on to the object model's GUI calls; lane and arrangement requests
 * carry a condition tied to the arrangement being hosted.
 */
#include "arrange/base/ArrangeRedraw.h"

#include "model/objects/ModelSeams.h"

namespace velto {
namespace {

// Stands in for a track number to mean every lane; real tracks count from 0.
constexpr int kAllLanes = -1;

}  // namespace

void RequestLaneRedraw(int track) { TheModelSeams().gui.redrawLanes(RedrawWhile::kArrangementHosted, track); }
// The lane redraw of the arrangement includes its header.
void RequestLaneHeaderRedraw(int track) { RequestLaneRedraw(track); }
void RequestAllLanesRedraw() { RequestLaneRedraw(kAllLanes); }
void RequestArrangementRedraw() { TheModelSeams().gui.redrawEditor(RedrawWhile::kArrangementHosted); }
void RequestEditorsRedraw() { TheModelSeams().gui.redrawEditor(RedrawWhile::kAlways); }
void MarkPartChanged(Part* part) { TheModelSeams().gui.markObjectChanged(part); }

}  // namespace velto
