// What the high-score store holds (local tables, medals, remembered server
// accounts) and the local operations on it: ranking, inserting a score,
// awarding a medal, deleting a player's data.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/base/tstring.h"

namespace TL50 {

// The most rows a table holds.
constexpr int32_t kMaxHiscoreRows = 500;

struct THiscoreRow {
  int32_t rank = 0;
  int32_t score = 0;
  TString name;      // the player's profile name (local rows), the server's name (downloaded rows)
  TString gameData;
  TString version;
  bool anonymous = true;  // always for local rows; the server's flag for downloaded ones
  bool submitted = false;
  TString guid;      // 32 lower-case hexadecimal digits
};

struct THiscoreTable {
  TString name;  // the game mode
  std::vector<THiscoreRow> rows;
};

struct THiscoreMedal {
  TString name;
  TString kind;  // "game": once per game; "type": once per game mode
  TString gameMode;
  TString gameData;
  bool submitted = false;
};

struct THiscoreUser {
  TString player;
  TString account;
  TString password;
};

struct THiscoreState {
  std::map<TString, THiscoreTable> tables;                // by game mode
  std::map<TString, std::vector<THiscoreMedal>> medals;   // by player, in the order awarded
  std::map<TString, THiscoreUser> users;                  // by player
};

// One change to the store's contents (a score, a medal, a flag, an
// account, a deleted player), kept so that it can be made again on what
// another copy of the game saved meanwhile; true when it changed anything.
using THiscoreChange = std::function<bool(THiscoreState&)>;

// 0 is "game", any other number "type"; "game" is 0, any other text 1.
TString MedalKindText(int32_t type);
int32_t MedalKindNumber(const TString& kind);

// Standard competition ranking down the rows: equal scores share a rank,
// the next score takes one more than the rows above it (100, 90, 90, 80 rank
// 1, 2, 2, 4).
void RankRows(std::vector<THiscoreRow>& rows);

// Records a score (row: score, name, game data, version, guid) in the
// mode's table, made when missing. With keepBest the player's first row
// stays when it scores at least as much, and is otherwise replaced (its
// guid kept). The table stays in descending order, at most
// kMaxHiscoreRows long: a score below a full table's is dropped.
void InsertScore(THiscoreState& state, const TString& mode, THiscoreRow row, bool keepBest);

// Gives the player the medal unless held ("game" medals once, "type"
// medals once per game mode); true when it was added.
bool AwardMedal(THiscoreState& state, const TString& player, const TString& mode, const TString& name,
                int32_t type, const TString& gameData);

// Removes the player's rows (the others re-ranked; an emptied table stays),
// medals and remembered account.
void DeleteUserData(THiscoreState& state, const TString& player);

}  // namespace TL50
