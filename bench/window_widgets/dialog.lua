-- The widget dialog of the window benchmarks: 200 widgets of every kind on
-- 1024 x 768 with the demo's widget pictures, in rows that do not overlap.
--   8 rows of three push buttons, two toggle buttons (the first on), a radio
--     group of three (the middle one on) and a vertical slider;
--   3 rows of five masked round buttons and ten images;
--   9 rows of ten (the last of three) of a text with a link to a push
--     button, a text edit and a horizontal slider, in turn.
-- Nothing here is particular to the engine: the LOVE yardstick reads this
-- file too, with builders of its own that only note what each widget shows.
local pictures = "ui/widgets/"
local face = { pictures .. "button_normal", pictures .. "button_pressed", pictures .. "button_rollover",
               pictures .. "button_on_rollover" }
local round = { pictures .. "round_normal", pictures .. "round_pressed", pictures .. "round_rollover" }
local font = { "__DEFAULT", 14, { 1, 1, 1, 1 } }
local gap = 2

local widgets = {}
local count = 0
local function Add(build)
  widgets[#widgets + 1] = build
end
local function Named(t)
  count = count + 1
  t.name = "widget" .. count
  return t
end
local function SliderOf(t)
  t.railtop = pictures .. "rail_top"
  t.railmid = pictures .. "rail_mid"
  t.railbot = pictures .. "rail_bot"
  t.sliderimage = pictures .. "thumb"
  t.sliderrollimage = pictures .. "thumb_rollover"
  return Slider(Named(t))
end

local y = 0
for row = 1, 8 do
  local x = 0
  local function At(width)
    local at = x
    x = x + width + gap
    return at
  end
  for i = 1, 3 do Add(Button(Named{ x = At(120), y = y, graphics = face })) end
  for i = 1, 2 do Add(Button(Named{ x = At(120), y = y, type = kToggle, on = i == 1, graphics = face })) end
  Add(BeginGroup())
  for i = 1, 3 do Add(Button(Named{ x = At(120), y = y, type = kRadio, on = i == 2, graphics = face })) end
  Add(SliderOf{ x = At(24), y = y, w = 24, h = 40, value = row / 9 })
  y = y + 40 + gap
end

for row = 1, 3 do
  local x = 0
  for i = 1, 15 do
    if i <= 5 then
      Add(Button(Named{ x = x, y = y, mask = pictures .. "round_mask", graphics = round }))
    else
      Add(Bitmap(Named{ x = x, y = y, image = round[1 + i % 3] }))
    end
    x = x + 64 + gap
  end
  y = y + 64 + gap
end

local kind = 0
while count < 200 do
  local x = 0
  for i = 1, 10 do
    if count == 200 then break end
    if kind == 0 then
      Add(Text(Named{ x = x, y = y, w = 100, h = 24, font = font,
                      label = "Go <a id=\"widget1\" color=\"00A0FF\">there</a>" }))
    elseif kind == 1 then
      Add(TextEdit(Named{ x = x, y = y, w = 100, h = 24, font = font, length = 12, label = "edit " .. count }))
    else
      Add(SliderOf{ x = x, y = y, w = 100, h = 24, value = (count % 10) / 10 })
    end
    kind = (kind + 1) % 3
    x = x + 100 + gap
  end
  y = y + 24 + gap
end

MakeDialog(widgets)
