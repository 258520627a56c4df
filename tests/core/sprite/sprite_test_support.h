// Textures that write their draws into one shared journal, so tests see the
// order in which a sprite tree draws and the draw state of each draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/sprite/sprite.h"
#include "tests/core/texture/fake_texture.h"

namespace TL50 {

struct TJournalDraw {
  std::string texture;
  TDrawSpec spec;
};

class TJournalTexture : public TFakeTexture {
 public:
  TJournalTexture(std::string name, std::vector<TJournalDraw>* journal, int32_t width = 10, int32_t height = 10)
      : TFakeTexture(width, height), mName(std::move(name)), mJournal(journal) {}
  void Draw(const TDrawSpec& spec) override { mJournal->push_back({mName, spec}); }

 private:
  std::string mName;
  std::vector<TJournalDraw>* mJournal;
};

// The textures drawn, in order.
inline std::vector<std::string> DrawnNames(const std::vector<TJournalDraw>& journal) {
  std::vector<std::string> names;
  for (const TJournalDraw& draw : journal) names.push_back(draw.texture);
  return names;
}

}  // namespace TL50
