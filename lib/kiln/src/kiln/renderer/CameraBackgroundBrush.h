#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Vertex.h"

namespace kiln {

class Camera;
class GLProgramState;

// Clears the background of a camera pass. The base brush does nothing.
// Main thread only.
class CameraBackgroundBrush : public Ref {
public:
    enum class BrushType { NONE = 0, DEPTH = 1 };

    static CameraBackgroundBrush* createNoneBrush();
    // A brush that writes `depth` into the whole depth buffer and leaves colour alone.
    static CameraBackgroundBrush* createDepthBrush(float depth = 0.0f);

    virtual BrushType getBrushType() const { return BrushType::NONE; }
    virtual void drawBackground(Camera*) { }
    virtual bool isValid() { return true; }
    virtual bool init() { return true; }

    ~CameraBackgroundBrush() override;

protected:
    CameraBackgroundBrush();

    GLProgramState* _glProgramState = nullptr;
};

// Draws a full-viewport quad with "ShaderCameraClear" at the brush depth, with the
// depth test forced to pass; the colour buffer is masked off unless clearColor is set.
class CameraBackgroundDepthBrush : public CameraBackgroundBrush {
public:
    BrushType getBrushType() const override { return BrushType::DEPTH; }
    void drawBackground(Camera* camera) override;
    bool init() override;

    void setDepth(float depth) { _depth = depth; }
    float getDepth() const { return _depth; }
    void setClearColor(bool clearColor) { _clearColor = clearColor; }

protected:
    friend class CameraBackgroundBrush;
    CameraBackgroundDepthBrush() = default;

    float _depth = 0.0f;
    bool _clearColor = false;
    V3F_C4B_T2F_Quad _quad {};
};

} // namespace kiln
