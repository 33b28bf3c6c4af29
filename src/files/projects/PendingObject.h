#pragma once
// Holds an object that a reader has made but not yet linked into its
// project, and frees it when the load unwinds before the link.
namespace velto {

template <class T, void (*Free)(T*)>
class PendingObject {
 public:
  explicit PendingObject(T* object) : object_(object) {}
  ~PendingObject() {
    if (object_ != nullptr) Free(object_);
  }
  PendingObject(const PendingObject&) = delete;
  PendingObject& operator=(const PendingObject&) = delete;

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  // The object is linked now: the holder lets go of it.
  T* Release() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_;
};

}  // namespace velto

namespace velto {

struct Composition;
struct Event;
struct Part;
struct Patch;
struct Program;
struct Sequence;
struct Wave;

// Frees what a reader made and had not linked yet (for PendingObject).
void FreeUnlinkedEvent(Event* event);
void FreeUnlinkedPart(Part* part);
void FreeUnlinkedSequence(Sequence* sequence);
void FreeUnlinkedComposition(Composition* composition);
// Patches and programs also leave the target project's slot they took.
void FreeUnlinkedPatch(Patch* patch);
void FreeUnlinkedProgram(Program* program);
void FreeUnlinkedWave(Wave* wave);

}  // namespace velto
