// The metrics handler: a game-state handler that turns the stream of
// game-state changes into the lines of a metrics file.
//
// The game describes the lines it wants with a small block language sent
// through the game state ("begin-session" / "begin-status" /
// "begin-elapsed(N)" with the block's name, then "add-value", "add-state"
// and "add-timer", then a key beginning with "end-"); those messages are
// consumed. Every other change updates the recorder's values and timers.
// Status blocks are written when they end, elapsed blocks once the total
// play time (earlier sessions included) reaches their minute, session
// blocks at Stop, in name order. Block-language errors become
// "TVanguardHandlerError" lines.
//
// "userdatadir" enables the handler (the data folder, and the play time of
// earlier sessions); "outputfile" names another metrics file there. Any
// script can set both: the folder is taken only when it is the user folder
// the engine found (GetUserDataFolder), the file only as a bare name in it
// that is none of the engine's own files there (engine_files.h); a refused
// value is logged.
//
// Writing a block is the subclass's (WriteBlock). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/base/tstring.h"
#include "platform/game_state/game_state_handler.h"
#include "platform/metrics/metrics_state.h"
#include "platform/metrics/status_block.h"

namespace TL50 {

class TMetricsGameStateHandler : public TGameStateHandler {
 public:
  // Where the handler is in the block language.
  enum TBlockState : int32_t {
    kOutsideBlock = 0,
    kInSessionBlock = 1,
    kInStatusBlock = 2,
    kInElapsedBlock = 3,
    kSkippingElapsedBlock = 4,
  };

  TMetricsGameStateHandler();
  // Saves the total play time (logged when it cannot) and deletes the
  // blocks (the subclass writes what is still due before, while it can).
  ~TMetricsGameStateHandler() override;

  bool HandleMessage(const char* key, const char* value) override;
  // "elapsed-time <name>": the timer's milliseconds as "%12d"; any other key
  // the value unchanged. Pumps the timed blocks first.
  const char* QueryState(const char* key, const char* currentValue) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;
  // Writes every session block, in name order.
  void Stop() override;

  // Writes one block as a metrics line.
  virtual void WriteBlock(const TStatusBlock& block, TMetricsState& recorder) = 0;

  // A "TVanguardHandlerError" line with the message.
  void ReportError(const TString& message);

  // Writes the timed blocks whose minute the total play time has reached.
  void PumpTimedBlocks();
  void PumpTimedBlocksAt(uint32_t now);

  TMetricsState& GetRecorder() { return mRecorder; }
  TBlockState GetBlockState() const { return mBlockState; }
  bool IsEnabled() const { return mEnabled; }
  size_t GetSessionBlockCount() const { return mSessionBlocks.size(); }
  size_t GetTimedBlockCount() const { return mTimedBlocks.size(); }

 private:
  // The block language; false when the key starts no block and none is
  // open.
  bool HandleLine(const char* key, const char* value);
  bool ParseBlockStart(const char* key, const char* value);
  void ProcessBlock(const char* key, const char* value);

  TMetricsState mRecorder;
  TStatusBlock* mCurrentBlock = nullptr;
  // The status block being built (owned until it is written).
  std::unique_ptr<TStatusBlock> mStatusBlock;
  std::map<TString, std::unique_ptr<TStatusBlock>> mSessionBlocks;
  std::map<int32_t, std::unique_ptr<TStatusBlock>> mTimedBlocks;
  TBlockState mBlockState = kOutsideBlock;
  bool mEnabled = false;
  std::string mAnswer;  // QueryState's answer, valid until the next query
};

}  // namespace TL50
