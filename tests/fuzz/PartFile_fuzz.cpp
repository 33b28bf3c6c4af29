// Part files of another sequencer over arbitrary bytes, imported into one
// project that is started afresh now and then so memory never runs out for
// good. The player question answers with a player at once.
#include <cstddef>
#include <cstdint>

#include "FilesFuzzSupport.h"
#include "FuzzDiskFile.h"
#include "FuzzTarget.h"
#include "files/midi/MidiFiles.h"
#include "model/objects/Project.h"

namespace {

bool AnswerPlayer(const char*, velto::PlayerId* player) {
  *player = velto::MakePlayerId(velto::kMidiPlayerKind, 0);
  return true;
}

}  // namespace

VELTO_FUZZ_TARGET(PartFile) {
  static const bool ready = velto::fuzz::SetUpReaders();
  static const bool asked = [] {
    velto::TheFilesSeams().askPlayer = AnswerPlayer;
    return true;
  }();
  (void)ready;
  (void)asked;
  if (size > (1u << 20)) return 0;
  const std::string path = velto::fuzz::DiskFolder::The().Put("input.prt", data, size);
  velto::fuzz::ImportNowAndThenAfresh(path.c_str());
  return 0;
}
