// The engine's string table: the text layer's table behind the interface
// the engine object loads it through.
#include "core/text/string_table.h"
#include "platform/engine/engine_neighbours.h"

namespace TL50 {

namespace {

class TEngineStringTable final : public IEngineStringTable {
 public:
  bool Load(const TString& name) override { return mTable.Load(name); }
  bool LoadFile(const TString& name) override { return mTable.LoadFile(name); }
  TStringTable* GetTable() override { return &mTable; }

 private:
  TStringTable mTable;
};

}  // namespace

std::unique_ptr<IEngineStringTable> TEngineNeighbours::CreateStringTable() {
  return std::make_unique<TEngineStringTable>();
}

}  // namespace TL50
