-- The HUD widgets of the first screen: quill buttons with tool tips, a skip
-- button that fills and flashes, a sparkle moving on an ellipse and the
-- demo animation playing in a sprite window.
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
