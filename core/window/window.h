// The window: a rectangle in its parent's coordinates with a name, a flag
// word and an ordered list of children. Windows form trees whose roots are
// the modal windows of the window manager (window_manager.h); every engine
// and game window derives from TWindow.
//
// The front of the children list (index 0) is the topmost child: it is hit
// first and drawn last. AddChild puts a new child at the front.
//
// A window is made by its class's creator (the address of that function is
// the class id), initialised from its style in two stages (Init before its
// children are built, PostChildrenInit after), added to a parent, and in the
// end removed from it and queued with TWindowManager::SafeDestroyWindow,
// which deletes it after the current event. Deleting a window deletes its
// children; the destructor does not detach it from its parent.
//
// Handlers return true when they consumed the event; an unconsumed pointer
// or key event falls through to the windows behind and to the parents
// (DispatchInput). Handlers may add, remove and queue windows while the
// engine walks the tree.
//
// Main thread only; nothing here locks.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/rect.h"
#include "core/base/tstring.h"
#include "core/window/input_event.h"
#include "core/window/window_flags.h"

namespace TL50 {

class TMessage;
class TModalWindow;
class TWindowAnim;
class TWindowSpider;
class TWindowStyle;

// The period, in ms, at which the game's windows run their animation.
constexpr uint32_t kWindowAnimPeriodMs = 16;

class TWindow {
 public:
  // The creator of a window class: allocates a default-constructed window.
  // Its address is the class id of the class it creates.
  using TCreator = TWindow* (*)();

  // No parent, empty rectangle and name, flags 0x300 with the serial's low
  // byte on top, the next serial number.
  TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // The creator of plain windows (window type "Window").
  static TWindow* Create();
  static const void* GetClassId();

  // ---- Virtual operations, in the order every window class keeps ----
  virtual const char* GetClassName() const { return "TWindow"; }
  virtual bool IsKindOf(const void* classId) const { return classId == GetClassId(); }
  virtual bool IsA(const void* classId) const { return IsKindOf(classId); }
  virtual ~TWindow();
  // The window is being opened (added with the open flag, pushed as the top
  // modal window, added as an overlay); false refuses.
  virtual bool OnOpen() { return true; }
  // First stage: clears 0x2000, reads "name" and lays the window out (first
  // pass).
  virtual void Init(TWindowStyle& style);
  // Second stage, after the children were built: clears 0x4000, fits to the
  // children when "fit" is set and lays the window out (second pass).
  virtual void PostChildrenInit(TWindowStyle& style);
  // Own content, before the children / after them.
  virtual void Draw() {}
  virtual void PostDraw() {}
  // Puts the child at the front (when it is not a child yet), re-applies its
  // size and, with open, calls its OnOpen; a refusal unparents the child,
  // queues it for deletion and answers false. The window itself and its
  // ancestors are refused (logged), so the tree never closes a cycle.
  virtual bool AddChild(TWindow* child, bool open);
  // Takes a child out (not deleted); a window that is no child is ignored.
  virtual void RemoveChild(TWindow* child);
  // The modal window above was just popped.
  virtual void OnModalPopped() {}
  // Scroll hook (two fractions); nothing calls it.
  virtual void SetScroll(float /*x*/, float /*y*/) {}
  virtual bool OnMessage(TMessage* /*message*/) { return false; }
  // From the window's animation task; true keeps it running.
  virtual bool OnAnimate() { return false; }
  // Puts the window on its modal window's mouse-leave watch list, or takes
  // it off.
  virtual void TrackMouseLeave(bool on);
  // Points are in the window's own coordinates.
  virtual bool OnMouseDown(const TPoint& /*point*/) { return false; }
  // Codes: the kButton... and kWheel... values of input_event.h.
  virtual bool OnExtendedMouseEvent(const TPoint& /*point*/, int32_t /*code*/) { return false; }
  virtual bool OnMouseUp(const TPoint& /*point*/) { return false; }
  virtual bool OnMouseMove(const TPoint& /*point*/) { return false; }
  virtual bool OnMouseLeave() { return false; }
  virtual bool ReservedHandler() { return false; }
  // One typed character as UTF-8.
  virtual bool OnChar(const TString& /*text*/) { return false; }
  // The low byte of the key code (signed), and the kModifier... bits.
  virtual bool OnKeyDown(int32_t /*key*/, int32_t /*modifiers*/) { return false; }
  virtual bool OnKeyUp(int32_t /*key*/) { return false; }
  // Forwards to the window manager's hover handler.
  virtual bool OnMouseHover(const TPoint& point);
  virtual void OnSetFocus(TWindow* /*previous*/) {}
  virtual void OnKillFocus() {}
  // SetFlags changed the flag word.
  virtual void OnFlagsChanged() {}

  // ---- Accessors ----
  TWindow* GetParent() const { return mParent; }
  bool HasParent() const { return mParent != nullptr; }
  bool HasChildren() const { return !mChildren.empty(); }
  // Front (topmost) first.
  const std::vector<TWindow*>& GetChildren() const { return mChildren; }
  const TString& GetName() const { return mName; }
  void SetName(const TString& name) { mName = name; }
  uint32_t GetFlags() const { return mFlags; }
  TRect GetRect() const { return mRect; }
  const TRect& GetRectRef() const { return mRect; }
  int32_t GetWidth() const { return mRect.right - mRect.left; }
  int32_t GetHeight() const { return mRect.bottom - mRect.top; }
  uint32_t GetSerial() const { return mSerial; }
  // The serial as "%8x".
  TString GetSerialString() const;
  // Stores the parent and answers the old one (for the tree operations).
  TWindow* SetParent(TWindow* parent);

  // ---- Flags ----
  // The only writer of the flag word after construction (see window.cpp).
  void SetFlags(uint32_t flags);
  void SetActive(bool on) { ChangeFlags(kWindowEnabled, on); }
  void SetVisible(bool on) { ChangeFlags(kWindowVisible, on); }
  void ChangeFlags(uint32_t mask, bool on) { SetFlags(on ? (mFlags | mask) : (mFlags & ~mask)); }
  bool IsModalRoot() const { return (mFlags & kWindowModal) != 0; }
  // This window and every one up to its modal window (that one included)
  // are enabled and visible; false for a chain that ends elsewhere.
  bool IsVisible() const;

  // ---- Tree ----
  // Removes every child and queues it for deletion, front to back.
  void DeleteChildren();
  // Moves this window among its siblings: 0 to the back, 1 to the front, 2
  // one place up, 3 one place down, 4 and more just above the reference
  // window (at the back when that is no sibling).
  void ChangeZOrder(int32_t mode, TWindow* reference);
  void SetZOrder(int32_t mode) { ChangeZOrder(mode, nullptr); }
  void MoveNextTo(TWindow* window) { ChangeZOrder(4, window); }
  // This window when its name matches, else the first match among the
  // children (front to back, depth first) down to depth levels (-1: all).
  TWindow* FindWindow(const TString& name, int32_t depth = -1);
  // Grows (never shrinks) to the largest right and bottom edge of the
  // children.
  void FitToChildren();
  // The nearest ancestor with 0x1 when that is a TModalWindow, else null.
  TModalWindow* GetModalParent() const;
  // The label of the text window named "label" at or below this window (a
  // button's caption); nothing, or "", when there is no such text.
  void SetChildLabel(const TString& text);
  TString GetChildLabel();

  // ---- Geometry ----
  // Every edge of a window, and of its screen rectangle, lies within
  // +-kCoordinateLimit: positions and sizes past it saturate there (a far
  // window keeps what width is left), so the sum or difference of two edges,
  // or of an edge and a point on the screen, always fits in 32 bits.
  static constexpr int32_t kCoordinateLimit = (1 << 30) - 1;
  TRect GetClientRect() const { return TRect(0, 0, GetWidth(), GetHeight()); }
  TRect GetScreenRect() const;
  TPoint ClientToScreen(const TPoint& point) const;
  TPoint ScreenToClient(const TPoint& point) const;
  TPoint ClientToParent(const TPoint& point) const;
  TPoint ParentToClient(const TPoint& point) const;
  void SetPosition(int32_t x, int32_t y);
  void MoveTo(const TPoint& point) { SetPosition(point.x, point.y); }
  // Keeps the top-left corner; then reports the opaque cover.
  void SetSize(int32_t width, int32_t height);

  // ---- Layout of style coordinates (window_layout.cpp) ----
  // Resolves one axis: position and size in and out, the parent's extent on
  // that axis (when there is a parent), the two align bits of the axis.
  // False, with both left alone, for a negated far-edge size (below -119999)
  // from an absolute position, which has no meaning.
  static bool ResolvePosition(int32_t& position, int32_t& size, bool hasParent,
                              int32_t parentExtent, bool centre, bool far);
  void LayoutX(TWindowStyle& style, bool secondPass);
  void LayoutY(TWindowStyle& style, bool secondPass);
  void Layout(TWindowStyle& style, bool secondPass) {
    LayoutX(style, secondPass);
    LayoutY(style, secondPass);
  }

  // ---- Drawing, hit testing, dispatch, messages (window_dispatch.cpp) ----
  // False when the window is hidden (nothing of the subtree drawn).
  bool DrawTree(int32_t pass);
  // The part of the screen rectangle that can be seen.
  TRect GetVisibleRect() const;
  // The topmost hittable child under the point (this window's coordinates),
  // else this window.
  TWindow* ChildAtPoint(const TPoint& point);
  // The window under the point (parent coordinates at depth 0, else this
  // window's) at the depth (-1: the deepest; never null then).
  TWindow* FindWindowAt(const TPoint& point, int32_t depth);
  // Delivers the event (point in this window's coordinates); unconsumed
  // events go on to the windows behind and to the parent. True when a
  // window consumed it.
  bool DispatchInput(const TInputEvent& event, bool skipFocus);
  // Offers the message to this window and its ancestors, then to the focus
  // child of the modal window, then to the script; takes the message.
  void BubbleMessage(TMessage* message);
  // Runs the spider over the direct children, front to back (reverse: back
  // to front), while it answers true. A child the spider removes is fine.
  void ApplySpider(TWindowSpider& spider, bool reverse);

  // ---- The animation task (window_anim.cpp) ----
  // The task, made on first use on the task list and clock of the modal
  // window (this one when it is modal); null when there is none.
  TWindowAnim* GetAnim();
  // Runs OnAnimate every delay ms (TAnimTask::Schedule modes).
  void StartAnim(uint32_t delay, int32_t mode);
  // Parts window and task; answers the task (the caller decides its fate).
  TWindowAnim* DetachAnim();

 protected:
  // For the constructors of derived classes: the bits SetFlags keeps.
  void SetFixedFlags(uint32_t bits, bool on) {
    mFlags = on ? (mFlags | bits) : (mFlags & ~bits);
  }
  // The opaque cover as it stands now: tells the modal window whether this
  // window covers it.
  void UpdateOpaqueCover();

 private:
  friend class TWindowAnim;

  // The search of ChildAtPoint over the children from index first.
  TWindow* HittableChildAt(const TPoint& point, size_t first) const;

  TWindow* mParent = nullptr;
  std::vector<TWindow*> mChildren;  // not owned by the vector; see the destructor
  TRect mRect;
  TString mName;
  uint32_t mFlags;
  uint32_t mSerial;
  TWindowAnim* mAnim = nullptr;  // owned by the modal window's task list
};

// The window when it is of the class T (its IsKindOf accepts T's class id),
// else null.
template <class T>
T* WindowCast(TWindow* window) {
  return window != nullptr && window->IsKindOf(T::GetClassId()) ? static_cast<T*>(window) : nullptr;
}

// A hot key fired on a key press: the character event that the press makes
// is dropped (DispatchInput). A key-down clears a flag left pending.
void SetSwallowNextCharacter(bool on);
bool IsSwallowingNextCharacter();

// Shows or hides the window; nothing for null.
inline void ShowIfPresent(TWindow* window, bool shown) {
  if (window != nullptr) window->SetVisible(shown);
}

}  // namespace TL50
