-- What the game needs once Play is pressed, loaded behind the loading
-- screen (scripts/loading.lua): the pictures of the HUD and of the help,
-- the sounds of the game.
playassets = {
  "ui/*",
  "help/*",
  "audio/*",
}
