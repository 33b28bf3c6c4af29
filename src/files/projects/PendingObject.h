#pragma once
// Holds an object that a reader has made but not yet linked into its
// project, and frees it when the load unwinds before the link (the frees
// of the records' objects are in ProjectRecords.h).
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
