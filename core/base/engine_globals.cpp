/*
 * Each getter builds its string on the first call and never deletes it, so references stay valid
 * even during static destruction at exit.
 */
#include "core/base/engine_globals.h"

namespace TL50 {

const TString& GetAssetOptionSeparator() {
  static const TString* separator = new TString("?");
  return *separator;
}

const TString& GetAssetListOptionSeparators() {
  static const TString* separators = new TString(",?");
  return *separators;
}

const TString& GetNullGraphicsAssetName() {
  static const TString* name = new TString("gfxnull");
  return *name;
}

}  // namespace TL50
