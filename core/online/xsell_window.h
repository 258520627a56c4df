// The cross-sell window (window type "XSellWindow"): advertises other games
// from an XML description ("xsell/xsell.xml" unless the style's "config"
// names another).
//
// Its screen script lays out children with fixed names: the texts
// "descrip1" .. "descrip8" and the buttons "xsellbutton1" .. "xsellbutton8",
// the texts "centertext1" and "centertext2", and "sitelogo", "halvornlogo",
// "gamesite". The script calls "SetupXSell" to fill them and
// "LaunchGameLink" (an index) to open a link in the browser.
//
// The description: the root "xsell" with up to eight "gameinfo" elements
// ("description", "linktext", "color", "link"), an optional "sitelink"
// ("link") and "centertext" ("text1", "text2"). Entry 8's link fills the
// site-link slot, which a "sitelink" then replaces; entries past the eighth
// are left out (logged).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "core/base/tstring.h"
#include "core/script/script_binding.h"
#include "core/window/window.h"

namespace TL50 {

class TXSellWindow : public TWindow {
 public:
  // Entries the window can show; links 1 to 7 have slots of their own, the
  // eighth shares the site link's.
  static constexpr int32_t kMaxEntries = 8;
  static constexpr int32_t kGameLinks = 7;

  // Binds "SetupXSell" and "LaunchGameLink" to this window in the window
  // script (the window made last owns them).
  TXSellWindow();

  // The creator of the "XSellWindow" window type; its address is the class id.
  static TWindow* Create();
  static const void* GetClassId();
  const char* GetClassName() const override { return "TXSellWindow"; }
  bool IsKindOf(const void* classId) const override {
    return classId == GetClassId() || TWindow::IsKindOf(classId);
  }
  bool IsA(const void* classId) const override { return IsKindOf(classId); }
  ~TXSellWindow() override;
  // The base's, then "config" (the description file) and "autoexpand".
  void Init(TWindowStyle& style) override;

  // Fills the texts from the description, hides the entries it lacks and
  // moves the buttons and logos back by half their size (from where they
  // are now, so twice moves twice).
  void Setup();
  // Opens link 1 to 7, or the site link for 0 and 8; other indexes do
  // nothing (logged).
  void LaunchLink(int32_t index);

  const TString& GetGameLink(int32_t entry) const { return mGameLinks[entry - 1]; }
  const TString& GetSiteLink() const { return mSiteLink; }
  const TString& GetConfigName() const { return mConfig; }
  bool IsAutoExpand() const { return mAutoExpand; }

  // Scripts holding the functions stop reaching the window once it is gone.
  const TScriptLiveness& GetScriptLiveness() const { return mLiveness; }

 private:
  // Reads the description; the number of entries filled.
  int32_t FillEntries();
  void Recentre(TWindow* window);

  TString mGameLinks[kGameLinks];
  TString mSiteLink;
  TString mConfig;
  bool mAutoExpand = false;
  TScriptLiveness mLiveness;
};

// Registers "SetupXSell" and "LaunchGameLink" on the state, bound to the
// window (xsell_window_script.cpp).
void RegisterXSellFunctions(lua_State* L, TXSellWindow* window);

}  // namespace TL50
