#pragma once

#include <cstddef>

namespace kiln {

// Collects the frame's render commands during the scene visit and executes them in
// `render`. Main thread only (it issues GL calls).
class Renderer {
public:
    Renderer();
    ~Renderer();

    // Clears the colour and depth buffers.
    void clear();
    // Executes and empties the queued commands.
    void render();

    void clearDrawStats()
    {
        _drawnBatches = 0;
        _drawnVertices = 0;
    }
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }

private:
    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;
};

} // namespace kiln
