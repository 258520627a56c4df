// What each of the room's quieter script functions does, called with
// ordinary arguments in an open room: the cutscene loader, the map click,
// the meta-map button and its one-time hint, disabling the room's objects,
// the sky and effect sprites, a path's root, the scaling button, the static
// particle, the script sounds and the room's sound pause, letting go of a
// held item, the last map room, the inventory bar's way out and its opening,
// and the cheat menu's jump.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/sound/data_source_registry.h"
#include "core/sound/sound_instance.h"
#include "game/hud/fx_sprite.h"
#include "game/hud/scaling_button.h"
#include "game/hud/static_particle.h"
#include "game/hud/tutorial_window.h"
#include "game/windows/flash_loader.h"
#include "game/windows/quill_sound.h"
#include "game/world/anim_path.h"
#include "game/world/anim_path_fx.h"
#include "game/world/inventory_window.h"
#include "game/world/room_manager.h"
#include "game/world/sprite_overlay_window.h"
#include "tests/core/sound/sound_test_support.h"
#include "tests/game/world/objects_fixture.h"
#include "tests/platform/sound/sound_test_device.h"

namespace TL50 {
namespace {

// Fixture that opens a hall holding every window the script functions act on, so each row can run
// one call and read back its effect.
class ScriptEffectsTest : public ObjectsFixture {
 protected:
  // SetUp registers the StaticParticle window type and a builder for ".tone" files, writes the
  // music file, a particle script, the textures, and a hall set-up script that puts the lamp on
  // layer 12.
  void SetUp() override {
    ObjectsFixture::SetUp();
    script_->RegisterWindowType("StaticParticle", &TStaticParticle::Create);
    RegisterDataSourceBuilder("tone", &tones_);
    std::ofstream(mFolder / "music.tone") << "tone";
    AddFile("fx/glow.lua", "SetNumParticles(4)\nfunction Update(s) end\n");
    AddTexture("sky", 10, 10, true);
    AddTexture("bird", 10, 10, true);
    AddTexture("locations/hall/static/lamp", 20, 20, true);
    SetUpScript("hall", "AddStaticImage('lamp', 5, 5, 12)");
  }
  // Clears the "tone" registration made in SetUp once the fixture has been torn down.
  void TearDown() override {
    ObjectsFixture::TearDown();
    RegisterDataSourceBuilder("tone", nullptr);
  }

  // The hall with its HUD and the windows the functions act on, faded in,
  // its entrance's commands taken.
  void OpenHall() {
    const std::string music = "::" + (mFolder / "music.tone").string();
    Open("name = 'hall', onmapclick = function() return 'map' end",
         std::string(kDialog) +
             ", QuillButton{ name = 'metamap_btn', x = 150, y = 700, w = 40, h = 40 }, "
             "QuillButton{ name = 'btn_menu', x = 100, y = 700, w = 40, h = 40 }, "
             "NavZone{ name = 'door', x = 830, y = 330, w = 80, h = 80, target = 'study' }, "
             "Probe{ name = 'plain', x = 0, y = 0, w = 10, h = 10 }, "
             "ScalingButton{ name = 'scaling', x = 300, y = 700, w = 80, h = 10, duration = 0.1, stopped = true }, "
             "StaticParticle{ name = 'particle', particleFX = 'fx/glow.lua', posx = 40, posy = 50 }, "
             "Sound{ name = 'music', filename = '" + music + "', fadeintime = 0, stopped = true }, "
             "AnimPath{ name = 'bird', image = 'bird', AnimPathNode{ x = 0, y = 0, length = 100 }, "
             "  AnimPathNode{ x = 50, y = 0, length = 100 } }, "
             "AnimPathFX{ name = 'spark', particleFX = 'fx/glow.lua', AnimPathNode{ x = 0, y = 0, length = 100 }, "
             "  AnimPathNode{ x = 50, y = 0, length = 100 } }, "
             "Inventory{ name = 'Inventory', cursor = 'look', x = 200, y = 600, w = 300, h = 60, btnw = 50, "
             "  btnh = 50, btnspacex = 60, numbtns = 2 }, "
             "TutorialWindow{ name = 'tip', x = 10, y = 10, w = 100, h = 40 }");
    // The entrance's commands are taken after the fade so a row that reads commands sees only
    // those its own call produced.
    FadeIn();
    TakeCommands();
  }

  // "A" or "a" for an active window, then "V" or "v" for a visible one.
  std::string Flags(const char* name) {
    // "-" when the window is missing, so a row can tell an absent window from an inactive or
    // hidden one.
    TWindow* window = Find(name);
    if (window == nullptr) return "-";
    return std::string(Active(window) ? "A" : "a") + (Visible(window) ? "V" : "v");
  }
  static std::string At(const TSpriteHandle& sprite) {
    // The translation column of the draw transform, truncated to whole pixels.
    const TVec3& at = sprite->GetDrawSpec().transform[2];
    return std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
  }
  // The hint circle on the HUD sprites and where it plays; "no circle".
  std::string Circle() {
    if (!room_->IsHintCircleShown()) return "no circle";
    // The circle's place is read from the first sprite under the overlay's root.
    const auto& sprites = room_->GetSpriteOverlay()->GetRoot()->GetChildren();
    return "circle at " + (sprites.empty() ? std::string("-") : At(sprites.front()));
  }
  // The room's sprites of that picture, or its effect sprites ("fx").
  std::string RoomSprites(const char* picture) {
    // "fx" selects effect sprites by type; any other argument selects sprites whose texture file
    // has that name, and the scale comes from the transform's diagonal, truncated.
    std::string out;
    for (const TSpriteHandle& sprite : TRoomManager::GetInstance()->GetCurrentNode()->GetRootSprite()->GetChildren()) {
      const bool effect = dynamic_cast<TFxSprite*>(sprite.get()) != nullptr;
      const bool shows = sprite->GetTexture() && sprite->GetTexture()->GetFileName() == TString(picture);
      if (!(std::string(picture) == "fx" ? effect : shows)) continue;
      const TMat3& transform = sprite->GetDrawSpec().transform;
      out += std::string(out.empty() ? "" : "; ") + "layer " + std::to_string(sprite->GetLayer()) + " at " +
             At(sprite) + " scale " + std::to_string(int(transform[0].x)) + "x" + std::to_string(int(transform[1].y));
    }
    return out.empty() ? "none" : out;
  }
  std::string Switched() {
    // Joins and then empties the script's switched list so each reading shows only the switches
    // since the last one.
    Run("result = table.concat(switched, ' ') switched = {}");
    return Global("result");
  }
  TQuillSound* Music() { return WindowCast<TQuillSound>(Find("music")); }
  std::string Sound() {
    // "paused" is added only when a sound instance exists and reports itself paused.
    TSoundInstanceHandle instance = Music()->GetSoundInstance();
    return std::string(Music()->IsPlaying() ? "playing" : "not playing") +
           (instance && instance->IsPaused() ? ", paused" : "");
  }
  TTutorialWindow* Tip() { return WindowCast<TTutorialWindow>(Find("tip")); }
  // Where the room is going, whether the tip still shows, and where it went
  // once its fade has passed.
  std::string Leaving() {
    // The pending room and the tip are read at once, before 1200 ms of frames let the switch
    // happen and the tip's fade pass.
    const std::string pending = room_->GetPendingRoom().CStr();
    const bool tip = Visible(Tip());
    Frames(1200);
    return "pending '" + pending + "', tip " + (tip ? "shown" : "hidden") + ", switched '" + Switched() + "'";
  }

  TToneSourceBuilder tones_{44100};  // ".tone" files: seconds
  TMixerSoundManager device_;
};

// Each row opens the hall afresh, runs its call and reads what it changed.
TEST_F(ScriptEffectsTest, EachFunctionDoesWhatItSays) {
  struct TRow {
    const char* function;
    std::function<std::string()> run;
    const char* effect;
  };
  const TRow rows[] = {
      {"ShowCutscene",
       [&] {
         Run("ShowCutscene('movies/intro.swf')");
         // The loader must be found and be a direct child of the room; a movie name alone without
         // a loaded animation would lack " loading".
         TFlashLoader* loader = WindowCast<TFlashLoader>(room_->FindWindow("FlashLoader", 1));
         if (loader == nullptr || loader->GetParent() != room_) return std::string("no loader");
         return std::string(loader->GetMovieName().CStr()) + (loader->GetAnim() != nullptr ? " loading" : "");
       },
       "movies/intro.swf loading"},
      {"OnMapClick",
       [&] {
         // A circle is shown first so the row can see OnMapClick remove it; "map" in the command
         // is what the room's onmapclick returns.
         room_->ShowHintCircle(10, 10, "");
         Run("OnMapClick()");
         return Circle() + ", " + TakeCommands();
       },
       "no circle, GameWindow:hall=map"},
      {"ShowMetaButton",
       [&] {
         // The hint flag is cleared and the button hidden so the first call must both show it and
         // play the one-time hint; the circle at 170,720 is the button's centre, 150+40/2 and
         // 700+40/2.
         Progress()->SetPrefBool("showedMetaBtnHint", false);
         Find("metamap_btn")->SetVisible(false);
         Run("ShowMetaButton(true)");
         std::string out = Flags("metamap_btn") + " " + Circle() + " " +
                           std::to_string(Progress()->GetPrefInt("showMetaButton")) +
                           std::to_string(Progress()->GetPrefInt("showedMetaBtnHint"));
         // The hint is already marked shown, so the repeated call draws no circle; turning the
         // button off hides it but leaves it active.
         Run("PurgeHintCircle() ShowMetaButton(true)");
         out += "; again " + Circle();
         Run("ShowMetaButton(false)");
         return out + "; off " + Flags("metamap_btn") + " " + std::to_string(Progress()->GetPrefInt("showMetaButton"));
       },
       "AV circle at 170,720 11; again no circle; off Av 0"},
      {"DisableAllObjects",
       [&] {
         // The door is disabled first, yet the expected result has it active again together with
         // the two named buttons, while the probe, scaling button, inventory and sound become
         // inactive.
         Run("EnableWindow('door', false) DisableAllObjects()");
         std::string out;
         for (const char* name : {"door", "metamap_btn", "btn_menu", "plain", "scaling", "Inventory", "music"}) {
           out += std::string(name) + " " + Flags(name).substr(0, 1) + " ";
         }
         return out;
       },
       "door A metamap_btn A btn_menu A plain a scaling a Inventory a music a "},
      {"AddSky",
       [&] {
         Run("AddSky('sky')");
         return RoomSprites("sky");
       },
       "layer 0 at 512,384 scale 90x90"},
      {"AddFX",
       [&] {
         // The second call names an effect that does not exist and adds nothing, so one effect
         // sprite is expected, on layer 12 although 3 was asked for.
         Run("AddFX('unused', 'glow', 30, 40, 3) AddFX('unused', 'nothing', 1, 2, 3)");
         return RoomSprites("fx");
       },
       "layer 12 at 30,40 scale 1x1"},
      {"SetAnimPathRoot",
       [&] {
         // The call on the plain probe, which is no path, must change neither path.
         Run("SetAnimPathRoot('bird', 5, 6) SetAnimPathRoot('spark', 7, 8) SetAnimPathRoot('plain', 1, 1)");
         auto* bird = WindowCast<TAnimPath>(Find("bird"));
         auto* spark = WindowCast<TAnimPathFX>(Find("spark"));
         return "bird " + std::to_string(bird->GetRootX()) + "," + std::to_string(bird->GetRootY()) + " spark " +
                std::to_string(spark->GetRootX()) + "," + std::to_string(spark->GetRootY());
       },
       "bird 5,6 spark 7,8"},
      {"ShowScalingButton",
       [&] {
         auto* button = WindowCast<TScalingButton>(Find("scaling"));
         // A tenth of a second's fill, given three.
         const auto state = [&] {
           // Each reading waits 300 ms, three times the button's 0.1 s duration, so a running
           // button has had time to fill.
           Frames(300);
           return std::string(button->IsStopped() ? "stopped" : "running") +
                  (button->IsFilled() ? " filled " : " empty ") + Flags("scaling").substr(1);
         };
         Run("ShowScalingButton('scaling', false)");
         const std::string hidden = state();
         Run("ShowScalingButton('scaling', true)");
         return hidden + "; " + state();
       },
       "stopped empty v; running filled V"},
      {"ShowStaticParticle",
       [&] {
         auto* particle = WindowCast<TStaticParticle>(Find("particle"));
         const auto state = [&] {
           return std::string(particle->IsHidden() ? "hidden" : "shown") +
                  (particle->GetEffect()->IsVisible() ? " effect shown" : " effect hidden");
         };
         Run("ShowStaticParticle('particle', false)");
         const std::string hidden = state();
         Run("ShowStaticParticle('particle', true)");
         return hidden + "; " + state();
       },
       "hidden effect hidden; shown effect shown"},
      {"PlayScriptSound, KillScriptSound",
       [&] {
         const std::string before = Sound();
         Run("PlayScriptSound('music')");
         const std::string played = Sound();
         // Killing the sound must stop it, not just pause it.
         Run("KillScriptSound('music')");
         return before + "; " + played + "; " + Sound();
       },
       "not playing; playing; not playing"},
      {"TGameWindow::PauseSounds",
       [&] {
         Run("PlayScriptSound('music')");
         // Pausing the room keeps the sound counted as playing while its instance reports paused;
         // resuming clears only the pause.
         room_->PauseSounds(true);
         const std::string paused = Sound();
         room_->PauseSounds(false);
         return paused + "; " + Sound();
       },
       "playing, paused; playing"},
      {"StopUsingInventoryItem",
       [&] {
         auto* bar = WindowCast<TInventoryWindow>(Find("Inventory"));
         // An item is held and the HUD buttons are off, so the call must drop the item, turn the
         // buttons back on and return the default cursor.
         Hold("key");
         bar->SetHudButtonsEnabled(false);
         Run("StopUsingInventoryItem()");
         return std::string(Inventory()->HasHeldItem() ? "held" : "nothing held") +
                (bar->AreHudButtonsEnabled() ? ", HUD on" : ", HUD off") + ", " + Cursor();
       },
       "nothing held, HUD on, cursor/cursor"},
      {"SetLastMapLocation",
       [&] {
         Run("SetLastMapLocation('cellar')");
         return std::string(Progress()->GetPrefStr("LastNonHogRoom").CStr());
       },
       "cellar"},
      {"QueueSwitchToRoom",
       [&] {
         // The tip is shown so the row can see leaving hide it; the empty name must leave no room
         // pending.
         Tip()->Show(true, 0);
         Run("QueueSwitchToRoom('')");
         const std::string none = room_->GetPendingRoom().CStr();
         Run("QueueSwitchToRoom('study')");
         return "'" + none + "' " + Leaving();
       },
       "'' pending 'study', tip hidden, switched 'study@0'"},
      {"OpenInventory",
       [&] {
         // A message dialog is opened so the row can see OpenInventory close it and take the bar's
         // "look" cursor.
         Run("ShowMessageDialog('hello')");
         const std::string shown = DialogText();
         Run("OpenInventory()");
         return shown + " " + Cursor() + " " + DialogText();
       },
       "text of hello  cursor/look -"},
      {"JumpToNode",
       [&] {
         // Like the queued switch above: an empty node name must queue nothing, and a real one
         // must hide the tip and switch.
         Tip()->Show(true, 0);
         Run("JumpToNode('')");
         const std::string none = room_->GetPendingRoom().CStr();
         Run("JumpToNode('cellar')");
         return "'" + none + "' " + Leaving();
       },
       "'' pending 'cellar', tip hidden, switched 'cellar@0'"},
  };
  // Each row opens a fresh hall and closes it afterwards so no row's changes carry into the next.
  for (const TRow& row : rows) {
    OpenHall();
    EXPECT_EQ(row.run(), row.effect) << row.function;
    CloseRoom();
  }
}

}  // namespace
}  // namespace TL50
