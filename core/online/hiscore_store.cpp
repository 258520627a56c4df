/*
 * Turns the high-score state into XML text and back, and seals that text for storage.
 * BuildStoreText writes top-level user, score and medals elements, and ReadStoreText reads them
 * back. EncodeStore enciphers the text with its NUL and appends one enciphered block holding a
 * checksum of the ciphertext. DecodeStore checks the size, then the checksum, and only then
 * deciphers the payload, stopping the text at its NUL.
 */
#include "core/online/hiscore_store.h"

#include <tinyxml.h>

#include <cstring>

#include "core/base/encryption.h"
#include "core/file/engine_files.h"
#include "core/file/xml_file.h"

namespace TL50 {

namespace {

// The cipher's block size in bytes; sizes and the trailer are counted in these blocks.
constexpr size_t kBlock = 8;

// The text as well-formed UTF-8: a byte that does not begin a whole
// sequence becomes "?". The XML reader steps over a sequence by its lead
// byte, so a broken one written out could swallow the quote after it and
// lose the rest of the store at the next read.
std::string WellFormedUtf8(const TString& text) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.CStr());
  const size_t length = size_t(text.ByteLength());
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    const unsigned char lead = bytes[i];
    // Lead bytes 0xC0, 0xC1, 0x80 to 0xBF and 0xF5 upwards give size 0 and always become "?".
    const size_t size = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                      : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    bool whole = size > 0 && i + size <= length;
    // Each byte after the lead must be a continuation byte (10xxxxxx). So C3 41 becomes "?A": only
    // the lead is replaced, and the next byte is read again on its own.
    for (size_t k = 1; whole && k < size; ++k) whole = (bytes[i + k] & 0xC0) == 0x80;
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    out.append(reinterpret_cast<const char*>(bytes + i), size);
    i += size;
  }
  return out;
}

void SetAttribute(TiXmlElement& element, const char* name, const TString& value) {
  element.SetAttribute(name, WellFormedUtf8(value).c_str());
}

void SetFlag(TiXmlElement& element, const char* name, bool value) { element.SetAttribute(name, value ? 1 : 0); }

void Append(std::string& text, const TiXmlElement& element) {
  TiXmlPrinter printer;
  element.Accept(&printer);
  text += printer.Str();
}

int32_t IntAttribute(const TiXmlElement& element, const char* name) {
  return XmlAttributeText(element, name).ToInt();
}

// Whole cipher blocks deciphered as they are, whatever padding their last
// block holds. The cipher's Decrypt insists on a padding of its own kind,
// and it works block by block: a block of nothing but its padding, sealed
// with the same key, goes after them and comes off again.
bool DecipherBlocks(TEncryption& cipher, const uint8_t* bytes, size_t count, std::vector<uint8_t>& plain) {
  const uint8_t nothing = 0;
  uint8_t padding[2 * kBlock];
  // Enciphering zero bytes must give exactly one block, which is then pure padding.
  if (cipher.Encrypt(&nothing, 0, padding, sizeof(padding), false) != 0 || cipher.GetLastLength() != int32_t(kBlock)) {
    return false;
  }
  std::vector<uint8_t> sealed(bytes, bytes + count);
  sealed.insert(sealed.end(), padding, padding + kBlock);
  plain.assign(count, 0);
  // The call succeeds only when the padding block came off and exactly count bytes remain.
  return cipher.Decrypt(sealed.data(), int32_t(sealed.size()), plain.data(), int32_t(plain.size()), false) == 0 &&
         cipher.GetLastLength() == int32_t(count);
}

}  // namespace

uint32_t StoreChecksum(const uint8_t* bytes, size_t count) {
  uint32_t sum = 0;
  // The same as XOR-ing the bytes as little-endian 32-bit words: 01 02 03 04 05 gives 0x04030201 ^
  // 0x05 = 0x04030204.
  for (size_t i = 0; i < count; ++i) sum ^= uint32_t(bytes[i]) << (8 * (i % 4));
  return sum;
}

std::string BuildStoreText(const THiscoreState& state) {
  // Users come first, then tables, then medals, each as a separate top-level element after the
  // declaration.
  std::string text = kXmlDeclaration;
  for (const auto& entry : state.users) {
    TiXmlElement user("user");
    SetAttribute(user, "player", entry.second.player);
    SetAttribute(user, "name", entry.second.account);
    SetAttribute(user, "pass", entry.second.password);
    Append(text, user);
  }
  for (const auto& entry : state.tables) {
    TiXmlElement score("score");
    SetAttribute(score, "name", entry.first);
    for (const THiscoreRow& row : entry.second.rows) {
      TiXmlElement element("row");
      element.SetAttribute("rank", row.rank);
      element.SetAttribute("score", row.score);
      SetFlag(element, "submit", row.submitted);
      // Empty optional attributes are left out of a row.
      if (row.guid.IsNotEmpty()) SetAttribute(element, "guid", row.guid);
      if (row.name.IsNotEmpty()) SetAttribute(element, "name", row.name);
      if (row.gameData.IsNotEmpty()) SetAttribute(element, "gameData", row.gameData);
      if (row.version.IsNotEmpty()) SetAttribute(element, "version", row.version);
      score.InsertEndChild(element);
    }
    Append(text, score);
  }
  for (const auto& entry : state.medals) {
    TiXmlElement medals("medals");
    SetAttribute(medals, "user", entry.first);
    for (const THiscoreMedal& medal : entry.second) {
      TiXmlElement element("medal");
      SetAttribute(element, "medalname", medal.name);
      SetAttribute(element, "type", medal.kind);
      SetAttribute(element, "mode", medal.gameMode);
      SetAttribute(element, "gameData", medal.gameData);
      SetFlag(element, "submit", medal.submitted);
      medals.InsertEndChild(element);
    }
    Append(text, medals);
  }
  return text;
}

bool ReadStoreText(const std::string& text, THiscoreState& state) {
  TiXmlDocument document;
  // Reading goes on even when parsing failed, keeping whatever elements were parsed; the result
  // only reports whether the text was well-formed.
  const bool wellFormed = ParseXmlText(document, text, kHiscoreUserFile.CStr());
  for (const TiXmlElement* user = document.FirstChildElement("user"); user != nullptr;
       user = user->NextSiblingElement("user")) {
    const TString player = XmlAttributeText(*user, "player");
    // The state is added to, not cleared: a later user, table or medal list with the same key
    // replaces the earlier one.
    state.users[player] = THiscoreUser{player, XmlAttributeText(*user, "name"), XmlAttributeText(*user, "pass")};
  }
  for (const TiXmlElement* score = document.FirstChildElement("score"); score != nullptr;
       score = score->NextSiblingElement("score")) {
    // A table without rows is skipped, so an emptied table does not come back after a save and a
    // read.
    if (score->FirstChildElement("row") == nullptr) continue;
    THiscoreTable table;
    table.name = XmlAttributeText(*score, "name");
    for (const TiXmlElement* element = score->FirstChildElement("row");
         element != nullptr && int32_t(table.rows.size()) < kMaxHiscoreRows;
         element = element->NextSiblingElement("row")) {
      THiscoreRow row;
      // Ranks are taken as stored and not recomputed.
      row.rank = IntAttribute(*element, "rank");
      row.score = IntAttribute(*element, "score");
      row.submitted = IntAttribute(*element, "submit") > 0;
      row.guid = XmlAttributeText(*element, "guid");
      row.name = XmlAttributeText(*element, "name");
      row.gameData = XmlAttributeText(*element, "gameData");
      row.version = XmlAttributeText(*element, "version");
      row.anonymous = true;
      table.rows.push_back(row);
    }
    state.tables[table.name] = table;
  }
  for (const TiXmlElement* medals = document.FirstChildElement("medals"); medals != nullptr;
       medals = medals->NextSiblingElement("medals")) {
    const TString player = XmlAttributeText(*medals, "user");
    // A medal list without a player name is dropped.
    if (player.IsEmpty()) continue;
    std::vector<THiscoreMedal> list;
    for (const TiXmlElement* element = medals->FirstChildElement("medal"); element != nullptr;
         element = element->NextSiblingElement("medal")) {
      list.push_back(THiscoreMedal{XmlAttributeText(*element, "medalname"), XmlAttributeText(*element, "type"),
                                   XmlAttributeText(*element, "mode"), XmlAttributeText(*element, "gameData"),
                                   IntAttribute(*element, "submit") > 0});
    }
    state.medals[player] = list;
  }
  return wellFormed;
}

std::vector<uint8_t> EncodeStore(const std::string& text, TEncryption& cipher) {
  const int32_t plainLength = int32_t(text.size()) + 1;  // the NUL too
  const int32_t needed = cipher.Encrypt(text.c_str(), plainLength, nullptr, 0, false);
  if (needed <= 0) return {};
  // One extra block for the checksum trailer: if the ciphertext is 104 bytes, the stored bytes
  // number 112.
  std::vector<uint8_t> bytes(size_t(needed) + kBlock);
  if (cipher.Encrypt(text.c_str(), plainLength, bytes.data(), needed, false) != 0 ||
      cipher.GetLastLength() != needed) {
    return {};
  }
  // The checksum covers the ciphertext, not the text, so DecodeStore can check it before
  // deciphering.
  const uint32_t sum = StoreChecksum(bytes.data(), size_t(needed));
  const uint8_t trailer[4] = {uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)};
  uint8_t sealed[2 * kBlock];
  if (cipher.Encrypt(trailer, 4, sealed, sizeof(sealed), false) != 0 || cipher.GetLastLength() != int32_t(kBlock)) {
    return {};
  }
  std::memcpy(bytes.data() + needed, sealed, kBlock);
  return bytes;
}

TStoreDecoding DecodeStore(const uint8_t* bytes, size_t count, TEncryption& cipher, std::string& text) {
  // The order matters for the result: an empty file is reported before the size limits, and one
  // block alone is too short because it could only be the trailer.
  if (count == 0) return TStoreDecoding::kEmpty;
  if (count > kMaxHiscoreStoreBytes) return TStoreDecoding::kTooLong;
  if (count <= kBlock) return TStoreDecoding::kTooShort;
  if (count % kBlock != 0) return TStoreDecoding::kNotBlocks;
  const size_t payload = count - kBlock;
  // The checksum is the first 4 bytes of the deciphered trailer; the rest
  // of its block is the writer's padding, whatever it holds.
  std::vector<uint8_t> trailer;
  if (!DecipherBlocks(cipher, bytes + payload, kBlock, trailer)) return TStoreDecoding::kMismatch;
  const uint32_t stored = uint32_t(trailer[0]) | uint32_t(trailer[1]) << 8 | uint32_t(trailer[2]) << 16 |
                          uint32_t(trailer[3]) << 24;
  if (stored != StoreChecksum(bytes, payload)) return TStoreDecoding::kMismatch;
  std::vector<uint8_t> plain;
  if (!DecipherBlocks(cipher, bytes, payload, plain)) return TStoreDecoding::kMismatch;
  // The text ends at its NUL (what follows pads the last block), or at the
  // end of the payload.
  const char* start = reinterpret_cast<const char*>(plain.data());
  // strnlen keeps the read inside the deciphered bytes when no NUL is found.
  text.assign(start, strnlen(start, plain.size()));
  return TStoreDecoding::kGood;
}

const char* DescribeStoreDecoding(TStoreDecoding result) {
  switch (result) {
    case TStoreDecoding::kGood: return "good";
    case TStoreDecoding::kEmpty: return "the file is empty";
    case TStoreDecoding::kTooShort: return "the file is too short";
    case TStoreDecoding::kTooLong: return "the file is too long";
    case TStoreDecoding::kNotBlocks: return "the file is not whole cipher blocks";
    case TStoreDecoding::kMismatch: return "Checksum did not match!";
  }
  // Reached only for a value outside the enumeration.
  return "unknown";
}

}  // namespace TL50
