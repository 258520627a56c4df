-- The HUD widgets of the first screen: quill buttons with tool tips, a skip
-- button that fills and flashes, a sparkle moving on an ellipse, the demo
-- animation playing in a sprite window, and (MakeHudDemo) the hint charge,
-- the message dialog and the tutorial bubble.
local folder = "ui/hud/"
kQuillFace = { folder .. "quill_normal", folder .. "quill_pressed", folder .. "quill_rollover",
               folder .. "quill_disabled" }

-- A quill button with the quill pictures; the other keys of t go to it.
function HudQuillButton(t)
  local button = { graphics = kQuillFace, sound = "audio/sfx/click" }
  for key, value in pairs(t) do button[key] = value end
  return QuillButton(button)
end

-- The skip button: a bloom behind, the quill button, the bar below it and
-- the flash over it.
function HudSkipButton(t)
  local skip = {
    duration = 4,
    Bitmap{ name = "BLOOM", x = 0, y = 0, image = folder .. "skip_bloom" },
    HudQuillButton{ name = "BTN_SKIP", x = 10, y = 10, tooltip = "HUD_SKIP_TIP" },
    Bitmap{ name = "SCALING_GRAPHIC", x = 10, y = 52, image = folder .. "skip_bar" },
    Bitmap{ name = "BTN_FLASH", x = 10, y = 10, image = folder .. "skip_flash" },
  }
  for key, value in pairs(t) do skip[key] = value end
  return ScalingButton(skip)
end

-- Adds the rest of the HUD demo to the screen being built (after its
-- MakeDialog): a quill button that shows a message in the dialog window
-- until its time-out (gDialogTimeOut, which the main loop sets), the hint
-- charge filling in about seven seconds (its halo and flashing arrow when
-- full; the hint quill empties it again) and, until the player has seen it
-- once, a tutorial bubble.
function MakeHudDemo()
  local charge = {}
  for step = 1, 9 do charge[step] = folder .. "hint_charge" .. step end
  local firstVisit = not GetPrefBool("hudTutorialSeen")
  MakeDialog{
    HudQuillButton{ name = "hudmessage", x = 40, y = 140, tooltip = "HUD_MESSAGE_TIP",
                    command = function() ShowMessageDialog("HUD_MESSAGE") end },
    -- The halo behind, the empty orb, the charge over it, the arrow above.
    Bitmap{ name = "hint_btn_outerglow", x = 884, y = 204, image = folder .. "hint_glow" },
    Bitmap{ name = "hint_empty", x = 900, y = 220, image = folder .. "hint_charge0" },
    HintTimer{ name = "hint", x = 900, y = 220, numimages = 9, graphics = charge },
    Bitmap{ name = "hint_btn_indicator", x = 916, y = 192, image = folder .. "hint_indicator" },
    HudQuillButton{ name = "hudhint", x = 872, y = 300, tooltip = "HUD_HINT_TIP",
                    command = function() EmptyHintTimer() end },
    DialogWindow{ name = "hud_dialogwindow", x = kCenter, y = 500, image = folder .. "dialog_panel", textoffsety = 10,
                  ontimeexpire = function() HideMessageDialog() end },
    TutorialWindow{ name = "HUD_TUTORIAL", x = 0, y = 0, w = 1024, h = 768, posx = 512, posy = 460, lefttex = "popups/left_tooltip",
                    middletex = "popups/middle_tooltip", righttex = "popups/right_tooltip", font = "__DEFAULT",
                    fontsize = 16, fadein = 1000, visible = firstVisit },
  }
  ShowDialogWindow(false)
  SetWindowVisible("hint_btn_outerglow", false)
  SetWindowVisible("hint_btn_indicator", false)
  -- The charge counts two units per 16 ms step: 450 steps to full.
  InitHintTimer(9, 900)
  -- Remembered for a player only (before the first one there is none).
  if firstVisit and GetNumUsers() > 0 then SetPrefBool("hudTutorialSeen", true) end
end
