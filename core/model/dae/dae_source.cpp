/*
 * Reads COLLADA source elements into the shared mSources. Each float, int, Name or IDREF array is
 * read once and kept by its id, and each source's accessor is kept by the source id, pointing at
 * its array. Readers of inputs resolve a source reference to an accessor through FindFloatSource
 * or FindNameSource, and ReadMatrices turns a float accessor into 4x4 matrices. ReadSource reads a
 * source's arrays before its accessor, because an accessor can only be made for an array already
 * stored. Pointers held into the std::map containers stay valid as later ids are added.
 */
#include <cctype>
#include <cstring>
#include <limits>

#include "core/model/dae/dae_reader.h"
#include "core/model/dae/dae_text.h"
#include "core/model/dae/dae_xml.h"

namespace TL50 {

namespace {

// A COLLADA value type's name and the number of array values one value of that type covers.
struct TTypeSize {
  const char* name;
  int32_t size;
};

// The value types that cover more than one array value.
constexpr TTypeSize kTypeSizes[] = {
    {"bool2", 2},    {"float2", 2},   {"int2", 2},     {"bool3", 3},    {"float3", 3},   {"int3", 3},
    {"bool4", 4},    {"float4", 4},   {"float2x2", 4}, {"int4", 4},     {"int2x2", 4},   {"float2x3", 6},
    {"float3x2", 6}, {"float7", 7},   {"float2x4", 8}, {"float4x2", 8}, {"float3x3", 9}, {"int3x3", 9},
    {"float3x4", 12}, {"float4x3", 12}, {"float4x4", 16}, {"int4x4", 16},
};

// The most items an array of size values holds at the stride (rounded up,
// without a sum that a stride near the largest number would overflow).
int64_t MostItems(size_t size, int64_t stride) {
  // Example: 10 values at stride 3 hold 3 full items plus a partial one, 4 in all. A stride of 0
  // or below counts as 1.
  const int64_t step = stride < 1 ? 1 : stride;
  const int64_t values = int64_t(size);
  return values / step + (values % step != 0 ? 1 : 0);
}

// The float and int readers report no shortfall. Only name reading returns whether its whole count
// was found, and ReadValuesChecked passes that on.
void ReadValues(const char* text, int64_t count, std::vector<float>& out) { ReadFloatList(text, count, 1.0f, out); }
void ReadValues(const char* text, int64_t count, std::vector<int32_t>& out) { ReadIntList(text, count, out); }
bool ReadValues(const char* text, int64_t count, std::vector<std::string>& out) {
  return ReadNameList(text, count, out);
}

template <class T>
bool ReadValuesChecked(const char* text, int64_t count, std::vector<T>& out) {
  ReadValues(text, count, out);
  return true;
}

template <>
bool ReadValuesChecked(const char* text, int64_t count, std::vector<std::string>& out) {
  return ReadValues(text, count, out);
}

}  // namespace

// The name is lowered before being compared with the table's lower-case names, so case does not
// matter. A null or unknown type counts as 1 value, so "float4x4" covers 16 values and "float"
// covers 1.
int32_t DaeValueTypeSize(const char* typeName) {
  std::string lower(typeName == nullptr ? "" : typeName);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const TTypeSize& entry : kTypeSizes) {
    if (lower == entry.name) return entry.size;
  }
  return 1;
}

template <class T>
bool TDaeReader::ReadArray(const TiXmlElement* array, std::map<std::string, std::vector<T>>& arrays,
                           const std::vector<T>*& read) {
  // read stays null for a missing element, which counts as success.
  read = nullptr;
  if (array == nullptr) return true;
  const std::string id = AttributeString(array, "id");
  const auto existing = arrays.find(id);
  // An id that was already read returns its stored values. A later array with the same id is not
  // read.
  if (existing != arrays.end()) {
    read = &existing->second;
    return true;
  }
  const char* text = ElementText(array);
  const int64_t count = CountAttribute(array, "count");
  // The count must be non-negative, no more than TextCapacity allows for the text, and fit in
  // int32, because accessors keep their counts as int32.
  if (count < 0 || count > TextCapacity(text) || count > std::numeric_limits<int32_t>::max()) {
    LogElement(array->Value(), id,
               TString::Format("not read: its count %lld is more than its text holds", (long long)count));
    return false;
  }
  // The entry is made before reading. A name list short of its count therefore stays stored and is
  // returned through read, even though the call returns false.
  std::vector<T>& values = arrays[id];
  const bool whole = ReadValuesChecked(text, count, values);
  if (!whole) LogElement(array->Value(), id, TString::Format("holds fewer names than its count %lld", (long long)count));
  read = &values;
  return whole;
}

template <class T>
bool TDaeReader::MakeAccessor(const TiXmlElement* accessorElement, const std::string& sourceId,
                              const std::vector<T>* array, std::map<std::string, TDaeAccessor<T>>& accessors) {
  const int64_t count = CountAttribute(accessorElement, "count");
  int64_t stride = CountAttribute(accessorElement, "stride");
  if (stride == 0) stride = 1;
  const int64_t offset = CountAttribute(accessorElement, "offset");
  const int64_t limit = std::numeric_limits<int32_t>::max();
  // The items must fit the array at that stride, counted by MostItems, and the stride and offset
  // must fit in int32. Otherwise the error is logged and no accessor is made.
  if (count < 0 || count > MostItems(array->size(), stride) || stride > limit || stride < -limit ||
      offset > limit || offset < -limit) {
    LogElement("source", sourceId,
               TString::Format("has no accessor: %lld items of stride %lld from %lld do not fit its array of %zu",
                               (long long)count, (long long)stride, (long long)offset, array->size()));
    return false;
  }
  TDaeAccessor<T>& accessor = accessors[sourceId];
  accessor.count = int32_t(count);
  accessor.stride = int32_t(stride);
  accessor.offset = int32_t(offset);
  // A count of 0 records the accessor without an array.
  if (count == 0) return true;  // disabled: no array
  accessor.array = array;
  if (array->empty()) return true;
  int64_t position = 0;
  // Each param covers its type's size in values. Named params add those positions to params, while
  // unnamed ones only advance the position. For example, a named float, an unnamed float and a
  // named float give params 0 and 2, and one named float4x4 gives 0 to 15.
  ForEachChild(accessorElement, "param", [&](const TiXmlElement* param) {
    const int32_t size = DaeValueTypeSize(param->Attribute("type"));
    if (AttributeText(param, "name")[0] != '\0') {
      for (int32_t k = 0; k < size && position + k <= limit; ++k) accessor.params.push_back(int32_t(position + k));
    }
    position += size;
  });
  return true;
}

bool TDaeReader::ReadSource(const TiXmlElement* source) {
  bool ok = true;
  const std::vector<float>* floats = nullptr;
  const std::vector<int32_t>* ints = nullptr;
  const std::vector<std::string>* names = nullptr;
  auto setLast = [this](const TiXmlElement* array, const std::vector<float>* f, const std::vector<int32_t>* i,
                        const std::vector<std::string>* n) {
    // Records in mSources the array last read, and only when one was read. Among float, int, Name
    // and IDREF arrays the later kind wins, and the record lasts across calls.
    if (f == nullptr && i == nullptr && n == nullptr) return;
    mSources.lastArrayId = AttributeString(array, "id");
    mSources.lastFloats = f;
    mSources.lastInts = i;
    mSources.lastNames = n;
  };
  const TiXmlElement* floatArray = FirstChild(source, "float_array");
  ok = ReadArray(floatArray, mSources.floatArrays, floats) && ok;
  setLast(floatArray, floats, nullptr, nullptr);
  const TiXmlElement* intArray = FirstChild(source, "int_array");
  ok = ReadArray(intArray, mSources.intArrays, ints) && ok;
  setLast(intArray, nullptr, ints, nullptr);
  for (const char* kind : {"Name_array", "IDREF_array"}) {
    const TiXmlElement* nameArray = FirstChild(source, kind);
    // known is taken before ReadArray, because ReadArray adds the id.
    const bool known = nameArray != nullptr && mSources.nameArrays.count(AttributeString(nameArray, "id")) != 0;
    ok = ReadArray(nameArray, mSources.nameArrays, names) && ok;
    setLast(nameArray, nullptr, nullptr, names);
    // An array of node ids is one of them for good (an id met again keeps
    // the kind it was first read as).
    if (names != nullptr && !known && std::strcmp(kind, "IDREF_array") == 0) mSources.idrefArrays.insert(names);
  }

  const std::string sourceId = AttributeString(source, "id");
  // A source id that already has an accessor keeps the first one.
  if (mSources.HasAccessor(sourceId)) return ok;
  const TiXmlElement* accessor = FirstChild(FirstChild(source, "technique_common"), "accessor");
  if (accessor == nullptr) return ok;
  const std::string arrayId = ReferenceAttribute(accessor, "source");
  // The accessor's array id is looked up in the float, int and then name arrays, and the first
  // match wins.
  if (const auto f = mSources.floatArrays.find(arrayId); f != mSources.floatArrays.end()) {
    ok = MakeAccessor(accessor, sourceId, &f->second, mSources.floatAccessors) && ok;
  } else if (const auto i = mSources.intArrays.find(arrayId); i != mSources.intArrays.end()) {
    ok = MakeAccessor(accessor, sourceId, &i->second, mSources.intAccessors) && ok;
  } else if (const auto n = mSources.nameArrays.find(arrayId); n != mSources.nameArrays.end()) {
    ok = MakeAccessor(accessor, sourceId, &n->second, mSources.nameAccessors) && ok;
  } else if (arrayId == sourceId) {
    if (mSources.lastFloats != nullptr) {
      ok = MakeAccessor(accessor, sourceId, mSources.lastFloats, mSources.floatAccessors) && ok;
    } else if (mSources.lastInts != nullptr) {
      ok = MakeAccessor(accessor, sourceId, mSources.lastInts, mSources.intAccessors) && ok;
    } else if (mSources.lastNames != nullptr) {
      ok = MakeAccessor(accessor, sourceId, mSources.lastNames, mSources.nameAccessors) && ok;
    }
  }
  return ok;
}

const TDaeFloatAccessor* TDaeReader::FindFloatSource(const TiXmlElement* input) const {
  const auto found = mSources.floatAccessors.find(ReferenceAttribute(input, "source"));
  return found == mSources.floatAccessors.end() ? nullptr : &found->second;
}

const TDaeNameAccessor* TDaeReader::FindNameSource(const TiXmlElement* input) const {
  const auto found = mSources.nameAccessors.find(ReferenceAttribute(input, "source"));
  return found == mSources.nameAccessors.end() ? nullptr : &found->second;
}

std::vector<TMat4> TDaeReader::ReadMatrices(const TDaeFloatAccessor& accessor, float scale) const {
  std::vector<TMat4> matrices;
  // A stride-16 accessor with no named params yields no matrices.
  if (accessor.stride == 16 && accessor.params.empty()) return matrices;
  matrices.resize(size_t(accessor.count));
  for (int32_t i = 0; i < accessor.count; ++i) {
    TMat4& m = matrices[size_t(i)];
    // Values fill the matrix row by row: value e goes to row e / 4, column e % 4. Values 3, 7 and
    // 11 therefore land in the w of rows 0 to 2, the translation column that the scale multiplies.
    for (int e = 0; e < 16; ++e) m[e / 4][e % 4] = accessor.Value(i, size_t(e));
    m[0].w *= scale;
    m[1].w *= scale;
    m[2].w *= scale;
  }
  return matrices;
}

}  // namespace TL50
