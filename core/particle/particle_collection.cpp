/*
 * Keeps a particle system's records in one block: Allocate carves count records of width floats
 * from the caller's block or a new one and puts each on the free list, Remove returns a live
 * record to the free list, and Reset and the destructor release it all through DropStorage. The
 * block is deleted only when the collection made it.
 */
#include "core/particle/particle_collection.h"

namespace TL50 {

TParticleCollection::TParticleCollection()
    : mLive(new THvLinkList<float*>()), mFree(new THvLinkList<float*>()) {}

TParticleCollection::~TParticleCollection() {
  Reset();
  delete mLive;
  delete mFree;
}

void TParticleCollection::DropStorage() {
  if (!mExternalStorage) delete[] mStorage;
  mStorage = nullptr;
  mExternalStorage = false;
  mLive->Clear();
  mFree->Clear();
  mLiveCount = 0;
}

void TParticleCollection::Allocate(int32_t count, int32_t width, float* storage) {
  DropStorage();
  if (count < 0) count = 0;
  if (width < 0) width = 0;
  // The stride is in bytes, so a width of 12 floats gives 48.
  mStride = width * 4;
  if (storage) {
    mStorage = storage;
    mExternalStorage = true;
  } else {
    mStorage = new float[size_t(count) * size_t(width)];
  }
  mCapacity = count;
  for (int32_t i = 0; i < count; ++i) mFree->PushFront(mStorage + size_t(i) * size_t(width));
}

void TParticleCollection::Reset() {
  DropStorage();
  mCapacity = 0;
  mStride = 0;
}

void TParticleCollection::Remove(const TParticleList::TIterator& where) {
  if (where.IsNull()) return;
  float* record = where->Get();
  // When the live list does not erase the record, it stays live and the count is unchanged.
  if (!mLive->Erase(where)) return;
  mFree->PushFront(record);
  --mLiveCount;
}

}  // namespace TL50
