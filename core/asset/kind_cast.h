// Safe downcasts of shared handles through the class-id scheme: the object
// as the target class when its IsKindOf accepts that class's id, else an
// empty handle.
#pragma once

#include <memory>

namespace TL50 {

template <class Target, class Source>
std::shared_ptr<Target> KindCast(const std::shared_ptr<Source>& object) {
  if (object && object->IsKindOf(Target::GetClassId())) {
    return std::static_pointer_cast<Target>(object);
  }
  return std::shared_ptr<Target>();
}

}  // namespace TL50
