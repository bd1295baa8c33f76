// Popping the root's last scene ends the director.
#include "MvcFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cvmvc;

class RootController : public cvmvc::test::MvcFixture { };

TEST_F(RootController, PoppingTheLastSceneEndsTheDirector)
{
    auto* only = root->getCurrentSceneController();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(root->getSceneStackSize(), 1u);
    root->popSceneControllerWithTransition(TransitionConfig(FADE, 0.2f));
    EXPECT_EQ(root->getSceneStackSize(), 0u);
    EXPECT_EQ(kiln::Director::getInstance()->getSceneStackSize(), 0u);
    frame(1.0f / 60);
    EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), nullptr) << "the director was purged";
}

} // namespace
