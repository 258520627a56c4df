// A high-score service of our own for the tests and the demo: it answers the
// game's high-score requests (categories, a category's table, score and
// medal submissions) on a loopback server, deciphering the "score" and
// "medals" documents with the game's key, and keeps what it was sent.
//
// Its handler runs on the server's connection threads; every member is
// guarded by one lock, so tests may read and change it between requests.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/loopback_server/loopback_server.h"

class TiXmlDocument;
class TiXmlElement;

namespace TL50 {

class TEncryption;

class TFakeHiscoreService {
 public:
  struct TRow {
    std::string name;
    int score = 0;
    std::string guid;
    std::string data;
    std::string version;
    bool anonymous = false;
  };
  struct TCategory {
    std::string id;
    std::string name;
    std::vector<TRow> rows;  // best first
  };
  // A submission as the service read it: the deciphered document and its
  // parts.
  struct TSubmission {
    std::string action;    // "submit" or "medals"
    std::string document;  // deciphered
    std::string account;
    std::string password;
    std::string guid;
    int score = 0;
    int medals = 0;
  };

  // The game's key text (the "encryptionkey" setting).
  explicit TFakeHiscoreService(const std::string& keyText);
  ~TFakeHiscoreService();

  // The demo's tables: two categories of 23 rows each.
  void AddDemoTables();
  void AddCategory(const std::string& id, const std::string& name, std::vector<TRow> rows);
  void AddAccount(const std::string& account, const std::string& password);

  // The path the service answers on: "/go/hiscore".
  static const char kPath[];

  TLoopbackReply Handle(const TLoopbackRequest& request);
  // A handler for a loopback server that calls Handle.
  TLoopbackHandler Handler();

  std::vector<TSubmission> Submissions() const;
  // The rows of a category as the service holds them now.
  std::vector<TRow> Rows(const std::string& categoryId) const;

 private:
  std::string Tables() const;
  std::string Scores(const std::string& categoryId, const std::string& account, size_t count) const;
  std::string Submit(const std::string& cipherText);
  std::string Medals(const std::string& cipherText);
  std::string Decipher(const std::string& base64) const;
  const TiXmlElement* ReadDocument(const std::string& cipherText, const char* root, TiXmlDocument& document,
                                   TSubmission& submission) const;
  bool AccountAccepts(const std::string& account, const std::string& password) const;

  mutable std::mutex mMutex;
  std::unique_ptr<TEncryption> mCipher;
  std::vector<TCategory> mCategories;
  std::map<std::string, std::string> mAccounts;
  std::vector<TSubmission> mSubmissions;
};

}  // namespace TL50
