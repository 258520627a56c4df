/*
 * Turns "library_geometries" into meshes. For each mesh, its sources are read and the POSITION
 * source of its "vertices" is found. Then each supported primitive element is read into its inputs
 * and index values and handed to BuildMesh. BuildMesh welds corners with equal index triples into
 * one 16-bit indexed vertex and registers the mesh in the asset cache. It also records the mesh's
 * vertex origins and adds an entry under the geometry id. A single strip or fan keeps its kind,
 * while several are unrolled into one list. "polylist" and "polygons" are only recorded and
 * logged.
 */
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"

namespace TL50 {

// What one primitive element's inputs give: the stride (index values per
// vertex) and, for each used semantic, its source and offset.
struct TDaeReader::TPrimitiveInputs {
  // The number of inputs ReadPrimitive counted, used as the number of index values per vertex.
  int32_t stride = 0;
  int32_t vertexOffset = 0;
  const TDaeFloatAccessor* positions = nullptr;
  const TDaeFloatAccessor* normals = nullptr;
  int32_t normalOffset = 0;
  const TDaeFloatAccessor* colors = nullptr;
  int32_t colorOffset = 0;
  const TDaeFloatAccessor* texCoords = nullptr;
  int32_t texCoordOffset = 0;
};

namespace {

// An index whose source is absent: equal only to itself.
constexpr int64_t kNoIndex = int64_t(1) << 40;

// The welding key of one corner: its position index, its normal-or-colour index and its texture
// coordinate index.
struct TIndexTriple {
  int64_t position;
  int64_t normal;
  int64_t texCoord;
  bool operator==(const TIndexTriple& o) const {
    return position == o.position && normal == o.normal && texCoord == o.texCoord;
  }
};

struct TIndexTripleHash {
  // Mixes the three indices into one value in turn, each step folding in the hash so far.
  size_t operator()(const TIndexTriple& t) const {
    uint64_t h = uint64_t(t.position) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(t.normal) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= uint64_t(t.texCoord) + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
    return size_t(h);
  }
};

float Component(const TDaeFloatAccessor* source, int64_t item, size_t k) {
  // An absent source reads as 0 in every component.
  return source == nullptr ? 0.0f : source->Value(item, k);
}

uint32_t ColorChannel(float value) {
  const float scaled = value * 255.0f;
  // NaN and values of 0 or less give 0, 1 or more gives 255, and 0.5 gives 127 (127.5 truncated).
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255u : uint32_t(scaled);
}

int32_t OffsetAttribute(const TiXmlElement* input) {
  const int64_t offset = CountAttribute(input, "offset");
  // -1 marks an offset that is negative or above 65535.
  return offset < 0 || offset > 0xFFFF ? -1 : int32_t(offset);
}

}  // namespace

bool TDaeReader::ReadGeometries() {
  // Only the first "library_geometries" is read.
  const TiXmlElement* library = FirstChild(mRoot, "library_geometries");
  bool ok = true;
  ForEachChild(library, "geometry", [&](const TiXmlElement* geometry) {
    const std::string id = AttributeString(geometry, "id");
    // Several meshes in one geometry are all read under the same geometry id.
    ForEachChild(geometry, "mesh", [&](const TiXmlElement* mesh) { ok = ReadMesh(mesh, id) && ok; });
  });
  return ok;
}

bool TDaeReader::ReadMesh(const TiXmlElement* mesh, const std::string& geometryId) {
  bool ok = true;
  ForEachChild(mesh, "source", [&](const TiXmlElement* source) { ok = ReadSource(source) && ok; });
  const TDaeFloatAccessor* positions = nullptr;
  // When there are several POSITION inputs, the last one found is kept.
  ForEachChild(mesh, "vertices", [&](const TiXmlElement* vertices) {
    ForEachChild(vertices, "input", [&](const TiXmlElement* input) {
      if (std::strcmp(AttributeText(input, "semantic"), "POSITION") == 0) positions = FindFloatSource(input);
    });
  });
  // Every element of each kind is read in the order of this table, not in document order.
  static const struct {
    const char* element;
    int32_t primitiveType;
  } kPrimitives[] = {{"triangles", kTriangleList},
                     {"trifans", kTriangleFan},
                     {"tristrips", kTriangleStrip},
                     {"lines", kLineList},
                     {"linestrips", kLineStrip}};
  for (const auto& kind : kPrimitives) {
    ForEachChild(mesh, kind.element, [&](const TiXmlElement* primitive) {
      ok = ReadPrimitive(primitive, kind.primitiveType, geometryId, positions) && ok;
    });
  }
  for (const char* skipped : {"polylist", "polygons"}) {
    if (FirstChild(mesh, skipped) == nullptr) continue;
    // emplace keeps the first name recorded, so a geometry holding both kinds stays recorded with
    // "polylist".
    mSkippedPrimitives.emplace(geometryId, skipped);
    LogSkipped(skipped, TString::Format("\"%s\" in geometry \"%s\"", skipped, geometryId.c_str()),
               "export meshes as triangles");
  }
  return ok;
}

bool TDaeReader::ReadPrimitive(const TiXmlElement* primitive, int32_t primitiveType, const std::string& geometryId,
                               const TDaeFloatAccessor* positions) {
  const std::string material = AttributeString(primitive, "material");
  TPrimitiveInputs inputs;
  // The VERTEX input supplies only an offset; its positions come from the mesh's "vertices".
  inputs.positions = positions;
  // Texture coordinates of the lowest set that has a source; negative sets
  // are counted, not used.
  int32_t texCoordSet = -1;
  bool badOffset = false;
  ForEachChild(primitive, "input", [&](const TiXmlElement* input) {
    const char* semantic = AttributeText(input, "semantic");
    const int32_t offset = OffsetAttribute(input);
    const int set = IntAttribute(input, "set", 0);
    if (std::strcmp(semantic, "NORMAL") == 0 || std::strcmp(semantic, "COLOR") == 0) {
      // A NORMAL or COLOR input of set 1 or higher does not take part in the stride.
      if (set >= 1) return;  // neither used nor counted
    }
    // Every other input counts, including unknown semantics and texture coordinate sets that are
    // not chosen.
    ++inputs.stride;
    badOffset = badOffset || offset < 0;
    if (std::strcmp(semantic, "VERTEX") == 0) {
      inputs.vertexOffset = offset;
    } else if (std::strcmp(semantic, "TEXCOORD") == 0) {
      const TDaeFloatAccessor* source = FindFloatSource(input);
      // Because the test is "set <= texCoordSet", the sets 2, 0, 1 pick 2, then 0, then keep 0,
      // and a repeated set replaces the earlier one.
      if (set >= 0 && source != nullptr && (texCoordSet < 0 || set <= texCoordSet)) {
        texCoordSet = set;
        inputs.texCoords = source;
        inputs.texCoordOffset = offset;
      }
    } else if (std::strcmp(semantic, "NORMAL") == 0) {
      // For NORMAL or COLOR inputs of set 0 or below, the last one met wins.
      inputs.normals = FindFloatSource(input);
      inputs.normalOffset = offset;
    } else if (std::strcmp(semantic, "COLOR") == 0) {
      inputs.colors = FindFloatSource(input);
      inputs.colorOffset = offset;
    }
  });
  const char* element = primitive->Value();
  if (badOffset) {
    LogElement(element, geometryId, "not read: an input's offset is out of range");
    return false;
  }

  const int64_t count = CountAttribute(primitive, "count");
  const char* text = ElementText(FirstChild(primitive, "p"));
  if (count <= 0 || inputs.stride == 0) {
    LogElement(element, geometryId,
               TString::Format("not read: %lld primitives of %d inputs", (long long)count, inputs.stride));
    return false;
  }
  // Fans and strips go to ReadStrips, which reads every "p" and does not use the count.
  if (primitiveType != kTriangleList && primitiveType != kLineList) {
    return ReadStrips(primitive, inputs, primitiveType, geometryId, material);
  }
  // Each primitive takes at least one value of the text: a count past that
  // is refused before anything is sized by it.
  const int64_t capacity = TextCapacity(text);
  int64_t corners = 0;
  // Only computed when count is within the capacity, so the product stays small. With room for 30
  // values, 12 corners of 3 inputs exceed 30 / 3 = 10 and are refused.
  if (count <= capacity) corners = (primitiveType == kTriangleList ? 3 : 2) * count;
  if (count > capacity || corners > capacity / inputs.stride) {
    LogElement(element, geometryId,
               TString::Format("not read: %lld primitives of %d inputs are more than its \"p\" text holds",
                               (long long)count, inputs.stride));
    return false;
  }
  std::vector<int32_t> indices;
  ReadIntList(text, corners * inputs.stride, indices);
  // BuildMesh takes the vertex count from the size of the list, so it uses only the whole vertices
  // that were read.
  return BuildMesh(inputs, indices, primitiveType, geometryId, material);
}

bool TDaeReader::ReadStrips(const TiXmlElement* primitive, const TPrimitiveInputs& inputs, int32_t primitiveType,
                            const std::string& geometryId, const std::string& material) {
  // Each strip or fan stands in a "p" of its own (the count says how many);
  // a strip's whole vertices are all its text holds.
  const size_t s = size_t(inputs.stride);
  std::vector<std::vector<int32_t>> strips;
  ForEachChild(primitive, "p", [&](const TiXmlElement* p) {
    std::vector<int32_t> values;
    ReadIntList(ElementText(p), -1, values);
    // Drops a trailing partial vertex: 8 values of stride 3 keep 6.
    values.resize(values.size() / s * s);
    strips.push_back(std::move(values));
  });
  const bool lines = primitiveType == kLineStrip;
  const size_t least = lines ? 2 : 3;  // vertices of one line or triangle
  // One strip is one mesh of its kind. Several cannot share one index list
  // of the strip's kind: they make one list of their triangles (lines),
  // each triangle wound as the strip winds it.
  if (strips.size() == 1 && strips[0].size() / s >= least) {
    return BuildMesh(inputs, strips[0], primitiveType, geometryId, material);
  }
  std::vector<int32_t> corners;
  // Appends the s index values of the strip's given vertex.
  auto corner = [&](const std::vector<int32_t>& strip, size_t vertex) {
    corners.insert(corners.end(), strip.begin() + std::ptrdiff_t(vertex * s),
                   strip.begin() + std::ptrdiff_t((vertex + 1) * s));
  };
  for (const std::vector<int32_t>& strip : strips) {
    const size_t vertices = strip.size() / s;
    // A strip of n vertices gives n - 2 triangles or n - 1 lines, so 5 vertices give k = 0, 1, 2.
    for (size_t k = 0; k + least <= vertices; ++k) {
      if (lines) {
        corner(strip, k);
        corner(strip, k + 1);
      } else if (primitiveType == kTriangleFan) {
        // Fan triangles are (0, k + 1, k + 2), so k = 1 gives 0, 2, 3.
        corner(strip, 0);
        corner(strip, k + 1);
        corner(strip, k + 2);
      } else {
        // Every second triangle of a strip turns the other way round.
        corner(strip, k % 2 == 0 ? k : k + 1);
        corner(strip, k % 2 == 0 ? k + 1 : k);
        corner(strip, k + 2);
      }
    }
  }
  // The list is empty when no strip held enough whole vertices.
  if (corners.empty()) {
    LogElement(primitive->Value(), geometryId,
               TString::Format("not read: its %zu \"p\" elements hold no whole %s", strips.size(),
                               lines ? "line" : "triangle"));
    return false;
  }
  return BuildMesh(inputs, corners, lines ? kLineList : kTriangleList, geometryId, material);
}

bool TDaeReader::BuildMesh(const TPrimitiveInputs& in, const std::vector<int32_t>& values, int32_t primitiveType,
                           const std::string& geometryId, const std::string& material) {
  // A normal source makes lit vertices and drops the colours.
  const TDaeFloatAccessor* colors = in.normals != nullptr ? nullptr : in.colors;
  // Without a colour source the vertices are lit; if there are no normals either, the normals read
  // as 0.
  const bool lit = colors == nullptr;
  const TDaeFloatAccessor* second = lit ? in.normals : colors;
  const int32_t secondOffset = lit ? in.normalOffset : in.colorOffset;
  const size_t s = size_t(in.stride);
  const size_t vertexCount = values.size() / s;

  // Index values past the end of the list, reached when an offset exceeds the stride, read as 0.
  auto valueAt = [&values](size_t at) -> int64_t { return at < values.size() ? values[at] : 0; };
  std::unordered_map<TIndexTriple, uint16_t, TIndexTripleHash> seen;
  seen.reserve(vertexCount);
  std::vector<TLitVertex> litVertices;
  std::vector<TColorVertex> colorVertices;
  std::vector<uint16_t> indices;
  indices.reserve(vertexCount);
  TVertexOrigins origins;
  size_t made = 0;
  for (size_t k = 0; k < vertexCount; ++k) {
    const size_t base = k * s;
    // The slot of an absent source holds kNoIndex, so it cannot be confused with a real index.
    const TIndexTriple triple{in.positions != nullptr ? valueAt(base + size_t(in.vertexOffset)) : kNoIndex,
                              second != nullptr ? valueAt(base + size_t(secondOffset)) : kNoIndex,
                              in.texCoords != nullptr ? valueAt(base + size_t(in.texCoordOffset)) : kNoIndex};
    const auto found = seen.find(triple);
    // A repeated corner reuses the earlier vertex and only adds its index.
    if (found != seen.end()) {
      indices.push_back(found->second);
      continue;
    }
    // Going past the limit fails the whole primitive: nothing is registered and nothing is added
    // to the entries.
    if (made >= size_t(kMaxMeshVertices)) {
      LogElement("geometry", geometryId,
                 TString::Format("primitive not read: more than %d distinct vertices, the most one draw takes",
                                 kMaxMeshVertices));
      return false;
    }
    const uint16_t number = uint16_t(made++);
    seen.emplace(triple, number);
    // Records which vertices each position index produced, kept per mesh in mVertexOrigins.
    if (triple.position != kNoIndex) origins[int32_t(triple.position)].push_back(number);
    const TVec3 position(Component(in.positions, triple.position, 0) * mUnitScale,
                         Component(in.positions, triple.position, 1) * mUnitScale,
                         Component(in.positions, triple.position, 2) * mUnitScale);
    TVec2 texCoord(0.0f, 0.0f);
    if (in.texCoords != nullptr) {
      texCoord.x = in.texCoords->Value(triple.texCoord, 0);
      // V is flipped, so 0.25 becomes 0.75; a one-component source leaves V at 0.
      if (in.texCoords->HasComponent(1)) texCoord.y = 1.0f - in.texCoords->Value(triple.texCoord, 1);
    }
    if (lit) {
      TLitVertex vertex;
      vertex.position = position;
      vertex.normal = TVec3(Component(second, triple.normal, 0), Component(second, triple.normal, 1),
                            Component(second, triple.normal, 2));
      vertex.texCoord = texCoord;
      litVertices.push_back(vertex);
    } else {
      TColorVertex vertex;
      vertex.position = position;
      // Packs 0xRRGGBB with a zero top byte: (1, 0.5, 0) gives 0xFF7F00. The triple's normal slot
      // holds the colour index here.
      vertex.color = (ColorChannel(Component(second, triple.normal, 0)) << 16) |
                     (ColorChannel(Component(second, triple.normal, 1)) << 8) |
                     ColorChannel(Component(second, triple.normal, 2));
      vertex.texCoord = texCoord;
      colorVertices.push_back(vertex);
    }
    indices.push_back(number);
  }

  const TString name(geometryId.c_str());
  TMeshImplHandle mesh = lit ? std::make_shared<TMeshImpl>(name, std::move(litVertices), std::move(indices),
                                                           primitiveType)
                             : std::make_shared<TMeshImpl>(name, std::move(colorVertices), std::move(indices),
                                                           primitiveType);
  RegisterMesh(name, mesh);
  mVertexOrigins[mesh.get()] = std::move(origins);
  // The entry holds the primitive's material symbol; its skeleton root and node id are left empty.
  mGeometryEntries[geometryId].push_back(TDaeMeshEntry{mesh, material, std::string(), std::string()});
  mMeshes.push_back(mesh);
  return true;
}

}  // namespace TL50
