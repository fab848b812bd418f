// A counted reference to one of the Header Array objects (header, sub-header,
// indexer, dictionary) that is released when it goes out of scope - also when
// a fatal stop unwinds through it, so that an object being built, written or
// read is never left behind with a count that cannot fall to 0.
//
// It stands where a raw counted pointer stood: it converts to the T*& that the
// init, get and retain routines fill, and to the T* that others take. An
// explicit release on the normal path empties it, so that the destructor then
// has nothing to do. A routine that hands a new reference to its caller
// returns a scoped, which the caller keeps in a scoped of its own.
#pragma once

#include <utility>

namespace har_refs {

// The release routine of each counted type, specialised next to the type.
template <typename T>
struct releaser;

template <typename T>
class scoped {
 public:
  scoped() = default;
  explicit scoped(T* adopt) noexcept : p_(adopt) {}
  scoped(scoped&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  scoped& operator=(scoped&& other) noexcept {
    if (this != &other) {
      releaser<T>::release(p_);
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  scoped(const scoped&) = delete;
  scoped& operator=(const scoped&) = delete;
  ~scoped() { releaser<T>::release(p_); }

  T*& ref() & { return p_; }  // to be filled by init or get
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  // Where a T*& or T* is taken. Not on a temporary: its reference would be
  // dropped at the end of the statement.
  operator T*&() & { return p_; }
  operator T*&() && = delete;
  // Hands the reference over (the holder is left empty).
  T* release_to_caller() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

}  // namespace har_refs
