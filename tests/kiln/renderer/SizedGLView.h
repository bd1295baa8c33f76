#pragma once

#include "kiln/math/Size.h"
#include "kiln/platform/GLView.h"

namespace kiln::test {

// A window stand-in of a given size. Over the shared GL context the director draws
// into the hidden window's back buffer, which the test reads before any swap.
class SizedGLView : public GLView {
public:
    static SizedGLView* create(float width, float height)
    {
        auto* view = new SizedGLView();
        view->setFrameSize(width, height);
        view->autorelease();
        return view;
    }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { }
    void setDesignSize(float width, float height) { _designResolutionSize = Size(width, height); }
};

} // namespace kiln::test
