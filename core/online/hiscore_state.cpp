/*
 * Local operations on the high-score state. They keep each table's rows in descending score order
 * with competition ranks, add medals without duplicates, and remove a player's data. InsertScore
 * and DeleteUserData re-rank through RankRows after they change the rows.
 */
#include "core/online/hiscore_state.h"

#include <algorithm>

namespace TL50 {

TString MedalKindText(int32_t type) { return type == 0 ? TString("game") : TString("type"); }

int32_t MedalKindNumber(const TString& kind) { return kind == TString("game") ? 0 : 1; }

void RankRows(std::vector<THiscoreRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rank is the position plus one unless the score ties the row above, whose rank it then
    // copies.
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : int32_t(i) + 1;
  }
}

void InsertScore(THiscoreState& state, const TString& mode, THiscoreRow row, bool keepBest) {
  // Every local row is anonymous and unsubmitted, whatever the caller passed.
  row.anonymous = true;
  row.submitted = false;
  auto found = state.tables.find(mode);
  if (found == state.tables.end()) {
    THiscoreTable& table = state.tables[mode];
    table.name = mode;
    row.rank = 1;
    table.rows.push_back(row);
    return;
  }
  std::vector<THiscoreRow>& rows = found->second.rows;
  if (keepBest) {
    // Only the player's first row, the highest, is compared. A lower or equal new score leaves the
    // table untouched; a higher one replaces that row and keeps its guid.
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const THiscoreRow& r) { return r.name == row.name; });
    if (own != rows.end()) {
      if (own->score >= row.score) return;
      row.guid = own->guid;
      rows.erase(own);
    }
  }
  // The new row goes before the first lower score, so it follows equal scores: with 100, 90, 80, a
  // new 90 lands at index 2.
  const auto place =
      std::find_if(rows.begin(), rows.end(), [&](const THiscoreRow& r) { return r.score < row.score; });
  // A score that would come last in a full table is dropped; otherwise an insert into a full table
  // pushes the last row out.
  if (place == rows.end() && int32_t(rows.size()) >= kMaxHiscoreRows) return;
  rows.insert(place, row);
  if (int32_t(rows.size()) > kMaxHiscoreRows) rows.resize(size_t(kMaxHiscoreRows));
  RankRows(rows);
}

bool AwardMedal(THiscoreState& state, const TString& player, const TString& mode, const TString& name,
                int32_t type, const TString& gameData) {
  // For type 1 the mode must match as well; otherwise name and kind alone decide whether the medal
  // is held.
  std::vector<THiscoreMedal>& medals = state.medals[player];
  const TString kind = MedalKindText(type);
  for (const THiscoreMedal& medal : medals) {
    if (medal.name == name && medal.kind == kind && (type != 1 || medal.gameMode == mode)) return false;
  }
  medals.push_back(THiscoreMedal{name, kind, mode, gameData, false});
  return true;
}

void DeleteUserData(THiscoreState& state, const TString& player) {
  for (auto& table : state.tables) {
    std::vector<THiscoreRow>& rows = table.second.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const THiscoreRow& r) { return r.name == player; }),
               rows.end());
    RankRows(rows);
  }
  state.medals.erase(player);
  state.users.erase(player);
}

}  // namespace TL50
