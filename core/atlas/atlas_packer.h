// The rectangle packer of texture atlases: places image rectangles into one
// page, largest first, in a tree of free rectangles. Each placement cuts a
// free rectangle into the image's strip and the rest, leaving one pixel
// empty between neighbours; an image may be placed turned a quarter turn
// unless it forbids that.
//
// Also the page sizing of the atlas builder (PackAtlasPage): a page sized to
// the area of what it is to hold, grown by steps of 2^(1/12) until
// everything fits or it has reached the largest texture size.
//
// Threads: pure functions over the caller's records; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/base/rect.h"

namespace TL50 {

// One image as the packer moves it.
struct TImageInfo {
  virtual ~TImageInfo() = default;

  // Before packing (0, 0, width, height) or an earlier placement: the
  // image's width is right - left and its height bottom - top. Overwritten
  // with the place the packer gives it.
  TRect placed;
  // Set when the image was placed turned; placed is then the turned
  // footprint (its width is the image's height).
  bool rotated = false;
  // The image must not be turned.
  bool noRotate = false;
};

// One node of the packing tree: a free rectangle, cut into two children or
// holding at most one image.
struct TPackNode {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  TPackNode* first = nullptr;   // owned; both children or none
  TPackNode* second = nullptr;  // owned
  TImageInfo* image = nullptr;  // not owned
};

// The sort order: a record that may be turned by its longer side, then its
// shorter; a no-rotate record by its height, then its width.
bool PackOrderLess(const TImageInfo* a, const TImageInfo* b);

// Places the record in the node's subtree; the node that took it, or null.
TPackNode* PackNode(TPackNode* node, TImageInfo* image);

// Deletes the node, its children first. The images are not touched.
void PackNodeFree(TPackNode* node);

// Places the records into the page, largest first. The list then holds the
// placed records in tree order, followed by the refused ones in the order
// they were refused (largest first); returns the number placed. Records
// with equal sort keys keep their input order.
int32_t PackRectangles(const TRect& page, std::vector<TImageInfo*>& images);

// ---- Page sizing ----

// The step by which a page side grows after a failed try.
constexpr double kAtlasPageGrowth = 1.0594630943592953;
// The smallest page side.
constexpr int32_t kAtlasMinPageSide = 32;

// The first page size to try for the records: the side of a square of
// their total area (or their longest side when that is longer) rounded up
// to a power of two as the width, the area over it as the height, both
// within kAtlasMinPageSide and the largest texture side.
void ChooseAtlasPageSize(const std::vector<TImageInfo*>& images, int32_t maxSide, int32_t& width, int32_t& height);

// Tries page sizes from ChooseAtlasPageSize on, growing the smaller side
// (at most to maxSide) until every record is placed or the height has
// reached maxSide; records placed turned in a failed try are turned back
// before the next. The list ends as PackRectangles leaves it; returns the
// number placed, or -1 when shouldStop answered true between tries.
int32_t PackAtlasPage(std::vector<TImageInfo*>& images, int32_t maxSide, int32_t& width, int32_t& height,
                      const std::function<bool()>& shouldStop = nullptr);

}  // namespace TL50
