#pragma once

#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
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

// The director with a view on the shared context, handed over as the program's start-up
// does (which also reads the GPU's limits). Pair with stopViewDirector().
inline Director* startViewDirector(float width = 320, float height = 240)
{
    Director* director = Director::getInstance();
    director->setOpenGLView(SizedGLView::create(width, height));
    return director;
}

// Destroys the director (and the configuration it read) and the autorelease pools.
inline void stopViewDirector()
{
    Director::destroyInstance();
    PoolManager::destroyInstance();
}

} // namespace kiln::test
