#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

class Renderer;
class Scene;
class Touch;

// How the design resolution is mapped onto the frame.
enum class ResolutionPolicy {
    // Stretches the design area over the whole frame (scales differ).
    EXACT_FIT = 0,
    // Fills the frame, cropping one direction.
    NO_BORDER = 1,
    // Shows the whole design area, with borders in one direction.
    SHOW_ALL = 2,
    // Keeps the design height; the design width follows the frame.
    FIXED_HEIGHT = 3,
    // Keeps the design width; the design height follows the frame.
    FIXED_WIDTH = 4,
    // Fits the design area into the safe area; the design size grows to cover the
    // frame.
    FIT_SAFE_AREA = 5,
    UNKNOWN = 6,
};

// Bits of the window's GL context, set by the application delegate before the
// window exists.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// The engine's view of the output window: the frame size in pixels, the design
// resolution the game draws in and the policy that maps one onto the other,
// viewport and scissor in design units, and the translation of raw contacts
// into engine touches (at most 15 at once; further ones are dropped). The
// desktop window derives from it; tests may use a fake. Main thread only.
class GLView : public Ref {
public:
    static constexpr int MAX_TOUCHES = 15;

    GLView();
    ~GLView() override;

    // Closes the window and releases the view (the reference the director held).
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool /*open*/) { }
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents() { pollEvents(); }
    virtual void pollEvents() { }

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float /*zoomFactor*/) { }
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool /*isVisible*/) { }
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float /*scaleFactor*/) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Ignored when either size is 0; otherwise recomputes the scales and the
    // viewport.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

    // Draws the scene into the renderer's command queue (the director's frame step).
    void renderScene(Scene* scene, Renderer* renderer);

    // Raw contacts in frame pixels (y down). Ids are the platform's; each new id
    // takes the lowest free of the 15 slots and the slot number becomes the
    // touch's id.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[], float fs[], float ms[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

    // The native window handle as an opaque pointer (null without a window).
    virtual void* getNativeWindow() const { return nullptr; }

    const Rect& getViewPortRect() const { return _viewPortRect; }
    // Horizontal and vertical scale from design units to frame pixels.
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // The touches currently down, in slot order.
    static std::vector<Touch*> getAllTouches();

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(int eventCode, int num, intptr_t ids[], float xs[], float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
};

} // namespace kiln
