-- The demo screen: a backdrop of turning quads and a panel that opens the confirm dialog.
MakeDialog{
  Quads{ name = "backdrop", w = kMax, h = kMax,
    Panel{ name = "open", x = kCenter, y = kCenter, w = 240, h = 80, color = Color(122, 158, 59), press = true },
  },
}

while true do
  local msg = WaitForMessage()
  if msg ~= nil and msg.type == kButtonPress and msg.name == "open" then
    local answer = DoModal("scripts/demo_confirm.lua")
    print("trellis-demo: the dialog answered " .. tostring(answer))
  end
end
