-- What the game needs once Play is pressed, loaded behind the loading
-- screen (scripts/loading.lua): the pictures of the HUD, the help, the
-- intro cinematic and the chapter map, and the sounds of the game.
playassets = {
  "ui/*",
  "help/*",
  "cinematics/*",
  "map/*",
  "audio/*",
}
