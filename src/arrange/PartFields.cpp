// Editing the current part's fields from the Song Composer's info line.
#include <cstdint>

#include "arrange/ArrangeRedraw.h"
#include "arrange/SongComposer.h"
#include "controls/ObjectPools.h"
#include "editing/EditSession.h"
#include "gui/Font.h"
#include "kernel/Message.h"
#include "kernel/Question.h"
#include "model/CommonMessage.h"
#include "model/Composition.h"
#include "model/CurrentObjects.h"
#include "model/Project.h"
#include "model/Sequence.h"
#include "model/Undo.h"
#include "shell/SoundChoice.h"

namespace velto {
namespace {

constexpr std::uint32_t kPartSoundFilter = 0x27FFF;

bool UpdateAllSelected(const Composition* composition) {
  // The question is put only when several parts are selected; otherwise the change stays with the
  // current part. OK is the first button, so its answer is 0.
  if (HasSeveralSelectedParts(composition) == 0) return false;
  return Question({"OK", kCancel}, "Update all selecteds ?") == 0;
}

void MarkPartsPlaying(const Sequence* sequence) {
  // Parts that share a sequence are linked through nextOfSequence; a null sequence has no parts to
  // mark.
  for (Part* p = sequence != nullptr ? sequence->parts : nullptr; p != nullptr; p = p->nextOfSequence) {
    MarkPartChanged(p);
  }
}

void ChangeSequence(Part* current) {
  Sequence* chosen = OpenSequencePool(current->sequence, false);
  if (chosen == nullptr) return;
  Composition* composition = current->composition;
  // Asked before the loop, so that one answer holds for all the parts, and before the snapshot,
  // which must show the composition as it was before the first change.
  const bool all = UpdateAllSelected(composition);
  TakeUndoSnapshot(CurrentProject(), composition, false, "Change part sequence");
  for (Part* x = composition->parts; x != nullptr; x = x->Next()) {
    // The current part is changed whether selected or not; the others need both the selection and
    // the user's consent.
    if (x != current && !(all && x->IsSelected())) continue;
    // The old sequence has to be marked before SetPartSequence, while the part still points to it;
    // the chosen one is marked afterwards, when the part belongs to it.
    MarkPartsPlaying(x->sequence);
    SetPartSequence(x, chosen);
    MarkPartsPlaying(chosen);
  }
}

void ChangePlayer(Part* current) {
  Composition* composition = current->composition;
  // A part's own player counts only where its track leaves the choice to the part; a track with a
  // player of its own overrides it, so there is nothing to edit.
  if (composition->trackPlayers[current->track] != OwnPlayerId) return BriefMessage("Player set by Track");
  TakeUndoSnapshot(CurrentProject(), composition, false, "Change Part Player");
  const auto& x = SongComposerInfoColumns();
  const Rect window = TheSongComposer().Bounds();
  // Places the chooser one text line below the top of the info line: with the window at 100, the
  // line at 20 and a font height of 12 it opens at 132.
  const std::int32_t y0 = TheEditSession().infoLine.top + FontHeight(kSmallFont);
  PlayerId chosen = current->player;
  if (!ChooseSound(window.top + y0, window.left + x[2], nullptr, &chosen, kPartSoundFilter, kPartPlayerContext)) return;
  current->player = chosen;
  // The current part already has its new player here, so declining the question limits the change
  // to that part.
  if (UpdateAllSelected(composition)) {
    for (Part* p = composition->parts; p != nullptr; p = p->Next()) {
      if (p->IsSelected()) p->player = chosen;
    }
  }
  SetFocusPlayer(chosen, true);
}

}  // namespace

void EditCurrentPartField(char code) {
  Part* current = CurrentPart();
  if (current == nullptr) return CommonMessage(2);
  const Composition* composition = current->composition;
  // The null test comes first because the other two look inside the composition. Its built-in
  // initial part and the parts of key map compositions have no fields to edit here.
  if (composition == nullptr || current == &composition->initialPart || composition->type == kKeyMapComposition) {
    return BriefMessage("Not for this kind of part");
  }
  switch (code) {
    case 'S': return ChangeSequence(current);
    case 'P': return ChangePlayer(current);
    default: return;  // length, transpose, velocity and the Extra fields are not edited here yet
  }
}

}  // namespace velto
