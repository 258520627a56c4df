/*
 * Packs image rectangles into one page and picks that page's size. PackRectangles sorts the
 * records largest first and hands each to PackNode, which walks a tree of free rectangles and cuts
 * a free leaf into a strip and a remainder until some leaf matches the image exactly. The tree is
 * then read back in order and freed. PackAtlasPage starts from ChooseAtlasPageSize and reruns
 * PackRectangles on ever larger pages, turning rotated placements back between tries, since every
 * size is read from the record's placed rectangle.
 */
#include "core/atlas/atlas_packer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TL50 {

namespace {

// Sizes come from placed, so a record still holding a turned footprint is measured turned.
uint32_t WidthOf(const TImageInfo* image) { return uint32_t(image->placed.right - image->placed.left); }
uint32_t HeightOf(const TImageInfo* image) { return uint32_t(image->placed.bottom - image->placed.top); }

// PackNode calls this only on a leaf that is exactly w by h, or h by w with rotated set, so the
// leaf's rectangle becomes the placement.
void Take(TPackNode* node, TImageInfo* image, bool rotated) {
  node->image = image;
  image->placed.Set(node->x0, node->y0, node->x1, node->y1);
  image->rotated = rotated;
}

// Splits the node into a strip of width k (column) or height k (row) and
// the rest beyond a one-pixel gap.
void Cut(TPackNode* node, bool column, int32_t k) {
  // Both children are owned by node and freed by PackNodeFree; the gap pixel belongs to neither
  // child.
  node->first = new TPackNode;
  node->second = new TPackNode;
  if (column) {
    *node->first = TPackNode{node->x0, node->y0, node->x0 + k, node->y1};
    *node->second = TPackNode{node->x0 + k + 1, node->y0, node->x1, node->y1};
  } else {
    *node->first = TPackNode{node->x0, node->y0, node->x1, node->y0 + k};
    *node->second = TPackNode{node->x0, node->y0 + k + 1, node->x1, node->y1};
  }
}

// Pre-order: a node's image, then the first child's subtree, then the second's.
void CollectInTreeOrder(const TPackNode* node, std::vector<TImageInfo*>& out) {
  if (node == nullptr) return;
  if (node->image != nullptr) out.push_back(node->image);
  CollectInTreeOrder(node->first, out);
  CollectInTreeOrder(node->second, out);
}

// One step of 2^(1/12), rounded: 512 becomes 542, capped at maxSide.
int32_t GrowSide(int32_t side, int32_t maxSide) {
  return std::min(int32_t(double(side) * kAtlasPageGrowth + 0.5), maxSide);
}

}  // namespace

// The pairs compare lexicographically, so a turnable 30x50 and a 50x30 both key as (50, 30) and
// tie.
bool PackOrderLess(const TImageInfo* a, const TImageInfo* b) {
  auto keys = [](const TImageInfo* r) {
    const uint32_t w = WidthOf(r);
    const uint32_t h = HeightOf(r);
    if (r->noRotate) return std::make_pair(h, w);
    return std::make_pair(std::max(w, h), std::min(w, h));
  };
  return keys(a) < keys(b);
}

TPackNode* PackNode(TPackNode* node, TImageInfo* image) {
  const uint32_t w = WidthOf(image);
  const uint32_t h = HeightOf(image);
  const bool mayTurn = !image->noRotate;
  const uint32_t longSide = std::max(w, h);
  const uint32_t shortSide = std::min(w, h);

  while (node != nullptr) {
    const uint32_t nw = uint32_t(node->x1 - node->x0);
    const uint32_t nh = uint32_t(node->y1 - node->y0);
    // A cheap reject: a turnable image is refused only when its long side fits neither dimension;
    // the cut check below catches finer misfits.
    if (mayTurn ? (longSide > nw && longSide > nh) : (w > nw || h > nh)) return nullptr;

    // An inner node: try the first child recursively, then continue the loop with the second.
    if (node->first != nullptr) {
      if (TPackNode* placed = PackNode(node->first, image)) return placed;
      node = node->second;
      continue;
    }
    if (node->image != nullptr) return nullptr;

    if (w == nw && h == nh) {
      Take(node, image, false);
      return node;
    }

    bool column;
    uint32_t k;
    if (!mayTurn) {
      // Cut across the axis with more room left over; the reject above keeps both unsigned
      // subtractions from wrapping.
      column = nw - w > nh - h;
      k = column ? w : h;
    } else {
      if (w == nh && h == nw) {
        Take(node, image, true);
        return node;
      }
      // Example: free 100x80 with a turnable 30x50: 50 > 48 picks a row of 50, then the 100x50
      // strip meets nh == longSide and is cut into a 30-wide column that takes the image unturned.
      if (nw == longSide) {
        column = false;
        k = shortSide;
      } else if (nh == longSide) {
        column = true;
        k = shortSide;
      } else if (nw > longSide && longSide > (nw * 6) / 10) {
        column = true;
        k = longSide;
      } else if (nh > longSide && longSide > (nh * 6) / 10) {
        column = false;
        k = longSide;
      } else {
        column = nw >= nh;
        k = longSide;
      }
    }
    // The strip has to fit inside the leaf, else the image does not go here.
    if (k > (column ? nw : nh)) return nullptr;
    Cut(node, column, int32_t(k));
    node = node->first;
  }
  return nullptr;
}

void PackNodeFree(TPackNode* node) {
  if (node == nullptr) return;
  PackNodeFree(node->first);
  PackNodeFree(node->second);
  delete node;
}

int32_t PackRectangles(const TRect& page, std::vector<TImageInfo*>& images) {
  TPackNode* root = new TPackNode{page.left, page.top, page.right, page.bottom};
  // Largest first; records with equal keys stay in input order.
  std::vector<TImageInfo*> work = images;
  std::stable_sort(work.begin(), work.end(),
                   [](const TImageInfo* a, const TImageInfo* b) { return PackOrderLess(b, a); });

  std::vector<TImageInfo*> unplaced;
  for (TImageInfo* image : work) {
    if (PackNode(root, image) == nullptr) unplaced.push_back(image);
  }

  // Placed records are read back from the tree; refused ones keep their earlier placed rectangle.
  images.clear();
  CollectInTreeOrder(root, images);
  const int32_t placed = int32_t(images.size());
  images.insert(images.end(), unplaced.begin(), unplaced.end());
  PackNodeFree(root);
  return placed;
}

void ChooseAtlasPageSize(const std::vector<TImageInfo*>& images, int32_t maxSide, int32_t& width, int32_t& height) {
  uint32_t area = 0;
  uint32_t longest = 0;
  for (const TImageInfo* image : images) {
    area += WidthOf(image) * HeightOf(image);
    longest = std::max(longest, std::max(WidthOf(image), HeightOf(image)));
  }
  // Example: 100x100 and 60x40 give area 12400, side 111, width 128 and height 12400 / 128 = 96.
  const uint32_t side = uint32_t(std::sqrt(double(area)) + 0.5);
  const uint32_t start = longest < side ? side : longest;
  uint32_t w = start;
  if (start == 0 || (start & (start - 1)) != 0) {
    w = 2;
    while (w < start) w *= 2;
  }
  uint32_t h = area / w;
  if (w > uint32_t(maxSide)) w = h = uint32_t(maxSide);
  width = std::max(int32_t(w), kAtlasMinPageSide);
  height = std::max(int32_t(h), kAtlasMinPageSide);
}

int32_t PackAtlasPage(std::vector<TImageInfo*>& images, int32_t maxSide, int32_t& width, int32_t& height,
                      const std::function<bool()>& shouldStop) {
  ChooseAtlasPageSize(images, maxSide, width, height);
  for (;;) {
    if (shouldStop && shouldStop()) return -1;
    const int32_t placed = PackRectangles(TRect(0, 0, width, height), images);
    // Growth stops once the height reaches maxSide, and the refused records are left for the
    // caller.
    if (placed == int32_t(images.size()) || height >= maxSide) return placed;
    if (width <= height) {
      width = GrowSide(width, maxSide);
    } else {
      height = GrowSide(height, maxSide);
    }
    // Undo the turns, because PackNode sizes each record from placed and would otherwise take the
    // turned footprint as its real shape.
    for (TImageInfo* image : images) {
      if (!image->rotated) continue;
      TRect& r = image->placed;
      r.Set(r.top, r.left, r.bottom, r.right);
      image->rotated = false;
    }
  }
}

}  // namespace TL50
