/*
 * Fills a table of function pointers with dialogs, so that the developer tools can ask for input
 * through the table alone. The small adapters here narrow the general dialogs to the signatures
 * the table wants and turn their outcomes into a bool.
 */
#include "controls/developer/DeveloperToolDialogs.h"

#include "controls/choosers/Chooser.h"
#include "controls/filechooser/FileChooser.h"
#include "controls/updaters/FramedUpdate.h"
#include "gui/developer/DeveloperToolSeams.h"

namespace velto {
namespace {

constexpr std::int32_t kLastRecord = 2147483647;

// Cancel puts back the values the fields started from.
bool AskCharRange(std::int32_t& from, std::int32_t& to) {
  // Both fields edit the caller's variables directly, so these can change while the dialog runs.
  // From stops at 255, To may go one further, to 256.
  FramedUpdate dialog;
  InitLongField(*AddUpdater(dialog), "From char", &from, 0, 255);
  InitLongField(*AddUpdater(dialog), "To char", &to, 0, 256);
  RunFramedUpdate(dialog, -1, -1, nullptr);
  return dialog.resultByte == kFramedUpdateOk;
}

bool AskTopRecord(std::int32_t& top) { return EditNumberInDialog("Top", top, 0, kLastRecord); }

// The tools name no title: the chooser shows the type it filters by.
bool ChooseFileToLoadOfType(FileTypeCode type, char (&path)[256]) {
  // Any result but 0 counts as a chosen file; path has to be an array of exactly 256 chars.
  return ChooseFileToLoad(nullptr, nullptr, path, {type}) != 0;
}

bool ChooseFileToSaveOfType(FileTypeCode type, char (&path)[256]) {
  return ChooseFileToSave(nullptr, nullptr, path, {type}) != 0;
}

}  // namespace

void DeveloperToolDialogsForGui(DeveloperToolSeams& seams) {
  seams.chooseFromList = ChooseFromTexts;
  seams.askCharRange = AskCharRange;
  seams.askTopRecord = AskTopRecord;
  seams.chooseFileToLoad = ChooseFileToLoadOfType;
  seams.chooseFileToSave = ChooseFileToSaveOfType;
}

}  // namespace velto
