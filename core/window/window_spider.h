// Spiders: visitors over the direct children of a window
// (TWindow::ApplySpider), from which every walk of the window tree is made.
// A spider is a stack object with the fields its walk needs; Process
// answers false to end the walk.
#pragma once

#include <cstdint>

namespace TL50 {

class TModalWindow;
class TWindow;

class TWindowSpider {
 public:
  virtual ~TWindowSpider() = default;
  virtual bool Process(TWindow* window) = 0;
};

// Removes each child from the parent and queues it for deletion.
class ChildrenDelete : public TWindowSpider {
 public:
  explicit ChildrenDelete(TWindow* parent) : mParent(parent) {}
  bool Process(TWindow* window) override;

 private:
  TWindow* mParent;
};

// Raises right and bottom to the children's right and bottom edges.
class GetLargest : public TWindowSpider {
 public:
  GetLargest(int32_t right_, int32_t bottom_) : right(right_), bottom(bottom_) {}
  bool Process(TWindow* window) override;

  int32_t right;
  int32_t bottom;
};

// Tells every window of the subtree that is on the modal window's
// mouse-leave watch list that the pointer left it.
class TLeaveSpider : public TWindowSpider {
 public:
  explicit TLeaveSpider(TModalWindow* modal) : mModal(modal) {}
  bool Process(TWindow* window) override;

 private:
  TModalWindow* mModal;
};

}  // namespace TL50
