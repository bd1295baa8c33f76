#pragma once

// A director on the shared GL context with a 320x240 window stand-in, a hand-driven
// clock, whole frames through the director's main loop, and touches injected through
// the GL view (window coordinates, origin top left).

#include "kiln/EngineTest.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/SizedGLView.h"
#include "support/GlTestContext.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace kiln::test {

class GlDirectorFixture : public EngineTest {
protected:
    static constexpr float width = 320;
    static constexpr float height = 240;

    void SetUp() override
    {
        ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
        GL::invalidateStateCache();
        clock = std::make_unique<ManualClock>();
        Director* director = Director::getInstance();
        view = SizedGLView::create(width, height);
        director->setOpenGLView(view);
        director->setProjection(Director::Projection::_2D);
    }
    void TearDown() override
    {
        drainPool();
        EngineTest::TearDown();
        clock.reset();
        GL::invalidateStateCache();
        while (glGetError() != GL_NO_ERROR) { }
    }

    // Runs a plain scene and enters it.
    Scene* runPlainScene()
    {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        frame(0);
        return scene;
    }

    // One frame of the director's main loop after `seconds` of clock time.
    void frame(float seconds)
    {
        clock->advance(std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6f)));
        Director::getInstance()->mainLoop();
    }
    // `seconds` of frames of at most 1/60 s each.
    void run(float seconds)
    {
        const float step = 1.0f / 60.0f;
        while (seconds > 1e-6f) {
            const float dt = seconds < step ? seconds : step;
            frame(dt);
            seconds -= dt;
        }
    }

    void touchBegin(float x, float y, intptr_t id = 0) { touch(0, x, y, id); }
    void touchMove(float x, float y, intptr_t id = 0) { touch(3, x, y, id); }
    void touchEnd(float x, float y, intptr_t id = 0) { touch(1, x, y, id); }
    void touchCancel(float x, float y, intptr_t id = 0) { touch(2, x, y, id); }

    std::unique_ptr<ManualClock> clock;
    SizedGLView* view = nullptr;

private:
    void touch(int phase, float x, float y, intptr_t id)
    {
        intptr_t ids[1] = { id };
        float xs[1] = { x };
        float ys[1] = { y };
        if (phase == 0)
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == 1)
            view->handleTouchesEnd(1, ids, xs, ys);
        else if (phase == 3)
            view->handleTouchesMove(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }
};

} // namespace kiln::test
