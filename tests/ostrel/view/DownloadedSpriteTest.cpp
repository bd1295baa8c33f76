// The downloaded sprite over the real asset manager with its files already in the
// download folder: loading and fitting, replaced loads, the activity indicator, frames
// of sprite sheets, files that are no pictures, failures, and the layout loader.

#include "ViewTestSupport.h"

#include "ostrel/view/KLDownloadedSprite.h"
#include "ostrel/view/ViewHelper.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/platform/TestImages.h"
#include "ostrel/assets/AssetManager.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/util/FileHooks.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace kiln;
using test::KlbiBuilder;
using test::KlbiDocument;

std::string solidPng(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

// Holds every request until the test answers it; most tests never reach it.
class HeldHttpClient : public IHttpClient {
public:
    using IHttpClient::request;
    Petition request(const HttpRequest& request, Callback callback) override
    {
        seen.push_back(request.getUrl());
        waiting.push_back(std::move(callback));
        return Petition();
    }
    void answer(const std::string& body)
    {
        ASSERT_FALSE(waiting.empty());
        Callback callback = std::move(waiting.front());
        waiting.erase(waiting.begin());
        HttpResponse response(200);
        response.setBody(Data(body));
        Petition petition;
        callback(response, petition);
    }
    void requestSync(const HttpRequest&, HttpResponse&) override { }
    bool cancelAll() override { return false; }
    std::vector<std::string> seen;
    std::vector<Callback> waiting;

protected:
    void onShutdown() override { }
};

// Fails every request with an error set on the petition.
class ErrorAssetManager : public IAssetManager {
public:
    void cancelAll() override { }
    Petition download(
        const std::string&, SuccessCallback, FailureCallback onFailure, int, bool, bool) override
    {
        Petition petition;
        petition.setError(Error("unreachable", 7, "test"));
        petition.finish();
        onFailure(petition);
        return petition;
    }
    bool isAvailable(const std::string&) override { return false; }
    void pause() override { }
    void resume() override { }
    bool isPaused() override { return false; }
};

class DownloadedSprite : public test::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        const auto assets = dir.path() / "assets";
        brimvale::test::writeFile(assets / "big.png", solidPng(200, 200));
        brimvale::test::writeFile(assets / "small.png", solidPng(40, 20));
        brimvale::test::writeFile(assets / "sheet.png", solidPng(64, 64));
        brimvale::test::writeFile(assets / "notes.png", "these are words, not pixels");
        brimvale::test::writeFile(assets / "empty.png", "");
        brimvale::test::writeFile(assets / "icons.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>frames</key><dict><key>star.png</key><dict>"
            "<key>frame</key><string>{{0,0},{30,10}}</string><key>rotated</key><false/>"
            "<key>sourceSize</key><string>{30,10}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
        manager->setup(
            client, 2, 1, mainDispatcher, workDispatcher, nullptr, "", (dir.path() / "assets").string());
        KLDownloadedSprite::setAssetManager(manager);
    }
    void TearDown() override
    {
        KLDownloadedSprite::setAssetManager(nullptr);
        drainPool();
        manager->shutdown();
        manager.reset();
        SpriteFrameCache::destroyInstance();
        setBundleIndex(nullptr);
        setFileLookupCache(nullptr);
        FileUtils::getInstance()->setReadHook(nullptr);
        ViewFixture::TearDown();
    }
    static std::string url(const std::string& name) { return "https://cdn.invalid/pictures/" + name; }
    KLDownloadedSprite::Callback note(const std::string& what)
    {
        return [this, what] { log.push_back(what); };
    }

    std::shared_ptr<HeldHttpClient> client = std::make_shared<HeldHttpClient>();
    std::shared_ptr<Dispatcher> mainDispatcher = std::make_shared<Dispatcher>(true);
    std::shared_ptr<Dispatcher> workDispatcher = std::make_shared<Dispatcher>(true);
    std::shared_ptr<AssetManager> manager = std::make_shared<AssetManager>();
    std::vector<std::string> log;
};

TEST_F(DownloadedSprite, LoadsByUrlAndFitsTheMaximumSize)
{
    KLDownloadedSprite* sprite
        = KLDownloadedSprite::createWithImage(url("big.png"), Size(100, 50), note("loaded"), note("failed"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(log, std::vector<std::string> { "loaded" });
    EXPECT_TRUE(sprite->isLoaded());
    EXPECT_EQ(sprite->getContentSize(), Size(200, 200));
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.25f);
    EXPECT_TRUE(client->seen.empty()) << "a file already present needs no request";

    KLDownloadedSprite* plain
        = KLDownloadedSprite::createWithImage(url("small.png?v=2"), note("plain"), note("failed"));
    EXPECT_EQ(log.back(), "plain");
    EXPECT_FLOAT_EQ(plain->getScale(), 1.0f);
}

TEST_F(DownloadedSprite, ASecondLoadReplacesAPendingOne)
{
    KLDownloadedSprite* sprite = KLDownloadedSprite::create();
    sprite->loadImage(url("later.png"), Size::ZERO, note("first loaded"), note("first failed"));
    workDispatcher->update();
    ASSERT_EQ(client->waiting.size(), 1u);
    EXPECT_TRUE(sprite->getRequest().isPending());
    sprite->loadImage(url("small.png"), Size::ZERO, note("second loaded"), note("second failed"));
    client->answer(solidPng(8, 8));
    workDispatcher->update();
    mainDispatcher->update();
    EXPECT_EQ(log, std::vector<std::string> { "second loaded" });
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
}

TEST_F(DownloadedSprite, IndicatorSitsAtTheSpriteUntilLoaded)
{
    Node* parent = Node::create();
    KLDownloadedSprite* sprite = KLDownloadedSprite::create();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(50, 60));
    parent->addChild(sprite);
    sprite->loadImage(url("later.png"), Size(80, 40), 0.5f, 0, note("loaded"), note("failed"));
    extension::CVActivityIndicator* indicator = sprite->getActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getParent(), sprite);
    EXPECT_FLOAT_EQ(indicator->getScale(), 0.5f);
    const Vec2 where = parent->convertToNodeSpace(sprite->convertToWorldSpace(indicator->getPosition()));
    EXPECT_EQ(where, Vec2(50, 60));

    // Moving the anchor moves the indicator with the box it will be drawn in.
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(indicator->getPosition(), Vec2(40, 20));

    // The answer puts the picture in place and takes the indicator away.
    workDispatcher->update();
    client->answer(solidPng(16, 16));
    workDispatcher->update();
    mainDispatcher->update();
    EXPECT_EQ(log, std::vector<std::string> { "loaded" });
    EXPECT_EQ(sprite->getActivityIndicator(), nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);

    KLDownloadedSprite* quiet = KLDownloadedSprite::create();
    quiet->setShowActivityIndicator(false);
    quiet->loadImage(url("later2.png"), Size::ZERO, 1.0f, 1, nullptr, nullptr);
    EXPECT_EQ(quiet->getActivityIndicator(), nullptr);
}

TEST_F(DownloadedSprite, SheetFramesAndBadFilesReportTheirOutcome)
{
    KLDownloadedSprite* star = KLDownloadedSprite::createWithSpriteFrame(
        url("sheet.png"), "icons", "star.png", note("star"), note("star failed"));
    EXPECT_EQ(log, std::vector<std::string> { "star" });
    EXPECT_EQ(star->getContentSize(), Size(30, 10));

    struct Case {
        const char* name;
        std::string file;
        std::string frame; // empty: a single image
    };
    const Case cases[] = {
        { "no picture", "notes.png", "" },
        { "empty file", "empty.png", "" },
        { "frame not in the sheet", "sheet.png", "moon.png" },
        { "no file name", "", "" },
    };
    for (const Case& c : cases) {
        log.clear();
        KLDownloadedSprite* sprite = KLDownloadedSprite::create();
        if (c.frame.empty())
            sprite->loadImage(c.file.empty() ? "https://cdn.invalid/" : url(c.file), Size::ZERO, 1.0f, 0,
                note("loaded"), note("failed"));
        else
            sprite->loadSpriteFrame(
                url(c.file), "icons", c.frame, Size::ZERO, 1.0f, 0, note("loaded"), note("failed"));
        EXPECT_EQ(log, std::vector<std::string> { "failed" }) << c.name;
        EXPECT_NE(sprite->getActivityIndicator(), nullptr) << c.name << ": the indicator stays";
        EXPECT_FALSE(sprite->isLoaded()) << c.name;
    }

    // A failure that carries an error on its petition is reported too.
    log.clear();
    KLDownloadedSprite::setAssetManager(std::make_shared<ErrorAssetManager>());
    KLDownloadedSprite::createWithImage(url("big.png"), note("loaded"), note("failed"));
    EXPECT_EQ(log, std::vector<std::string> { "failed" });
}

TEST_F(DownloadedSprite, CancelledAndDestroyedRequestsCallNothing)
{
    {
        KLDownloadedSprite* sprite = KLDownloadedSprite::create();
        sprite->retain();
        sprite->loadImage(url("later.png"), Size::ZERO, note("loaded"), note("failed"));
        workDispatcher->update();
        sprite->release();
    }
    drainPool();
    KLDownloadedSprite* kept = KLDownloadedSprite::create();
    kept->loadImage(url("later3.png"), Size::ZERO, note("kept loaded"), note("kept failed"));
    kept->reset();
    workDispatcher->update();
    while (!client->waiting.empty())
        client->answer(solidPng(4, 4));
    workDispatcher->update();
    mainDispatcher->update();
    EXPECT_TRUE(log.empty());
}

TEST_F(DownloadedSprite, CreatedInAParentFillsIt)
{
    Node* parent = Node::create();
    parent->setContentSize(Size(100, 60));
    KLDownloadedSprite* filled = createDownloadedSpriteIn(url("big.png"), parent, 2, note("filled"), nullptr);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->getParent(), parent);
    EXPECT_EQ(filled->getPosition(), Vec2(50, 30));
    EXPECT_EQ(filled->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(filled->getScale(), 0.3f);
    EXPECT_EQ(filled->getActivityIndicator(), nullptr);

    KLDownloadedSprite* waiting = createDownloadedSpriteIn(url("later.png"), parent, 0, nullptr, nullptr);
    ASSERT_NE(waiting->getActivityIndicator(), nullptr);
    const Size indicator = waiting->getActivityIndicator()->getContentSize();
    EXPECT_FLOAT_EQ(waiting->getActivityIndicator()->getScale(),
        std::min(1.0f, std::min(100 / indicator.width, 60 / indicator.height)));

    KLDownloadedSprite* natural
        = createDownloadedSpriteForUrlIn(url("big.png"), parent, 2, 1.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(natural->getScale(), 1.0f);
    KLDownloadedSprite* frame = createDownloadedFrameSpriteIn(
        url("sheet.png"), "icons", "star.png", parent, 2, note("frame"), nullptr);
    EXPECT_FLOAT_EQ(frame->getScale(), std::min(60.0f / 10, 100.0f / 30));
}

TEST_F(DownloadedSprite, LayoutsCreateItThroughItsLoader)
{
    kilnbuilder::NodeLoaderLibrary::getInstance()->registerNodeLoader(
        "KLDownloadedSprite", KLDownloadedSpriteLoader::loader());
    KlbiDocument doc;
    doc.root = record("KLNode");
    doc.root.children.push_back(record("KLDownloadedSprite", 5, 2, "picture"));
    writeLayout("Card", doc);
    ostrel::ViewHelper helper;
    ASSERT_NE(helper.loadLayout(nullptr, "Card", Size(100, 100)), nullptr);
    auto* picture = dynamic_cast<KLDownloadedSprite*>(helper.getNodeByName("picture"));
    ASSERT_NE(picture, nullptr);
    picture->loadImage(url("small.png"), Size::ZERO, note("loaded"), nullptr);
    EXPECT_EQ(log, std::vector<std::string> { "loaded" });
}

} // namespace
} // namespace ostrel
