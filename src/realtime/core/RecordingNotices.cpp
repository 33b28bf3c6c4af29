#include "realtime/core/RecordingNotices.h"

#include "model/objects/CurrentObjects.h"
#include "model/objects/MidiWords.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

Ticks OnTheProjectGrid(Ticks now) {
  const Project* project = CurrentProject();
  // Snaps the by-value copy in place; without a current project the snap gets a null grid.
  SnapToGrid(&now, project != nullptr ? project->grid : nullptr, kSnapAtOrBefore);
  return now;
}

void KeepForTheNextStart(std::int32_t, bool) {}

constexpr RecordingNotices kNoticeStandIns{.takeStart = OnTheProjectGrid, .stopped = KeepForTheNextStart};

}  // namespace

RecordingNotices& TheRecordingNotices() {
  static RecordingNotices notices = kNoticeStandIns;
  return notices;
}

void InstallRecordingNotices(const RecordingNotices& notices) { TheRecordingNotices() = notices; }
void ResetRecordingNotices() { TheRecordingNotices() = kNoticeStandIns; }

}  // namespace velto
