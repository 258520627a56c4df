// The benchmarks' walking character: model_writer's large copy (about 4,000
// vertices, 21 bones), read from <build>/model_files as a memory file.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "core/file/asset_map.h"

namespace TL50 {

inline std::string ReadBenchModelFile(const char* name) {
  std::ifstream in(std::string(TRELLIS_MODEL_FILE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TL50
