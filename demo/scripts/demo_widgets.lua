-- The demo's widget pictures and the captions of its buttons.
local folder = "ui/widgets/"
kDemoFont = { "__DEFAULT", 16, Color(255, 255, 255) }
kDemoFace = { folder .. "button_normal", folder .. "button_pressed", folder .. "button_rollover",
              folder .. "button_on_rollover" }
kDemoRound = { folder .. "round_normal", folder .. "round_pressed", folder .. "round_rollover" }
kDemoRoundMask = folder .. "round_mask"
kDemoRail = { railtop = folder .. "rail_top", railmid = folder .. "rail_mid", railbot = folder .. "rail_bot",
              sliderimage = folder .. "thumb", sliderrollimage = folder .. "thumb_rollover" }

-- A caption centred on a 120 x 40 button ("#": shown as it stands, not
-- looked up in the string table).
function DemoCaption(label)
  return Text{ name = "label", x = 0, y = 0, w = 120, h = 40, font = kDemoFont, flags = kPushButtonAlignment,
               label = "#" .. label }
end

-- A 120 x 40 button; the extra keys of t (type, on, close, default, ...) go to the button.
function DemoButton(t)
  local button = { graphics = kDemoFace, DemoCaption(t.label) }
  for key, value in pairs(t) do
    if key ~= "label" then button[key] = value end
  end
  return Button(button)
end

-- A slider of the demo's rail and thumb.
function DemoSlider(t)
  for key, value in pairs(kDemoRail) do t[key] = value end
  return Slider(t)
end
