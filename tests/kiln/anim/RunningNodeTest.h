#pragma once

// Fixture for action tests: one retained node that has entered the stage, and a step of
// the director's action manager per frame.

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/EngineTest.h"

namespace kiln::test {

class RunningNodeTest : public EngineTest {
protected:
    void SetUp() override
    {
        node = Node::create();
        node->retain();
        node->onEnter();
    }
    void TearDown() override
    {
        node->onExit();
        node->release();
        EngineTest::TearDown();
    }
    // One frame of the action manager.
    void frame(float dt) { Director::getInstance()->getActionManager()->update(dt); }

    Node* node = nullptr;
};

} // namespace kiln::test
