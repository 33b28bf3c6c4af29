#pragma once
// What the transport tells the windows about recording: the take's start
// snapped as the arrangement snaps (the plug-ins forget their last
// automation first), and the MIDI or jam take when recording stops.
namespace velto {

struct RecordingNotices;

void TakesForRecording(RecordingNotices& notices);

}  // namespace velto
