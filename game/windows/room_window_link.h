// What the full-screen fade and the Flash loader ask of the room window that
// holds them. The game world's room window implements it; the two windows
// find it as their parent.
//
// Main thread only.
#pragma once

namespace TL50 {

class TLuaFunction;
class TWindow;

class TRoomWindowLink {
 public:
  virtual ~TRoomWindowLink() = default;

  // A fade from black has ended: the room takes input again and runs its
  // fade-in-done callback.
  virtual void OnFadeInDone() = 0;
  // A fade to black has ended: the room runs its fade-to-black callback.
  virtual void OnFadeToBlackDone() = 0;
  // The room's "onflashexit" command (the room keeps it), or null.
  virtual TLuaFunction* GetFlashExitCommand() = 0;

  // The window as a room window, or null.
  static TRoomWindowLink* Of(TWindow* window);
};

}  // namespace TL50
