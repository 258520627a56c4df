-- The high scores: the best scores of this computer's players (the local
-- view) and, unless "hiscorelocal" is on (the demo's settings.xml keeps it
-- on; options=hiscorelocal=0 turns it off), the world's tables from the
-- high-score server: its categories, ten rows at a time with scrolling, the
-- player's own rank, and a submission dialog for the best score not yet
-- sent. Back (or Escape) closes the screen. With no score on this computer
-- yet, the local view says so.
ReadFile("scripts/game_widgets.lua")

local kTitleFont = { "fonts/lithos.mvec", 36, Color(255, 200, 90) }
local kRowFont = { "__DEFAULT", 22, Color(240, 240, 240) }
local kRankFont = { "__DEFAULT", 22, Color(255, 200, 90) }
local kNoteFont = { "__DEFAULT", 18, Color(255, 230, 160) }

-- The table lies in the left panel, which the screen moves 130 pixels right
-- when only local tables show: it then stands in the middle. A row's mark
-- (left of its name) shows for scores sent under an account.
local panel = { name = "leftpanel", x = 102, y = 176, w = 560, h = 420 }
for i = 1, 10 do
  local y = 20 + 40 * (i - 1)
  panel[#panel + 1] = Text{ name = tostring(i), x = 0, y = y, w = 60, h = 36, font = kRankFont,
                            flags = kHAlignRight + kVAlignCenter, label = "" }
  panel[#panel + 1] = Bitmap{ name = "p1_" .. i, x = 62, y = y + 6, image = "ui/widgets/thumb" }
  panel[#panel + 1] = Text{ name = "name" .. i, x = 90, y = y, w = 300, h = 36, font = kRowFont,
                            flags = kVAlignCenter, label = "" }
  panel[#panel + 1] = Text{ name = "score" .. i, x = 400, y = y, w = 140, h = 36, font = kRowFont,
                            flags = kHAlignRight + kVAlignCenter, label = "" }
end

-- Sends the best unsubmitted score through the submission dialog; the
-- screen then fetches the world's table again and says whether the score
-- made it.
local function Submit()
  local result = OpenScreen("submitscore")
  if result == "qualified" then
    SubmissionDone(true)
  elseif result == "success" then
    SubmissionDone(false)
  end
end

-- Whether this computer's table is empty: known once the screen has filled
-- it (below); no score is added while the screen is open.
local noScores = false

-- The buttons that fit the screen's state (the screen calls this while it
-- is made, and after each change): the world's buttons only when online
-- tables are allowed, the category buttons with a world table, Submit
-- while a score waits to be sent.
function UpdateButtons()
  local online = not IsEnabled("hiscorelocal")
  local state = online and HSGetState() or 0
  SetWindowVisible("categoryleft", online and state == 4)
  SetWindowVisible("categoryright", online and state == 4)
  SetWindowVisible("view", online)
  SetWindowVisible("viewlocal", online)
  SetWindowVisible("submit", online and state ~= 1 and state ~= 2 and EligibleScoreAvailable())
  SetWindowVisible("noscores", noScores and state == 0)
end

local function Note(name, y, label)
  return Text{ name = name, x = kCenter, y = y, w = 760, h = 28, font = kNoteFont, flags = kHAlignCenter,
               label = label }
end

MakeDialog{
  name = "hiscores",
  -- Covers the screen the high scores were opened from.
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  HiscoreWindow{
    name = "hiscorewindow", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "topplayers", x = kCenter, y = 50, w = 600, h = 50, font = kTitleFont, flags = kHAlignCenter,
          label = "HISCORES_TOPPLAYERS" },
    Text{ name = "local", x = kCenter, y = 50, w = 600, h = 50, font = kTitleFont, flags = kHAlignCenter,
          label = "HISCORES_LOCAL" },
    Text{ name = "global", x = kCenter, y = 50, w = 600, h = 50, font = kTitleFont, flags = kHAlignCenter,
          label = "HISCORES_GLOBAL" },
    Text{ name = "gamemode", x = kCenter, y = 100, w = 600, h = 30, font = kGameFont, flags = kHAlignCenter,
          label = "#" },
    GameButton{ name = "categoryleft", x = 232, y = 132, label = "HISCORES_PREVIOUS" },
    Text{ name = "category", x = kCenter, y = 138, w = 300, h = 30, font = kGameFont, flags = kHAlignCenter,
          label = "#" },
    GameButton{ name = "categoryright", x = 672, y = 132, label = "HISCORES_NEXT" },
    Window(panel),
    Window{ name = "rightpanel", x = 720, y = 196, w = 260, h = 200,
      Text{ name = "eligible", x = 0, y = 0, w = 240, h = 56, font = kNoteFont, label = "HISCORES_ELIGIBLE" },
      Bitmap{ name = "eligibleasterisk", x = 236, y = 4, image = "ui/widgets/thumb" },
      GameButton{ name = "view", x = 0, y = 70, label = "HISCORES_VIEW" },
    },
    Window{ name = "rightpanelsmall", x = 720, y = 196, w = 260, h = 200,
      GameButton{ name = "viewlocal", x = 0, y = 0, label = "HISCORES_VIEWLOCAL" },
      GameButton{ name = "scrollup", x = 0, y = 60, label = "HISCORES_UP" },
      GameButton{ name = "scrolldown", x = 0, y = 110, label = "HISCORES_DOWN" },
    },
    GameButton{ name = "submit", x = 720, y = 420, label = "HISCORES_SUBMIT", command = Submit },
    Note("info", 600, "HISCORES_INFO"),
    Note("server", 600, "HISCORES_SERVER"),
    Note("error", 600, "#"),
    Note("yourrank", 600, "#"),
    Note("yourrankglobalinfo", 600, "HISCORES_YOURRANK_INFO"),
    Note("congratulations", 628, "HISCORES_CONGRATULATIONS"),
    Note("noscores", 330, "HISCORES_NONE"),
    Note("dnq", 628, "HISCORES_DNQ"),
  },
  GameButton{ name = "back", x = kCenter, y = 660, label = "HISCORES_BACK", close = true, default = true,
              cancel = true },
}
-- The screen fills the first row of the local table, when there is one, as
-- it is made.
noScores = GetLabel("score1") == ""
UpdateButtons()
