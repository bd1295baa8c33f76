// The skeleton name hash, the parser base with its input stream, and the part-track
// animation and path parsers over files written by the fixture builder.
#include "kiln/base/__Array.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/base/__String.h"
#include "kiln/extensions/skeleton/KLAnimInfo.h"
#include "kiln/extensions/skeleton/KLAnimPathParser.h"
#include "kiln/extensions/skeleton/KLBinaryAnimParser.h"
#include "kiln/extensions/skeleton/KLPathInfo.h"
#include "kiln/extensions/skeleton/KLXMLParser.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/FileUtils.h"
#include "support/FuzzReplay.h"
#include "support/SkeletonFixtureBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size);

namespace {

using namespace kiln::extension::skeleton;
using brimvale::test::skeleton::PartTrackAnimation;
using brimvale::test::skeleton::PartTrackFrame;
using brimvale::test::skeleton::PartTrackPart;
using brimvale::test::skeleton::writePartTrackFile;

TEST(StringHash, PublishedVectors)
{
    struct Case {
        std::string text;
        uint32_t seed;
        uint32_t hash;
    };
    const Case cases[] = {
        { "", 0, 0 },
        { "", 1, 0x514E28B7 },
        { "", 0xffffffff, 0x81F16F39 },
        { std::string(4, '\0'), 0, 0x2362F9DE },
        { "aaaa", 0x9747b28c, 0x5A97808A },
        { "abc", 0, 0xB3DD93FA },
        { "Hello, world!", 1234, 0xFAF6CDB3 },
        { "The quick brown fox jumps over the lazy dog", 0x9747b28c, 0x2FA826CD },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringHash(c.text, c.seed), c.hash) << c.text;
    EXPECT_EQ(hashName("abc"), 0xB3DD93FAu);
}

TEST(StringHash, UnalignedInputAndChainedSeeds)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    std::string shifted = "x" + text;
    EXPECT_EQ(stringHash(std::string_view(shifted).substr(1)), stringHash(text));
    // A data id chains the names: the previous result seeds the next hash.
    const uint32_t id = stringHash("options", stringHash("dragon"));
    EXPECT_EQ(id, stringHash("options", hashName("dragon")));
    EXPECT_NE(id, stringHash("dragon", hashName("options")));
}

// Serves "memory/anim.bin" only through the read hook.
class MemoryHook : public kiln::FileUtils::ReadHook {
public:
    kiln::Data readFile(const std::string& filename) override
    {
        kiln::Data data;
        if (filename == "memory/anim.bin")
            data.copy(reinterpret_cast<const unsigned char*>("0123456789abcdef"), 16);
        return data;
    }
    bool hasFile(const std::string& filename) override { return filename == "memory/anim.bin"; }
};

TEST(PartTrack, StreamFromReadHookMovesRelativeAndAbsolute)
{
    MemoryHook hook;
    auto* fu = kiln::FileUtils::getInstance();
    fu->setReadHook(&hook);
    KLFileStream stream;
    const bool opened = stream.open("memory/anim.bin");
    fu->setReadHook(nullptr);
    ASSERT_TRUE(opened);

    char buffer[16] = {};
    EXPECT_EQ(stream.read(buffer, 1, 8), 8u);
    EXPECT_EQ(stream.tell(), 8);
    stream.skip(-4);
    EXPECT_EQ(stream.tell(), 4);
    stream.seek(10);
    EXPECT_EQ(stream.read(buffer, 2, 2), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_FALSE(stream.eof());
    EXPECT_EQ(stream.read(buffer, 1, 8), 2u);
    EXPECT_TRUE(stream.eof());

    size_t length = 0;
    unsigned char* all = stream.readAll(&length);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(all), length), "0123456789abcdef");
    std::free(all);

    KLFileStream missing;
    EXPECT_FALSE(missing.open("memory/none.bin"));
}

PartTrackAnimation walkAnimation()
{
    PartTrackAnimation anim;
    anim.version = 2;
    anim.name = "hero walk";
    anim.prefix = "hero";
    anim.frameCount = 6;
    anim.labels = { { 0, "start" }, { 3, "" }, { 3, "step" } };
    anim.declarations = { { 0, "overlay" }, { 1, "overlayX" }, { 2, "over" } };
    anim.extraSection = "future section";
    PartTrackPart body { "body", 7,
        { { 3, 1.f, 10.f, 20.f }, { 1, 0.f, 0.f, 0.f }, { 2, 1.f, 30.f, 40.f } } };
    PartTrackPart hat { "hat", 8, { { 6, 1.f, 1.f, 2.f } } };
    PartTrackPart cape { "cape", 9, { { 6, 0.5f, 5.f, 5.f } } };
    anim.parts = { body, hat, cape };
    return anim;
}

struct Parsed {
    Parsed()
    {
        parser = new KLBinaryAnimParser();
        EXPECT_TRUE(parser->init());
    }
    ~Parsed() { parser->release(); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    bool parse(const std::string& bytes)
    {
        KLFileStream stream;
        EXPECT_TRUE(stream.openMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        return parser->parse(stream);
    }

    KLBinaryAnimParser* parser;
};

TEST(PartTrack, VersionTwoRecordWithLabelsOverlaysAndOffset)
{
    Parsed p;
    ASSERT_TRUE(p.parse(writePartTrackFile({ walkAnimation() })));
    KLAnimInfo* anim = p.parser->getAnimation("hero__walk");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getName(), "_walk");
    EXPECT_EQ(anim->getPrefix(), "hero");
    EXPECT_EQ(anim->getVersion(), 2);
    EXPECT_EQ(anim->getFrameCount(), 6);
    EXPECT_EQ(anim->labels.at(0), std::vector<std::string> { "start" });
    EXPECT_EQ(anim->labels.at(3), std::vector<std::string> { "step" });
    ASSERT_EQ(anim->tracks.size(), 3u);

    const auto& body = anim->tracks[0]->frames;
    EXPECT_EQ(anim->tracks[0]->name, "body");
    EXPECT_EQ(anim->tracks[0]->partId, 7);
    ASSERT_EQ(body.size(), 6u);
    // Duration 3 is the same keyframe three times; visibility 0 is a hidden frame.
    EXPECT_TRUE(body[0] && body[0] == body[1] && body[1] == body[2]);
    EXPECT_EQ(body[3], nullptr);
    EXPECT_FLOAT_EQ(body[4]->x, 30.f);
    // Only the exact "overlay" declaration marks a part.
    EXPECT_EQ(body[0]->overlay, 1);
    EXPECT_EQ(anim->tracks[1]->frames[0]->overlay, 0);
    EXPECT_EQ(anim->tracks[2]->frames[0]->overlay, 0);
}

TEST(PartTrack, PositiveFirstValueIsVersionZero)
{
    PartTrackAnimation anim;
    anim.version = 0;
    anim.name = "idle";
    anim.prefix = "cat";
    anim.frameCount = 2;
    anim.parts = { { "tail", 1, { { 2, 1.f, 3.f, 4.f } } } };
    PartTrackAnimation second = anim;
    second.name = "run";

    Parsed p;
    ASSERT_TRUE(p.parse(writePartTrackFile({ anim, second })));
    ASSERT_EQ(p.parser->getAnimations()->count(), 2u);
    KLAnimInfo* idle = p.parser->getAnimation("cat_idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->getVersion(), 0);
    EXPECT_TRUE(idle->labels.empty());
    EXPECT_NE(p.parser->getAnimation("cat_run"), nullptr);

    p.parser->removeAnimation("cat_idle");
    EXPECT_EQ(p.parser->getAnimation("cat_idle"), nullptr);
    EXPECT_EQ(p.parser->getAnimations()->count(), 1u);
}

TEST(PartTrack, DuplicateKeyKeepsFirstAndStoredCountFallsBackToTracks)
{
    PartTrackAnimation first = walkAnimation();
    first.frameCount = 0;
    PartTrackAnimation again = walkAnimation();
    again.parts.resize(1);
    Parsed p;
    ASSERT_TRUE(p.parse(writePartTrackFile({ first, again })));
    EXPECT_EQ(p.parser->getAnimations()->count(), 1u);
    KLAnimInfo* anim = p.parser->getAnimation("hero__walk");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->tracks.size(), 3u);
    // No stored count: the longest track answers.
    EXPECT_EQ(anim->getFrameCount(), 6);
}

TEST(PartTrack, FrameSkipDropsOddStartsButCountsTheirFrames)
{
    PartTrackAnimation anim;
    anim.version = 1;
    anim.name = "jump";
    anim.prefix = "cat";
    anim.frameCount = 5;
    anim.parts = { { "paw", 1,
        { { 1, 1.f, 0.f, 0.f }, { 1, 1.f, 1.f, 0.f }, { 2, 1.f, 2.f, 0.f }, { 1, 1.f, 4.f, 0.f } } } };
    Parsed p;
    p.parser->setFrameSkip(1);
    ASSERT_TRUE(p.parse(writePartTrackFile({ anim })));
    KLAnimInfo* info = p.parser->getAnimation("cat_jump");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getFrameCount(), 3); // ceil(5 / 2)
    const auto& frames = info->tracks[0]->frames;
    // Starts 0 (kept), 1 (dropped), 2 (kept twice), 4 (kept).
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FLOAT_EQ(frames[0]->x, 0.f);
    EXPECT_FLOAT_EQ(frames[1]->x, 2.f);
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_FLOAT_EQ(frames[3]->x, 4.f);
}

TEST(PartTrack, DamagedFilesStopWithoutLoopingAndKeepCompleteAnimations)
{
    PartTrackAnimation good = walkAnimation();
    good.name = "good";
    PartTrackAnimation zero = walkAnimation();
    zero.parts[0].frames[0].duration = 0;
    zero.parts[0].frameCount = 6;
    PartTrackAnimation negative = zero;
    negative.parts[0].frames[0].duration = -5;
    PartTrackAnimation huge = walkAnimation();
    huge.parts[1].frameCount = KLBinaryAnimParser::kMaxFramesPerPart + 1;

    for (const auto& bad : { zero, negative, huge }) {
        Parsed p;
        EXPECT_FALSE(p.parse(writePartTrackFile({ good, bad })));
        EXPECT_FALSE(p.parser->getLastError().empty());
        EXPECT_EQ(p.parser->getAnimations()->count(), 1u);
        EXPECT_NE(p.parser->getAnimation("hero_good"), nullptr);
    }

    // A record whose part-list offset points back at the previous record's part list
    // would cycle through the two records for ever: it is refused.
    {
        const std::string one = writePartTrackFile({ walkAnimation() });
        std::string two = writePartTrackFile({ walkAnimation(), walkAnimation() });
        ASSERT_GT(two.size(), one.size() + 6);
        two.replace(one.size() + 2, 4, one.substr(2, 4));
        Parsed p;
        EXPECT_FALSE(p.parse(two));
        EXPECT_EQ(p.parser->getLastError(), "part list offset out of range");
    }

    // Cut at every offset: never a crash or hang; a cut inside the record fails it.
    const std::string bytes = writePartTrackFile({ walkAnimation() });
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        Parsed p;
        EXPECT_FALSE(p.parse(bytes.substr(0, cut))) << cut;
        EXPECT_EQ(p.parser->getAnimations()->count(), 0u) << cut;
    }
    Parsed empty;
    EXPECT_TRUE(empty.parse(""));
}

TEST(PartTrack, PathRunsFollowEqualFramesAndAnswerPerFrame)
{
    KLAnimFrame* a = new KLAnimFrame();
    a->x = 1.f;
    a->y = 2.f;
    KLAnimFrame* b = new KLAnimFrame();
    b->x = 3.f;
    KLAnimFrame* a2 = new KLAnimFrame(*a);
    KLAnimPart track;
    track.name = "wing";
    track.frames = { a, a, b, nullptr, nullptr, a2 };

    KLPathInfo path;
    ASSERT_TRUE(path.initWithTrack(&track));
    EXPECT_EQ(path.getName(), "wing");
    const auto& runs = path.getRuns();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].count, 2);
    EXPECT_EQ(runs[1].count, 1);
    EXPECT_EQ(runs[2].point, nullptr);
    EXPECT_EQ(runs[2].count, 2);
    EXPECT_EQ(path.getFrameCount(), 6);
    EXPECT_EQ(path.getPointAt(0), path.getPointAt(1));
    EXPECT_EQ(*path.getPointAt(0), kiln::Vec2(1.f, 2.f));
    EXPECT_EQ(path.getPointAt(3), nullptr);
    ASSERT_NE(path.getPointAt(5), nullptr);
    EXPECT_NE(path.getPointAt(5), path.getPointAt(0));
    EXPECT_EQ(*path.getPointAt(5), *path.getPointAt(0));
    EXPECT_EQ(path.getPointAt(6), nullptr);
    EXPECT_FALSE(path.initWithTrack(nullptr));
}

TEST(PartTrack, PathParserReadsFilesAndKeepsOnlyPaths)
{
    brimvale::test::TempDir dir;
    brimvale::test::writeFile(dir.path() / "anims" / "hero.bin", writePartTrackFile({ walkAnimation() }));

    auto* animations = new KLBinaryAnimParser();
    ASSERT_TRUE(animations->init());
    auto* paths = new KLAnimPathParser();
    ASSERT_TRUE(paths->init(animations));

    // A name with "/" is used as given; its directory is kept.
    const std::string withSlash = dir.file("anims/hero.bin");
    ASSERT_TRUE(paths->parseFile(withSlash));
    EXPECT_EQ(paths->getDirectory(), dir.file("anims"));
    EXPECT_EQ(animations->getAnimations()->count(), 0u);
    ASSERT_EQ(paths->getPaths()->count(), 3u);
    KLPathInfo* body = paths->getPath("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->getRuns().size(), 3u);
    EXPECT_EQ(body->getRuns()[0].count, 3);
    EXPECT_EQ(*body->getRuns()[0].point, kiln::Vec2(10.f, 20.f));
    EXPECT_EQ(body->getRuns()[1].point, nullptr);

    // A bare name goes through the search paths.
    auto* fu = kiln::FileUtils::getInstance();
    const auto searchPaths = fu->getSearchPaths();
    fu->addSearchPath(dir.file("anims"));
    paths->removeAllPaths();
    const bool found = paths->parseFile("hero.bin");
    const std::string directory = paths->getDirectory();
    fu->setSearchPaths(searchPaths);
    EXPECT_TRUE(found);
    EXPECT_EQ(directory, dir.file("anims"));
    EXPECT_EQ(paths->getPaths()->count(), 3u);

    EXPECT_FALSE(paths->parseFile(dir.file("anims/none.bin")));
    paths->release();
    animations->release();
}

TEST(PartTrack, AttributeListsBecomeDictionaries)
{
    const char* attributes[] = { "x", "1", "y", "2", "x", "3", nullptr };
    kiln::__Dictionary* dict = KLXMLParser::dictionaryFromAttributes(attributes);
    ASSERT_EQ(dict->count(), 2u);
    auto* x = dynamic_cast<kiln::__String*>(dict->objectForKey("x"));
    auto* y = dynamic_cast<kiln::__String*>(dict->objectForKey("y"));
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->getString(), "3");
    EXPECT_EQ(y->getString(), "2");
    EXPECT_EQ(x->getReferenceCount(), 1);
    dict->release();

    const char* none[] = { nullptr };
    for (const char** list : { none, static_cast<const char**>(nullptr) }) {
        kiln::__Dictionary* empty = KLXMLParser::dictionaryFromAttributes(list);
        EXPECT_EQ(empty->count(), 0u);
        empty->release();
    }
}

TEST(PartTrack, FuzzRegressionsReplay)
{
    brimvale::test::replayFuzzInputs("fuzz_part_track", LLVMFuzzerTestOneInput);
}

} // namespace
