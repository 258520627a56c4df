-- The score submission dialog, opened by the high scores: the player sends
-- the best score not yet submitted, under a name shown in the table
-- (anonymous) or with an account and password (which Remember keeps for
-- the next time). Send shows once a name or an account is typed; while the
-- request runs only "Sending..." shows; a failure shows the server's reason
-- and OK. The dialog answers "qualified" (the score made the table),
-- "success" (sent, not in the table), "failed" or "cancel".
ReadFile("scripts/game_widgets.lua")

local kMedalsOnly = false
-- The form's first values: the last anonymous name, the remembered account.
loadstring(GetLuaServerSubmitSetupVars(kMedalsOnly))()

local kEditFont = { "__DEFAULT", 20, Color(255, 230, 120) }
local kLabelFont = { "__DEFAULT", 18, Color(240, 240, 240) }

-- The dialog calls this with true once the request is on its way.
function SwitchModes(sending)
  SetWindowVisible("form", not sending)
  SetWindowVisible("submitconnect", sending)
end

local function Send()
  SubmitToServer(GetLabel("nameedit"), GetLabel("accountedit"), GetLabel("passedit"),
                 GetButtonToggleState("remember"), kMedalsOnly)
end

local function Label(y, label)
  return Text{ x = 20, y = y, w = 180, h = 32, font = kLabelFont, flags = kVAlignCenter, label = label }
end

MakeDialog{
  name = "submitscore",
  Bitmap{ name = "backdrop", x = 0, y = 0, image = "ui/widgets/backdrop", scale = 16 },
  SubmitWindow{
    name = "submitwindow", x = 0, y = 0, w = 1024, h = 768,
    Text{ name = "title", x = kCenter, y = 150, w = 600, h = 40, font = kGameFont, flags = kHAlignCenter,
          label = "SUBMIT_TITLE" },
    Text{ name = "score", x = kCenter, y = 195, w = 600, h = 30, font = kGameFont, flags = kHAlignCenter,
          label = "#" .. GetString("SUBMIT_SCORE", tostring(gEligibleScore or 0)) },
    Window{ name = "form", x = 212, y = 250, w = 600, h = 330,
      Label(0, "SUBMIT_NAME"),
      TextEdit{ name = "nameedit", x = 220, y = 0, w = 340, h = 32, length = 20, font = kEditFont },
      Label(70, "SUBMIT_ACCOUNT"),
      TextEdit{ name = "accountedit", x = 220, y = 70, w = 340, h = 32, length = 40, font = kEditFont },
      Label(115, "SUBMIT_PASSWORD"),
      TextEdit{ name = "passedit", x = 220, y = 115, w = 340, h = 32, length = 40, password = true,
                font = kEditFont },
      GameButton{ name = "remember", x = 220, y = 165, type = kToggle, label = "SUBMIT_REMEMBER" },
      GameButton{ name = "submittoserver", x = 220, y = 250, label = "SUBMIT_SEND", default = true, command = Send },
      GameButton{ name = "cancel", x = 380, y = 250, label = "SUBMIT_CANCEL", cancel = true,
                  command = function() CloseWindow("cancel") end },
    },
    Text{ name = "submitconnect", x = kCenter, y = 360, w = 600, h = 30, font = kGameFont,
          flags = kHAlignCenter, label = "SUBMIT_CONNECT" },
    Text{ name = "submiterror", x = kCenter, y = 320, w = 700, h = 60, font = kGameFont, flags = kHAlignCenter,
          label = "#" },
    GameButton{ name = "submiterrorok", x = kCenter, y = 420, label = "SUBMIT_OK",
                command = function() CloseWindow("failed") end },
  },
}
SetLabel("nameedit", gNameEdit)
SetLabel("accountedit", gAccountEdit)
SetLabel("passedit", gPassEdit)
SetButtonToggleState("remember", gRemember)
SetWindowVisible("submittoserver", gNameEdit ~= "" or gAccountEdit ~= "")
SetWindowVisible("submitconnect", false)
SetWindowVisible("submiterror", false)
SetWindowVisible("submiterrorok", false)
SetFocus(gAccountEdit ~= "" and "accountedit" or "nameedit")
