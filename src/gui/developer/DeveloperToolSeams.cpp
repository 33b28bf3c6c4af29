#include "gui/developer/DeveloperToolSeams.h"

namespace velto {
namespace {

std::int32_t NoChoice(const char*, const char* const*, std::int32_t) { return -1; }
bool NoRange(std::int32_t&, std::int32_t&) { return false; }
bool NoTop(std::int32_t&) { return false; }
bool NoFile(FileTypeCode, char (&)[256]) { return false; }

constexpr DeveloperToolSeams kStandIns{.chooseFromList = NoChoice,
                                       .askCharRange = NoRange,
                                       .askTopRecord = NoTop,
                                       .chooseFileToLoad = NoFile,
                                       .chooseFileToSave = NoFile};

DeveloperToolSeams& Seams() {
  // Built on first use, so the seams can be reached during static initialisation of other files
  // too.
  static DeveloperToolSeams seams = kStandIns;
  return seams;
}

}  // namespace

DeveloperToolSeams& TheDeveloperToolSeams() { return Seams(); }

void InstallDeveloperToolSeams(const DeveloperToolSeams& seams) {
  DeveloperToolSeams& installed = Seams();
  installed = seams;
  // A missing entry keeps the stand-in: a seam is never a null pointer.
  if (installed.chooseFromList == nullptr) installed.chooseFromList = kStandIns.chooseFromList;
  if (installed.askCharRange == nullptr) installed.askCharRange = kStandIns.askCharRange;
  if (installed.askTopRecord == nullptr) installed.askTopRecord = kStandIns.askTopRecord;
  if (installed.chooseFileToLoad == nullptr) installed.chooseFileToLoad = kStandIns.chooseFileToLoad;
  if (installed.chooseFileToSave == nullptr) installed.chooseFileToSave = kStandIns.chooseFileToSave;
}

void ResetDeveloperToolSeams() { Seams() = kStandIns; }

}  // namespace velto
