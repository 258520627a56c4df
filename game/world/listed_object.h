// An object that a room's hidden-object list counts: the name of one of the
// room's images. Its progress lives in the current player's preferences,
// read and written at once: name + "_Found", name + "_Hidden" (booleans)
// and name + "_Index" (its place among the room's listed objects).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"

namespace TL50 {

class TListedObject {
 public:
  explicit TListedObject(const TString& name) : mName(name) {}

  const TString& GetName() const { return mName; }
  bool IsFound() const;
  bool IsHidden() const;
  void SetFound(bool found);
  void SetHidden(bool hidden);
  void SetIndex(int32_t index);

 private:
  TString mName;
};

}  // namespace TL50
