#pragma once

// Shared pieces of the engine tests: a fixture that tears the process-wide singletons
// down after every test, a hand-driven clock, and a window stand-in.

#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"
#include "kiln/platform/GLView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace kiln::test {

// Time that only moves when the test says so; feeds the director's steady clock.
class ManualClock {
public:
    ManualClock()
    {
        Director::setSteadyClock([this] { return std::chrono::steady_clock::time_point(_now); });
    }
    ~ManualClock() { Director::setSteadyClock(nullptr); }
    void advance(std::chrono::microseconds step) { _now += step; }
    void set(std::chrono::microseconds at) { _now = at; }

private:
    std::chrono::microseconds _now { 1000000 };
};

// Window stand-in: counts polls and swaps, and asks to close after `framesBeforeClose` swaps.
class FakeGLView : public GLView {
public:
    static FakeGLView* create(int framesBeforeClose)
    {
        auto* view = new FakeGLView();
        view->framesBeforeClose = framesBeforeClose;
        view->setFrameSize(1024, 768);
        view->autorelease();
        return view;
    }

    void end() override
    {
        ++ends;
        ended = true;
        release();
    }
    bool isOpenGLReady() override { return !ended; }
    void swapBuffers() override { ++swaps; }
    bool windowShouldClose() override { return ended || swaps >= framesBeforeClose; }
    void pollEvents() override { ++polls; }

    int framesBeforeClose = 0;
    int swaps = 0;
    int polls = 0;
    int ends = 0;
    bool ended = false;
};

// Every test starts without a director or pools and leaves none behind.
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Director::destroyInstance();
        PoolManager::destroyInstance();
        Director::setSteadyClock(nullptr);
    }
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

} // namespace kiln::test
