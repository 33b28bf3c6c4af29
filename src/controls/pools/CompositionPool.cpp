// The composition pool: the compositions of the current project, made,
// renamed and deleted (never the one playing or about to play).
#include "controls/pools/ObjectPools.h"
#include "controls/pools/PoolWindow.h"
#include "gui/skin/SkinResources.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/CurrentObjects.h"
#include "model/objects/ModelSeams.h"
#include "model/objects/Project.h"

namespace velto {
namespace {

void FillCompositions(PoolDialog& window) {
  const Project* project = CurrentProject();
  if (project == nullptr) return;
  for (Composition* c = project->compositions; c != nullptr; c = c->Next()) {
    // Compositions that are copies of another get no row.
    if (c->copiedFrom != nullptr) continue;
    AddPoolRow(window, c, c->name, c->type == kSongComposition ? kIconSongArrange : kIconLoopArrange);
  }
}

void AskToDelete(ObjectHeader* object) {
  auto* composition = static_cast<Composition*>(object);
  // The pool window itself refuses only the object it was opened on, which need not be the current
  // composition. So both the current one and the one the player is about to switch to are checked
  // here, before the question is asked.
  if (composition == CurrentComposition() || composition == ThePlayerPartState().pendingSwitch) {
    Message("Cannot delete %s while you're working with it", composition->name);
    return;
  }
  Question_yn("Delete composition '%s' ?", composition->name);
  if (AnswerKey() == kYesKey) DeleteComposition(composition);
}

ObjectHeader* AskForComposition() { return NewCompositionDialog('*'); }
void Rename(ObjectHeader* object) { CompositionNameDialog(static_cast<Composition*>(object)); }

// Without an extra action and a preview, a speaker click would go back as not handled.
constexpr PoolActions kCompositionActions{AskForComposition, AskToDelete, Rename, nullptr, nullptr};

}  // namespace

Composition* OpenCompositionPool(Composition* current, bool tickColumn) {
  // The cast down holds because the rows and the New action yield compositions only; null, after
  // Cancel or with no row, passes through.
  return static_cast<Composition*>(
      PoolWindow("Composition", current, FillCompositions, tickColumn, kCompositionActions));
}

}  // namespace velto
