// Reading the encoded model-file fixtures of the build tree.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace TL50 {

// The bytes of <build>/model_fixtures/<name>.bin; empty when missing.
inline std::string ReadModelFixture(const std::string& name) {
  std::ifstream in(std::string(TRELLIS_MODEL_FIXTURE_DIR) + "/" + name + ".bin",
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace TL50
