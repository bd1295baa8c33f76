#pragma once

#include "kiln/base/Ref.h"

namespace kiln {

// Loaded textures by file key, and the asynchronous loader thread. Main thread only,
// except for the loader thread's own queue.
class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Drops the textures that nothing else retains (memory-warning purge).
    void removeUnusedTextures();
    // Stops the loader thread and waits for it.
    void waitForQuit();
};

} // namespace kiln
