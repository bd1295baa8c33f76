// The engine side of the social photo loader: downloaded bytes become textures under the
// picture's local path, on the main dispatcher when one is set; bad bytes and unsafe
// user ids change nothing.

#include "kiln/extensions/GlDirectorFixture.h"

#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/sprite/KLFacebookPhotoLoader.h"

#include "kiln/platform/TestImages.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {
namespace {

std::string png(int width, int height)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 30);
    return kiln_test::encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rgba);
}

HttpResponse answerWith(const std::string& body)
{
    HttpResponse response(200);
    response.setBody(Data(body));
    return response;
}

class FacebookPhotoLoaderTest : public kiln::test::GlDirectorFixture {
protected:
    kiln::TextureCache* cache() { return kiln::Director::getInstance()->getTextureCache(); }
    brimvale::test::TempDir dir;
    KLFacebookPhotoLoader loader { dir.path().string() };
    std::vector<std::string> done;
    IFacebookPhotoLoader::Completion note()
    {
        return [this](const std::string& user, const std::string& path, const Petition&) {
            done.push_back(user + " " + path);
        };
    }
};

using UserPictureSprite = FacebookPhotoLoaderTest;

TEST_F(UserPictureSprite, PhotoLoaderCachesDownloadedPictures)
{
    const std::string path = loader.photoPath("1234", 64);
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(loader.isPhotoCached(path));
    loader.onPhotoDownloaded(answerWith(png(64, 64)), "1234", 64, Petition(), note());
    EXPECT_TRUE(loader.isPhotoCached(path));
    EXPECT_EQ(cache()->getTextureForKey(path)->getPixelsWide(), 64);
    EXPECT_EQ(done, std::vector<std::string> { "1234 " + path });

    // An already cached picture is written to its file as well.
    loader.onPhotoDownloaded(answerWith(png(64, 64)), "1234", 64, Petition(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(UserPictureSprite, PhotoLoaderMovesTheTextureStepToTheMainDispatcher)
{
    auto dispatcher = std::make_shared<Dispatcher>(true);
    loader.setMainDispatcher(dispatcher);
    const std::string path = loader.photoPath("77", 32);
    loader.onPhotoDownloaded(answerWith(png(32, 32)), "77", 32, Petition(), note());
    EXPECT_FALSE(loader.isPhotoCached(path));
    dispatcher->update();
    EXPECT_TRUE(loader.isPhotoCached(path));
    EXPECT_EQ(done.size(), 1u);

    // A cancelled download still fills the cache but tells nobody.
    Petition cancelled;
    cancelled.markRunning();
    cancelled.cancel();
    loader.onPhotoDownloaded(answerWith(png(16, 16)), "78", 16, cancelled, note());
    dispatcher->update();
    EXPECT_TRUE(loader.isPhotoCached(loader.photoPath("78", 16)));
    EXPECT_EQ(done.size(), 1u);
    loader.setMainDispatcher(nullptr);
    dispatcher->shutdown();
}

TEST_F(UserPictureSprite, PhotoLoaderIgnoresBadBytesAndUnsafeIds)
{
    loader.onPhotoDownloaded(answerWith("<html>rate limited</html>"), "55", 8, Petition(), note());
    loader.onPhotoDownloaded(answerWith(""), "56", 8, Petition(), note());
    EXPECT_FALSE(loader.isPhotoCached(loader.photoPath("55", 8)));
    EXPECT_TRUE(done.empty());
    for (const char* id : { "", "../etc", "a/b", "x y", "é" }) {
        EXPECT_EQ(loader.photoPath(id, 8), "") << id;
        loader.onPhotoDownloaded(answerWith(png(8, 8)), id, 8, Petition(), note());
    }
    EXPECT_TRUE(done.empty());
}

} // namespace
} // namespace ostrel
