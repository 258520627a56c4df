#include "platform/engine/computer_id.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/base/debug_log.h"
#include "core/base/guid.h"

namespace TL50 {

namespace {

constexpr char kMachineIdPath[] = "/etc/machine-id";
constexpr char kKeptIdFile[] = "computerid.txt";
constexpr int kIdLetters = 16;

// The first line of a small text file, without white space around it.
std::string ReadFirstLine(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string();
  char buffer[256] = {0};
  const size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, file);
  std::fclose(file);
  std::string line(buffer, read);
  line = line.substr(0, line.find_first_of("\r\n"));
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

bool WriteLine(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// Sixteen letters from the source text: two FNV-1a hashes with different
// starting values give sixteen bytes, each taken modulo 26.
TString LettersFrom(const std::string& source) {
  uint64_t hashes[2] = {14695981039346656037ull, 0x84222325cbf29ce4ull};
  for (uint64_t& hash : hashes) {
    for (const char c : "trellis computer id:" + source) {
      hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
  }
  std::string letters;
  for (int i = 0; i < kIdLetters; ++i) {
    const uint8_t byte = uint8_t(hashes[i / 8] >> (8 * (i % 8)));
    letters.push_back(char('A' + byte % 26));
  }
  return TString(letters.c_str());
}

}  // namespace

TString MakeComputerIdFrom(const TString& machineIdPath, const TString& userFolder) {
  const std::string machineId = ReadFirstLine(machineIdPath.CStr());
  if (!machineId.empty()) return LettersFrom(machineId);

  if (userFolder.IsNotEmpty()) {
    const std::string kept = std::string(userFolder.CStr()) + "/" + kKeptIdFile;
    std::string id = ReadFirstLine(kept);
    if (id.empty()) {
      id = CreateGuidString().CStr();
      if (!WriteLine(kept, id)) {
        WriteLogLine(TString::Format("MakeComputerId: cannot keep the identifier in %s", kept.c_str()));
      }
    }
    return LettersFrom(id);
  }
  WriteLogLine("MakeComputerId: no machine identifier and no user folder; the identifier changes every run");
  return LettersFrom(CreateGuidString().CStr());
}

TString MakeComputerId(const TString& userFolder) {
  return MakeComputerIdFrom(kMachineIdPath, userFolder);
}

}  // namespace TL50
