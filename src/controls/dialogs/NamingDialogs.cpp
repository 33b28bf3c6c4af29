// The dialogs that make and name sequences, compositions, waves and
// programs.
#include "controls/dialogs/NamingDialogs.h"

#include <array>

#include "controls/ControlSeams.h"
#include "controls/updaters/FramedUpdate.h"
#include "kernel/text/Text.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/ObjectNames.h"
#include "model/objects/ObjectNotice.h"
#include "model/objects/ObjectTypes.h"
#include "model/objects/Program.h"
#include "model/objects/Project.h"
#include "model/objects/Sequence.h"
#include "model/objects/Wave.h"

namespace velto {
namespace {

// The one limit for names in these dialogs: the copies, the made-up names and the text fields all
// get it, and it stays well inside the 256 bytes of a NameBuffer.
constexpr int kNameLength = 15;
using NameBuffer = std::array<char, 256>;

// A new object's name: a random one when names are made up, else empty.
NameBuffer StartingName(const char* given) {
  // Filled with zeros, so the field starts as an empty text when no name is given and names are
  // not made up.
  NameBuffer name{};
  if (given != nullptr) {
    StrCopy(given, name.data(), kNameLength);
  } else if (TheModelSeams().shell.autoCreateNames()) {
    RandomName(name.data(), kNameLength);
  }
  return name;
}

// The dialog of one name field (at the screen point y, x, or -1 where
// dialogs go); true after OK with the name in `name`.
bool AskName(const char* title, const char* label, char* name, std::int32_t y = -1, std::int32_t x = -1) {
  // The field edits this copy, so after Cancel the caller's name is still the old one; it is
  // written only once the dialog has returned true.
  NameBuffer text{};
  StrCopy(name, text.data(), kNameLength);
  if (!EditTextInDialogAt(title, label, text.data(), kNameLength, y, x)) return false;
  StrCopy(text.data(), name, kNameLength);
  return true;
}

// Loop or Song, kept from one use of the dialog to the next.
std::int32_t newCompositionKind = 0;
// Rows of equal width, because the list field gets the table as a block with the row size beside
// it. The row index is what newCompositionKind holds: 0 for Loop, 1 for Song.
constexpr char kCompositionKinds[][8] = {"Loop", "Song"};

}  // namespace

Sequence* NewSequenceDialog(const char* name, Ticks length) {
  Project* project = CurrentProject();
  if (project == nullptr) return nullptr;
  NameBuffer text = StartingName(name);
  // Both 0 and -1 fall back to one bar, so at 4 beats per bar the value is 4 * kTicksPerBeat. With
  // -1 it is neither shown nor stored.
  std::int32_t ticks = length > 0 ? length : TheModelSeams().shell.currentBeatsPerBar() * kTicksPerBeat;
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Name ", text.data(), kNameLength);
  // The fields work on `ticks` and `text` through pointers, so both must live until
  // RunFramedUpdate has returned.
  if (length != -1) TheControlSeams().lengthField(*AddUpdater(dialog), "Length", &ticks);
  RunFramedUpdate(dialog, -1, -1, "New Sequence");
  if (dialog.resultByte != kFramedUpdateOk) return nullptr;
  Sequence* sequence = NewSequence(project, text.data());
  // With -1 the sequence keeps the length NewSequence gave it.
  if (sequence != nullptr && length != -1) sequence->length = ticks;
  return sequence;
}

Composition* NewCompositionDialog(char type) {
  Project* project = CurrentProject();
  if (project == nullptr) return nullptr;
  NameBuffer text = StartingName(nullptr);
  FramedUpdate dialog;
  const char* title = "New Composition";
  // A known type needs no question, so the dialog has the name field alone and the title tells the
  // kind.
  if (type == kLoopComposition || type == kSongComposition) {
    InitTextField(*AddUpdater(dialog), nullptr, text.data(), kNameLength);
    title = type == kLoopComposition ? "New Loop-Composition" : "New Song-Composition";
  } else {
    InitTextField(*AddUpdater(dialog), "Name", text.data(), kNameLength);
    InitIntListField(*AddUpdater(dialog), "Type", &newCompositionKind, kCompositionKinds, 2,
                     sizeof kCompositionKinds[0], 0);
  }
  RunFramedUpdate(dialog, -1, -1, title);
  if (dialog.resultByte != kFramedUpdateOk) return nullptr;
  // The caller's type was neither of the two, so the list decides: row 1 makes a Song, anything
  // else a Loop.
  if (type != kLoopComposition && type != kSongComposition) {
    type = newCompositionKind == 1 ? kSongComposition : kLoopComposition;
  }
  return NewComposition(project, type, text.data());
}

Program* NewProgramDialog() {
  Project* project = CurrentProject();
  if (project == nullptr) return nullptr;
  NameBuffer text = StartingName(nullptr);
  FramedUpdate dialog;
  InitTextField(*AddUpdater(dialog), "Name ", text.data(), kNameLength);
  RunFramedUpdate(dialog, -1, -1, "New Program");
  if (dialog.resultByte != kFramedUpdateOk) return nullptr;
  return NewProgram(project, text.data());
}

// Does nothing for a composition without an owner, as there is no list to sort it into. The owner
// is read before unlinking, so linking back does not depend on what the unlink leaves in the
// composition. The notice goes out last, when the list is in order again.
void CompositionNameDialog(Composition* composition) {
  if (composition == nullptr || composition->owner == nullptr) return;
  Project* project = composition->owner;
  if (!AskName("Composition Name", nullptr, composition->name)) return;
  UnlinkComposition(composition);
  LinkComposition(project, composition);
  NotifyObjectChange(project, kRenameNotice, kCompositionCode, composition);
}

// The name is edited in a local copy, so the sequence stays linked under its old name while the
// dialog is up; Cancel then leaves both the list and the name as they were.
void EditSequenceName(Sequence* sequence) {
  if (sequence == nullptr || sequence->owner == nullptr) return;
  Project* project = sequence->owner;
  char name[kObjectNameSize] = {};
  StrCopy(sequence->name, name, kNameLength);
  if (!AskName("Sequence Name", nullptr, name)) return;
  UnlinkSequence(sequence);
  SetObjectName(sequence->name, name);
  LinkSequence(project, sequence);
  NotifyObjectChange(project, kRenameNotice, kSequenceCode, sequence);
}

void WaveNameDialog(Wave* wave, std::int32_t y, std::int32_t x) {
  if (wave == nullptr || wave->owner == nullptr) return;
  Project* project = wave->owner;
  // Unlinked while the name may change, and linked again (re-sorted) also
  // after Cancel.
  UnlinkWave(wave);
  // The answer is not needed: AskName leaves the name alone after Cancel, and the wave has to be
  // linked again either way.
  AskName("Wave Name", nullptr, wave->name, y, x);
  LinkWave(project, wave);
}

void ProgramNameDialog(Program* program) {
  if (program == nullptr || program->owner == nullptr) return;
  Project* project = program->owner;
  // Out of the list while the name may change. There must be no return between here and
  // LinkProgram, or the program would be missing from its project.
  UnlinkProgram(program);
  AskName("Program Name", nullptr, program->name);
  LinkProgram(project, program);
}

}  // namespace velto
