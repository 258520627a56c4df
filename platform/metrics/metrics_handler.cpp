#include "platform/metrics/metrics_handler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/debug_log.h"
#include "core/file/engine_files.h"
#include "core/file/folders.h"

namespace TL50 {

namespace {

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char kBeginElapsed[] = "begin-elapsed";
constexpr size_t kBeginElapsedLength = sizeof(kBeginElapsed) - 1;
const char kElapsedTime[] = "elapsed-time";
constexpr size_t kElapsedTimeLength = sizeof(kElapsedTime) - 1;

// The minute of "begin-elapsed(N)": the integer from the 15th character on
// (one character after the name is skipped); 0 when the key ends before.
int32_t ElapsedMinute(const char* key) {
  if (std::strlen(key) <= kBeginElapsedLength + 1) return 0;
  const long minute = std::strtol(key + kBeginElapsedLength + 1, nullptr, 10);
  return minute > INT32_MAX ? INT32_MAX : minute < INT32_MIN ? INT32_MIN : int32_t(minute);
}

// A value on one log line: controls as '?', a long one cut.
std::string PrintableForLog(const char* value) {
  constexpr size_t kLongest = 200;
  std::string text(value, strnlen(value, kLongest + 1));
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// The name without the one "/" in front that the handler writes.
const char* BareName(const char* value) { return value[0] == '/' ? value + 1 : value; }

// A file name of the data folder and nothing else.
bool IsBareFileName(const char* value) {
  const char* name = BareName(value);
  return name[0] != 0 && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler() = default;

TMetricsGameStateHandler::~TMetricsGameStateHandler() {
  // The subclass has pumped the timed blocks already: from here WriteBlock
  // can no longer reach it. Its save of the play time may have found the
  // file held by another copy: this is the last try.
  if (!mEnabled) return;
  const uint32_t unsaved = mRecorder.GetUnsavedTime();
  if (!mRecorder.SaveTotalTime()) {
    WriteLogLine(TString::Format("TMetricsGameStateHandler: the play time could not be saved to %s (another copy "
                                 "of the game held it past the wait, or it cannot be written); %u ms of this run "
                                 "are lost",
                                 mRecorder.GetTimeFilePath().CStr(), unsaved));
  }
}

bool TMetricsGameStateHandler::HandleMessage(const char* key, const char* value) {
  if (key == nullptr) key = "";
  if (value == nullptr) value = "";
  const uint32_t now = TMetricsState::Now();
  PumpTimedBlocksAt(now);
  if (HandleLine(key, value)) return true;
  // The folder keys, told apart from the rest by their first letter first.
  if (key[0] == 'c' && std::strcmp(key, "commondatadir") == 0) return false;
  // Scripts set these keys as any other: the folder is taken only when it
  // is the user folder the engine found, the file only as a name in it.
  if (key[0] == 'u' && std::strcmp(key, "userdatadir") == 0) {
    const TString folder = GetUserDataFolder();
    if (folder.IsEmpty() || folder != TString(value)) {
      WriteLogLine(TString::Format("TMetricsGameStateHandler: \"userdatadir\" refused: %s is not the user folder",
                                   PrintableForLog(value).c_str()));
      return false;
    }
    mRecorder.SetDataDir(value);
    mRecorder.LoadTotalTime();
    mEnabled = true;
    return false;
  }
  if (key[0] == 'o' && std::strcmp(key, "outputfile") == 0) {
    if (!IsBareFileName(value)) {
      WriteLogLine(TString::Format("TMetricsGameStateHandler: \"outputfile\" refused: %s is not a file name of "
                                   "the user folder",
                                   PrintableForLog(value).c_str()));
      return false;
    }
    // Lines appended to a file the engine keeps there would damage it.
    if (IsEngineFileName(BareName(value))) {
      WriteLogLine(TString::Format("TMetricsGameStateHandler: \"outputfile\" refused: %s is one of the engine's "
                                   "own files",
                                   PrintableForLog(value).c_str()));
      return false;
    }
    mRecorder.SetOutputFile(value);
    mRecorder.LoadTotalTime();
    mEnabled = true;
    return false;
  }
  mRecorder.UpdateTimer(key, value, now);
  mRecorder.SetValue(key, value);
  return false;
}

bool TMetricsGameStateHandler::HandleLine(const char* key, const char* value) {
  switch (mBlockState) {
    case kOutsideBlock:
      // Every block starts with "begin-".
      return key[0] == 'b' && ParseBlockStart(key, value);
    case kSkippingElapsedBlock:
      if (StartsWith(key, "end-")) mBlockState = kOutsideBlock;
      return true;
    default:
      ProcessBlock(key, value);
      return true;
  }
}

bool TMetricsGameStateHandler::ParseBlockStart(const char* key, const char* value) {
  if (std::strcmp(key, "begin-status") == 0) {
    mStatusBlock = std::make_unique<TStatusBlock>(value);
    mCurrentBlock = mStatusBlock.get();
    mBlockState = kInStatusBlock;
    return true;
  }
  if (std::strcmp(key, "begin-session") == 0) {
    std::unique_ptr<TStatusBlock>& block = mSessionBlocks[TString(value)];
    if (block == nullptr) block = std::make_unique<TStatusBlock>(value);
    mCurrentBlock = block.get();
    mBlockState = kInSessionBlock;
    return true;
  }
  if (StartsWith(key, kBeginElapsed)) {
    const int32_t minute = ElapsedMinute(key);
    if (minute == 0) {
      ReportError(TString("Incorrect time value in: ").Concat(key));
      mBlockState = kSkippingElapsedBlock;
      return true;
    }
    if (int64_t(mRecorder.GetEarlierTime() / 60000u) < int64_t(minute)) {
      std::unique_ptr<TStatusBlock>& block = mTimedBlocks[minute];
      if (block == nullptr) block = std::make_unique<TStatusBlock>(value);
      block->SetName(value);
      mCurrentBlock = block.get();
      mBlockState = kInElapsedBlock;
    } else {
      // Its mark passed in an earlier session.
      mBlockState = kSkippingElapsedBlock;
    }
    return true;
  }
  return false;
}

void TMetricsGameStateHandler::ProcessBlock(const char* key, const char* value) {
  if (StartsWith(key, "end-")) {
    if (mBlockState == kInStatusBlock) {
      if (mStatusBlock != nullptr) WriteBlock(*mStatusBlock, mRecorder);
      mStatusBlock.reset();
    } else if (mBlockState != kInSessionBlock && mBlockState != kInElapsedBlock) {
      ReportError(TString("Unexpected state in ProcessBlock: ").Concat(key));
    }
    mCurrentBlock = nullptr;
    mBlockState = kOutsideBlock;
    return;
  }
  if (mCurrentBlock == nullptr) return;
  if (std::strcmp(key, "add-state") == 0) {
    mCurrentBlock->AddValue(std::make_shared<TStatusValue>(value));
  } else if (std::strcmp(key, "add-timer") == 0) {
    mCurrentBlock->AddValue(std::make_shared<TElapsedTimeValue>(value));
  } else if (std::strcmp(key, "add-value") == 0) {
    mCurrentBlock->AddValue(std::make_shared<TConstValue>(value));
  }
}

void TMetricsGameStateHandler::PumpTimedBlocks() { PumpTimedBlocksAt(TMetricsState::Now()); }

void TMetricsGameStateHandler::PumpTimedBlocksAt(uint32_t now) {
  while (mEnabled && !mTimedBlocks.empty()) {
    auto first = mTimedBlocks.begin();
    if (int64_t(mRecorder.GetTotalTimeAt(now) / 60000u) < int64_t(first->first)) return;
    std::unique_ptr<TStatusBlock> block = std::move(first->second);
    mTimedBlocks.erase(first);
    // A block being filled is written as it stands and filled no further.
    if (mCurrentBlock == block.get()) mCurrentBlock = nullptr;
    WriteBlock(*block, mRecorder);
  }
}

const char* TMetricsGameStateHandler::QueryState(const char* key, const char* currentValue) {
  PumpTimedBlocks();
  if (key == nullptr || std::strncmp(key, kElapsedTime, kElapsedTimeLength) != 0) return currentValue;
  const TString name(std::strlen(key) > kElapsedTimeLength ? key + kElapsedTimeLength + 1 : "");
  char answer[16];
  std::snprintf(answer, sizeof(answer), "%12d", mRecorder.ReadTimer(name));
  mAnswer = answer;
  return mAnswer.c_str();
}

bool TMetricsGameStateHandler::QueryRestartMode() {
  PumpTimedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu() {
  PumpTimedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryMuteGame() {
  PumpTimedBlocks();
  return false;
}

bool TMetricsGameStateHandler::QueryPaused() {
  PumpTimedBlocks();
  return false;
}

void TMetricsGameStateHandler::Stop() {
  for (const auto& entry : mSessionBlocks) WriteBlock(*entry.second, mRecorder);
  TGameStateHandler::Stop();
}

void TMetricsGameStateHandler::ReportError(const TString& message) {
  mRecorder.WriteLine("TVanguardHandlerError", {message});
}

}  // namespace TL50
