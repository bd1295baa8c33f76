#pragma once

#include "kiln/2d/Node.h"

namespace kiln {

class Renderer;

// The root of a tree that the director runs. Its content size is the window size; the
// director renders it once per frame. Main thread only.
class Scene : public Node {
public:
    static Scene* create();

    std::string getDescription() const override;

    // Visits the tree into the renderer's command queue.
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);

    bool init() override;

protected:
    Scene();
};

} // namespace kiln
