/*
 * Runs the same tests against both list kinds through the common THvList interface, with typed
 * tests over the kinds. Iterators are handles reached with "->", advanced with Next and Prev and
 * compared with Equals, and copying a handle clones its position. The kinds differ on purpose: the
 * link list keeps iterators valid across other changes and sorts stably, while the vector list
 * refuses front operations and Sort and its iterators are positional. Misuse such as erasing End
 * or a foreign iterator returns false and leaves the list unchanged.
 */
#include "core/base/hv_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/base/hv_link_list.h"
#include "core/base/hv_vector_list.h"

namespace TL50 {
namespace {

// Sorted by key only, so the tag shows whether equal keys kept their order.
struct Item {
  int key = 0;
  int tag = 0;
  bool operator<(const Item& other) const { return key < other.key; }
};

// Each kind names its list template and says whether it is the link list, which the tests use to
// expect IsRandomAccess.
struct LinkKind {
  template <class T>
  using List = THvLinkList<T>;
  static constexpr bool kIsLink = true;
};
struct VectorKind {
  template <class T>
  using List = THvVectorList<T>;
  static constexpr bool kIsLink = false;
};

// Walks from Begin until the handle equals End, collecting each element.
std::vector<int> Forward(const THvList<int>& list) {
  std::vector<int> out;
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
    out.push_back(it->Get());
  }
  return out;
}

std::vector<int> Backward(const THvList<int>& list) {
  std::vector<int> out;
  for (auto it = list.RBegin(), end = list.REnd(); !it->Equals(*end); it->Next()) {
    out.push_back(it->Get());
  }
  return out;
}

// Clears the list first, so a list can be refilled between steps.
void Fill(THvList<int>& list, std::vector<int> values) {
  list.Clear();
  for (int v : values) list.PushBack(v);
}

template <class Kind>
class HvListTest : public ::testing::Test {
 protected:
  template <class T>
  using List = typename Kind::template List<T>;

  List<int> mStore;
  // Binding the store to a base reference makes every call go through the shared interface.
  THvList<int>& mList = mStore;  // every test drives the list through THvList&
};

using ListKinds = ::testing::Types<LinkKind, VectorKind>;
TYPED_TEST_SUITE(HvListTest, ListKinds);

TYPED_TEST(HvListTest, InsertPushAndWalkBothWays) {
  THvList<int>& list = this->mList;
  EXPECT_TRUE(list.IsEmpty());
  Fill(list, {1, 2, 3});
  // Inserting at Begin puts the value first.
  EXPECT_TRUE(list.Insert(list.Begin(), 0));
  auto end = list.End();
  EXPECT_TRUE(list.Insert(end, 4));
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Backward(list), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(list.RBegin()->Get(), 4);
  EXPECT_EQ(list.Front(), 0);
  EXPECT_EQ(list.Back(), 4);
  EXPECT_EQ(list.Size(), 5);
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(list.IsRandomAccess(), !TypeParam::kIsLink);

  // Stepping back from End reaches the last element; from REnd, the first.
  auto last = list.End();
  // Prev from End lands on the last element, and Prev from REnd on the first.
  last->Prev();
  EXPECT_EQ(last->Get(), 4);
  auto first = list.REnd();
  first->Prev();
  EXPECT_EQ(first->Get(), 0);

  EXPECT_TRUE(list.PopBack());
  EXPECT_TRUE(list.Clear());
  EXPECT_EQ(list.Size(), 0);
  Fill(list, {7});
  EXPECT_EQ(list.Front(), list.Back());
}

TYPED_TEST(HvListTest, EraseWhileIteratingWithFreshIterators) {
  THvList<int>& list = this->mList;
  Fill(list, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  int index = 0;
  auto it = list.Begin();
  while (!it->Equals(*list.End())) {
    if (it->Get() % 2 != 0) {
      it->Next();
      ++index;
      continue;
    }
    // An erase moves the iterator to End, so a fresh one is walked index steps from Begin for the
    // next check.
    ASSERT_TRUE(list.Erase(it));
    // The erased iterator is parked at End and cannot erase again.
    EXPECT_TRUE(it->Equals(*list.End()));
    EXPECT_FALSE(list.Erase(it));
    it = list.Begin();
    for (int k = 0; k < index; ++k) it->Next();
  }
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(list.Size(), 5);
}

TYPED_TEST(HvListTest, AppendListCopiesInOrder) {
  THvList<int>& list = this->mList;
  Fill(list, {1, 2});
  THvLinkList<int> links;
  THvVectorList<int> vector;
  // Appending an empty list succeeds and changes nothing.
  EXPECT_TRUE(list.AppendList(links));  // empty: nothing changes
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
  Fill(links, {3, 4});
  Fill(vector, {5});
  EXPECT_TRUE(list.AppendList(links));
  EXPECT_TRUE(list.AppendList(vector));
  // A list cannot be appended to itself.
  EXPECT_FALSE(list.AppendList(list));
  // Clearing the source afterwards must not touch the elements already copied.
  links.Clear();
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4, 5}));
}

TYPED_TEST(HvListTest, CopiesAreSnapshots) {
  using List = typename TypeParam::template List<int>;
  THvList<int>& list = this->mList;
  Fill(list, {1, 2, 3});
  List copy(this->mStore);
  List assigned;
  assigned = this->mStore;
  list.PopBack();
  EXPECT_EQ(Forward(copy), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Forward(assigned), (std::vector<int>{1, 2, 3}));
  // Iterators of the copy belong to the copy only.
  EXPECT_FALSE(copy.Begin()->Equals(*list.Begin()));
  // An iterator from another list is refused for Erase and Insert.
  EXPECT_FALSE(list.Erase(copy.Begin()));
  EXPECT_FALSE(list.Insert(copy.Begin(), 9));

  // Copying an iterator handle clones it: the two move independently.
  auto a = list.Begin();
  // b is a clone, so moving it leaves a where it was.
  auto b = a;
  b->Next();
  EXPECT_EQ(a->Get(), 1);
  EXPECT_EQ(b->Get(), 2);
}

TYPED_TEST(HvListTest, MisuseNeverCorrupts) {
  THvList<int>& list = this->mList;
  // An empty list answers Front and Back with a default-built element, 0 here.
  EXPECT_EQ(list.Front(), 0);
  EXPECT_EQ(list.Back(), 0);
  EXPECT_FALSE(list.Erase(list.End()));
  EXPECT_FALSE(list.PopFront());  // empty link list, or no PopFront at all

  Fill(list, {1, 2});
  auto end = list.End();
  // End reads and writes a scratch element that is not part of the list.
  end->Get() = 99;  // scratch element, not part of the list
  // Next at End stays at End, and Prev at Begin stays at Begin.
  end->Next();
  EXPECT_TRUE(end->Equals(*list.End()));
  auto begin = list.Begin();
  begin->Prev();
  EXPECT_TRUE(begin->Equals(*list.Begin()));
  auto rend = list.REnd();
  EXPECT_EQ(rend->Get(), 0);
  rend->Next();
  EXPECT_TRUE(rend->Equals(*list.REnd()));
  // Erase accepts only forward iterators.
  EXPECT_FALSE(list.Erase(list.RBegin()));    // reverse iterators are not accepted
  EXPECT_FALSE(list.Begin()->Equals(*list.REnd()));  // nor compared with forward ones
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
}

TEST(HvLinkListTest, IteratorsSurviveOtherChanges) {
  THvLinkList<int> store;
  THvList<int>& list = store;
  Fill(list, {1, 2, 3});
  auto two = list.Begin();
  two->Next();
  auto three = two;
  three->Next();

  // The link list's iterator stays on its element: inserting 5 before it still leaves it on 2.
  EXPECT_TRUE(list.Insert(two, 5));  // before 2; still reads 2
  EXPECT_EQ(two->Get(), 2);
  auto end = list.End();
  EXPECT_TRUE(list.Insert(end, 6));  // at End: appends and stays at End
  EXPECT_TRUE(end->Equals(*list.End()));
  EXPECT_TRUE(list.PushFront(0));
  EXPECT_TRUE(list.PopFront());

  ASSERT_TRUE(list.Erase(two));
  // Erasing 2 leaves the iterator on 3 valid; its Prev now reaches 5.
  EXPECT_EQ(three->Get(), 3);
  three->Prev();
  EXPECT_EQ(three->Get(), 5);
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 5, 3, 6}));
  list.Clear();
  EXPECT_FALSE(list.PopBack());
}

TEST(HvLinkListTest, SortIsStable) {
  THvLinkList<Item> store;
  THvList<Item>& list = store;
  EXPECT_TRUE(list.Sort());  // empty
  list.PushBack({5, 0});
  EXPECT_TRUE(list.Sort());  // one element
  // The tags record insertion order, so equal keys must come out in that order.
  const Item rest[] = {{3, 1}, {5, 2}, {1, 3}, {3, 4}, {5, 5}, {1, 6}, {2, 7}};
  for (const Item& item : rest) list.PushBack(item);
  EXPECT_TRUE(list.Sort());
  std::vector<int> tags;
  for (auto it = list.Begin(), end = list.End(); !it->Equals(*end); it->Next()) {
    tags.push_back(it->Get().tag);
  }
  // Key 1 gives tags 3, 6; key 2 gives 7; key 3 gives 1, 4; key 5 gives 0, 2, 5.
  EXPECT_EQ(tags, (std::vector<int>{3, 6, 7, 1, 4, 0, 2, 5}));
  EXPECT_EQ(list.Back().tag, 5);
  EXPECT_EQ(list.RBegin()->Get().tag, 5);  // the reverse links were rebuilt too
  EXPECT_EQ(list.Size(), 8);
}

TEST(HvVectorListTest, RefusalsAndPositionalIterators) {
  THvVectorList<int> store;
  THvList<int>& list = store;
  // PopBack on an empty vector list does nothing and still returns true, unlike the link list.
  EXPECT_TRUE(list.PopBack());  // empty: nothing to do, still true
  EXPECT_FALSE(list.PushFront(1));
  EXPECT_FALSE(list.PopFront());
  EXPECT_FALSE(list.Sort());
  EXPECT_TRUE(list.IsEmpty());

  Fill(list, {3, 1, 2});
  // The vector list refuses Sort, PushFront and PopFront and leaves the order as it was.
  EXPECT_FALSE(list.Sort());
  EXPECT_FALSE(list.PushFront(0));
  EXPECT_FALSE(list.PopFront());
  EXPECT_EQ(Forward(list), (std::vector<int>{3, 1, 2}));

  // VectorBegin reaches the vector list's storage, so its elements sit next to each other.
  const int* elements = &store.VectorBegin()->Get();
  EXPECT_EQ(elements[2], 2);

  // An iterator left past the end after an erase counts as End.
  auto end = list.End();
  auto rbegin = list.RBegin();
  auto last = list.End();
  last->Prev();
  ASSERT_TRUE(list.Erase(last));
  // The iterator end was at position 3; with two elements left it counts as End and reads the
  // scratch 0.
  EXPECT_TRUE(end->Equals(*list.End()));
  EXPECT_EQ(end->Get(), 0);
  // rbegin now reads 1, the new last element.
  EXPECT_EQ(rbegin->Get(), 1);
  // Inserting at that End appends 4.
  EXPECT_TRUE(list.Insert(end, 4));
  EXPECT_EQ(Forward(list), (std::vector<int>{3, 1, 4}));
}

}  // namespace
}  // namespace TL50
