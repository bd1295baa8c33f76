#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Vec4.h"

#include <cstdint>

namespace kiln {

class CameraBackgroundBrush;
class Scene;

namespace experimental {
class FrameBuffer;
}

// Bits compared with a node's camera mask.
enum class CameraFlag : uint16_t {
    DEFAULT = 1,
    USER1 = 1 << 1,
    USER2 = 1 << 2,
    USER3 = 1 << 3,
    USER4 = 1 << 4,
    USER5 = 1 << 5,
    USER6 = 1 << 6,
    USER7 = 1 << 7,
    USER8 = 1 << 8,
};

// A scene-graph node that supplies the projection and view matrices of its scene.
// Every scene owns a default camera that reproduces the director's 2D or 3D
// projection; further cameras may be added as children. The scene draws its tree once
// per visible camera, in render order, with that camera as the visiting camera: nodes
// whose camera mask does not share a bit with the camera's flag skip themselves.
// Main thread only.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE = 1, ORTHOGRAPHIC = 2 };

    // A camera with the director's default projection, depth 0 (scenes make theirs so).
    static Camera* create();
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    static Camera* createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    // The running scene's default camera, or null when no scene runs.
    static Camera* getDefaultCamera();
    // The camera of the pass being drawn; null outside a scene's camera passes.
    static Camera* getVisitingCamera();
    static void setVisitingCamera(Camera* camera);
    // In window pixels: left, bottom, width, height.
    static const Vec4& getDefaultViewport();
    static void setDefaultViewport(float left, float bottom, float width, float height);

    bool initDefault();
    bool initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    bool initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane);

    Type getType() const { return _type; }
    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    // Multiplies the projection by an extra matrix (eye projections of multi-view drawing).
    void setAdditionalProjection(const Mat4& mat);

    virtual void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
    float getDepthInView(const Mat4& transform) const;
    // World point to window point (y up, not flipped).
    Vec2 projectGL(const Vec3& src) const;
    // Window point with depth (0..1) to world point.
    Vec3 unprojectGL(const Vec3& src) const;

    void setDepth(int8_t depth);
    int8_t getDepth() const { return _depth; }
    int getRenderOrder() const;
    unsigned short getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = static_cast<unsigned short>(flag); }
    bool isViewProjectionUpdated() const { return _viewProjectionUpdated; }

    Scene* getScene() const override { return _scene; }
    void setScene(Scene* scene);

    // Viewport fractions, used only with a frame buffer object.
    void setViewport(float left, float bottom, float width, float height);
    void setFrameBufferObject(experimental::FrameBuffer* fbo);
    void setBackgroundBrush(CameraBackgroundBrush* brush);
    CameraBackgroundBrush* getBackgroundBrush() const { return _clearBrush; }

    // Sets the viewport (saving the old one), draws the background, restores it.
    void apply();
    void clearBackground();
    void restore();

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    ~Camera() override;

protected:
    Camera();

    Scene* _scene = nullptr;
    Mat4 _projection;
    mutable Mat4 _view;
    mutable Mat4 _viewInv;
    mutable Mat4 _viewProjection;
    float _fieldOfView = 0.0f;
    float _zoom[2] = { 0.0f, 0.0f };
    float _aspectRatio = 0.0f;
    float _nearPlane = 0.0f;
    float _farPlane = 0.0f;
    mutable bool _viewProjectionDirty = true;
    bool _viewProjectionUpdated = false;
    unsigned short _cameraFlag = 1;
    int8_t _depth = -1;
    Type _type = Type::ORTHOGRAPHIC;
    CameraBackgroundBrush* _clearBrush = nullptr;
    float _viewport[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    experimental::FrameBuffer* _fbo = nullptr;
    int _oldViewport[4] = { 0, 0, 0, 0 };
};

// Whether a window point (GL coordinates, y up) seen through `camera` falls inside `rect`
// of a node whose world-to-node matrix is given: the point is unprojected at two depths,
// the line through both is taken into node space and met with the node's plane z = 0.
// False without a camera, for a rectangle without area and for a line parallel to the
// plane. The meeting point goes to `hitPoint` when given.
bool isScreenPointInRect(const Vec2& point, const Camera* camera, const Mat4& worldToNode, const Rect& rect,
    Vec3* hitPoint = nullptr);

} // namespace kiln
