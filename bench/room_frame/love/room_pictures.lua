-- The generated room's pictures in LOVE, for the room benchmarks (the
-- objects room through a link to this file): files read from the folder
-- "--write" made, outside LOVE's own file system.
local RoomPictures = {}

-- The file's bytes as LOVE file data named after the file.
function RoomPictures.fileData(folder, name)
  local file = assert(io.open(folder .. "/" .. name, "rb"))
  local bytes = file:read("*a")
  file:close()
  return love.filesystem.newFileData(bytes, name:match("[^/]+$"))
end

-- Loads every picture of layout.images (its pixels in p.data, the image in
-- p.image, an animation's frames in p.quads) and answers them sorted for
-- drawing: by layer, in listing order within a layer.
function RoomPictures.load(folder, layout)
  local drawn = {}
  for index, p in ipairs(layout.images) do
    p.index = index
    p.data = love.image.newImageData(RoomPictures.fileData(folder, p.name .. ".png"))
    p.image = love.graphics.newImage(p.data)
    if p.animated then
      p.quads = {}
      for f = 0, layout.frames - 1 do
        p.quads[f + 1] = love.graphics.newQuad(f * p.w, 0, p.w, p.h, p.w * layout.frames, p.h)
      end
    end
    drawn[index] = p
  end
  table.sort(drawn, function(a, b) return a.layer < b.layer or (a.layer == b.layer and a.index < b.index) end)
  return drawn
end

return RoomPictures
