/*
 * Each kind of value reads its text from the recorder at the moment a block is written.
 */
#include "platform/metrics/status_block.h"

#include "platform/metrics/metrics_state.h"

namespace TL50 {

TString TConstValue::GetValue(const TMetricsState&) const { return mText; }

TString TStatusValue::GetValue(const TMetricsState& recorder) const { return recorder.GetValue(mText); }

TString TElapsedTimeValue::GetValue(const TMetricsState& recorder) const {
  if (!recorder.HasTimer(mText)) return TString("0");
  // Integer division truncates, so a timer at 2999 ms gives "2".
  return TString::Format("%d", recorder.ReadTimer(mText) / 1000);
}

void TStatusBlock::CollectValues(const TMetricsState& recorder, std::vector<TString>& out) const {
  // The texts are appended after any fields already in out.
  out.reserve(out.size() + mValues.size());
  for (const auto& value : mValues) out.push_back(value->GetValue(recorder));
}

}  // namespace TL50
