/*
 * Each accessor builds its progress key by appending a suffix to the object's name and reads or
 * writes it on every call, caching nothing in the object.
 */
#include "game/world/listed_object.h"

#include "game/world/game_progress.h"

namespace TL50 {

bool TListedObject::IsFound() const { return ProgressBool(mName.Concat("_Found")); }

bool TListedObject::IsHidden() const { return ProgressBool(mName.Concat("_Hidden")); }

void TListedObject::SetFound(bool found) { SetProgressBool(mName.Concat("_Found"), found); }

void TListedObject::SetHidden(bool hidden) { SetProgressBool(mName.Concat("_Hidden"), hidden); }

void TListedObject::SetIndex(int32_t index) { SetProgressInt(mName.Concat("_Index"), index); }

}  // namespace TL50
