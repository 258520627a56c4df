// The numbers and names of a COLLADA document: "source" elements hold an
// array (float_array, int_array, Name_array or IDREF_array) and an accessor
// that says how to step through it (count items of stride values from an
// offset, each component at its parameter's place within the item).
//
// Nothing reads outside its array: an item, component or offset that falls
// outside reads 0 (an empty name).
//
// Threads: one load's reader owns its store.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TL50 {

template <class T>
struct TDaeAccessor {
  const std::vector<T>* array = nullptr;  // none: every value reads as T()
  int32_t count = 0;
  int32_t offset = 0;
  int32_t stride = 1;
  std::vector<int32_t> params;  // each addressable component's place in an item

  bool HasComponent(size_t k) const { return k < params.size(); }
  // Item i's component k.
  T Value(int64_t item, size_t k) const {
    if (array == nullptr || k >= params.size()) return T();
    const int64_t at = item * stride + params[k] + offset;
    return at >= 0 && at < int64_t(array->size()) ? (*array)[size_t(at)] : T();
  }
};

using TDaeFloatAccessor = TDaeAccessor<float>;
using TDaeIntAccessor = TDaeAccessor<int32_t>;
using TDaeNameAccessor = TDaeAccessor<std::string>;

// Arrays by their id (each read once, shared by every accessor over it) and
// accessors by their source's id.
struct TDaeSourceStore {
  std::map<std::string, std::vector<float>> floatArrays;
  std::map<std::string, std::vector<int32_t>> intArrays;
  std::map<std::string, std::vector<std::string>> nameArrays;
  // The name arrays that are IDREF_arrays: names of nodes by their ids.
  std::set<const std::vector<std::string>*> idrefArrays;
  std::map<std::string, TDaeFloatAccessor> floatAccessors;
  std::map<std::string, TDaeIntAccessor> intAccessors;
  std::map<std::string, TDaeNameAccessor> nameAccessors;

  // The array read last (only one of the three is set).
  std::string lastArrayId;
  const std::vector<float>* lastFloats = nullptr;
  const std::vector<int32_t>* lastInts = nullptr;
  const std::vector<std::string>* lastNames = nullptr;

  // Whether the accessor's names are node ids (an IDREF_array's).
  bool NamesNodeIds(const TDaeNameAccessor& accessor) const { return idrefArrays.count(accessor.array) != 0; }

  bool HasAccessor(const std::string& sourceId) const {
    return floatAccessors.count(sourceId) != 0 || intAccessors.count(sourceId) != 0 ||
           nameAccessors.count(sourceId) != 0;
  }
};

// The number of array values one accessor parameter of the type covers
// ("float4x4" 16, "float3" 3, an unknown type 1); the name is compared in
// lower case.
int32_t DaeValueTypeSize(const char* typeName);

}  // namespace TL50
