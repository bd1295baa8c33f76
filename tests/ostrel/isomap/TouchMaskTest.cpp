// Touch masks: the packed file's bit order and row order, raw files, malformed files, the
// hit test's clamping, and the cache over the real asset manager (sharing by key,
// releasing, downloads that fail or outlive the cache).
#include "ostrel/isomap/TouchMask.h"
#include "ostrel/isomap/TouchMaskCache.h"

#include "ostrel/assets/AssetManager.h"
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/ActivityFlags.h"
#include "support/TempDir.h"
#include "support/TouchMaskWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using brimvale::test::packedMask;
using brimvale::test::rawMask;
using brimvale::test::writeFile;

namespace {

std::unique_ptr<ostrel::TouchMask> parse(const std::string& bytes, uint32_t width = 0, uint32_t height = 0)
{
    return ostrel::TouchMask::fromBytes(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, 1.0f);
}

// The cells of a mask as text rows, top row first, as the writer takes them.
std::vector<std::string> cellsOf(const ostrel::TouchMask& mask)
{
    std::vector<std::string> rows;
    for (uint32_t row = mask.height; row-- > 0;) {
        std::string text;
        for (uint32_t x = 0; x < mask.width; ++x)
            text.push_back(mask.isSet(x, row) ? '#' : '.');
        rows.push_back(text);
    }
    return rows;
}

void putWord(std::string& bytes, size_t offset, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(word >> (8 * i) & 0xFF);
}

// Holds every request until the test answers it (the network stays out of these tests;
// what matters is when the asset manager's answer arrives).
class GatedHttpClient : public ostrel::IHttpClient {
public:
    std::vector<std::pair<std::string, Callback>> waiting;

    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        waiting.emplace_back(request.getUrl(), std::move(callback));
        return ostrel::Petition();
    }
    void answer(uint16_t status, const std::string& body)
    {
        auto call = std::move(waiting.front());
        waiting.erase(waiting.begin());
        ostrel::HttpResponse response(status);
        response.setBody(ostrel::Data(body));
        ostrel::Petition petition;
        call.second(response, petition);
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse&) override { }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }
};

class TouchMaskCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        assets->setup(client, 2, 1, mainDispatcher, workDispatcher, nullptr, "", folder.file("masks"));
    }
    void TearDown() override { ostrel::clearActivityFlag(ostrel::ActivityFlag::AssetDownloads); }

    ostrel::Petition request(ostrel::TouchMaskCache& cache, const std::string& name, uint32_t key,
        uint32_t width = 0, uint32_t height = 0)
    {
        return cache.requestMask(name, key, width, height, 1.0f,
            [this](uint32_t k, ostrel::TouchMask* mask) { answers.emplace_back(k, mask); });
    }

    brimvale::test::TempDir folder;
    std::shared_ptr<GatedHttpClient> client = std::make_shared<GatedHttpClient>();
    std::shared_ptr<ostrel::Dispatcher> mainDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<ostrel::Dispatcher> workDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    std::shared_ptr<ostrel::AssetManager> assets = std::make_shared<ostrel::AssetManager>();
    std::vector<std::pair<uint32_t, ostrel::TouchMask*>> answers;
};

// One suite for the reader and the cache.
using TouchMask = TouchMaskCacheTest;

TEST_F(TouchMask, PackedBitOrder)
{
    // 40 cells wide: a full word, then the low 8 bits of a second word.
    const std::vector<std::string> rows = {
        "#..............................#.......#", // top
        ".#.............................##......." // bottom
    };
    std::string file = packedMask(rows);
    ASSERT_EQ(file.size(), 20u + 2 * 2 * 4) << "two words per row";
    // Bits above the low 8 of a row's last word are not cells.
    putWord(file, 20 + 4, 0xFFFFFF00u | 0x01u);
    const auto mask = parse(file);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 40u);
    EXPECT_EQ(mask->height, 2u);
    EXPECT_EQ(cellsOf(*mask), rows);
    EXPECT_TRUE(mask->isSet(0, 1)) << "the file's first row is the mask's top (last) row";
    EXPECT_TRUE(mask->isSet(1, 0));
    EXPECT_TRUE(mask->isSet(31, 1)) << "bit 0 of the first word is cell 31";
    EXPECT_TRUE(mask->isSet(39, 1)) << "bit 0 of the short word is cell 39";
    EXPECT_FALSE(mask->isSet(32, 1)) << "bit 7 of the short word is cell 32";
    // Stored bit order: cell x is bit x mod 32 of word x / 32.
    EXPECT_EQ(mask->words[mask->wordsPerRow() * 1 + 0], 1u | 1u << 31);
    EXPECT_EQ(mask->words[mask->wordsPerRow() * 1 + 1], 1u << 7);
}

TEST_F(TouchMask, RawRowsAndExactLength)
{
    const std::vector<std::string> rows = { "##.", "..#" };
    const std::string file = rawMask(rows);
    const auto mask = parse(file, 3, 2);
    ASSERT_TRUE(mask);
    EXPECT_EQ(cellsOf(*mask), rows);
    EXPECT_TRUE(mask->isSet(2, 0)) << "the file's last row is the bottom";
    EXPECT_FALSE(parse(file.substr(0, file.size() - 1), 3, 2)) << "one byte short";
    EXPECT_TRUE(parse(file + "extra", 3, 2)) << "longer files are fine";
}

TEST_F(TouchMask, MalformedFilesGiveNoMaskOrAnEmptyOne)
{
    std::string longRows = packedMask({ "#", "#" });
    putWord(longRows, 16, 3); // claims a third row the file lacks
    std::string huge = packedMask({ "#" });
    putWord(huge, 12, 0x10000);
    putWord(huge, 16, 0x10000); // 2^32 cells
    const struct {
        const char* name;
        std::string bytes;
        uint32_t width, height;
    } nullCases[] = {
        { "empty", "", 4, 4 },
        { "magic without header", packedMask({ "#" }).substr(0, 12), 0, 0 },
        { "rows past the end", longRows, 0, 0 },
        { "packed size past 32 bits", huge, 0, 0 },
        { "raw size past 32 bits", std::string(16, '\x01'), 0x10000, 0x10000 },
        { "raw too short", "ab", 2, 2 },
    };
    for (const auto& c : nullCases)
        EXPECT_FALSE(parse(c.bytes, c.width, c.height)) << c.name;

    // No columns: no cells, and no time spent on the rows it claims.
    std::string noColumns = packedMask({});
    putWord(noColumns, 16, 0xFF002500);
    const auto empty = parse(noColumns);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->containsPoint(0, 0));
    const auto rawEmpty = parse("", 0, 0xFFFFFFFF);
    EXPECT_FALSE(rawEmpty) << "an empty file is no mask";
    const auto rawNoColumns = parse("x", 0, 0xFFFFFFFF);
    ASSERT_TRUE(rawNoColumns);
    EXPECT_FALSE(rawNoColumns->containsPoint(0, 0));

    const auto versionTwo = parse(packedMask({ "##", "##" }, 2));
    ASSERT_TRUE(versionTwo) << "an unknown version is an empty mask, not a failure";
    EXPECT_EQ(versionTwo->width, 0u);
    EXPECT_EQ(versionTwo->height, 0u);
    EXPECT_FALSE(versionTwo->containsPoint(0, 0));
}

TEST_F(TouchMask, PointsAreScaledAndClampedToTheEdgeCells)
{
    const std::string file = packedMask({ "..#", "#.." });
    auto mask = ostrel::TouchMask::fromBytes(
        reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0, 0, 2.0f);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->containsPoint(1.9f, 1.5f)) << "cell (0, 0): bottom left";
    EXPECT_FALSE(mask->containsPoint(2.0f, 0.0f));
    EXPECT_TRUE(mask->containsPoint(5.5f, 3.0f)) << "cell (2, 1): top right";
    EXPECT_TRUE(mask->containsPoint(500.0f, 300.0f)) << "past the top right edge tests the edge cell";
    EXPECT_FALSE(mask->containsPoint(-1.0f, 0.0f));
}

TEST_F(TouchMask, CachedKeysAreSharedAndReleasedAtZero)
{
    writeFile(folder.path() / "masks" / "forSale.mask", packedMask({ "#.", ".#" }));
    writeFile(folder.path() / "masks" / "rock.mask", rawMask({ "#", "." }));
    ostrel::TouchMaskCache cache(assets, "http://127.0.0.1:1/island/");

    const ostrel::Petition first = request(cache, "forSale.mask", 7);
    EXPECT_TRUE(first.isOver()) << "a file already present answers at once";
    EXPECT_TRUE(client->waiting.empty());
    ASSERT_EQ(answers.size(), 1u);
    ostrel::TouchMask* mask = answers[0].second;
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->refCount, 1);
    EXPECT_EQ(cache.getMask(7), mask);

    const ostrel::Petition second = request(cache, "forSale.mask", 7);
    EXPECT_TRUE(second.isOver());
    ASSERT_EQ(answers.size(), 2u) << "called back immediately";
    EXPECT_EQ(answers[1], std::make_pair(7u, mask));
    EXPECT_EQ(mask->refCount, 2);

    request(cache, "rock.mask", 8, 1, 2);
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_NE(answers[2].second, nullptr);
    EXPECT_TRUE(answers[2].second->isSet(0, 1));

    EXPECT_TRUE(cache.releaseMask(7));
    EXPECT_EQ(cache.getMask(7), mask) << "one holder left";
    EXPECT_TRUE(cache.releaseMask(7));
    EXPECT_EQ(cache.getMask(7), nullptr);
    EXPECT_FALSE(cache.releaseMask(7));
}

TEST_F(TouchMask, BadFilesAndFailedDownloadsAnswerNull)
{
    writeFile(folder.path() / "masks" / "empty.mask", "");
    writeFile(folder.path() / "masks" / "short.mask", rawMask({ "#" }));
    ostrel::TouchMaskCache cache(assets, "http://127.0.0.1:1/island/");

    request(cache, "short.mask", 1, 2, 2);
    EXPECT_EQ(cache.loadMask(folder.file("masks/nowhere.mask"), 2, 1, 1, 1.0f), nullptr);
    request(cache, "missing.mask", 3);
    workDispatcher->update();
    ASSERT_EQ(client->waiting.size(), 1u);
    EXPECT_EQ(client->waiting[0].first, "http://127.0.0.1:1/island/missing.mask");
    client->answer(404, "");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::make_pair(1u, static_cast<ostrel::TouchMask*>(nullptr)));
    EXPECT_EQ(answers[1], std::make_pair(3u, static_cast<ostrel::TouchMask*>(nullptr)));
    EXPECT_EQ(cache.size(), 0u) << "nothing is stored for a file that gives no mask";
}

TEST_F(TouchMask, DownloadsFinishIntoTheCacheOrDieWithIt)
{
    {
        ostrel::TouchMaskCache cache(assets, "http://127.0.0.1:1/island/");
        const ostrel::Petition petition = request(cache, "late.mask", 4);
        EXPECT_FALSE(petition.isOver());
        workDispatcher->update();
        client->answer(200, packedMask({ "##" }));
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_NE(answers[0].second, nullptr);
        EXPECT_EQ(answers[0].second->width, 2u);
        EXPECT_TRUE(petition.isOver());

        ostrel::Petition dropped = request(cache, "dropped.mask", 5);
        dropped.cancel();
        workDispatcher->update();
        client->answer(200, packedMask({ "#" }));
        EXPECT_EQ(answers.size(), 1u) << "a cancelled request loads nothing";
        EXPECT_EQ(cache.getMask(5), nullptr);

        request(cache, "orphan.mask", 6);
        workDispatcher->update();
        ASSERT_EQ(client->waiting.size(), 1u);
    }
    // The cache is gone; its download's answer must not reach it.
    client->answer(200, packedMask({ "#" }));
    EXPECT_EQ(answers.size(), 1u);
}

} // namespace
