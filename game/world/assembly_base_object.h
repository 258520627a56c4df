// The base of an assembly puzzle (window type "AssemblyBaseObject"; the
// room makes one for its assembly base picture): a collectable whose
// picture changes with each piece placed on it. The room script describes
// its pictures as states ("AddStateToAssemblyObject"): the set of pieces
// that gives each, the room image that shows it and whether it is the
// finished object. Once the final state is reached a click collects the
// base like a hidden object (name + "_Completed").
//
// Pieces are stored as placed (piece name + "_Used"); on a later visit the
// base shows the state of the pieces used so far, whatever the order its
// states are added in.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/base/tstring.h"
#include "game/world/collectable_object.h"

namespace TL50 {

// One picture of an assembly base.
struct TAssemblyState {
  std::vector<TString> pieces;  // the pieces that give it, in order
  TString image;                // the room image that shows it
  bool final = false;           // the finished object
};

class TAssemblyBaseObject : public TCollectableObject {
 public:
  TAssemblyBaseObject();
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TAssemblyBaseObject"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TCollectableObject::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TAssemblyBaseObject() override;

  // The collecting click on the finished object. Its flight soon takes
  // the base from under the pointer: the base keeps the pointer until the
  // press is released, as a carried piece does, so the release is not the
  // room's (a missed click that would hide the message the taking showed).
  // A press while it still keeps it (its release went elsewhere) ends that.
  bool OnMouseDown(const TPoint& point) override;
  // Takes the release and does nothing more: the base never collects
  // itself the collectable's way. A held collecting press ends here.
  bool OnMouseUp(const TPoint& point) override;
  // While the collecting press is held, moves are the base's and it keeps
  // watching the pointer however far it has flown.
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseLeave() override;

  // A new state; when it is reached it becomes current and (unless the base
  // was found) shows.
  void AddState(const std::vector<TString>& pieces, const TString& image, bool final);
  // A piece dropped on the base: the state of exactly the pieces placed
  // becomes current; the finished one tells the list.
  void PlacePiece(const TString& piece);
  // The first piece of the first state not yet begun.
  TString GetHintPieceName() const;
  // Every piece of every final state stored used or not.
  void SetFinalPiecesUsed(bool used);
  // The pieces of the current state.
  int32_t GetPlacedCount() const;
  bool IsCurrentStateFinal() const;
  const TAssemblyState* GetCurrentState() const { return mCurrentState; }
  bool IsCompleted() const { return mCompleted; }

 private:
  bool IsStateReached(const TAssemblyState& state) const;
  void SetCurrentState(const TAssemblyState* state);
  void ShowStateImage(const TString& image);
  // The collecting press is over: the base stops watching the pointer.
  void EndHold();

  std::vector<std::unique_ptr<TAssemblyState>> mStates;
  bool mCompleted = false;
  bool mHoldingPress = false;
  const TAssemblyState* mCurrentState = nullptr;
};

}  // namespace TL50
