// The records of a particle system: fixed-size float records in one block,
// handed out from a free list and kept in a live list (most recent first).
// Records move between the lists as pointers, never copied.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/hv_link_list.h"
#include "core/base/hv_list.h"

namespace TL50 {

using TParticleList = THvList<float*>;

class TParticleCollection {
 public:
  TParticleCollection();
  virtual ~TParticleCollection();
  TParticleCollection(const TParticleCollection&) = delete;
  TParticleCollection& operator=(const TParticleCollection&) = delete;

  // Drops the old records, then takes count records of width floats from the
  // storage given (kept by the caller) or from a block of its own; every
  // record goes to the free list in index order, so the last is handed out
  // first. Nothing is live afterwards.
  void Allocate(int32_t count, int32_t width, float* storage);
  // Drops every record (the collection's own block is freed).
  void Reset();
  // Moves the record the iterator reads from the live list to the front of
  // the free list.
  void Remove(const TParticleList::TIterator& where);

  int32_t GetLiveCount() const { return mLiveCount; }
  void CountLive() { ++mLiveCount; }
  int32_t GetCapacity() const { return mCapacity; }
  int32_t GetStride() const { return mStride; }
  TParticleList& GetLiveList() { return *mLive; }
  TParticleList& GetFreeList() { return *mFree; }

 private:
  void DropStorage();

  float* mStorage = nullptr;
  int32_t mCapacity = 0;
  int32_t mStride = 0;  // bytes per record
  bool mExternalStorage = false;
  TParticleList* mLive;
  TParticleList* mFree;
  int32_t mLiveCount = 0;
};

}  // namespace TL50
