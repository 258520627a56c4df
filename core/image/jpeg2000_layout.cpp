#include "core/image/jpeg2000_layout.h"

#include <algorithm>

namespace TL50 {

namespace {

constexpr uint32_t kCodestreamBox = 0x6A703263;  // "jp2c"
constexpr uint16_t kStartOfCodestream = 0xFF4F;
constexpr uint16_t kImageAndTileSize = 0xFF51;
constexpr uint16_t kCodingStyle = 0xFF52;
constexpr uint16_t kComponentCodingStyle = 0xFF53;
constexpr uint16_t kStartOfTile = 0xFF90;
constexpr uint16_t kStartOfData = 0xFF93;
constexpr uint16_t kEndOfCodestream = 0xFFD9;
// The coding style bit saying the precinct sizes are given.
constexpr uint8_t kStylePrecincts = 0x01;
// A main header of more marker segments than this is not a picture's.
constexpr int kMaxHeaderSegments = 256;
// The most components the size marker may declare.
constexpr uint32_t kMaxComponents = 16384;

uint32_t BigEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

bool ReadAt(TFile* file, int64_t position, void* buffer, uint32_t count) {
  if (position < 0 || position + count > int64_t(file->GetSize())) return false;
  file->Seek(int32_t(position), kSeekFromStart);
  return file->Read(buffer, count) == count;
}

// How a walk over a header's marker segments ended.
enum class TSegmentWalk {
  kEndMarker,  // at the marker that ends the header
  kStopped,    // at a segment too short to be one, or after too many
  kCutShort,   // the file ends inside the header
  kRefused,    // a segment the walk's caller found malformed
};

// Walks the marker segments of a main or tile-part header from *position
// on, handing each marker to apply with its body (read for the size and
// style markers only, empty for the others); apply answers false for a
// malformed one. Leaves *position where the walk ended.
template <class Apply>
TSegmentWalk WalkSegments(TFile* file, int64_t* position, uint16_t endMarker, Apply apply) {
  for (int segment = 0; segment < kMaxHeaderSegments; ++segment) {
    uint8_t head[4];
    if (!ReadAt(file, *position, head, 4)) return TSegmentWalk::kCutShort;
    const uint16_t marker = uint16_t(BigEndian(head, 2));
    const uint32_t length = BigEndian(head + 2, 2);
    if (marker == endMarker) return TSegmentWalk::kEndMarker;
    if (length < 2) return TSegmentWalk::kStopped;
    std::vector<uint8_t> body;
    if (marker == kImageAndTileSize || marker == kCodingStyle || marker == kComponentCodingStyle) {
      body.resize(length - 2);
      if (!ReadAt(file, *position + 4, body.data(), uint32_t(body.size()))) return TSegmentWalk::kCutShort;
    }
    if (!apply(marker, body)) return TSegmentWalk::kRefused;
    *position += 2 + int64_t(length);
  }
  return TSegmentWalk::kStopped;
}

// Where the codestream of a ".jp2" file starts: the contents of its first
// codestream box at the top level; -1 for none.
int64_t FindCodestream(TFile* file) {
  const int64_t size = file->GetSize();
  int64_t position = 0;
  while (position + 8 <= size) {
    uint8_t head[16];
    if (!ReadAt(file, position, head, 8)) return -1;
    uint64_t length = BigEndian(head, 4);
    int64_t headLength = 8;
    if (length == 1) {
      if (!ReadAt(file, position + 8, head + 8, 8)) return -1;
      length = (uint64_t(BigEndian(head + 8, 4)) << 32) | BigEndian(head + 12, 4);
      headLength = 16;
    }
    if (BigEndian(head + 4, 4) == kCodestreamBox) return position + headLength;
    // A length of 0 runs to the end of the file: nothing after it.
    if (length == 0 || length < uint64_t(headLength) || length > uint64_t(size - position)) return -1;
    position += int64_t(length);
  }
  return -1;
}

int64_t CeilDivide(int64_t value, int64_t divisor) { return (value + divisor - 1) / divisor; }

// Ceiling of value / 2^shift, for shifts past the value's width too.
int64_t CeilShift(int64_t value, uint32_t shift) {
  return shift >= 62 ? (value > 0 ? 1 : 0) : CeilDivide(value, int64_t(1) << shift);
}

bool ReadSize(const std::vector<uint8_t>& body, TJpeg2000Layout* layout) {
  if (body.size() < 36) return false;
  const uint8_t* size = body.data() + 2;  // past the capabilities
  const int64_t right = BigEndian(size, 4);
  const int64_t bottom = BigEndian(size + 4, 4);
  const int64_t left = BigEndian(size + 8, 4);
  const int64_t top = BigEndian(size + 12, 4);
  const int64_t tileWidth = BigEndian(size + 16, 4);
  const int64_t tileHeight = BigEndian(size + 20, 4);
  const int64_t tileLeft = BigEndian(size + 24, 4);
  const int64_t tileTop = BigEndian(size + 28, 4);
  const uint32_t components = BigEndian(size + 32, 2);
  if (right <= left || bottom <= top || tileWidth == 0 || tileHeight == 0 || tileLeft > left ||
      tileTop > top || components == 0 || components > kMaxComponents ||
      body.size() < 36 + size_t(components) * 3) {
    return false;
  }
  layout->width = right - left;
  layout->height = bottom - top;
  layout->tilesAcross = CeilDivide(right - tileLeft, tileWidth);
  layout->tilesDown = CeilDivide(bottom - tileTop, tileHeight);
  layout->components.assign(components, TJpeg2000ComponentLayout());
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t* sampling = body.data() + 36 + c * 3;
    if (sampling[1] == 0 || sampling[2] == 0) return false;
    layout->components[c].stepX = sampling[1];
    layout->components[c].stepY = sampling[2];
  }
  return true;
}

// The style of one component from the levels onwards (decomposition
// levels, code-block sizes, code-block style, transform, precincts).
bool ReadComponentStyle(const uint8_t* bytes, size_t count, bool precincts, TJpeg2000ComponentLayout* component) {
  if (count < 5) return false;
  component->resolutions = std::min<uint32_t>(bytes[0] + 1u, kMaxJpeg2000Resolutions);
  component->blockWidth = (bytes[1] & 0x0F) + 2u;
  component->blockHeight = (bytes[2] & 0x0F) + 2u;
  for (uint32_t r = 0; r < kMaxJpeg2000Resolutions; ++r) {
    const bool given = precincts && r < component->resolutions && 5 + r < count;
    component->precinctWidth[r] = given ? bytes[5 + r] & 0x0F : 15;
    component->precinctHeight[r] = given ? bytes[5 + r] >> 4 : 15;
  }
  return true;
}

// Applies a coding style (all components but those with a style of their
// own) or a component's style segment to the layout; false when it is
// malformed.
bool ApplyStyle(uint16_t marker, const std::vector<uint8_t>& body, std::vector<bool>* ownStyle,
                TJpeg2000Layout* layout) {
  if (marker == kCodingStyle) {
    // The style byte and the progression, layers and transform before the
    // components' style.
    if (body.size() < 5) return false;
    layout->layers = std::max<uint32_t>(BigEndian(body.data() + 2, 2), 1);
    for (size_t c = 0; c < layout->components.size(); ++c) {
      if ((*ownStyle)[c]) continue;
      if (!ReadComponentStyle(body.data() + 5, body.size() - 5, (body[0] & kStylePrecincts) != 0,
                              &layout->components[c])) {
        return false;
      }
    }
    return true;
  }
  const size_t indexBytes = layout->components.size() < 257 ? 1 : 2;
  if (body.size() <= indexBytes) return false;
  const uint32_t c = BigEndian(body.data(), int(indexBytes));
  if (c >= layout->components.size() ||
      !ReadComponentStyle(body.data() + indexBytes + 1, body.size() - indexBytes - 1,
                          (body[indexBytes] & kStylePrecincts) != 0, &layout->components[c])) {
    return false;
  }
  (*ownStyle)[c] = true;
  return true;
}

// Reads the headers of the tile-parts from the first one at position on.
// A tile-part header may restyle its tile (its styles come before the
// main header's, whatever those were given for); each one that does adds
// the picture laid out in the tile's style to the layout. False for a
// malformed style or more restyled tile-parts than a picture has tiles;
// the walk ends quietly where the tile-parts stop being well-formed (a
// file cut short), as the decoder's reading does.
bool ReadTileStyles(TFile* file, int64_t position, TJpeg2000Layout* layout) {
  // Each tile style copies the components: pictures of more than a pixel's
  // four are refused before decoding anyway.
  if (layout->components.size() > 4) return true;
  constexpr int64_t kMaxTileParts = kMaxJpeg2000Tiles * kMaxJpeg2000Resolutions;
  for (int64_t part = 0; part < kMaxTileParts; ++part) {
    uint8_t head[12];
    if (!ReadAt(file, position, head, 12) || BigEndian(head, 2) != kStartOfTile || BigEndian(head + 2, 2) != 10) {
      return true;
    }
    const uint32_t partLength = BigEndian(head + 6, 4);
    TJpeg2000Layout tile;
    std::vector<bool> ownStyle;
    bool restyled = false;
    int64_t segmentAt = position + 12;
    const TSegmentWalk walk =
        WalkSegments(file, &segmentAt, kStartOfData, [&](uint16_t code, const std::vector<uint8_t>& body) {
          if (code != kCodingStyle && code != kComponentCodingStyle) return true;
          if (!restyled) {
            tile = *layout;
            tile.tileStyles.clear();
            ownStyle.assign(tile.components.size(), false);
            restyled = true;
          }
          return ApplyStyle(code, body, &ownStyle, &tile);
        });
    if (walk == TSegmentWalk::kRefused) return false;
    if (walk == TSegmentWalk::kCutShort) return true;
    if (restyled) {
      if (int64_t(layout->tileStyles.size()) >= kMaxJpeg2000Tiles) return false;
      layout->tileStyles.push_back(std::move(tile));
    }
    // A tile-part of length 0 runs to the end of the codestream.
    if (partLength < 14) return true;
    position += partLength;
    uint8_t next[2];
    if (ReadAt(file, position, next, 2) && BigEndian(next, 2) == kEndOfCodestream) return true;
  }
  return false;
}

}  // namespace

bool ReadJpeg2000Layout(TFile* file, bool isCodestream, TJpeg2000Layout* layout) {
  int64_t position = isCodestream ? 0 : FindCodestream(file);
  uint8_t start[2];
  bool read = position >= 0 && ReadAt(file, position, start, 2) && BigEndian(start, 2) == kStartOfCodestream;
  position += 2;
  bool sized = false;
  bool styled = false;
  std::vector<bool> ownStyle;
  // The size marker comes first; the header ends where the first tile
  // starts.
  TSegmentWalk walk = TSegmentWalk::kCutShort;
  if (read) {
    walk = WalkSegments(file, &position, kStartOfTile, [&](uint16_t marker, const std::vector<uint8_t>& body) {
      if (marker == kImageAndTileSize) {
        if (sized || !ReadSize(body, layout)) return false;
        sized = true;
        ownStyle.assign(layout->components.size(), false);
        return true;
      }
      if (!sized) return false;
      if (marker != kCodingStyle && marker != kComponentCodingStyle) return true;
      styled = styled || marker == kCodingStyle;
      return ApplyStyle(marker, body, &ownStyle, layout);
    });
    read = walk == TSegmentWalk::kEndMarker || walk == TSegmentWalk::kStopped;
  }
  if (read && sized && styled && walk == TSegmentWalk::kEndMarker) read = ReadTileStyles(file, position, layout);
  file->Seek(0, kSeekFromStart);
  return read && sized && styled;
}

TJpeg2000Work EstimateJpeg2000Work(const TJpeg2000Layout& layout) {
  TJpeg2000Work work;
  const int64_t tiles = layout.TileCount();
  for (const TJpeg2000ComponentLayout& component : layout.components) {
    const int64_t width = CeilDivide(layout.width, component.stepX);
    const int64_t height = CeilDivide(layout.height, component.stepY);
    work.samples += width * height;
    for (uint32_t r = 0; r < component.resolutions; ++r) {
      const uint32_t shift = component.resolutions - 1 - r;
      const int64_t levelWidth = CeilShift(width, shift);
      const int64_t levelHeight = CeilShift(height, shift);
      const uint32_t precinctWidth = component.precinctWidth[r];
      const uint32_t precinctHeight = component.precinctHeight[r];
      // Every tile has at least one precinct at every level.
      const int64_t precincts =
          CeilShift(levelWidth, precinctWidth) * CeilShift(levelHeight, precinctHeight) + tiles;
      work.units += precincts * layout.layers;
      // Above the lowest level, three detail bands of half the size, their
      // code-blocks no larger than half a precinct.
      const int64_t bands = r == 0 ? 1 : 3;
      const uint32_t blockWidth =
          std::min<uint32_t>(component.blockWidth, r == 0 ? precinctWidth : std::max<uint32_t>(precinctWidth, 1) - 1);
      const uint32_t blockHeight =
          std::min<uint32_t>(component.blockHeight, r == 0 ? precinctHeight : std::max<uint32_t>(precinctHeight, 1) - 1);
      const int64_t bandWidth = r == 0 ? levelWidth : CeilShift(levelWidth, 1);
      const int64_t bandHeight = r == 0 ? levelHeight : CeilShift(levelHeight, 1);
      work.units += bands * CeilShift(bandWidth, blockWidth) * CeilShift(bandHeight, blockHeight);
    }
  }
  return work;
}

}  // namespace TL50
