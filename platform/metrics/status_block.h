// A metrics block: a named list of values, each read from the recorder when
// the block is written. A fixed text ("add-value"), the last value of a
// game-state key ("add-state") or a timer in whole seconds ("add-timer").
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

class TMetricsState;

class TGameStateValue {
 public:
  explicit TGameStateValue(const TString& text) : mText(text) {}
  virtual ~TGameStateValue() = default;
  virtual TString GetValue(const TMetricsState& recorder) const = 0;

 protected:
  TString mText;
};

// The text itself.
class TConstValue : public TGameStateValue {
 public:
  using TGameStateValue::TGameStateValue;
  TString GetValue(const TMetricsState& recorder) const override;
};

// The last value of the key named by the text; empty when none came.
class TStatusValue : public TGameStateValue {
 public:
  using TGameStateValue::TGameStateValue;
  TString GetValue(const TMetricsState& recorder) const override;
};

// The timer named by the text in whole seconds ("%d"); "0" when it does not
// exist.
class TElapsedTimeValue : public TGameStateValue {
 public:
  using TGameStateValue::TGameStateValue;
  TString GetValue(const TMetricsState& recorder) const override;
};

class TStatusBlock {
 public:
  explicit TStatusBlock(const TString& name) : mName(name) {}
  virtual ~TStatusBlock() = default;

  const TString& GetName() const { return mName; }
  void SetName(const TString& name) { mName = name; }
  void AddValue(std::shared_ptr<TGameStateValue> value) { mValues.push_back(std::move(value)); }
  size_t GetValueCount() const { return mValues.size(); }

  // Appends every value's text, in the order they were added.
  void CollectValues(const TMetricsState& recorder, std::vector<TString>& out) const;

 private:
  TString mName;
  std::vector<std::shared_ptr<TGameStateValue>> mValues;
};

}  // namespace TL50
