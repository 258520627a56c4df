// THvVectorList: the engine list over one contiguous growable array. It
// stands outside the engine namespace, with its iterators.
//
// The elements are contiguous, so VectorBegin also gives random access: on a
// non-empty list, (&list.VectorBegin()->Get())[i] is element i for
// 0 <= i < Size(), until the list next changes.
//
// Iterators are slot indexes, not element references. They never read or
// write outside the array, however the list changes: a position past the
// end counts as End (RBegin for a reverse iterator). But after an Insert or
// an Erase an iterator keeps its slot, not its element: one standing after
// the changed slot now reads a neighbour of the element it read. Only
// iterators standing before the changed slot keep their elements; take new
// iterators after changing the list.
//
// The list adds to the end only: PushFront, PopFront and Sort do nothing and
// answer false. PopBack of an empty list does nothing and answers true. Clear
// keeps the capacity. Copying a list makes an independent snapshot.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/hv_list.h"

template <class T>
class THvVectorList;

// What both iterators share: the element array, which identifies the list,
// and a slot index. TSelf is the iterator class itself.
template <class T, class TSelf>
class THvVectorIterBase : public TL50::THvList<T>::TIteratorData {
 public:
  using TData = typename TL50::THvList<T>::TIteratorData;

  THvVectorIterBase(std::vector<T>* elements, int32_t index)
      : mElements(elements), mIndex(index) {}

  TData* Clone() const override { return new TSelf(mElements, mIndex); }
  const T& Get() const override { return const_cast<THvVectorIterBase*>(this)->Get(); }
  using TData::Get;
  bool Equals(const TData& other) const override {
    auto* same = dynamic_cast<const TSelf*>(&other);
    return same != nullptr && same->mElements == mElements && same->Position() == Position();
  }

 protected:
  int32_t Count() const { return static_cast<int32_t>(mElements->size()); }
  // The slot, with any place past the end read as the last slot.
  int32_t Position() const { return mIndex < Count() ? mIndex : Count(); }
  T& Slot(int32_t index) { return (*mElements)[static_cast<size_t>(index)]; }
  // One slot towards the end or towards the start, stopping there.
  void StepUp() {
    int32_t index = Position();
    mIndex = index < Count() ? index + 1 : index;
  }
  void StepDown() {
    int32_t index = Position();
    mIndex = index > 0 ? index - 1 : 0;
  }

  std::vector<T>* mElements;
  int32_t mIndex;
};

// Forward iterator: stands on a slot and reads it; the slot after the last
// element is End.
template <class T>
class THvVectorListIter : public THvVectorIterBase<T, THvVectorListIter<T>> {
  using TBase = THvVectorIterBase<T, THvVectorListIter<T>>;

 public:
  using TBase::TBase;
  using TBase::Get;

  T& Get() override {
    if (this->mIndex >= this->Count()) return TBase::MisuseElement();
    return this->Slot(this->mIndex);
  }
  void Next() override { this->StepUp(); }
  void Prev() override { this->StepDown(); }

 private:
  friend class THvVectorList<T>;
};

// Reverse iterator: stands one slot after the element it reads; the slot
// after the last element is RBegin and slot 0 is REnd.
template <class T>
class THvVectorListReverseIter : public THvVectorIterBase<T, THvVectorListReverseIter<T>> {
  using TBase = THvVectorIterBase<T, THvVectorListReverseIter<T>>;

 public:
  using TBase::TBase;
  using TBase::Get;

  T& Get() override {
    int32_t index = this->Position();
    if (index == 0) return TBase::MisuseElement();
    return this->Slot(index - 1);
  }
  void Next() override { this->StepDown(); }
  void Prev() override { this->StepUp(); }
};

template <class T>
class THvVectorList : public TL50::THvList<T> {
 public:
  using TIterator = typename TL50::THvList<T>::TIterator;

  THvVectorList() = default;
  THvVectorList(const THvVectorList&) = default;
  THvVectorList& operator=(const THvVectorList&) = default;

  TIterator Begin() override { return MakeForward(0); }
  TIterator Begin() const override { return MakeForward(0); }
  TIterator End() override { return MakeForward(Size()); }
  TIterator End() const override { return MakeForward(Size()); }
  TIterator RBegin() override { return MakeReverse(Size()); }
  TIterator RBegin() const override { return MakeReverse(Size()); }
  TIterator REnd() override { return MakeReverse(0); }
  TIterator REnd() const override { return MakeReverse(0); }

  // Inserts before the iterator's slot, moving the later elements up.
  bool Insert(const TIterator& where, const T& value) override {
    THvVectorListIter<T>* it = OwnForward(where);
    if (it == nullptr) return false;
    mElements.insert(mElements.begin() + it->Position(), value);
    return true;
  }

  bool IsEmpty() const override { return mElements.empty(); }
  bool PushBack(const T& value) override {
    mElements.push_back(value);
    return true;
  }
  bool PushFront(const T&) override { return false; }
  bool PopBack() override {
    if (!mElements.empty()) mElements.pop_back();
    return true;
  }
  bool PopFront() override { return false; }

  bool Erase(const TIterator& where) override {
    THvVectorListIter<T>* it = OwnForward(where);
    if (it == nullptr || it->mIndex >= Size()) return false;
    mElements.erase(mElements.begin() + it->mIndex);
    it->mIndex = Size();
    return true;
  }

  bool Clear() override {
    mElements.clear();
    return true;
  }
  bool Sort() override { return false; }

  int32_t Size() const override { return static_cast<int32_t>(mElements.size()); }
  bool IsRandomAccess() const override { return true; }
  ~THvVectorList() override {}

  // The same as Begin.
  virtual TIterator VectorBegin() { return Begin(); }

 private:
  std::vector<T>* Elements() const { return const_cast<std::vector<T>*>(&mElements); }
  TIterator MakeForward(int32_t index) const {
    return TIterator(new THvVectorListIter<T>(Elements(), index));
  }
  TIterator MakeReverse(int32_t index) const {
    return TIterator(new THvVectorListReverseIter<T>(Elements(), index));
  }

  // The iterator as a forward iterator of this list, or null.
  THvVectorListIter<T>* OwnForward(const TIterator& where) const {
    auto* it = dynamic_cast<THvVectorListIter<T>*>(where.GetData());
    return it != nullptr && it->mElements == Elements() ? it : nullptr;
  }

  std::vector<T> mElements;
};
