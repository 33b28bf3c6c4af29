#pragma once
// Registration of the project object types with the object memory, and the
// allocation helpers every object type of the model uses.
#include <cstdint>
#include <new>
#include <type_traits>

#include "kernel/bytes/FourCC.h"
#include "kernel/memory/ObjectMemory.h"

namespace velto {

// Registers the project object types with the object memory, in their fixed
// order, and installs the reorganisation bracket. True when all succeeded.
bool RegisterObjectTypes();

// A new zeroed object of type T from the object memory, with its tag set;
// null when the memory is full.
template <class T>
T* NewModelObject(FourCC code, FourCC caller = kCallerUser) {
  static_assert(std::is_trivially_copyable_v<T>);
  void* data = TheObjectMemory().NewObjectFor(caller, code, sizeof(T));
  if (data == nullptr) return nullptr;
  T* object = ::new (data) T();
  object->tag = code;
  return object;
}

inline void FreeModelObject(void* object, FourCC caller = kCallerUser) {
  if (object != nullptr) TheObjectMemory().FreeObjectFor(caller, object);
}

// True for null or a live object of the type in the object memory.
inline bool IsNullOrLive(const void* object, FourCC code) {
  return TheObjectMemory().IsObjectOfType(object, code);
}
// True only for a live object of the type.
inline bool IsLive(const void* object, FourCC code) {
  return object != nullptr && TheObjectMemory().IsObjectOfType(object, code);
}

// `pointer` moved by the distance between `newBase` and `oldBase` when it
// pointed into the `size` bytes at `oldBase` (an embedded record that moved
// with its object); unchanged otherwise.
template <class T>
T* Shifted(T* pointer, const void* oldBase, std::size_t size, void* newBase) {
  const auto p = reinterpret_cast<std::uintptr_t>(pointer);
  const auto oldStart = reinterpret_cast<std::uintptr_t>(oldBase);
  if (p < oldStart || p >= oldStart + size) return pointer;
  return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(newBase) + (p - oldStart));
}

}  // namespace velto
