// The framework's engine bridge functions over the real engine singletons: the file
// utilities with real files, the user defaults in the program's private home, the
// director's scheduler driving the services record's scheduler.
#include "ostrel/application/KilnBridge.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/platform/OpenGLQueries.h"
#include "ostrel/service/Services.h"
#include "support/TempDir.h"

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/UserDefault.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brimvale::test::TempDir;

class BridgeFunctions : public testing::Test {
protected:
    void TearDown() override
    {
        for (const char* key : { "bridge.int64", "bridge.bool", "bridge.string", "bridge.empty" })
            kiln::UserDefault::getInstance()->deleteValueForKey(key);
        if (ostrel::Services::isSetUp())
            ostrel::Services::getInstance().shutdown();
        kiln::Director::destroyInstance();
    }
};

class FrameView : public kiln::GLView {
public:
    FrameView(float width, float height) { setFrameSize(width, height); }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { }
};

TEST_F(BridgeFunctions, FrameSizeTruncatesAndIsZeroWithoutAView)
{
    EXPECT_EQ(ostrel::getGLViewFrameSize(), std::make_pair(0, 0));
    auto* view = new FrameView(1023.7f, 767.9f);
    kiln::Director::getInstance()->setOpenGLView(view);
    view->release();
    EXPECT_EQ(ostrel::getGLViewFrameSize(), std::make_pair(1023, 767));
    EXPECT_FLOAT_EQ(ostrel::getContentScaleFactor(), 1.0f);
}

TEST_F(BridgeFunctions, UserDefaultsRoundTripAndGettersNeverWrite)
{
    const std::string file = kiln::UserDefault::getXMLFilePath();
    EXPECT_FALSE(ostrel::hasKey("bridge.int64"));
    EXPECT_EQ(ostrel::getInt64ForKey("bridge.int64"), 0);
    EXPECT_FALSE(ostrel::getBoolForKey("bridge.bool"));
    EXPECT_EQ(ostrel::getStringForKey("bridge.string"), "");
    const std::string before = brimvale::test::readFile(file);
    EXPECT_EQ(before.find("bridge."), std::string::npos) << "a getter wrote a key";

    ostrel::setInt64ForKey("bridge.int64", 5000000000LL, true);
    ostrel::setBoolForKey("bridge.bool", true, false);
    ostrel::setStringForKey("bridge.string", "text", true);
    ostrel::setStringForKey("bridge.empty", "", true);
    EXPECT_EQ(ostrel::getInt64ForKey("bridge.int64"), 5000000000LL);
    EXPECT_TRUE(ostrel::getBoolForKey("bridge.bool"));
    EXPECT_EQ(ostrel::getStringForKey("bridge.string"), "text");
    EXPECT_TRUE(ostrel::hasKey("bridge.int64"));
    EXPECT_FALSE(ostrel::hasKey("bridge.empty")) << "a key without content is not held";
    EXPECT_NE(brimvale::test::readFile(file).find("5000000000"), std::string::npos);

    ostrel::removeKey("bridge.int64", true);
    EXPECT_FALSE(ostrel::hasKey("bridge.int64"));
    EXPECT_EQ(ostrel::getInt64ForKey("bridge.int64"), 0);
    EXPECT_EQ(brimvale::test::readFile(file).find("5000000000"), std::string::npos);
}

TEST_F(BridgeFunctions, FilesThroughTheEngine)
{
    TempDir dir;
    const std::string path = dir.file("bytes.bin");
    brimvale::test::writeFile(path, std::string("a\0b", 3));
    ostrel::Data data = ostrel::getDataFromFile(path);
    EXPECT_EQ(data.toString(), std::string("a\0b", 3));
    EXPECT_TRUE(data.isOwned());
    EXPECT_EQ(data.getCapacity(), 3u);
    for (const std::string& empty : { dir.file("missing.bin"), std::string() }) {
        ostrel::Data none = ostrel::getDataFromFile(empty);
        EXPECT_EQ(none.getSize(), 0u);
        EXPECT_EQ(none.getBytes(), nullptr);
        EXPECT_TRUE(none.isOwned());
    }
    EXPECT_TRUE(ostrel::fileExists(path));
    EXPECT_FALSE(ostrel::fileExists(dir.file("missing.bin")));
    EXPECT_EQ(ostrel::getFullPath("no/such/name.png"), "no/such/name.png");
    EXPECT_EQ(ostrel::getFullPath(path), path);

    // Linux paths: a leading "/" only.
    EXPECT_TRUE(ostrel::isAbsolutePath("/usr/share"));
    EXPECT_FALSE(ostrel::isAbsolutePath("C:/Games"));
    EXPECT_FALSE(ostrel::isAbsolutePath("ui/a.png"));

    // A resolved name is forgotten, so a file that appears later is found.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->setSearchPaths({ dir.file("first/"), dir.file("second/") });
    brimvale::test::writeFile(dir.file("second/art.png"), "2");
    EXPECT_EQ(ostrel::getFullPath("art.png"), dir.file("second/art.png"));
    brimvale::test::writeFile(dir.file("first/art.png"), "1");
    EXPECT_EQ(ostrel::getFullPath("art.png"), dir.file("second/art.png")) << "cached";
    ostrel::forgetFullPath("art.png");
    EXPECT_EQ(ostrel::getFullPath("art.png"), dir.file("first/art.png"));
    files->setSearchPaths(searchPaths);
}

TEST_F(BridgeFunctions, SpriteSheetTextureAndGreyScaleShader)
{
    TempDir dir;
    auto plist = [](const std::string& metadata) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>frames</key><dict/>"
            + metadata + "</dict></plist>\n";
    };
    brimvale::test::writeFile(dir.file("sheets/named.plist"),
        plist("<key>metadata</key><dict><key>textureFileName</key><string>named.png</string></dict>"));
    brimvale::test::writeFile(dir.file("sheets/unnamed.plist"),
        plist("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"));
    brimvale::test::writeFile(dir.file("sheets/broken.plist"), "<plist><dict><key>");
    EXPECT_EQ(ostrel::getTextureFileForPlist(dir.file("sheets/named.plist")), dir.file("sheets/named.png"));
    EXPECT_EQ(ostrel::getTextureFileForPlist(dir.file("sheets/unnamed.plist")), dir.file("sheets/"));
    EXPECT_EQ(ostrel::getTextureFileForPlist(dir.file("sheets/broken.plist")), "");
    EXPECT_EQ(ostrel::getTextureFileForPlist(dir.file("sheets/missing.plist")), "");

    EXPECT_EQ(ostrel::getGrayScaleShaderName(nullptr), "CVShaderGrayScale");
    auto* texture = new kiln::Texture2D();
    EXPECT_EQ(ostrel::getGrayScaleShaderName(texture), "CVShaderGrayScale");
    auto* alpha = new kiln::Texture2D();
    texture->setAlphaTexture(alpha);
    alpha->release();
    EXPECT_EQ(ostrel::getGrayScaleShaderName(texture), "CVShaderGrayScaleETC1");
    texture->release();
}

TEST_F(BridgeFunctions, ServicesUpdateRunsTheFrameworkSchedulerEachFrame)
{
    kiln::Scheduler* engine = kiln::Director::getInstance()->getScheduler();
    ostrel::scheduleServicesUpdate();
    ostrel::scheduleServicesUpdate(); // one registration
    engine->update(0.016f); // no services record yet: nothing to run
    ostrel::unscheduleServicesUpdate(); // services not set up: nothing happens

    ASSERT_TRUE(ostrel::Services::initialize());
    std::shared_ptr<ostrel::Scheduler> scheduler = ostrel::Scheduler::global();
    ASSERT_NE(scheduler, nullptr);
    int ticks = 0;
    scheduler->scheduleEveryFrame([&](float) { ++ticks; }, this, "bridge");
    engine->update(0.016f);
    engine->update(0.016f);
    EXPECT_EQ(ticks, 2) << "still scheduled after the early unschedule, once per frame";
    ostrel::unscheduleServicesUpdate();
    engine->update(0.016f);
    EXPECT_EQ(ticks, 2);
    scheduler->unschedule(this, "bridge");
}

} // namespace
