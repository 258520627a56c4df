// The engine's list interface: an ordered collection reached only through
// virtual operations, so that a class can hand out its elements without
// saying how it stores them. THvLinkList (hv_link_list.h) and THvVectorList
// (hv_vector_list.h) implement it.
//
// Iterators are polymorphic objects on the heap (TIteratorData) owned by a
// small handle (TIterator); every Begin, End, RBegin, REnd, Front and Back
// allocates one. A forward iterator walks from Begin to End; a reverse
// iterator stands one place after the element it reads, so RBegin stands
// where End stands and reads the last element, and REnd stands where Begin
// stands.
//
//   for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next())
//     Use(it->Get());
//
// Misuse is caught, never allowed to corrupt a list: Get at an end (and Front
// or Back of an empty list) reads a default-constructed scratch element,
// stepping past an end leaves the iterator where it is, Equals between
// iterators of different lists or kinds is false, and Insert, Erase and the
// link list's pops refuse (false) what they cannot do. The element type
// must therefore be default-constructible and copy-assignable.
//
// After Erase the iterator passed in stands at End (it no longer reads the
// erased element); a caller that goes on walking takes a new iterator. What
// other iterators survive depends on the implementation: see its header.
//
// A list and its iterators are used by one thread at a time.
#pragma once

#include <cstdint>
#include <utility>

namespace TL50 {

template <class T>
class THvList {
 public:
  // One iterator object, created by a list and owned by a TIterator.
  class TIteratorData {
   public:
    // A new iterator object of the same class at the same position.
    virtual TIteratorData* Clone() const = 0;
    virtual ~TIteratorData() {}
    // The element read at the position (the one before it for a reverse
    // iterator).
    virtual T& Get() = 0;
    virtual const T& Get() const = 0;
    // One step forward or backward in the iterator's own direction.
    virtual void Next() = 0;
    virtual void Prev() = 0;
    // True when both stand at the same position of the same list and are of
    // the same kind.
    virtual bool Equals(const TIteratorData& other) const = 0;

   protected:
    // What Get answers when its position holds no element: a fresh default
    // element per call, private to the calling thread.
    static T& MisuseElement() {
      static thread_local T element{};
      element = T{};
      return element;
    }
  };

  // Owns one iterator object; reach its operations with ->. Copying clones
  // the object; a moved-from or default handle holds null.
  class TIterator {
   public:
    TIterator() : mData(nullptr) {}
    explicit TIterator(TIteratorData* data) : mData(data) {}
    TIterator(const TIterator& other) : mData(other.mData ? other.mData->Clone() : nullptr) {}
    TIterator(TIterator&& other) noexcept : mData(other.mData) { other.mData = nullptr; }
    TIterator& operator=(TIterator other) noexcept {
      std::swap(mData, other.mData);
      return *this;
    }
    ~TIterator() { delete mData; }

    TIteratorData* operator->() const { return mData; }
    TIteratorData& operator*() const { return *mData; }
    TIteratorData* GetData() const { return mData; }
    bool IsNull() const { return mData == nullptr; }

   private:
    TIteratorData* mData;
  };

  // The first and the last element, read through a new iterator.
  virtual const T& Front() const {
    TIterator it = Begin();
    return it->Get();
  }
  virtual const T& Back() const {
    TIterator it = End();
    it->Prev();
    return it->Get();
  }

  virtual TIterator Begin() = 0;
  virtual TIterator Begin() const = 0;
  virtual TIterator End() = 0;
  virtual TIterator End() const = 0;
  virtual TIterator RBegin() = 0;
  virtual TIterator RBegin() const = 0;
  virtual TIterator REnd() = 0;
  virtual TIterator REnd() const = 0;

  // Inserts a copy of the value before the iterator's position (at End:
  // appends). False when the iterator is not a forward iterator of this list.
  virtual bool Insert(const TIterator& where, const T& value) = 0;
  virtual bool IsEmpty() const = 0;
  virtual bool PushBack(const T& value) = 0;
  virtual bool PushFront(const T& value) = 0;
  virtual bool PopBack() = 0;
  virtual bool PopFront() = 0;
  // Removes the element the forward iterator reads and moves that iterator
  // to End. False, with nothing changed, when it reads no element of this
  // list.
  virtual bool Erase(const TIterator& where) = 0;
  virtual bool Clear() = 0;
  // Stable ascending sort; false when the implementation has none.
  virtual bool Sort() = 0;

  // Appends a copy of every element of the other list, in its order. Stops
  // with false when a PushBack is refused (the elements appended so far
  // stay). A list cannot be appended to itself: that is refused with false.
  virtual bool AppendList(const THvList& other) {
    if (&other == this) return false;
    TIterator it = other.Begin();
    for (;;) {
      {
        TIterator end = other.End();
        if (it->Equals(*end)) break;
      }
      const TIteratorData& current = *it;
      if (!PushBack(current.Get())) return false;
      it->Next();
    }
    return true;
  }

  virtual int32_t Size() const = 0;
  virtual bool IsRandomAccess() const = 0;
  virtual ~THvList() {}

 protected:
  THvList() = default;
  THvList(const THvList&) = default;
  // Protected so that assigning through THvList& cannot slice silently.
  THvList& operator=(const THvList&) = default;
};

}  // namespace TL50
