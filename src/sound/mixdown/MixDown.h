#pragma once
// MixDown: the current composition, or only its selected parts, rendered
// between two song positions through the engine's own sampler, instruments
// and mixing desk, faster than real time and without the audio device,
// into a 16-bit stereo AIFF or WAVE file. A modal operation of the GUI
// thread with a progress box that Esc can stop.
#include "kernel/bytes/FourCC.h"
#include "model/base/MusicalTime.h"
#include "model/base/UserFuncCodes.h"

namespace velto {

inline constexpr char kMixdownToFile = 'X';

// The command; `mode` kMixdownToFile renders into a file (no other mode).
void MixDownToFile(char mode);
// Binds the command to its user function ("Mixdown To File").
void InstallMixDownAction();

struct Composition;
class MixdownFile;
struct MixdownRange;

// How a render shows its progress: opened over the range, asked at every
// beat whether to go on (false: the user stopped it), closed.
struct MixdownProgress {
  void (*begin)(Ticks from, Ticks to) = nullptr;
  bool (*goOn)(Ticks position) = nullptr;
  void (*end)() = nullptr;
};
// The program's: the progress box "MixDown", Esc asks "Stop Mixdown ?"; a
// program asked to end stops it unasked.
MixdownProgress ProgressBox();
// Renders the range of the composition (the engine's offline hold taken)
// into the created file, which is finished and closed: its header counts
// the frames that reached it, also after a stop or a write error. A render
// stopped short while the program is asked to end leaves no file (an older
// one of the name stays as it was).
void RenderMixdown(MixdownFile& file, Composition& composition, const MixdownRange& range,
                   const MixdownProgress& progress);

}  // namespace velto
