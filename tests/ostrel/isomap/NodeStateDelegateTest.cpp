// Node state delegates driven through the map scene: queued state changes are applied
// before a touch reaches the current state, the frame update applies one change per frame,
// a delegate without a state ignores everything, and a default state comes after the
// changes already queued.
#include "MapSceneFixture.h"

#include "ostrel/isomap/GrayScale.h"
#include "ostrel/state/CallbackMapInteractionDelegate.h"
#include "ostrel/state/IsoNodeState.h"
#include "ostrel/state/StateIsoNodeInteractionDelegate.h"

#include "kiln/2d/Sprite.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class RecordingState : public IsoNodeState {
public:
    RecordingState(std::string name_, std::vector<std::string>& log_)
        : name(std::move(name_))
        , log(log_)
    {
    }
    void onEnter() override { log.push_back("enter " + name); }
    bool onExit() override
    {
        log.push_back("exit " + name);
        return true;
    }
    bool update(IsoNode*, float) override
    {
        log.push_back("update " + name);
        return true;
    }
    bool onTouchBegan(IsoNode*, const kiln::Vec2&) override
    {
        log.push_back(name + " began");
        return false;
    }
    bool onTap(IsoNode*, const kiln::Vec2& p) override
    {
        log.push_back(name + " tap " + pointText(p));
        return true;
    }

private:
    std::string name;
    std::vector<std::string>& log;
};

class NodeStateDelegate : public MapSceneFixture {
protected:
    void SetUp() override
    {
        MapSceneFixture::SetUp();
        // Only the node's own delegate speaks in these tests.
        map = Map::create(10, 10, scene, nullptr);
        node = addNode(1, 3, 3);
        delegate = new StateIsoNodeInteractionDelegate();
        node->setDelegate(delegate);
    }
    RecordingState* state(const char* name) { return new RecordingState(name, log); }

    IsoNode* node = nullptr;
    StateIsoNodeInteractionDelegate* delegate = nullptr; // owned by the node
};

TEST_F(NodeStateDelegate, TouchesApplyThePendingChangesBeforeReachingTheCurrentState)
{
    delegate->changeState(state("idle"));
    EXPECT_TRUE(log.empty()) << "changes are only queued";
    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "enter idle", "idle began", "idle tap 3,3" }));

    // A change asked for between two events is in place for the next one.
    log.clear();
    delegate->changeState(state("working"));
    tapTile(3, 3);
    EXPECT_EQ(
        log, (std::vector<std::string> { "exit idle", "enter working", "working began", "working tap 3,3" }));
}

TEST_F(NodeStateDelegate, TheFrameUpdateAppliesOneChangePerFrame)
{
    delegate->changeState(state("a"));
    delegate->changeState(state("b"));
    std::vector<std::vector<std::string>> frames;
    for (int i = 0; i < 5; ++i) {
        log.clear();
        frame(1.0f / 60);
        frames.push_back(log);
    }
    EXPECT_EQ(frames,
        (std::vector<std::vector<std::string>> {
            {}, { "enter a" }, { "exit a" }, { "enter b", "update b" }, { "update b" } }))
        << "the state updates only once no change is left";
}

TEST_F(NodeStateDelegate, ADelegateWithoutAStateIgnoresEveryEvent)
{
    const kiln::Vec2 tile(3, 3);
    EXPECT_FALSE(node->onTap(tile));
    EXPECT_FALSE(node->onTouchBegan(tile));
    EXPECT_FALSE(node->onDragBegan(tile));
    EXPECT_FALSE(node->onTapPriority(tile));
    EXPECT_FALSE(delegate->update(node, 0.1f));
    tapTile(3, 3);
    run(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeStateDelegate, ADefaultStateComesAfterTheChangesAlreadyQueued)
{
    delegate->changeState(state("a"));
    delegate->changeState(state("b"));
    delegate->setDefaultState(state("base"));
    EXPECT_EQ(log, (std::vector<std::string> { "enter a", "exit a", "enter b" }));
    log.clear();
    delegate->popState();
    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "exit b", "enter base", "base began", "base tap 3,3" }))
        << "popping the last state falls back to the default";
}

TEST_F(NodeStateDelegate, GrayScaleGoesToTexturedNodesOnly)
{
    kiln::registerFrameworkPrograms();
    std::vector<uint8_t> pixels(2 * 2 * 4, 255);
    auto* texture = new kiln::Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
        kiln::Texture2D::PixelFormat::RGBA8888, 2, 2, kiln::Size(2, 2)));
    texture->autorelease();
    kiln::Sprite* building = kiln::Sprite::createWithTexture(texture);
    kiln::Node* plain = kiln::Node::create();
    kiln::Sprite* flag = kiln::Sprite::createWithTexture(texture);
    building->addChild(plain);
    plain->addChild(flag);
    kiln::GLProgramState* plainState = plain->getGLProgramState();

    setGrayScaleRecursively(building);
    kiln::GLProgram* gray = kiln::GLProgramCache::getInstance()->getGLProgram("CVShaderGrayScale");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(building->getGLProgramState()->getGLProgram(), gray);
    EXPECT_EQ(flag->getGLProgramState()->getGLProgram(), gray);
    EXPECT_NE(building->getGLProgramState(), flag->getGLProgramState()) << "a state of its own each";
    EXPECT_EQ(plain->getGLProgramState(), plainState) << "no texture, no change";
    setGrayScaleRecursively(nullptr);
}

TEST_F(NodeStateDelegate, CallbackMapDelegateAsksEveryNodesCallbacksThenTheKeyedOnes)
{
    CallbackMapInteractionDelegate callbacks;
    map = Map::create(10, 10, scene, &callbacks);
    IsoNode* house = addNode(1, 3, 3, 1, 1, 5);
    IsoNode* rock = addNode(2, 6, 6, 1, 1, 6);
    auto* rockState = new StateIsoNodeInteractionDelegate();
    rock->setDelegate(rockState);
    rockState->changeState(state("rock"));
    const auto record = [this](const char* name, bool answer) {
        return [this, name, answer](IsoNode* node, const kiln::Vec2& p) {
            log.push_back(
                std::string(name) + " " + std::to_string(node->getIdentifier()) + " " + pointText(p));
            return answer;
        };
    };
    callbacks.addOnTap(record("every", false));
    callbacks.addOnTap(5, record("kind5", true));
    callbacks.addOnTap(record("every2", false));
    callbacks.addOnTap(5, record("kind5-late", true));
    callbacks.addOnEmptyTileTapped([this](const kiln::Vec2& tile) {
        log.push_back("ground " + pointText(tile));
        return true;
    });
    std::vector<float> zooms;
    callbacks.setOnZoomChanged([&zooms](float scale) { zooms.push_back(scale); });

    tapTile(3, 3);
    EXPECT_EQ(log, (std::vector<std::string> { "every 1 3,3", "every2 1 3,3", "kind5 1 3,3" }))
        << "every node's callbacks first, then the keyed ones; the first true ends the search";
    EXPECT_NE(house, nullptr);

    log.clear();
    tapTile(6, 6);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "enter rock", "rock began", "every 2 6,6", "every2 2 6,6", "rock tap 6,6" }))
        << "unhandled by the map's callbacks, the tap reaches the node's own state";

    log.clear();
    tapTile(8, 1);
    EXPECT_EQ(log, std::vector<std::string> { "ground 8,1" });

    wheel(kiln::Vec2(160, 120), 5);
    EXPECT_EQ(zooms, std::vector<float> { 1.2f });
}

} // namespace
} // namespace ostrel::test
