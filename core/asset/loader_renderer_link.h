// What the background loader needs of the renderer, kept to two calls so
// the loader does not depend on the rest of the renderer.
#pragma once

namespace TL50 {

class TMutex;

// The renderer's (recursive) lock, which a waiting request gives up while
// it waits.
TMutex& GetLoaderRendererMutex();
// True when the renderer runs without a graphics device ("gfxnull"), so a
// load that needs the device can never finish.
bool IsGraphicsDeviceAbsent();

}  // namespace TL50
