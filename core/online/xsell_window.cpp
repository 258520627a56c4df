/*
 * Fills a cross-sell screen from an XML description and opens its links. The constructor binds the
 * script functions to the newest window, and Init reads the style's description path and
 * autoexpand flag. Setup calls FillEntries, which writes labels into children with fixed names and
 * stores links in mGameLinks and mSiteLink. Setup then hides the entries left over and shifts the
 * buttons and logos. LaunchLink only reads the stored links, which stay empty until Setup has run.
 */
#include "core/online/xsell_window.h"

#include <tinyxml.h>

#include <cstring>

#include "core/base/debug_log.h"
#include "core/base/log_once.h"
#include "core/file/file_api.h"
#include "core/file/xml_file.h"
#include "core/window/text.h"
#include "core/window/window_manager.h"
#include "core/window/window_script.h"
#include "core/window/window_style.h"

namespace TL50 {

namespace {

const char kDefaultConfig[] = "xsell/xsell.xml";
// Used when an entry's colour is not exactly six bytes long; the text goes into the font tag
// unchanged.
const char kDefaultColour[] = "003cff";

// A missing attribute reads as empty text.
TString Attribute(const TiXmlElement* element, const char* name) {
  const char* text = element->Attribute(name);
  return TString(text != nullptr ? text : "");
}

void SetTextLabel(TWindow* window, const TString& label) {
  // A child that is not a text window keeps its label.
  if (TText* text = WindowCast<TText>(window)) text->SetLabel(label);
}

}  // namespace

TXSellWindow::TXSellWindow() : mConfig(kDefaultConfig) {
  TWindowManager* manager = GetWindowManager();
  // The functions are registered only when both a window manager and its script exist; otherwise
  // the script cannot reach this window.
  TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
  if (script != nullptr) RegisterXSellFunctions(script->GetOwnState(), this);
}

TWindow* TXSellWindow::Create() { return new TXSellWindow(); }

// Each class's Create has a distinct address, which makes it usable as an id without any registry.
const void* TXSellWindow::GetClassId() { return reinterpret_cast<const void*>(&TXSellWindow::Create); }

TXSellWindow::~TXSellWindow() = default;

void TXSellWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mConfig = style.GetString("config", kDefaultConfig);
  mAutoExpand = style.GetBool("autoexpand", false);
}

int32_t TXSellWindow::FillEntries() {
  TiXmlDocument document;
  // A missing or unreadable file is logged once per description name (keyed "xsell:" plus the
  // name); a wrong root is logged on every call.
  if (!FileExists(mConfig) || !LoadXmlDocument(document, mConfig)) {
    WriteLogLineOnce(TString("xsell:").Concat(mConfig),
                     TString::Format("TXSellWindow::Setup: no description \"%s\"; the entries stay hidden",
                                     mConfig.CStr()));
    return 0;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "xsell") != 0) {
    WriteLogLine(TString::Format("TXSellWindow::Setup: \"%s\" has no xsell root; the entries stay hidden",
                                 mConfig.CStr()));
    return 0;
  }
  int32_t count = 0;
  for (const TiXmlElement* entry = root->FirstChildElement("gameinfo"); entry != nullptr;
       entry = entry->NextSiblingElement("gameinfo")) {
    // The test comes before the increment, so exactly eight entries log nothing. A ninth ends the
    // loop with count at 8.
    if (count == kMaxEntries) {
      WriteLogLine(TString::Format("TXSellWindow::Setup: \"%s\" has more than %d games; the rest are left out",
                                   mConfig.CStr(), kMaxEntries));
      break;
    }
    // Numbers start at 1 to match the child names. An entry whose "descrip" window is missing
    // still counts and still stores its link.
    const int32_t number = ++count;
    if (TWindow* window = FindWindow(TString::Format("descrip%d", number), -1)) {
      TString label = Attribute(entry, "description");
      TString colour = Attribute(entry, "color");
      // The length is in bytes, so "00ff00" is kept and "red" becomes the default colour.
      if (colour.ByteLength() != 6) colour = kDefaultColour;
      const TString linkText = Attribute(entry, "linktext");
      if (linkText.IsNotEmpty()) {
        // For example, description "Puzzle", colour "ff0000" and link text "Play" on entry 2 give
        // "Puzzle <u><font color="ff0000"><a id='xsellbutton2'>Play</a></font></u>". The attribute
        // texts are inserted as they are.
        label.Append(TString::Format(" <u><font color=\"%s\"><a id='xsellbutton%d'>%s</a></font></u>",
                                     colour.CStr(), number, linkText.CStr()));
      }
      SetTextLabel(window, label);
    }
    const TString link = Attribute(entry, "link");
    if (number <= kGameLinks) {
      mGameLinks[number - 1] = link;
    } else {
      // The cap at eight means only entry 8 reaches here, so its link fills the site slot.
      mSiteLink = link;
    }
  }
  // A "sitelink" element replaces entry 8's link. Without one, the "gamesite" window is hidden,
  // but entry 8's link stays in the slot.
  if (const TiXmlElement* site = root->FirstChildElement("sitelink")) {
    mSiteLink = Attribute(site, "link");
  } else if (TWindow* gameSite = FindWindow("gamesite", -1)) {
    gameSite->SetVisible(false);
  }
  if (const TiXmlElement* centre = root->FirstChildElement("centertext")) {
    SetTextLabel(FindWindow("centertext1", -1), Attribute(centre, "text1"));
    SetTextLabel(FindWindow("centertext2", -1), Attribute(centre, "text2"));
  }
  return count;
}

void TXSellWindow::Setup() {
  const int32_t count = FillEntries();
  // After a failed read, count is 0, so all eight descriptions and buttons are hidden.
  for (int32_t number = count + 1; number <= kMaxEntries; ++number) {
    for (const char* name : {"descrip%d", "xsellbutton%d"}) {
      if (TWindow* window = FindWindow(TString::Format(name, number), -1)) window->SetVisible(false);
    }
  }
  // Only buttons 1 to 7 are shifted; "xsellbutton8" keeps its place.
  for (int32_t number = 1; number <= kGameLinks; ++number) {
    Recentre(FindWindow(TString::Format("xsellbutton%d", number), -1));
  }
  for (const char* name : {"sitelogo", "halvornlogo", "gamesite"}) Recentre(FindWindow(name, -1));
}

void TXSellWindow::Recentre(TWindow* window) {
  if (window == nullptr) return;
  const TRect screen = window->GetScreenRect();
  // The corners start in screen coordinates. With autoexpand they become the parent's client
  // coordinates; without it, screen values go straight to SetPosition. A rect from (100, 50) to
  // (180, 80) is 80 by 30 and moves to (60, 35); odd sizes round toward zero.
  TPoint topLeft(screen.left, screen.top);
  TPoint bottomRight(screen.right, screen.bottom);
  TWindow* parent = window->GetParent();
  if (mAutoExpand && parent != nullptr) {
    topLeft = parent->ScreenToClient(topLeft);
    bottomRight = parent->ScreenToClient(bottomRight);
  }
  const int32_t width = bottomRight.x - topLeft.x;
  const int32_t height = bottomRight.y - topLeft.y;
  window->SetPosition(topLeft.x - width / 2, topLeft.y - height / 2);
}

void TXSellWindow::LaunchLink(int32_t index) {
  TString link;
  // Both 0 and 8 open the site link. LaunchLink(3) opens mGameLinks[2].
  if (index == 0 || index == kMaxEntries) {
    link = mSiteLink;
  } else if (index >= 1 && index <= kGameLinks) {
    link = mGameLinks[index - 1];
  } else {
    WriteLogLine(TString::Format("LaunchGameLink: no link %d (0 to %d)", index, kMaxEntries));
    return;
  }
  // Without a window manager, nothing opens and nothing is logged.
  if (TWindowManager* manager = GetWindowManager()) manager->OpenUrl(link);
}

}  // namespace TL50
