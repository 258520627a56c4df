/*
 * Builds the high-score request documents as text, by appending. Each attribute value goes through
 * EscapeXmlAttribute. CloseElement either closes an element at once or wraps child text built
 * earlier, such as the medal elements from MedalsToSubmitXml, which BuildScoreDocument and
 * BuildMedalsDocument take as their children.
 */
#include "core/online/hiscore_documents.h"

#include <string>

#include "core/file/xml_file.h"

namespace TL50 {

namespace {


// Writes ` name="value"` with a leading space. Only the value is escaped, so name must be a
// literal attribute name.
void AppendAttribute(TString& text, const char* name, const TString& value) {
  text.Append(" ");
  text.Append(name);
  text.Append("=\"");
  text.Append(EscapeXmlAttribute(value));
  text.Append("\"");
}

// The element with its attributes, then its children, or closed at once.
void CloseElement(TString& text, const char* name, const TString& children) {
  // Empty children give `<score .../>`; otherwise the result is `<score ...>children</score>`.
  if (children.IsEmpty()) {
    text.Append("/>");
    return;
  }
  text.Append(">");
  text.Append(children);
  text.Append(TString::Format("</%s>", name));
}

}  // namespace

TString EscapeXmlAttribute(const TString& text) {
  std::string escaped;
  const char* bytes = text.CStr();
  // The text is escaped byte by byte: a"b becomes a&quot;b. Any byte other than the five is copied
  // unchanged, so multi-byte characters pass through.
  for (int32_t i = 0; i < text.ByteLength(); ++i) {
    switch (bytes[i]) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += bytes[i];
    }
  }
  return TString(escaped.data(), unsigned(escaped.size()));
}

TString MedalsToSubmitXml(const std::vector<THiscoreMedal>& medals, bool withMode) {
  TString text("");
  for (const THiscoreMedal& medal : medals) {
    text.Append("<medal");
    AppendAttribute(text, "name", medal.name);
    AppendAttribute(text, "per", medal.kind);
    // The mode attribute is written only when withMode is set and the medal's kind is exactly
    // "type"; medals of other kinds never carry it.
    if (withMode && medal.kind == TString("type")) AppendAttribute(text, "type", medal.gameMode);
    text.Append("/>");
  }
  return text;
}

TString BuildScoreDocument(const TScoreDocument& document) {
  TString text(kXmlDeclaration);
  text.Append("<score");
  AppendAttribute(text, "guid", document.guid);
  AppendAttribute(text, "name", document.account);
  // In the score document, an empty password is left out, while BuildMedalsDocument always writes
  // password, even as password="".
  if (document.password.IsNotEmpty()) AppendAttribute(text, "password", document.password);
  AppendAttribute(text, "type", document.gameMode);
  if (document.gameId.IsNotEmpty()) AppendAttribute(text, "game", document.gameId);
  // The score is written in decimal; a negative score keeps its minus sign.
  AppendAttribute(text, "score", TString::Format("%d", document.score));
  if (document.gameData.IsNotEmpty()) AppendAttribute(text, "data", document.gameData);
  if (document.version.IsNotEmpty()) AppendAttribute(text, "ver", document.version);
  CloseElement(text, "score", document.medals);
  return text;
}

TString BuildMedalsDocument(const TString& account, const TString& password, const TString& gameId,
                            const TString& medals) {
  TString text(kXmlDeclaration);
  text.Append("<medals");
  AppendAttribute(text, "name", account);
  AppendAttribute(text, "password", password);
  if (gameId.IsNotEmpty()) AppendAttribute(text, "game", gameId);
  CloseElement(text, "medals", medals);
  return text;
}

}  // namespace TL50
