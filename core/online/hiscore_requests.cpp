// THvHiscores: the requests to the high-score server and their replies.
#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/debug_log.h"
#include "core/file/xml_file.h"
#include "core/online/hiscore_data.h"
#include "core/online/hiscore_documents.h"
#include "core/online/hiscores.h"
#include "core/online/http_url.h"
#include "core/settings/global_settings.h"

namespace TL50 {

namespace {

// Shown when a request fails and neither the server's message nor the settings' default error text
// is set.
constexpr char kConnectError[] = "Unable to connect to server. Please try again later.";
// A relative name, so it is looked for in the working folder rather than the program's folder.
constexpr char kOverrideFile[] = "hiscoreserver.txt";
// The read buffer holds one byte more for the NUL, so a longer first line is cut to its first 511
// bytes.
constexpr int32_t kOverrideLineBytes = 511;
constexpr size_t kLoggedTextBytes = 400;

// A server's text on one log line: controls become spaces, and a long text
// is cut.
TString ForLog(const char* text) {
  // A null text logs as empty. The cut happens before the control bytes are replaced, so "a\nb"
  // logs as "a b", and a 500-byte text logs as its first 400 bytes plus "...".
  std::string line(text != nullptr ? text : "");
  if (line.size() > kLoggedTextBytes) line = line.substr(0, kLoggedTextBytes) + "...";
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return TString(line.data(), unsigned(line.size()));
}

// Gives "" both for a missing element and for one without text, so callers can compare or copy the
// result without checking for null.
const char* ElementText(const TiXmlElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text != nullptr ? text : "";
}

// The settings named prefix + 1, 2, 3 ... up to the first empty one.
std::vector<TString> NumberedSettings(const char* prefix) {
  std::vector<TString> values;
  // Counting stops at the first empty setting, so a gap ends the list: with name1, name2 and name4
  // set, only two values come back.
  for (int32_t i = 1;; ++i) {
    const TString value = GetGlobalSetting(TString::Format("%s%d", prefix, i), "");
    if (value.IsEmpty()) return values;
    values.push_back(value);
  }
}

// A document as a request parameter: its bytes (without the NUL)
// enciphered, in Base64.
TString Encipher(TEncryption& cipher, const TString& document) {
  // ByteLength leaves out the NUL, so the terminator is never enciphered.
  const int32_t length = document.ByteLength();
  // The first call, with no buffer, gives the size needed; the second fills the buffer and must
  // return 0. Either failure yields an empty parameter rather than a partial one.
  const int32_t needed = cipher.Encrypt(document.CStr(), length, nullptr, 0, true);
  if (needed <= 0) return TString("");
  std::vector<char> text(static_cast<size_t>(needed));
  if (cipher.Encrypt(document.CStr(), length, text.data(), needed, true) != 0) return TString("");
  return TString(text.data());
}

// Callers ignore the result and check the root element instead, so a reply that does not parse is
// treated like one with the wrong root.
bool ParseReply(TiXmlDocument& document, const TString& reply) {
  return ParseXmlText(document, std::string(reply.CStr(), size_t(reply.ByteLength())), "high-score reply");
}

}  // namespace

TString THvHiscores::GetServerUrl() const { return mData->serverUrl; }

// While a source is set, PollRequest takes status and reply from it ahead of the local server and
// HTTP, and StartRequest sends nothing over HTTP.
void THvHiscores::SetReplySource(THiscoreReplySource* source) { mData->replySource = source; }

void THvHiscores::LoadLocalServer() {
  // Configure runs only after the module loaded and made its server. The game id comes from
  // "hvgamehandle", and the modes and medal names from the numbered settings.
  if (!mData->localServer.Load(GetGlobalSetting("programdir", ""))) return;
  mData->localServer.Configure(GetGlobalSetting("hvgamehandle", ""), mData->keyText,
                               NumberedSettings("hvgamemodename"), NumberedSettings("hvgamemedalname"));
}

void THvHiscores::ReadHiscoreSettings() {
  // These two are cleared first, so a missing settings.xml or a wrong root leaves them unset. The
  // language is not cleared and keeps any earlier value.
  mData->languageFixed = false;
  mData->defaultError = "";
  TiXmlDocument document;
  if (!LoadXmlDocument(document, "settings.xml")) return;
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "settings") != 0) return;
  if (const TiXmlElement* language = root->FirstChildElement("hiscorelanguage")) {
    mData->language = ElementText(language);
    mData->languageFixed = true;
  }
  if (const TiXmlElement* error = root->FirstChildElement("hiscoredefaulterror")) {
    mData->defaultError = ElementText(error);
  }
}

// The first line of the working folder's "hiscoreserver.txt", its line end
// removed; only an http or https URL is taken.
void THvHiscores::ReadServerOverride() {
  FILE* file = std::fopen(kOverrideFile, "rb");
  if (file == nullptr) return;
  char line[kOverrideLineBytes + 1] = {};
  const bool read = std::fgets(line, sizeof(line), file) != nullptr;
  std::fclose(file);
  if (!read) return;
  size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
  if (length == 0) return;
  const std::string scheme = UrlScheme(line);
  if (scheme != "http" && scheme != "https") {
    WriteLogLine(TString::Format("THvHiscores: %s does not name an http or https URL; ignored", kOverrideFile));
    return;
  }
  // The override replaces the server URL only after the scheme check; the log line shows the URL
  // in UrlForLog's form.
  mData->serverUrl = TString(line, unsigned(length));
  WriteLogLine(TString::Format("THvHiscores: high scores go to %s", UrlForLog(line).c_str()));
}

// A new POST to the server carrying the language and the protocol version
// first, as every request does.
static TSimpleHttp& BeginRequest(THiscoreData& data) {
  // Re-initialises the shared HTTP object, so no parameters from an earlier request carry over.
  data.http.Init(data.serverUrl, true, "");
  data.http.AddParam("lang", data.language);
  data.http.AddParam("ver", "1.0");
  return data.http;
}

void THvHiscores::StartRequest(int32_t kind) {
  // Parameters are built for every request, but they go out over HTTP only when neither a reply
  // source nor the local server answers. The kind recorded here tells PollRequest which reader to
  // use.
  if (!mData->localServer.IsLoaded() && mData->replySource == nullptr) mData->http.Start(1);
  mData->pendingKind = kind;
}

void THvHiscores::RequestCategories() {
  TSimpleHttp& http = BeginRequest(*mData);
  http.AddParam("action", "tables");
  http.AddParam("game", mData->gameId);
  // The same request also goes to the local server module, with the raw game id rather than HTTP
  // parameters.
  mData->localServer.RequestCategories(mData->gameId);
  StartRequest(kHiscoreRequestCategories);
}

int32_t THvHiscores::GetNumCategories() const { return int32_t(mData->categories.size()); }

bool THvHiscores::GetCategoryName(int32_t index, TString& text) const {
  if (index < 0 || index >= int32_t(mData->categories.size())) return false;
  text = mData->categories[size_t(index)].name;
  return true;
}

void THvHiscores::RequestScores(int32_t category) {
  // An out-of-range category (for example -1) sends no "table" parameter and passes a null
  // category to the local server.
  const bool valid = category >= 0 && category < int32_t(mData->categories.size());
  const TString id = valid ? mData->categories[size_t(category)].id : TString("");
  TSimpleHttp& http = BeginRequest(*mData);
  http.AddParam("action", "get");
  http.AddParam("game", mData->gameId);
  http.AddParam("type", mData->gameMode);
  if (valid) http.AddParam("table", id);
  http.AddParam("numScores", kMaxHiscoreRows);
  // The account from the last submission lets the server mark the player's row in the reply;
  // ReadScoresReply records that row.
  if (mData->lastAccount.IsNotEmpty()) http.AddParam("username", mData->lastAccount);
  mData->localServer.RequestScores(mData->gameId, mData->gameMode, valid ? &id : nullptr,
                                   mData->lastAccount.IsNotEmpty() ? &mData->lastAccount : nullptr);
  StartRequest(kHiscoreRequestScores);
}

bool THvHiscores::Submit(const TString& account, const TString& password, bool remember, int32_t kinds) {
  // A non-ASCII account name is rejected before any request state changes.
  if (!account.IsAscii()) {
    WriteLogLine(TString::Format("ERROR -------- ERROR -------- Invalid User name %s", ForLog(account.CStr()).CStr()));
    return false;
  }
  // The score path also carries the medals when they are asked for. Only without a score does a
  // medals-only submission happen, and then only if the current player holds medals; otherwise
  // nothing is sent and false is returned.
  if ((kinds & kSubmitScore) != 0) return SubmitScore(account, password, remember, (kinds & kSubmitMedals) != 0);
  const auto medals = mData->store.medals.find(mData->player);
  if ((kinds & kSubmitMedals) == 0 || medals == mData->store.medals.end() || medals->second.empty()) return false;
  mData->pendingMedals = true;
  mData->pendingMedalsPlayer = mData->player;
  return SubmitMedals(MedalsToSubmitXml(medals->second, true), account, password, remember);
}

// Reaches the file with the next save.
void THvHiscores::RememberAccount(const TString& account, const TString& password, bool remember) {
  // The player is copied first so the change still applies to this player when ApplyChange re-runs
  // it on another copy's saved state.
  const TString player = mData->player;
  if (remember) {
    const THiscoreUser user{player, account, password};
    ApplyChange([user](THiscoreState& state) {
      state.users[user.player] = user;
      return true;
    });
  } else {
    ForgetAccount(player);
  }
}

void THvHiscores::ForgetAccount(const TString& player) {
  // Reports a change only when an entry was actually erased, so forgetting an unknown player
  // changes nothing.
  ApplyChange([player](THiscoreState& state) { return state.users.erase(player) > 0; });
}

bool THvHiscores::SubmitScore(const TString& account, const TString& password, bool remember, bool withMedals) {
  // The pending flags tell ReadSubmissionReply what to mark once the server accepts the
  // submission.
  mData->pendingMedals = false;
  mData->pendingTable = true;
  mData->pendingTableMode = mData->gameMode;
  const THiscoreRow* row = BestLocalRow(false);
  const auto medals = mData->store.medals.find(mData->player);
  const bool holdsMedals = medals != mData->store.medals.end() && !medals->second.empty();
  // With no local row to send, a medals-only submission is tried when medals were requested and
  // are held.
  if (row == nullptr) {
    if (!withMedals || !holdsMedals) return false;
    mData->pendingMedals = true;
    mData->pendingMedalsPlayer = mData->player;
    return SubmitMedals(MedalsToSubmitXml(medals->second, true), account, password, remember);
  }
  TScoreDocument document;
  document.guid = row->guid;
  document.account = account;
  document.gameMode = mData->gameMode;
  document.gameId = mData->gameId;
  document.score = row->score;
  document.gameData = row->gameData;
  document.version = row->version;
  document.medals = "";
  // Only a submission with a password counts as an account submission. An anonymous one clears
  // lastAccount, so later score requests send no "username".
  if (password.IsNotEmpty()) {
    document.password = password;
    mData->lastAccount = account;
  } else {
    mData->lastAccount = "";
  }
  // Medals go with a score only under an account.
  if (withMedals && password.IsNotEmpty() && holdsMedals) {
    document.medals = MedalsToSubmitXml(medals->second, false);
    mData->pendingMedals = true;
    mData->pendingMedalsPlayer = mData->player;
  }
  // A password marks the HTTP request secret. The local server instead receives the row's plain
  // fields, not the enciphered document.
  TSimpleHttp& http = BeginRequest(*mData);
  if (password.IsNotEmpty()) http.MarkSecret();
  http.AddParam("game", mData->gameId);
  http.AddParam("action", "submit");
  http.AddParam("score", Encipher(mData->cipher, BuildScoreDocument(document)));
  mData->localServer.SubmitScore(mData->gameId, mData->gameMode, account, password, row->guid, row->version,
                                 row->gameData, row->score, mData->keyText, document.medals);
  StartRequest(kHiscoreRequestSubmit);
  // The account is remembered or forgotten only after the request has started.
  RememberAccount(account, password, remember);
  return true;
}

bool THvHiscores::SubmitMedals(const TString& medals, const TString& account, const TString& password,
                               bool remember) {
  if (!account.IsAscii()) {
    WriteLogLine(TString::Format("ERROR -------- ERROR -------- Invalid User name %s", ForLog(account.CStr()).CStr()));
    return false;
  }
  // Unlike SubmitScore, the account is kept here even when the password is empty.
  mData->lastAccount = account;
  TSimpleHttp& http = BeginRequest(*mData);
  if (password.IsNotEmpty()) http.MarkSecret();
  http.AddParam("game", mData->gameId);
  http.AddParam("action", "medals");
  http.AddParam("medals",
                Encipher(mData->cipher, BuildMedalsDocument(account, password, mData->gameId, medals)));
  mData->localServer.SubmitMedals(mData->gameId, mData->gameMode, account, password, medals, mData->keyText);
  StartRequest(kHiscoreRequestSubmit);
  RememberAccount(account, password, remember);
  return true;
}

// A "message" element wins over "protocolError": it is stored for display and logged. A protocol
// error is logged, but it becomes the shown text only when "hiscoreverbose" is "1" and the text is
// not empty.
bool THvHiscores::CheckReply(const TString& reply) {
  mData->lastMessage = "";
  TiXmlDocument document;
  ParseReply(document, reply);
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "hiscore") != 0) {
    WriteLogLine("HiScore XML parsing error!");
    return false;
  }
  if (const TiXmlElement* message = root->FirstChildElement("message")) {
    mData->lastMessage = ElementText(message);
    WriteLogLine(TString::Format("HiScore User Message: %s", ForLog(ElementText(message)).CStr()));
    return false;
  }
  if (const TiXmlElement* error = root->FirstChildElement("protocolError")) {
    WriteLogLine(TString::Format("HiScore Protocol Error: %s", ForLog(ElementText(error)).CStr()));
    if (GetGlobalSetting("hiscoreverbose", "") == TString("1") && ElementText(error)[0] != 0) {
      mData->lastMessage = ElementText(error);
    }
    return false;
  }
  return true;
}

TString THvHiscores::SelectErrorText() const {
  // Order of preference: the server's message, then the settings' default error, then the built-in
  // connection error.
  if (mData->lastMessage.IsNotEmpty()) return mData->lastMessage;
  if (mData->defaultError.IsNotEmpty()) return mData->defaultError;
  return kConnectError;
}

// Returns 1 while the request runs, 2 on failure with error set, or otherwise what the reader for
// the pending kind returns (0 on success). With no request pending, a ready reply gives 0.
int32_t THvHiscores::PollRequest(TString& error, bool& scoreReported) {
  THiscoreReplySource* source = mData->replySource;
  const bool local = mData->localServer.IsLoaded();
  const int32_t status = source != nullptr ? source->GetStatus()
                         : local          ? mData->localServer.GetStatus()
                                          : mData->http.GetStatus();
  if (status == 0) return 1;
  if (status != 1) {
    // A transport failure ignores any earlier server message and uses only the default error or
    // the connection text.
    error = mData->defaultError.IsNotEmpty() ? mData->defaultError : TString(kConnectError);
    return 2;
  }
  TString reply("");
  if (source != nullptr) {
    reply = source->GetReply();
  } else if (local) {
    reply = mData->localServer.GetContents();
  } else if (const char* data = mData->http.GetData()) {
    reply = TString(data, unsigned(mData->http.GetDataLength()));
  }
  mData->lastReply = reply;
  const int32_t kind = mData->pendingKind;
  // A reply is read once: later polls of the same request change nothing.
  mData->pendingKind = kHiscoreRequestNone;
  if (kind == kHiscoreRequestSubmit) return ReadSubmissionReply(reply, error, scoreReported);
  if (kind == kHiscoreRequestScores) return ReadScoresReply(reply, error);
  if (kind == kHiscoreRequestCategories) return ReadCategoriesReply(reply, error);
  return 0;
}

int32_t THvHiscores::ReadSubmissionReply(const TString& reply, TString& error, bool& scoreReported) {
  if (!CheckReply(reply)) {
    error = SelectErrorText();
    // A reply that rejects the credentials also drops the player's remembered account, so the
    // wrong password is not offered again.
    if (reply.Find("hiscore.error.invalidUsernameOrPassword") >= 0) ForgetAccount(mData->player);
    return 2;
  }
  scoreReported = false;
  TiXmlDocument document;
  ParseReply(document, reply);
  const TiXmlElement* root = document.RootElement();
  // When the reply carries a "medals" element, no rows are marked and scoreReported stays false.
  // Otherwise the pending table's rows are marked and saved, and scoreReported is set when the
  // reply has a "score" element.
  if (root->FirstChildElement("medals") == nullptr) {
    if (mData->pendingTable) MarkRowsSubmitted(mData->pendingTableMode, mData->player);
    SaveStore();
    scoreReported = root->FirstChildElement("score") != nullptr;
  }
  // Pending medals are marked whatever the reply held, as long as it passed CheckReply.
  if (mData->pendingMedals) {
    MarkMedalsSubmitted(mData->pendingMedalsPlayer);
    mData->pendingMedals = false;
    SaveStore();
  }
  return 0;
}

// The player's rows of the mode's table, as this copy holds them: the same
// rows (by guid, or by score and data where a row has none) are marked in
// what another copy saved, not rows it added since.
void THvHiscores::MarkRowsSubmitted(const TString& mode, const TString& player) {
  const auto table = mData->store.tables.find(mode);
  if (table == mData->store.tables.end()) return;
  // A snapshot is taken now, because ApplyChange may run the change on state loaded from another
  // copy, where the rows can differ.
  std::vector<THiscoreRow> marked;
  for (const THiscoreRow& row : table->second.rows) {
    if (row.name == player) marked.push_back(row);
  }
  if (marked.empty()) return;
  ApplyChange([mode, marked](THiscoreState& state) {
    const auto found = state.tables.find(mode);
    if (found == state.tables.end()) return false;
    for (THiscoreRow& row : found->second.rows) {
      for (const THiscoreRow& sent : marked) {
        // A sent row with a guid matches any row with that guid. A guid-less sent row matches only
        // guid-less rows with the same name, score and data, so a row scored 1200 with no guid is
        // never matched by a row with a guid.
        const bool same = sent.guid.IsNotEmpty()
                              ? row.guid == sent.guid
                              : row.guid.IsEmpty() && row.name == sent.name && row.score == sent.score &&
                                    row.gameData == sent.gameData;
        if (same) row.submitted = true;
      }
    }
    return true;
  });
}

// The player's medals as this copy holds them, by name, kind and mode.
void THvHiscores::MarkMedalsSubmitted(const TString& player) {
  const auto medals = mData->store.medals.find(player);
  if (medals == mData->store.medals.end() || medals->second.empty()) return;
  // A copy of the medals, for the same reason as the rows: the change may run on another copy's
  // saved state.
  const std::vector<THiscoreMedal> marked = medals->second;
  ApplyChange([player, marked](THiscoreState& state) {
    const auto found = state.medals.find(player);
    if (found == state.medals.end()) return false;
    for (THiscoreMedal& medal : found->second) {
      for (const THiscoreMedal& sent : marked) {
        if (medal.name == sent.name && medal.kind == sent.kind && medal.gameMode == sent.gameMode) {
          medal.submitted = true;
        }
      }
    }
    return true;
  });
}

int32_t THvHiscores::ReadScoresReply(const TString& reply, TString& error) {
  // Both are cleared first, so a failed reply leaves no downloaded rows and no player row.
  mData->downloaded.clear();
  mData->playerRow = -1;
  bool passed = CheckReply(reply);
  if (passed) {
    TiXmlDocument document;
    ParseReply(document, reply);
    const TiXmlElement* scores = document.RootElement()->FirstChildElement("scores");
    if (scores == nullptr) {
      WriteLogLine("HiScores parsed incorrectly");
      passed = false;
    } else {
      // At most kMaxHiscoreRows rows are read; any further "score" elements are ignored.
      for (const TiXmlElement* element = scores->FirstChildElement("score");
           element != nullptr && int32_t(mData->downloaded.size()) < kMaxHiscoreRows;
           element = element->NextSiblingElement("score")) {
        THiscoreRow row;
        row.name = XmlAttributeText(*element, "name");
        row.gameData = XmlAttributeText(*element, "data");
        row.version = XmlAttributeText(*element, "ver");
        row.guid = XmlAttributeText(*element, "guid");
        row.anonymous = XmlAttributeText(*element, "anonymous") == TString("true");
        row.score = XmlAttributeText(*element, "score").ToInt();
        row.rank = XmlAttributeText(*element, "rank").ToInt();
        row.submitted = false;
        // Only the first row with account="true" becomes the player's row.
        if (mData->playerRow < 0 && XmlAttributeText(*element, "account") == TString("true")) {
          mData->playerRow = int32_t(mData->downloaded.size());
        }
        mData->downloaded.push_back(row);
      }
      // A "scores" element with no rows still succeeds and leaves the list empty.
      return 0;
    }
  }
  // Two known causes replace any server message with a specific text: a missing mode parameter, or
  // no categories received yet.
  if (reply.Find("Missing required parameter: type") >= 0) {
    mData->lastMessage = "Score request failed because game mode is not valid";
  } else if (mData->categories.empty()) {
    mData->lastMessage = "Score request failed because no category information has been received yet";
  }
  error = SelectErrorText();
  return 2;
}

int32_t THvHiscores::ReadCategoriesReply(const TString& reply, TString& error) {
  // Cleared first, so a failure leaves no categories and a later RequestScores sends no table.
  mData->categories.clear();
  if (CheckReply(reply)) {
    TiXmlDocument document;
    ParseReply(document, reply);
    if (const TiXmlElement* tables = document.RootElement()->FirstChildElement("tables")) {
      for (const TiXmlElement* table = tables->FirstChildElement("table"); table != nullptr;
           table = table->NextSiblingElement("table")) {
        // Each category takes its id from the "table" attribute and its shown name from "name".
        mData->categories.push_back(THiscoreCategory{XmlAttributeText(*table, "table"), XmlAttributeText(*table, "name")});
      }
      return 0;
    }
  }
  error = SelectErrorText();
  return 2;
}

// The row the server marked as the player's; else the first row under the
// player's account name (or name) whose guid is one of the player's local
// scores.
bool THvHiscores::GetServerScore(int32_t& score, int32_t& rank, TString& text) const {
  const std::vector<THiscoreRow>& rows = mData->downloaded;
  const THiscoreRow* found = nullptr;
  // The server's own mark is used when it points inside the downloaded rows.
  if (mData->playerRow >= 0 && mData->playerRow < int32_t(rows.size())) {
    found = &rows[size_t(mData->playerRow)];
  } else {
    // The name to look for: the player's remembered account, else the last submitted account, else
    // the profile name.
    TString name = mData->player;
    const auto user = mData->store.users.find(mData->player);
    if (user != mData->store.users.end() && user->second.account.IsNotEmpty()) {
      name = user->second.account;
    } else if (mData->lastAccount.IsNotEmpty()) {
      name = mData->lastAccount;
    }
    const auto table = mData->store.tables.find(mData->gameMode);
    // Nothing can be found without a local table for the current mode; the loop ends at the first
    // match.
    for (size_t i = 0; i < rows.size() && found == nullptr && table != mData->store.tables.end(); ++i) {
      if (rows[i].name != name) continue;
      for (const THiscoreRow& local : table->second.rows) {
        // Local rows run in descending score order, so the scan stops at the first local row
        // scoring below the downloaded one.
        if (local.score < rows[i].score) break;
        if (local.name == mData->player && local.guid == rows[i].guid) {
          found = &rows[i];
          break;
        }
      }
    }
  }
  if (found == nullptr) return false;
  score = found->score;
  rank = found->rank;
  text = found->gameData;
  return true;
}

}  // namespace TL50
