#pragma once

#include "kiln/renderer/RenderCommand.h"

#include <functional>

namespace kiln {

// A command that runs a function at its place in the drawing order. The renderer draws
// the pending batched triangles first. Code that issues its own draw calls here adds
// them to the renderer's statistics. Main thread only.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();
    ~CustomCommand() override;

    using RenderCommand::init;
    void init(float globalOrder);

    void execute();

    std::function<void()> func;
};

} // namespace kiln
