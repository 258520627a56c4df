// The XML documents the high-score requests carry: the medal text, the
// score document and the medals document. Attribute values are escaped, so
// a quote, "<" or "&" in a name, a mode or a password stays inside its
// value.
//
// Any thread (plain functions of their arguments).
#pragma once

#include <vector>

#include "core/base/tstring.h"
#include "core/online/hiscore_state.h"

namespace TL50 {

// The text with & < > " ' written as entities, for an attribute value in
// double quotes.
TString EscapeXmlAttribute(const TString& text);

// One `<medal name="N" per="K"/>` per medal in list order (submitted ones
// too), with ` type="M"` (the medal's game mode) for "type" medals when
// withMode is set.
TString MedalsToSubmitXml(const std::vector<THiscoreMedal>& medals, bool withMode);

struct TScoreDocument {
  TString guid;
  TString account;
  TString password;  // left out when empty
  TString gameMode;
  TString gameId;    // left out when empty
  int32_t score = 0;
  TString gameData;  // left out when empty
  TString version;   // left out when empty
  TString medals;    // medal elements (MedalsToSubmitXml), the score's children
};

// The declaration and a newline, then the `score` element.
TString BuildScoreDocument(const TScoreDocument& document);

// The declaration and a newline, then the `medals` element (name, password,
// game when not empty) holding the medal elements.
TString BuildMedalsDocument(const TString& account, const TString& password, const TString& gameId,
                            const TString& medals);

}  // namespace TL50
