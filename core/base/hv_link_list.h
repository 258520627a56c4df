// THvLinkList: the engine list over a doubly linked circular list with a
// sentinel node. Size and IsEmpty read a kept count and never walk the list.
//
// Iterators stand on nodes, so they stay valid through every change except
// the removal of their own node: Insert leaves every iterator reading the
// element it read, and erasing or popping one element leaves iterators to
// all the others valid. Sort relinks the nodes without copying elements, so
// iterators keep their elements there too (in their new places).
//
// Copying a list makes an independent snapshot of its elements. Sort is a
// stable merge sort by TLess (std::less<T> by default: operator< for class
// types, address order for pointers); a holder that needs another order, for
// instance sprites by layer, names its own TLess.
#pragma once

#include <cstdint>
#include <functional>

#include "core/base/hv_list.h"

namespace TL50 {

template <class T, class TLess>
class THvLinkList;

// The two links of a node; the list's sentinel is a bare THvLink.
struct THvLink {
  THvLink* prev;
  THvLink* next;
};

template <class T>
struct THvLinkNode : THvLink {
  explicit THvLinkNode(const T& element) : THvLink{nullptr, nullptr}, value(element) {}
  T value;
};

// What both iterators share: the list's sentinel, which identifies the list,
// and a node position. TSelf is the iterator class itself.
template <class T, class TSelf>
class THvLinkIterBase : public THvList<T>::TIteratorData {
 public:
  using TData = typename THvList<T>::TIteratorData;

  THvLinkIterBase(THvLink* sentinel, THvLink* position)
      : mSentinel(sentinel), mPosition(position) {}

  TData* Clone() const override { return new TSelf(mSentinel, mPosition); }
  const T& Get() const override { return const_cast<THvLinkIterBase*>(this)->Get(); }
  using TData::Get;
  bool Equals(const TData& other) const override {
    auto* same = dynamic_cast<const TSelf*>(&other);
    return same != nullptr && same->mSentinel == mSentinel && same->mPosition == mPosition;
  }

 protected:
  static T& Value(THvLink* node) { return static_cast<THvLinkNode<T>*>(node)->value; }

  THvLink* mSentinel;
  THvLink* mPosition;
};

// Forward iterator: stands on a node and reads it; the sentinel is End.
template <class T>
class THvLinkListIter : public THvLinkIterBase<T, THvLinkListIter<T>> {
  using TBase = THvLinkIterBase<T, THvLinkListIter<T>>;

 public:
  using TBase::TBase;
  using TBase::Get;

  T& Get() override {
    if (this->mPosition == this->mSentinel) return TBase::MisuseElement();
    return TBase::Value(this->mPosition);
  }
  void Next() override {
    if (this->mPosition != this->mSentinel) this->mPosition = this->mPosition->next;
  }
  void Prev() override {
    if (this->mPosition->prev != this->mSentinel) this->mPosition = this->mPosition->prev;
  }

 private:
  template <class U, class TLess>
  friend class THvLinkList;
};

// Reverse iterator: stands one node after the element it reads; the sentinel
// is RBegin and the first node REnd.
template <class T>
class THvLinkListReverseIter : public THvLinkIterBase<T, THvLinkListReverseIter<T>> {
  using TBase = THvLinkIterBase<T, THvLinkListReverseIter<T>>;

 public:
  using TBase::TBase;
  using TBase::Get;

  T& Get() override {
    if (this->mPosition->prev == this->mSentinel) return TBase::MisuseElement();
    return TBase::Value(this->mPosition->prev);
  }
  void Next() override {
    if (this->mPosition->prev != this->mSentinel) this->mPosition = this->mPosition->prev;
  }
  void Prev() override {
    if (this->mPosition != this->mSentinel) this->mPosition = this->mPosition->next;
  }
};

template <class T, class TLess = std::less<T>>
class THvLinkList : public THvList<T> {
 public:
  using TIterator = typename THvList<T>::TIterator;

  THvLinkList() : mSentinel{&mSentinel, &mSentinel}, mCount(0) {}
  THvLinkList(const THvLinkList& other) : THvLinkList() { CopyFrom(other); }
  THvLinkList& operator=(const THvLinkList& other) {
    if (this != &other) {
      RemoveAll();
      CopyFrom(other);
    }
    return *this;
  }

  TIterator Begin() override { return MakeForward(mSentinel.next); }
  TIterator Begin() const override { return MakeForward(mSentinel.next); }
  TIterator End() override { return MakeForward(&mSentinel); }
  TIterator End() const override { return MakeForward(&mSentinel); }
  TIterator RBegin() override { return MakeReverse(&mSentinel); }
  TIterator RBegin() const override { return MakeReverse(&mSentinel); }
  TIterator REnd() override { return MakeReverse(mSentinel.next); }
  TIterator REnd() const override { return MakeReverse(mSentinel.next); }

  // Inserts before the iterator's node; the iterator still reads the same
  // element (at End it stays at End).
  bool Insert(const TIterator& where, const T& value) override {
    THvLinkListIter<T>* it = OwnForward(where);
    if (it == nullptr) return false;
    LinkBefore(it->mPosition, value);
    return true;
  }

  bool IsEmpty() const override { return mCount == 0; }
  bool PushBack(const T& value) override {
    LinkBefore(&mSentinel, value);
    return true;
  }
  bool PushFront(const T& value) override {
    LinkBefore(mSentinel.next, value);
    return true;
  }
  // False, with nothing changed, on an empty list.
  bool PopBack() override {
    if (mCount == 0) return false;
    Unlink(mSentinel.prev);
    return true;
  }
  bool PopFront() override {
    if (mCount == 0) return false;
    Unlink(mSentinel.next);
    return true;
  }

  bool Erase(const TIterator& where) override {
    THvLinkListIter<T>* it = OwnForward(where);
    if (it == nullptr || it->mPosition == &mSentinel) return false;
    Unlink(it->mPosition);
    it->mPosition = &mSentinel;
    return true;
  }

  bool Clear() override {
    RemoveAll();
    return true;
  }

  // Stable: an element of a later run goes first only when strictly less.
  bool Sort() override {
    if (mCount < 2) return true;
    mSentinel.prev->next = nullptr;
    THvLink* head = MergeSort(mSentinel.next, mCount);
    THvLink* previous = &mSentinel;
    for (THvLink* node = head; node != nullptr; node = node->next) {
      node->prev = previous;
      previous = node;
    }
    mSentinel.next = head;
    mSentinel.prev = previous;
    previous->next = &mSentinel;
    return true;
  }

  int32_t Size() const override { return mCount; }
  bool IsRandomAccess() const override { return false; }
  ~THvLinkList() override { RemoveAll(); }

 private:
  TIterator MakeForward(const THvLink* position) const {
    return TIterator(new THvLinkListIter<T>(Sentinel(), const_cast<THvLink*>(position)));
  }
  TIterator MakeReverse(const THvLink* position) const {
    return TIterator(new THvLinkListReverseIter<T>(Sentinel(), const_cast<THvLink*>(position)));
  }
  THvLink* Sentinel() const { return const_cast<THvLink*>(&mSentinel); }

  // The iterator as a forward iterator of this list, or null.
  THvLinkListIter<T>* OwnForward(const TIterator& where) const {
    auto* it = dynamic_cast<THvLinkListIter<T>*>(where.GetData());
    return it != nullptr && it->mSentinel == Sentinel() ? it : nullptr;
  }

  void LinkBefore(THvLink* before, const T& value) {
    THvLink* node = new THvLinkNode<T>(value);
    node->prev = before->prev;
    node->next = before;
    before->prev->next = node;
    before->prev = node;
    ++mCount;
  }

  void Unlink(THvLink* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    delete static_cast<THvLinkNode<T>*>(node);
    --mCount;
  }

  void RemoveAll() {
    THvLink* node = mSentinel.next;
    while (node != &mSentinel) {
      THvLink* next = node->next;
      delete static_cast<THvLinkNode<T>*>(node);
      node = next;
    }
    mSentinel.prev = mSentinel.next = &mSentinel;
    mCount = 0;
  }

  void CopyFrom(const THvLinkList& other) {
    for (const THvLink* node = other.mSentinel.next; node != &other.mSentinel; node = node->next) {
      PushBack(static_cast<const THvLinkNode<T>*>(node)->value);
    }
  }

  static const T& Value(const THvLink* node) { return static_cast<const THvLinkNode<T>*>(node)->value; }

  // Sorts a null-terminated chain of count nodes linked by next only.
  static THvLink* MergeSort(THvLink* head, int32_t count) {
    if (count < 2) return head;
    int32_t frontCount = count / 2;
    THvLink* frontLast = head;
    for (int32_t i = 1; i < frontCount; ++i) frontLast = frontLast->next;
    THvLink* back = frontLast->next;
    frontLast->next = nullptr;
    return Merge(MergeSort(head, frontCount), MergeSort(back, count - frontCount));
  }

  static THvLink* Merge(THvLink* front, THvLink* back) {
    const TLess less{};
    THvLink start{nullptr, nullptr};
    THvLink* tail = &start;
    while (front != nullptr && back != nullptr) {
      if (less(Value(back), Value(front))) {
        tail->next = back;
        back = back->next;
      } else {
        tail->next = front;
        front = front->next;
      }
      tail = tail->next;
    }
    tail->next = front != nullptr ? front : back;
    return start.next;
  }

  THvLink mSentinel;
  int32_t mCount;
};

}  // namespace TL50
