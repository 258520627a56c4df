/*
 * Shows four texts looked up in the platform's string table: a title, a paragraph and a score line
 * as text graphics drawn at fixed positions, and a text sprite under a root sprite. TextDemoStart
 * must run first, since the other calls do nothing until gDemo exists. Key presses raise a counter
 * shown in the score line, pointer moves reach the paragraph's link hover in the paragraph's own
 * coordinates, and TextDemoUpdate turns and scales the sprite each frame.
 */
#include "tools/test_game/text_demo.h"

#include <cmath>
#include <memory>

#include "core/render/renderer.h"
#include "core/sprite/sprite.h"
#include "core/text/string_table.h"
#include "core/text/text_graphic.h"
#include "core/text/text_sprite.h"
#include "platform/engine/platform.h"
#include "tools/test_game/demo_layout.h"

using namespace TL50;

namespace TrellisDemo {

namespace {

constexpr float kLeft = 100.0f;
constexpr float kTitleTop = 40.0f;
constexpr float kParagraphTop = 96.0f;
constexpr float kScoreTop = 150.0f;
constexpr int32_t kWidth = 600;
const TColor kInk(1.0f, 1.0f, 1.0f, 1.0f);

struct TTextDemo {
  std::shared_ptr<TTextGraphic> title;
  std::shared_ptr<TTextGraphic> paragraph;
  std::shared_ptr<TTextGraphic> score;
  TSpriteHandle root;
  TTextSpriteHandle sprite;
  int32_t presses = 0;
  float seconds = 0.0f;
};

std::unique_ptr<TTextDemo> gDemo;

// The text under the label; "#####" (logged) when the strings lack it.
TString Text(const char* label, const TString& a1 = TString(), const TString& a2 = TString()) {
  IEngineStringTable* strings = TPlatform::GetInstance()->GetStringTable();
  TStringTable* table = strings != nullptr ? strings->GetTable() : nullptr;
  // Without a platform string table, or without its table, the text is the placeholder "#####".
  return table != nullptr ? table->GetString(label, a1, a2) : TString("#####");
}

void UpdateScore() {
  // The score shows presses modulo 11 against "10", so it runs from 0 to 10 and drops back to 0 on
  // the eleventh press.
  gDemo->score->SetText(Text("DEMO_SCORE", TString::Format("%d", gDemo->presses % 11), "10"));
}

}  // namespace

void TextDemoStart() {
  gDemo = std::make_unique<TTextDemo>();
  gDemo->title = TTextGraphic::Create(Text("DEMO_TITLE"), kWidth, 60, 0, TString(), 24, kInk);
  gDemo->paragraph = TTextGraphic::Create(Text("DEMO_PARAGRAPH"), kWidth, 140, 0, "fonts/default.mvec", 20, kInk);
  gDemo->score = TTextGraphic::Create(TString(), kWidth, 30, kHAlignRight, "fonts/default.mvec", 18, kInk);
  UpdateScore();
  gDemo->root = TSprite::Create(0);
  gDemo->sprite = TTextSprite::Create(400, 60, kHAlignCenter | kVAlignCenter, TString(), 32,
                                      TColor(1.0f, 0.85f, 0.3f, 1.0f), 0);
  gDemo->sprite->SetText(Text("DEMO_SPRITE"));
  gDemo->root->AddChild(gDemo->sprite);
}

void TextDemoEvent(const TInputEvent& event) {
  if (!gDemo) return;
  if (event.kind == kInputMove) {
    // The pointer is made relative to the paragraph's drawn top-left (100, 96); pointer (150,
    // 100), for example, becomes (50, 4).
    const TPoint inBox(event.point.x - int32_t(kLeft), event.point.y - int32_t(kParagraphTop));
    gDemo->paragraph->UpdateHoverLink(inBox);
  } else if (event.kind == kInputKeyDown) {
    ++gDemo->presses;
    UpdateScore();
  }
}

void TextDemoUpdate(float elapsedSeconds) {
  if (!gDemo) return;
  // Time wraps every 3600 s so the float stays small for the sine and the rotation.
  gDemo->seconds = std::fmod(gDemo->seconds + elapsedSeconds, 3600.0f);
  int32_t width = 800, height = 600;
  bool fullscreen = false;
  TPlatform::GetInstance()->GetDisplayMode(&width, &height, &fullscreen);
  // A slow turn, growing and shrinking, right of the screen's panel.
  const TDemoLayout layout = GetDemoLayout(width, height);
  TDrawSpec& spec = gDemo->sprite->GetDrawSpec();
  // The scale swings between 0.65 and 1.35 over a period of about 3.7 s (2π / 1.7).
  const float scale = 1.0f + 0.35f * std::sin(gDemo->seconds * 1.7f);
  spec.transform = TMat3::Rotation(gDemo->seconds * 0.6f);
  spec.transform.Scale(scale);
  // The third row is set last as the translation, so the turn and scale happen about the layout's
  // point.
  spec.transform.rows[2] = TVec3(layout.textSpriteX, layout.textSpriteY, 1.0f);
}

void TextDemoDraw() {
  if (!gDemo) return;
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw()) return;
  {
    T2dDrawScope scope;
    if (scope.IsBegun()) {
      gDemo->title->Draw(kLeft, kTitleTop, 60, 1.0f, 1.0f, TTextureHandle());
      gDemo->paragraph->Draw(kLeft, kParagraphTop, 140, 1.0f, 1.0f, TTextureHandle());
      gDemo->score->Draw(kLeft, kScoreTop, 30, 1.0f, 1.0f, TTextureHandle());
      gDemo->root->Draw(TDrawSpec(), kSpriteWholeTree);
    }
  }
  renderer->EndDraw(1);
}

void TextDemoStop() { gDemo.reset(); }

}  // namespace TrellisDemo
