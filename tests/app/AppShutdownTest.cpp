// The application delegate's end of the program shuts the audio engines down, so that
// no decoding or streaming thread outlives the program's main loop.
#include "app/KLAppDelegate.h"

#include "kiln/audio/AudioEngine.h"
#include "kiln/audio/SimpleAudioEngine.h"
#include "kiln/base/Director.h"
#include "kiln/base/PoolManager.h"

#include <gtest/gtest.h>

namespace {

TEST(AppShutdown, TerminationEndsTheAudioEngines)
{
    KLAppDelegate delegate;
    ASSERT_TRUE(kiln::experimental::AudioEngine::lazyInit());
    KilnAudio::SimpleAudioEngine::getInstance()->playEffect("missing.ogg");
    delegate.applicationWillTerminate();
    EXPECT_EQ(kiln::experimental::AudioEngine::getImpl(), nullptr);
    EXPECT_EQ(KilnAudio::SimpleAudioEngine::getInstance()->getEffectCount(), 0u);
    kiln::Director::destroyInstance();
    kiln::PoolManager::destroyInstance();
}

} // namespace
