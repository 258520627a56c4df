#include "core/asset/asset.h"

namespace TL50 {

const void* TAsset::GetClassId() { return reinterpret_cast<const void*>(&TAsset::GetClassId); }

TAsset::~TAsset() = default;

}  // namespace TL50
