// The login user's picture sprite over a recording photo provider: the pixel size it
// asks for, the placeholder, replaced users, failing paths, the size-keeping picture
// swap, destruction with answers outstanding, and the layout loader.

#include "../view/ViewTestSupport.h"

#include "ostrel/sprite/KLCorvaneLoginUserSprite.h"
#include "ostrel/sprite/KLCorvaneLoginUserSpriteLoader.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/platform/TestImages.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;
using test::KlbiNode;

std::string solidPng(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 90);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

struct Asked {
    std::string userId;
    unsigned pixels;
    KLCorvaneLoginUserSprite::PhotoCompletion completion;
    Petition petition;
};

class UserPictureSprite : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        for (const auto& [name, w, h] : { std::tuple { "alice.png", 128, 128 }, { "bob.png", 32, 16 },
                 { "wait.png", 8, 8 }, { "half.png", 100, 50 } })
            brimvale::test::writeFile(dir.path() / name, solidPng(w, h));
        brimvale::test::writeFile(dir.path() / "words.png", "not a picture at all");
        KLCorvaneLoginUserSprite::setPhotoProvider([this](const std::string& userId, unsigned pixels,
                                                       KLCorvaneLoginUserSprite::PhotoCompletion done) {
            asked.push_back({ userId, pixels, std::move(done), Petition() });
            return asked.back().petition;
        });
    }
    void TearDown() override
    {
        asked.clear();
        KLCorvaneLoginUserSprite::setPhotoProvider(nullptr);
        KLCorvaneLoginUserSprite::setPlaceholderPicture("");
        KLCorvaneLoginUserSprite::setDefaultPixelSize(0);
        Director::getInstance()->setContentScaleFactor(1.0f);
        ViewFixture::TearDown();
    }
    // Answers request `i` with a path (or the petition's error).
    void answer(size_t i, const std::string& path, const Error& error = Error())
    {
        ASSERT_LT(i, asked.size());
        Petition petition = asked[i].petition;
        if (error.isError())
            petition.setError(error);
        asked[i].completion(petition, path);
    }
    // Frames until the texture cache's loader answered.
    void settle()
    {
        for (int i = 0; i < 100 && log.empty(); ++i) {
            frame(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    KLCorvaneLoginUserSprite* makeSprite()
    {
        KLCorvaneLoginUserSprite* sprite = KLCorvaneLoginUserSprite::create();
        sprite->setOnFinished(
            [this](bool failed) { log.push_back(failed ? "finished failed" : "finished"); });
        sprite->setOnSuccess([this] { log.push_back("success"); });
        sprite->setOnError(
            [this](const Error& e) { log.push_back("error " + e.getMessage() + " " + e.getDomain()); });
        if (scene)
            scene->addChild(sprite);
        return sprite;
    }

    std::vector<Asked> asked;
    std::vector<std::string> log;
    Scene* scene = nullptr;
};

TEST_F(UserPictureSprite, AsksForTheLargerSideInPixels)
{
    Director::getInstance()->setContentScaleFactor(2.0f);
    KLCorvaneLoginUserSprite* sprite = makeSprite();
    sprite->setUser("u1", Size(64, 48));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].userId, "u1");
    EXPECT_EQ(asked[0].pixels, 128u);

    KLCorvaneLoginUserSprite::setDefaultPixelSize(50);
    KLCorvaneLoginUserSprite* fixed = makeSprite();
    fixed->setUser("u2", Size(64, 48));
    EXPECT_EQ(asked.back().pixels, 100u);
}

TEST_F(UserPictureSprite, PlaceholderFirstThenThePictureAtTheSameSize)
{
    scene = runPlainScene();
    KLCorvaneLoginUserSprite::setPlaceholderPicture("wait.png");
    Director::getInstance()->getTextureCache()->addImage("wait.png");
    KLCorvaneLoginUserSprite* sprite = makeSprite();
    sprite->setUser("alice", Size(64, 64));
    EXPECT_TRUE(sprite->isPlaceholderShown());
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 8);
    EXPECT_FLOAT_EQ(sprite->getScaleX() * sprite->getContentSize().width, 64.0f);

    answer(0, "alice.png");
    settle();
    EXPECT_EQ(log, (std::vector<std::string> { "finished", "success" }));
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 128);
    EXPECT_FLOAT_EQ(sprite->getScaleX() * sprite->getContentSize().width, 64.0f);
    EXPECT_EQ(sprite->getPhotoPath(), "alice.png");
}

TEST_F(UserPictureSprite, ASecondUserWins)
{
    scene = runPlainScene();
    KLCorvaneLoginUserSprite* sprite = makeSprite();
    sprite->setUser("alice", Size(32, 32));
    sprite->setUser("bob", Size(32, 32));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].petition.isOver()) << "the first request was cancelled";
    answer(0, "alice.png");
    answer(1, "bob.png");
    settle();
    run(0.1f);
    EXPECT_EQ(log, (std::vector<std::string> { "finished", "success" }));
    EXPECT_EQ(sprite->getPhotoPath(), "bob.png");
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 32);
}

TEST_F(UserPictureSprite, FailuresReachTheCallbacks)
{
    scene = runPlainScene();
    KLCorvaneLoginUserSprite* sprite = makeSprite();
    sprite->setUser("carol", Size(32, 32));
    answer(0, "words.png");
    settle();
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "finished failed", "error Could not load photo path KLCorvaneLoginUserSprite" }));

    log.clear();
    sprite->setUser("carol", Size(32, 32));
    answer(1, "", Error("offline", 5, "Photos"));
    EXPECT_EQ(log, (std::vector<std::string> { "finished failed", "error offline Photos" }));
}

TEST_F(UserPictureSprite, SwapKeepsTheSizeOnScreen)
{
    KLCorvaneLoginUserSprite* sprite = KLCorvaneLoginUserSprite::create();
    sprite->setTextureRect(Rect(0, 0, 200, 100));
    sprite->setAnchorPoint(Vec2(0, 1));
    ASSERT_TRUE(sprite->setTextureFromFileKeepingSize("half.png"));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2.0f);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FALSE(sprite->setTextureFromFileKeepingSize("half.png")) << "the picture already shown";
    EXPECT_FALSE(sprite->setTextureFromFileKeepingSize("missing.png"));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);

    KLCorvaneLoginUserSprite* empty = KLCorvaneLoginUserSprite::create();
    empty->setTextureRect(Rect::ZERO);
    ASSERT_TRUE(empty->setTextureFromFileKeepingSize("half.png"));
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.0f);
}

TEST_F(UserPictureSprite, AnswersAfterDestructionReachNothing)
{
    scene = runPlainScene();
    // A frame after each creation drains its autorelease, so the scene holds the only
    // reference and taking the sprite out destroys it at once.
    KLCorvaneLoginUserSprite* sprite = makeSprite();
    sprite->setUser("dave", Size(32, 32));
    frame(0.016f);
    answer(0, "alice.png");
    sprite->removeFromParent();
    run(0.2f);
    sprite = makeSprite();
    sprite->setUser("erin", Size(32, 32));
    frame(0.016f);
    sprite->removeFromParent();
    answer(1, "alice.png");
    run(0.2f);
    EXPECT_TRUE(log.empty());
}

TEST_F(UserPictureSprite, LayoutsSetTheUserByExactName)
{
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "KLCorvaneLoginUserSprite", KLCorvaneLoginUserSpriteLoader::loader());
    KlbiDocument doc;
    doc.root = record("KLNode");
    KlbiNode first = record("KLCorvaneLoginUserSprite", 1, 2, "avatar");
    first.properties.push_back(KlbiBuilder::string("userId", "frank"));
    doc.root.children.push_back(first);
    KlbiNode second = record("KLCorvaneLoginUserSprite", 2, 2, "other");
    second.properties.push_back(KlbiBuilder::string("userIdX", "grace"));
    doc.root.children.push_back(second);
    writeLayout("Card", doc);
    ViewHelper helper;
    ASSERT_NE(helper.loadLayout(nullptr, "Card", Size(100, 100)), nullptr);
    auto* avatar = dynamic_cast<KLCorvaneLoginUserSprite*>(helper.getNodeByName("avatar"));
    auto* other = dynamic_cast<KLCorvaneLoginUserSprite*>(helper.getNodeByName("other"));
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(avatar->getUserId(), "frank");
    EXPECT_EQ(other->getUserId(), "") << "other names are the sprite loader's";
}

} // namespace
} // namespace ostrel
