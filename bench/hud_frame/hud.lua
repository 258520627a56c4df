-- The HUD frame of the HUD benchmark (tools/bench_hud.sh), built by the
-- window script with the game's HUD window types and the demo's pictures:
-- ten quill buttons along the bottom (the pointer rests on the first, so
-- its tool tip shows), the hint charge (full) at the right and a sparkle of
-- 200 live particles in the middle. The software cursor is the benchmark
-- program's own overlay.
local quill = { "ui/hud/quill_normal", "ui/hud/quill_pressed", "ui/hud/quill_rollover", "ui/hud/quill_disabled" }
local charge = {}
for step = 1, 9 do charge[step] = "ui/hud/hint_charge" .. step end

local hud = { name = "hud" }
for i = 1, 10 do
  local column, row = (i - 1) % 5, i > 5 and 1 or 0
  hud[#hud + 1] = QuillButton{ name = "quill" .. i, x = 40 + column * 140, y = 640 + row * 56, graphics = quill,
                               tooltip = "Open the journal" }
end
hud[#hud + 1] = HintTimer{ name = "hint", x = 900, y = 660, numimages = 9, graphics = charge }
hud[#hud + 1] = StaticParticle{ name = "sparkle", particleFX = "fx/hud_bench.lua", posx = 512, posy = 300 }
MakeDialog(hud)
