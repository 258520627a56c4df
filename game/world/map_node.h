// A room record of the game map: the room's name (the prefix of its progress
// keys), the images its set-up script declared with their sprites under one
// root sprite, the objects its hidden-object list counts, the interactive
// objects and navigation zones of the open room, the carried object and the
// drag state, the assembly puzzle's base and piece count, and the per-visit
// hint and missed-click counts. Its lasting state lives in the player's
// preferences through TGameProgress and is read there every time; the node
// itself is rebuilt by the room's set-up on every visit.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/sprite/sprite.h"
#include "core/texture/texture.h"
#include "game/world/listed_object.h"
#include "game/world/room_image.h"

namespace TL50 {

class TDragableObject;
class TGameWindow;
class TInteractiveObject;
class TNavZone;
class TWindow;

// The sprite's bounds under an identity draw state, its picture loaded first
// when the loader has not reached it yet.
TRect LoadedSpriteBounds(TSprite& sprite);

class TMapNode {
 public:
  // The most objectives a room can have: a stored count past it (a damaged
  // value) reads as this many.
  static constexpr int32_t kMaxObjectives = 1000;

  explicit TMapNode(const TString& name);
  // Clears the node first (ClearAll).
  ~TMapNode();
  TMapNode(const TMapNode&) = delete;
  TMapNode& operator=(const TMapNode&) = delete;

  const TString& GetName() const { return mName; }

  // ---- Per-visit state ----
  bool IsDragging() const { return mDragging; }
  void SetDragging(bool dragging) { mDragging = dragging; }
  // The cursor image name of the dragged object; empty when none.
  TString GetDragImage() const { return mDragImage; }
  void SetDragImage(const TString& image) { mDragImage = image; }
  bool IsCarrying() const { return mCarrying; }
  void SetCarrying(bool carrying) { mCarrying = carrying; }
  TDragableObject* GetCarriedObject() const { return mCarriedObject; }
  void SetCarriedObject(TDragableObject* object) { mCarriedObject = object; }
  int32_t GetHintCount() const { return mHintCount; }
  void SetHintCount(int32_t count) { mHintCount = count; }
  int32_t GetMissedClicks() const { return mMissedClicks; }
  void SetMissedClicks(int32_t count) { mMissedClicks = count; }
  const TString& GetAssemblyBaseName() const { return mAssemblyBaseName; }
  int32_t GetAssemblyPieceCount() const { return mAssemblyPieceCount; }
  const TString& GetImagePrefix() const { return mImagePrefix; }
  void SetImagePrefix(const TString& prefix) { mImagePrefix = prefix; }

  // ---- The room's progress values ----
  // name + "_Visited", name + "_IsHog", name + "_numObjectives" (0 to
  // kMaxObjectives; a value outside that is logged once) and the completion
  // flags name + "_objectiveComplete_" + index, among others.
  bool IsVisited() const;
  void SetVisited(bool visited);
  // name + "_HasGameplay"; false also zeroes the progress blockers.
  void SetHasGameplay(bool value);
  bool IsHog() const;
  bool IsAccessible() const;
  void SetAccessible(bool accessible);
  void SetNumProgressBlockers(int32_t count);
  // One blocker less, while there are any.
  void DecrementProgressBlockers();
  int32_t GetNumObjectives() const;
  bool IsObjectiveComplete(int32_t index) const;
  bool HasIncompleteObjective() const;
  // Stores the text as the next objective (its key ends in the character of
  // code point count + 1), not complete.
  void AddObjective(const TString& text);
  // The flag of the objective with that text (index 0 when none has it).
  void SetObjectiveComplete(const TString& text, bool complete);
  // The index of the first objective with that text; 0 when none has it.
  int32_t FindObjectiveIndex(const TString& text) const;
  void SetNodeText(const TString& text);
  // Appends the text, after one space when there was text.
  void AppendNodeText(const TString& text);

  // The game state's records of entering and leaving the room.
  void ReportEnter();
  void ReportExit();

  // ---- The hidden-object list ----
  // The listed objects of the room's pick-up images (kinds 1, 2, 3, 4 and
  // 7), in image order; found ones are taken off the scene, and the room's
  // progress blockers are counted anew.
  const std::vector<std::unique_ptr<TListedObject>>& BuildObjectList();
  const std::vector<std::unique_ptr<TListedObject>>& GetListedObjects() const { return mListedObjects; }
  TListedObject* FindListedObject(const TString& name) const;
  // False while one listed object is neither found nor hidden.
  bool AreAllObjectsFound() const;
  // The listed object's found state, its "_Collected" key and its picture;
  // the open room's collectable of that name is reset to match.
  void SetItemFound(const TString& name, bool found);
  // Every listed object found or not (the developer cheat); the pieces of
  // the assembly bases' final states follow.
  void SetAllItemsFound(bool found);
  // Deletes the listed objects and the images, forgets the interactive
  // objects.
  void ClearAll();

  // ---- The open room's objects (not owned) ----
  void AddInteractiveObject(TInteractiveObject* object) { mInteractiveObjects.push_back(object); }
  void ClearInteractiveObjects() { mInteractiveObjects.clear(); }
  std::vector<TInteractiveObject*> GetInteractiveObjects() const { return mInteractiveObjects; }
  void AddNavZone(TNavZone* zone) { mNavZones.push_back(zone); }
  void ClearNavZones() { mNavZones.clear(); }
  const std::vector<TNavZone*>& GetNavZones() const { return mNavZones; }
  // Each zone's picture at the centre of its screen rectangle.
  void DrawNavZones(float alpha);
  // A deleted window leaves the node: the interactive objects, the zones,
  // the images' object windows and the carried object let go of it.
  void ForgetWindow(const TWindow* window);
  // The same for every window of the open room (its room window closes).
  void ForgetRoomWindows();

  // ---- Room images (map_node_images.cpp) ----
  // Appends an image named name showing image prefix + image. Here and in
  // AddAnimation a place past the room's reach is bounded and logged.
  void AddImage(const TString& name, const TString& image, TRoomImageKind kind, int32_t x, int32_t y,
                int32_t layer, int32_t initialValue);
  void AddImageOfKind(const TString& name, TRoomImageKind kind, int32_t x, int32_t y, int32_t layer);
  // The kind follows the suffix: "_c" 1, "_i" 2, "_s" or none 0; the name
  // and the picture are the name without it.
  void AddStaticImage(const TString& name, int32_t x, int32_t y, int32_t layer);
  void AddAnimation(const TString& name, const TString& animation, int32_t x, int32_t y, int32_t layer);
  const std::vector<std::unique_ptr<TRoomImage>>& GetImages() const { return mImages; }
  // The first image of that name; null when none.
  TRoomImage* FindImage(const TString& name) const;
  // -1 when missing.
  int32_t GetImageKind(const TString& name) const;
  // "" when missing.
  TString GetImageName(const TString& name) const;
  TTextureHandle GetImageTexture(const TRoomImage& image) const;
  TTextureHandle GetImageTextureByName(const TString& name) const;
  void SetImagePosition(const TString& name, const TPoint& point);
  // Looked up without a last "_s", "_c" or "_i".
  void SetImageBlendMode(const TString& name, int32_t mode);
  // The sprite's visibility and its object window's active flag.
  void SetImageVisible(const TString& name, bool visible);
  void HideImage(const TString& name);
  void ShowImage(const TString& name);
  // Layer -1: the highest layer used so far.
  void AddSprite(const TSpriteHandle& sprite, int32_t layer);
  void RemoveSprite(const TSpriteHandle& sprite);
  void PauseAnimations();
  void ResumeAnimations();
  // Deletes every image, empties the root sprite; the highest layer is 0.
  void ClearImages();
  // The sprites of the images, and the object windows of the pick-up,
  // puzzle and draggable kinds as children of the room window.
  void CreateRoomObjects(TGameWindow* window);
  // Names, places and sizes the object window after the image.
  void InitObjectWindow(TWindow* objectWindow, const TRoomImage& image);
  void DrawImages();
  // Yellow frames around the pictures of the interactive kinds.
  void DrawHitOutlines();
  // Whether the topmost image whose pixels are hit at the point is the
  // named one (removed images do not count).
  bool HitTestImage(const TString& name, const TPoint& point);
  const TSpriteHandle& GetRootSprite() const { return mRootSprite; }
  int32_t GetHighestLayer() const { return mHighestLayer; }

 private:
  TString mName;
  std::vector<std::unique_ptr<TListedObject>> mListedObjects;
  std::vector<TInteractiveObject*> mInteractiveObjects;
  std::vector<TNavZone*> mNavZones;
  std::vector<std::unique_ptr<TRoomImage>> mImages;
  TSpriteHandle mRootSprite;
  int32_t mHighestLayer = 0;
  bool mDragging = false;
  bool mCarrying = false;
  TDragableObject* mCarriedObject = nullptr;
  TString mDragImage;
  TString mAssemblyBaseName;
  int32_t mAssemblyPieceCount = 0;
  int32_t mHintCount = 0;
  int32_t mMissedClicks = 0;
  TString mImagePrefix;
};

}  // namespace TL50
