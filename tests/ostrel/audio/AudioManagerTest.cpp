// The audio service: the silent provider, provider replacement and shutdown.
#include "ostrel/audio/AudioManager.h"
#include "ostrel/audio/EmptyAudioProvider.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;

// A provider that counts how often it is destroyed.
class CountedProvider : public EmptyAudioProvider {
public:
    explicit CountedProvider(int& deletions)
        : _deletions(deletions)
    {
    }
    ~CountedProvider() override { ++_deletions; }
    std::string name() const override { return "Counted"; }

private:
    int& _deletions;
};

class CountedShutdown : public Service {
public:
    int shutdowns = 0;

protected:
    void onShutdown() override { ++shutdowns; }
};

TEST(AudioManager, SilentProviderPlaysNothing)
{
    AudioManager manager;
    EXPECT_EQ(manager.getProvider(), nullptr);
    manager.setProvider(std::make_unique<EmptyAudioProvider>());
    IAudioProvider* provider = manager.getProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->name(), "Empty");
    const int id = provider->playEffect("sounds/click.ogg", AudioOptions { 0.5f, true });
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(provider->isEffectPlaying(id));
    provider->playMusic("music/theme.ogg", {});
    EXPECT_FALSE(provider->isMusicPlaying());
}

TEST(AudioManager, ReplacingTheProviderDeletesTheOldOneOnce)
{
    int firstDeleted = 0;
    int secondDeleted = 0;
    {
        AudioManager manager;
        manager.setProvider(std::make_unique<CountedProvider>(firstDeleted));
        EXPECT_EQ(manager.getProvider()->name(), "Counted");
        manager.setProvider(std::make_unique<CountedProvider>(secondDeleted));
        EXPECT_EQ(firstDeleted, 1);
        EXPECT_EQ(secondDeleted, 0);
    }
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 1);
}

TEST(AudioManager, ShutdownStopsTheAssetManagerOnceAndCancelsRequests)
{
    auto assets = std::make_shared<CountedShutdown>();
    Petition pending;
    {
        AudioManager manager;
        manager.setAssetManager(assets);
        pending = manager.getRequests().create();
        manager.shutdown();
        manager.shutdown();
        EXPECT_EQ(assets->shutdowns, 1);
        EXPECT_FALSE(pending.isPending());
    }
    EXPECT_EQ(assets->shutdowns, 1);
    EXPECT_EQ(assets.use_count(), 1); // released by the manager
}

} // namespace
