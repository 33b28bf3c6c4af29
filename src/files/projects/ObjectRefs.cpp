/*
 * Packs a link to a composition or sequence into one 32-bit value and turns it back into a pointer
 * during a load. Zero stands for no object in both directions. A resolver looks the index up in
 * the load's tables, so the objects must be read and noted there before their references are
 * resolved.
 */
#include "files/streams/LoadSave.h"
#include "files/projects/ProjectRecords.h"
#include "kernel/files/Path.h"
#include "kernel/messages/Question.h"
#include "model/objects/Composition.h"
#include "model/objects/Sequence.h"

namespace velto {
namespace {

// The mark fills the top byte, the kind letter the next, the index the low 16 bits: 'S' (0x53)
// with index 5 gives 0x530005 below the mark.
std::uint32_t Ref(char kind, std::uint32_t index) {
  return (kRefMark << 24) | (static_cast<std::uint32_t>(kind) << 16) | (index & 0xFFFF);
}

bool Names(std::uint32_t ref, char kind) {
  return (ref >> 24) == kRefMark && ((ref >> 16) & 0xFF) == static_cast<std::uint32_t>(kind);
}

// A reference that names nothing: the user, told which file is damaged,
// decides whether the load goes on.
void Refused() {
  const char* path = TheLoadSave().file.Name();
  Question_yn("%s refers to an object it does not hold.\n\nTry continue loading ?",
              path[0] != '\0' ? ShownFileName(path).text : "The file");
  // After a yes the resolver returns null, so its callers must cope with a missing object.
  if (AnswerKey() != kYesKey) Abort();
}

}  // namespace

std::uint32_t MakeObjectRef(const Composition* composition) {
  return composition == nullptr ? 0 : Ref('A', composition->word);
}

std::uint32_t MakeObjectRef(const Sequence* sequence) {
  return sequence == nullptr ? 0 : Ref('S', sequence->word);
}

Composition* ResolveCompositionRef(std::uint32_t ref) {
  if (ref == 0) return nullptr;
  const std::uint32_t index = ref & 0xFFFF;
  // A wrong mark or kind skips the lookup and ends in the same question as an index without an
  // object.
  if (Composition* composition = Names(ref, 'A') ? ReadObjectAt(TheLoadSave().compositions, index) : nullptr) {
    return composition;
  }
  Refused();
  return nullptr;
}

Sequence* ResolveSequenceRef(std::uint32_t ref) {
  if (ref == 0) return nullptr;
  const std::uint32_t index = ref & 0xFFFF;
  if (Sequence* sequence = Names(ref, 'S') ? ReadObjectAt(TheLoadSave().sequences, index) : nullptr) {
    return sequence;
  }
  Refused();
  return nullptr;
}

}  // namespace velto
