// High-score replies: the bytes become the reply to a request of the kind
// the first byte picks (categories, a table, a submission), with the
// transport's status from the second, through a reply source in place of
// the network. Every reply must end in a result, never a fault.
//
// A reply nested deeply enough to run the parser out of stack, were it
// parsed, is some 150 KB long: the target raises libFuzzer's length bound
// (4096 bytes unless the corpus holds longer inputs) so that mutations
// reach that far, and a seed ("deep_nesting") starts there.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/online/hiscores.h"
#include "core/settings/global_settings.h"

namespace {

class TFuzzReplies : public TL50::THiscoreReplySource {
 public:
  int32_t status = 1;
  std::string reply;
  int32_t GetStatus() override { return status; }
  TL50::TString GetReply() override { return TL50::TString(reply.data(), unsigned(reply.size())); }
};

// Longer than any reply the parser could read without the depth bound.
constexpr char kMaxLength[] = "-max_len=262144";

}  // namespace

// Adds the length bound unless the command line sets one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  }
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, const_cast<char*>(kMaxLength));
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace TL50;
  static TFuzzReplies* replies = nullptr;
  static THvHiscores* hiscores = nullptr;
  if (hiscores == nullptr) {
    SetGlobalSetting("encryptionkey", "qwmrtzvkLPNB");
    SetGlobalSetting("hvgamehandle", "fuzz");
    replies = new TFuzzReplies();
    hiscores = new THvHiscores(false);
    hiscores->SetReplySource(replies);
    hiscores->SetContextValue(1, "Ann");
    hiscores->SetContextValue(2, "mode");
    hiscores->LogScore(100, true, "");
    hiscores->AwardMedal("gold", 1, "");
  }
  if (size < 2) return 0;
  replies->status = data[1] % 4 == 0 ? 2 : 1;
  replies->reply.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 4) {
    case 0: hiscores->RequestCategories(); break;
    case 1: hiscores->RequestScores(data[1] % 3); break;
    case 2: hiscores->Submit("Ann", data[1] & 1 ? "secret" : "", data[1] & 2, -1); break;
    default: hiscores->Submit("Ann", "secret", false, THiscoreClient::kSubmitMedals); break;
  }
  TString error;
  bool reported = false;
  hiscores->PollRequest(error, reported);
  // Whatever was read, the tables answer within their bounds.
  int32_t score = 0, rank = 0;
  TString text;
  hiscores->GetPlayerScore(1, score, rank, text);
  for (int32_t i = 0; i < hiscores->GetTableSize(false); ++i) {
    bool anonymous = false;
    hiscores->GetTableEntry(false, i, rank, text, anonymous, score, text);
  }
  for (int32_t i = 0; i < hiscores->GetNumCategories(); ++i) hiscores->GetCategoryName(i, text);
  return 0;
}
