-- What the demo reports through the game state: the metrics handler turns
-- it into lines of "metrics.txt" in the user folder (with "vanguard" on),
-- and a portal host's bridge into commands ("-orca", "-vireo").

-- At start-up: a block written once a minute of play has passed (this
-- session and earlier ones together), and the session is ready.
function ReportSessionStart()
  SetState("begin-elapsed(1)", "Progress-1")
  SetState("add-state", "LastLevelStory")
  SetState("add-timer", "SessionTime")
  SetState("add-timer", "MainMenuScreenTime")
  SetState("end-elapsed(1)", "Progress-1")
  SetState("sessionready", 1)
end

-- A line for each screen opened: its name, the session time and the room
-- last played.
function ReportScreen(name)
  SetState("begin-status", "Screen")
  SetState("add-value", name)
  SetState("add-timer", "SessionTime")
  SetState("add-state", "LastLevelStory")
  SetState("end-status", "Screen")
end

-- A game begins: its mode, and the story's play time runs.
function ReportPlayStart(mode)
  SetState("gamemode", mode)
  SetState("StoryModePlayTime", 1)
end

-- The game has its score; it ends, and the story's play time stops.
function ReportPlayEnd(score, room)
  SetState("LastLevelStory", room)
  SetState("score", score)
  SetState("gameover", 1)
  SetState("StoryModePlayTime", 0)
end
