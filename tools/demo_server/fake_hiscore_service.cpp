/*
 * Fakes the high-score endpoint. Handle reads the request's form fields, takes the one mutex and
 * dispatches on action to Tables, Scores, Submit or Medals, each building an XML reply under a
 * hiscore root. Submit and Medals decipher their document with the key's TEncryption, read it
 * through ReadDocument and record a TSubmission. Those private helpers never lock and rely on
 * Handle holding mMutex, while the public setters and getters lock for themselves.
 */
#include "tools/demo_server/fake_hiscore_service.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/base/encryption.h"
#include "tools/loopback_server/form_fields.h"

namespace TL50 {

namespace {

// Single quotes pass through unchanged, because every attribute built here is double-quoted.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// A missing attribute reads as the empty string, which is how an absent guid, data or ver becomes
// an empty field in a row.
std::string Attribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value != nullptr ? value : "";
}

std::string Reply(const std::string& inner) { return "<?xml version=\"1.0\"?>\n<hiscore>" + inner + "</hiscore>\n"; }

std::string ProtocolError(const std::string& text) {
  return Reply("<protocolError>" + Escape(text) + "</protocolError>");
}

const char kBadLogin[] =
    "<message>The account name or password is not right.</message>"
    "<code>hiscore.error.invalidUsernameOrPassword</code>";

}  // namespace

const char TFakeHiscoreService::kPath[] = "/go/hiscore";

TFakeHiscoreService::TFakeHiscoreService(const std::string& keyText)
    : mCipher(std::make_unique<TEncryption>(keyText.c_str())) {}

TFakeHiscoreService::~TFakeHiscoreService() = default;

void TFakeHiscoreService::AddDemoTables() {
  static const char* const kNames[] = {"Juniper", "Rowan",  "Hazel",  "Alder",  "Linden", "Willow",
                                       "Aspen",   "Briar",  "Cedar",  "Elm",    "Fern",   "Holly",
                                       "Ivy",     "Laurel", "Maple",  "Oakley", "Pine",   "Quince",
                                       "Reed",    "Sage",   "Thorne", "Yarrow", "Birch"};
  // Names rotate by seven per category, so row 0 is Juniper in alltime and Briar in month. Scores
  // fall in even steps: alltime runs from 98000 down to 16600 by 3700, and month from 41000 down
  // to 5800 by 1600.
  for (int category = 0; category < 2; ++category) {
    std::vector<TRow> rows;
    for (int i = 0; i < 23; ++i) {
      TRow row;
      row.name = kNames[(i + category * 7) % 23];
      row.score = (category == 0 ? 98000 : 41000) - i * (category == 0 ? 3700 : 1600);
      char guid[40];
      // The guid is category * 100 + i + 1 in hex, zero-padded to 32 digits. For example, the
      // month table's first row gets 101, written as thirty zeros then 65.
      std::snprintf(guid, sizeof(guid), "%032x", category * 100 + i + 1);
      row.guid = guid;
      // Rows 3, 7, 11, 15 and 19 are anonymous, five out of each 23.
      row.anonymous = i % 4 == 3;
      rows.push_back(row);
    }
    AddCategory(category == 0 ? "alltime" : "month", category == 0 ? "All time" : "This month", rows);
  }
}

void TFakeHiscoreService::AddCategory(const std::string& id, const std::string& name, std::vector<TRow> rows) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCategories.push_back(TCategory{id, name, std::move(rows)});
}

void TFakeHiscoreService::AddAccount(const std::string& account, const std::string& password) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A second call for the same account replaces its password.
  mAccounts[account] = password;
}

TLoopbackHandler TFakeHiscoreService::Handler() {
  return [this](const TLoopbackRequest& request) { return Handle(request); };
}

TLoopbackReply TFakeHiscoreService::Handle(const TLoopbackRequest& request) {
  // The path is checked before locking, and any other path gets an HTML 404.
  if (request.path != kPath) return TLoopbackReply::Text("<html><body>Not found</body></html>", 404);
  // POST requests are read from the body, and every other method from the query string.
  const TFormFields fields = ParseFormFields(request.method == "POST" ? request.body : request.query);
  const std::string action = FormField(fields, "action");
  std::lock_guard<std::mutex> lock(mMutex);
  std::string reply;
  if (action == "tables") {
    reply = Tables();
  } else if (action == "get") {
    // type must be present, but its value is never read.
    if (!HasFormField(fields, "type")) {
      reply = ProtocolError("Missing required parameter: type");
    } else {
      const std::string table = FormField(fields, "table");
      // A missing, non-numeric, zero or negative numScores becomes 100.
      const int count = std::atoi(FormField(fields, "numScores").c_str());
      reply = Scores(table, FormField(fields, "username"), size_t(count > 0 ? count : 100));
    }
  } else if (action == "submit") {
    reply = Submit(FormField(fields, "score"));
  } else if (action == "medals") {
    reply = Medals(FormField(fields, "medals"));
  } else {
    reply = ProtocolError("Unknown action");
  }
  TLoopbackReply answer = TLoopbackReply::Text(reply);
  answer.headers = {{"Content-Type", "text/xml"}};
  return answer;
}

std::string TFakeHiscoreService::Tables() const {
  std::string tables;
  for (const TCategory& category : mCategories) {
    tables += "<table table=\"" + Escape(category.id) + "\" name=\"" + Escape(category.name) + "\"/>";
  }
  return Reply("<tables>" + tables + "</tables>");
}

std::string TFakeHiscoreService::Scores(const std::string& categoryId, const std::string& account,
                                        size_t count) const {
  // An unknown id falls back to the first category. With duplicate ids the last match wins, and
  // with no categories the reply lists no scores.
  const TCategory* category = mCategories.empty() ? nullptr : &mCategories.front();
  for (const TCategory& c : mCategories) {
    if (c.id == categoryId) category = &c;
  }
  std::string scores;
  bool accountMarked = false;
  int rank = 0;
  for (size_t i = 0; category != nullptr && i < category->rows.size() && i < count; ++i) {
    const TRow& row = category->rows[i];
    // Equal scores share a rank and the next score skips ahead: 500, 500, 400 get ranks 1, 1, 3.
    if (i == 0 || row.score != category->rows[i - 1].score) rank = int(i) + 1;
    // Only the first non-anonymous row whose name equals the account is marked, and an empty
    // account marks none.
    const bool own = !accountMarked && !account.empty() && !row.anonymous && row.name == account;
    accountMarked = accountMarked || own;
    scores += "<score name=\"" + Escape(row.name) + "\" data=\"" + Escape(row.data) + "\" ver=\"" +
              Escape(row.version) + "\" guid=\"" + Escape(row.guid) + "\" anonymous=\"" +
              (row.anonymous ? "true" : "false") + "\" score=\"" + std::to_string(row.score) + "\" rank=\"" +
              std::to_string(rank) + "\"" + (own ? " account=\"true\"" : "") + "/>";
  }
  return Reply("<scores>" + scores + "</scores>");
}

std::string TFakeHiscoreService::Decipher(const std::string& base64) const {
  // The first call, with no buffer, asks for the plain text's size, and the second must return 0
  // for success. Any failure yields an empty string, which then fails to parse.
  const int32_t needed = mCipher->Decrypt(base64.c_str(), int32_t(base64.size()), nullptr, 0, true);
  if (needed <= 0) return "";
  std::vector<char> plain(size_t(needed) + 1, '\0');
  if (mCipher->Decrypt(base64.c_str(), int32_t(base64.size()), plain.data(), needed, true) != 0) return "";
  // The text ends at its first NUL within needed bytes, and the extra zero byte guarantees there
  // is one.
  return std::string(plain.data(), strnlen(plain.data(), size_t(needed)));
}

bool TFakeHiscoreService::AccountAccepts(const std::string& account, const std::string& password) const {
  const auto found = mAccounts.find(account);
  return found != mAccounts.end() && found->second == password;
}

// The submission's document deciphered and parsed, its account, password
// and medals read; null when its root is not the expected element.
const TiXmlElement* TFakeHiscoreService::ReadDocument(const std::string& cipherText, const char* root,
                                                      TiXmlDocument& document, TSubmission& submission) const {
  submission.document = Decipher(cipherText);
  // document belongs to the caller, so the returned element stays valid only while that document
  // lives.
  document.Parse(submission.document.c_str());
  const TiXmlElement* element = document.RootElement();
  if (element == nullptr || std::strcmp(element->Value(), root) != 0) return nullptr;
  submission.account = Attribute(*element, "name");
  submission.password = Attribute(*element, "password");
  for (const TiXmlElement* medal = element->FirstChildElement("medal"); medal != nullptr;
       medal = medal->NextSiblingElement("medal")) {
    ++submission.medals;
  }
  return element;
}

std::string TFakeHiscoreService::Submit(const std::string& cipherText) {
  TSubmission submission;
  submission.action = "submit";
  TiXmlDocument document;
  const TiXmlElement* score = ReadDocument(cipherText, "score", document, submission);
  if (score == nullptr) return ProtocolError("The score is unreadable");
  submission.guid = Attribute(*score, "guid");
  submission.score = std::atoi(Attribute(*score, "score").c_str());
  // A score with no password attribute is anonymous and skips the login check. An empty password
  // attribute still counts as a login.
  const bool anonymous = score->Attribute("password") == nullptr;
  // The submission is recorded before the login check, so rejected logins also appear in
  // Submissions. An unreadable document is never recorded.
  mSubmissions.push_back(submission);
  if (!anonymous && !AccountAccepts(submission.account, submission.password)) return Reply(kBadLogin);
  TRow row;
  row.name = submission.account;
  row.score = submission.score;
  row.guid = submission.guid;
  row.data = Attribute(*score, "data");
  row.version = Attribute(*score, "ver");
  row.anonymous = anonymous;
  for (TCategory& category : mCategories) {
    // The row is inserted before the first strictly lower score, so a tie goes after the rows
    // already holding that score. It is added to every category.
    auto place = std::find_if(category.rows.begin(), category.rows.end(),
                              [&](const TRow& other) { return other.score < row.score; });
    category.rows.insert(place, row);
  }
  return Reply("<score/>");
}

std::string TFakeHiscoreService::Medals(const std::string& cipherText) {
  TSubmission submission;
  submission.action = "medals";
  TiXmlDocument document;
  if (ReadDocument(cipherText, "medals", document, submission) == nullptr) {
    return ProtocolError("The medals are unreadable");
  }
  mSubmissions.push_back(submission);
  // Medals have no anonymous case: the account and password must match what AddAccount stored.
  if (!AccountAccepts(submission.account, submission.password)) return Reply(kBadLogin);
  return Reply("<medals/>");
}

std::vector<TFakeHiscoreService::TSubmission> TFakeHiscoreService::Submissions() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Returns a copy taken under the lock, so it does not change as later requests arrive.
  return mSubmissions;
}

std::vector<TFakeHiscoreService::TRow> TFakeHiscoreService::Rows(const std::string& categoryId) const {
  std::lock_guard<std::mutex> lock(mMutex);
  for (const TCategory& category : mCategories) {
    if (category.id == categoryId) return category.rows;
  }
  // Unlike Scores, an unknown id gives no rows instead of the first category.
  return {};
}

}  // namespace TL50
