// The metrics handler: the bytes become a "time.dat", a "specs" text and a
// stream of game-state messages (the block language's keys, free keys,
// values, steps of the platform timer). Every line the handler writes must
// read back as a comma-separated record, and every block it wrote must come
// back with its name and values. The same bytes go to the settings-reply
// reader.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/file/folders.h"
#include "core/online/exit_posting.h"
#include "core/settings/global_settings.h"
#include "core/task/task.h"
#include "platform/metrics/vanguard_handler.h"
#include "tests/platform/metrics/csv_reader.h"

namespace {

using TL50::TString;

uint32_t gNow = 0;
uint32_t FuzzTime() { return gNow; }

struct TWritten {
  std::string name;
  std::vector<std::string> values;
};

// Remembers each block it writes.
class TRecordingHandler : public TL50::TVanguardHandler {
 public:
  explicit TRecordingHandler(std::vector<TWritten>* written) : mWritten(written) {}
  void WriteBlock(const TL50::TStatusBlock& block, TL50::TMetricsState& recorder) override {
    std::vector<TString> values;
    block.CollectValues(recorder, values);
    TWritten entry{block.GetName().CStr(), {}};
    for (const TString& value : values) entry.values.emplace_back(value.CStr());
    mWritten->push_back(entry);
    TVanguardHandler::WriteBlock(block, recorder);
  }

 private:
  std::vector<TWritten>* mWritten;
};

class TReader {
 public:
  TReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  bool More() const { return mAt < mSize; }
  uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
  std::string Text(size_t longest) {
    const size_t length = std::min<size_t>(Byte() % (longest + 1), mSize - std::min(mAt, mSize));
    std::string text(reinterpret_cast<const char*>(mData + mAt), length);
    mAt += length;
    // Game-state values are C texts.
    return text.substr(0, text.find('\0'));
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

const char* const kKeys[] = {"begin-status", "begin-session", "end-status", "end-session", "end-elapsed(5)",
                             "add-value",    "add-state",     "add-timer",  "end-",        "userdatadir-not",
                             "k0",           "k1",            "k2",         "k3",          "elapsed-time k1",
                             "elapsed-time", "begin-elapsed", "commondatadir"};

// A folder for the files, in memory where there is one: the play time is
// written with fsync.
std::string MakeFolder() {
  char inMemory[] = "/dev/shm/fuzz_metrics.XXXXXX";
  if (mkdtemp(inMemory) != nullptr) return inMemory;
  char onDisk[] = "/tmp/fuzz_metrics.XXXXXX";
  if (mkdtemp(onDisk) != nullptr) return onDisk;
  abort();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace TL50;
  if (folder.empty()) {
    folder = MakeFolder();
    // The handler writes only in the user folder the engine found.
    SetDataFolders(folder.c_str(), "", "");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    SetTaskPlatformTimer(&FuzzTime);
  }
  ReplySuspendsPosting(std::string(reinterpret_cast<const char*>(data), size), 20240615);

  const std::string metricsPath = folder + "/metrics.txt";
  std::remove(metricsPath.c_str());
  TReader in(data, size);
  {
    std::ofstream time(folder + "/time.dat", std::ios::binary);
    time << in.Text(6);
  }
  SetGlobalSetting("specs", in.Text(200).c_str());
  gNow = 1000;

  std::vector<TWritten> written;
  {
    TRecordingHandler handler(&written);
    handler.HandleMessage("userdatadir", folder.c_str());
    while (in.More()) {
      const uint8_t op = in.Byte();
      if (op >= 0xF0) {
        gNow += uint32_t(in.Byte()) * 60000u / 8u;
        continue;
      }
      std::string key;
      if (op % 24 < std::size(kKeys)) {
        key = kKeys[op % 24];
      } else if (op % 24 == 20) {
        key = "begin-elapsed(" + std::to_string(int(in.Byte()) - 8) + ")";
      } else {
        key = in.Text(24);
      }
      const std::string value = in.Text(40);
      handler.HandleMessage(key.c_str(), value.c_str());
      if (op & 0x40) handler.QueryState("elapsed-time k1", "");
    }
    handler.Stop();
  }

  std::vector<TCsvRecord> records;
  const std::string text = ReadFile(metricsPath);
  if (!ReadCsv(text, &records)) abort();
  size_t next = 0;
  for (const TCsvRecord& record : records) {
    if (record.size() < 4) abort();
    if (next < written.size() && record[0] == written[next].name &&
        std::vector<std::string>(record.begin() + 4, record.end()) == written[next].values) {
      ++next;
    }
  }
  if (next != written.size()) abort();
  return 0;
}
