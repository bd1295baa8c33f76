#pragma once

#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln {
class Scene;
}

namespace kiln::test {

// A running scene in the director and an enabled dispatcher, torn down after each
// test so that no listener, node or touch survives into the next one.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    EventDispatcher* dispatcher() const;
    Scene* scene() const { return _scene; }

private:
    Scene* _scene = nullptr;
};

// Touches built by hand (ids first, first + 1, ...) and dispatched as one event per phase.
class TouchSequence {
public:
    explicit TouchSequence(int count, int firstId = 0);
    ~TouchSequence();
    TouchSequence(const TouchSequence&) = delete;
    TouchSequence& operator=(const TouchSequence&) = delete;

    void dispatch(EventDispatcher* dispatcher, EventTouch::EventCode code);
    const std::vector<Touch*>& touches() const { return _touches; }

private:
    std::vector<Touch*> _touches;
};

} // namespace kiln::test
