#pragma once

#include "kiln/2d/Node.h"

#include <vector>

namespace kiln {

class Camera;
class Renderer;

// The root of a displayed tree. It owns the list of cameras inside it (always at least
// its default camera, created with the scene) and draws its tree once per visible
// camera, in camera render order, with that camera as the visiting camera. A change of
// the director's projection or window size re-fits the default camera.
// Main thread only.
class Scene : public Node {
public:
    static Scene* create();

    std::string getDescription() const override;

    // Draws the tree once per visible camera and view; each pass ends in the renderer's
    // `render`. Eye matrices and projections may be null.
    virtual void render(
        Renderer* renderer, const Mat4* eyeTransforms, const Mat4* eyeProjections, unsigned int count);
    virtual void render(Renderer* renderer, const Mat4& eyeTransform, const Mat4* eyeProjection = nullptr);

    bool init() override;
    void removeAllChildren() override;

    // The cameras sorted by render order (sorted again only after a change).
    const std::vector<Camera*>& getCameras();
    Camera* getDefaultCamera() const { return _defaultCamera; }
    void setCameraOrderDirty() { _cameraOrderDirty = true; }
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);

    // Transition scenes answer true; the director then leaves the outgoing and incoming
    // scenes' enter and exit calls to the transition.
    virtual bool isTransitionScene() const { return false; }

    // Re-fits the default camera to the director's projection and window size.
    void onProjectionChanged();

    ~Scene() override;

protected:
    Scene();

    std::vector<Camera*> _cameras;
    Camera* _defaultCamera = nullptr;
    bool _cameraOrderDirty = true;
};

} // namespace kiln
