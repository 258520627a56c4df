// The high-score store: bytes read as a store file, or (first byte odd) as
// a store text that the target enciphers and seals, so that the readers of
// users, tables and medals run on it. What was read is written out, and
// must read back whole; written and read once more, it must stay the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/encryption.h"
#include "core/online/hiscore_store.h"

namespace {

// Users, tables, rows, medal lists and medals, one number (names that
// differ only in broken UTF-8 may merge when written, never grow).
size_t Count(const TL50::THiscoreState& state) {
  size_t count = state.users.size() * 1000003 + state.tables.size() * 10007 + state.medals.size() * 101;
  for (const auto& table : state.tables) count += table.second.rows.size() * 31;
  for (const auto& medals : state.medals) count += medals.second.size() * 7;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace TL50;
  static TEncryption* cipher = new TEncryption("qwmrtzvkLPNB");
  if (size == 0) return 0;
  std::string text;
  if (data[0] & 1) {
    const std::vector<uint8_t> sealed = EncodeStore(std::string(reinterpret_cast<const char*>(data + 1), size - 1), *cipher);
    if (DecodeStore(sealed.data(), sealed.size(), *cipher, text) != TStoreDecoding::kGood) std::abort();
  } else if (DecodeStore(data + 1, size - 1, *cipher, text) != TStoreDecoding::kGood) {
    return 0;
  }
  THiscoreState state;
  ReadStoreText(text, state);
  // The local operations on whatever was read.
  THiscoreRow row;
  row.name = "Ann";
  row.score = 50;
  InsertScore(state, "mode", row, true);
  AwardMedal(state, "Ann", "mode", "gold", 1, "");
  const std::string written = BuildStoreText(state);
  THiscoreState again;
  if (!ReadStoreText(written, again) || Count(again) > Count(state)) std::abort();
  const std::string rewritten = BuildStoreText(again);
  THiscoreState third;
  if (!ReadStoreText(rewritten, third) || BuildStoreText(third) != rewritten) std::abort();
  DeleteUserData(again, "Ann");
  return 0;
}
