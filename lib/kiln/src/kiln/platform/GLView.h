#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <string>

namespace kiln {

class Renderer;
class Scene;

// Bits of the window's GL context, set by the application delegate before the window exists.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The engine's view of the output window: frame size, design resolution, buffer
// swapping and event polling. The desktop window derives from it; tests use a fake.
// Main thread only.
class GLView : public Ref {
public:
    GLView();
    ~GLView() override;

    // Closes the window and releases the view (the reference the director held).
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollEvents() { }

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    virtual Size getVisibleSize() const { return _designResolutionSize; }
    virtual Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    // Horizontal and vertical scale from design units to frame pixels.
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    // The viewport in design units; it becomes the cameras' default viewport.
    virtual void setViewPortInPoints(float x, float y, float w, float h);

    void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

    // Draws the scene into the renderer's command queue (the director's frame step).
    void renderScene(Scene* scene, Renderer* renderer);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    Size _screenSize;
    Size _designResolutionSize;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace kiln
