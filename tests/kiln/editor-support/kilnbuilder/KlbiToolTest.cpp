// The .klbi writer: its encodings match the hand-made vectors the reader is checked
// against, its string table is de-duplicated, and its files read back unchanged.

#include "KlbTestSupport.h"

#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KlbiJson.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace kiln::kilnbuilder::test {
namespace {

using Bytes = std::vector<uint8_t>;

class KlbiTool : public KlbTest { };

TEST_F(KlbiTool, EncodesIntegersAndFloatsAsTheReaderExpects)
{
    struct Case {
        const char* what;
        void (*write)(KlbiBuilder::Writer&);
        Bytes expected;
    };
    const Case cases[] = {
        { "uint 0", [](KlbiBuilder::Writer& w) { w.uintCode(0); }, { 0x01 } },
        { "uint 1", [](KlbiBuilder::Writer& w) { w.uintCode(1); }, { 0x02 } },
        { "uint 255", [](KlbiBuilder::Writer& w) { w.uintCode(255); }, { 0x00, 0x01, 0x00 } },
        { "sint -1", [](KlbiBuilder::Writer& w) { w.sintCode(-1); }, { 0x02 } },
        { "sint 2", [](KlbiBuilder::Writer& w) { w.sintCode(2); }, { 0x14 } },
        { "two codes",
            [](KlbiBuilder::Writer& w) {
                w.uintCode(0);
                w.uintCode(1);
            },
            { 0x01, 0x02 } },
        { "float 0.5", [](KlbiBuilder::Writer& w) { w.floatValue(0.5); }, { 0x03 } },
        { "float -3", [](KlbiBuilder::Writer& w) { w.floatValue(-3); }, { 0x04, 0x0C } },
        { "float 2.5", [](KlbiBuilder::Writer& w) { w.floatValue(2.5); }, { 0x05, 0x00, 0x00, 0x20, 0x40 } },
        { "float tag 7", [](KlbiBuilder::Writer& w) { w.floatValue(2.5, 7); },
            { 0x07, 0x00, 0x00, 0x20, 0x40 } },
    };
    for (const auto& c : cases) {
        KlbiBuilder::Writer w;
        c.write(w);
        EXPECT_EQ(w.bytes, c.expected) << c.what;
    }
}

TEST_F(KlbiTool, StringTableIsDeduplicatedAndOutputDeterministic)
{
    KlbiDocument doc;
    doc.root = node(1);
    doc.root.properties.push_back(KlbiBuilder::string("title", "KLNode"));
    doc.root.children.push_back(node(2));
    Bytes first = encode(doc);
    EXPECT_EQ(first, encode(doc));
    // Header, then the count code for two strings ("KLNode", "tag" and "title" make 3).
    ASSERT_GT(first.size(), 6u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes { 'i', 'b', 'l', 'k' }));
    EXPECT_EQ(first[4], 0x0C); // version 5
    EXPECT_EQ(first[6], 0x04); // three strings
}

TEST_F(KlbiTool, RefusesValuesTheFormatCannotHold)
{
    KlbiDocument doc;
    doc.root.properties.push_back(KlbiBuilder::string("long", std::string(65536, 'x')));
    Bytes out;
    std::string error;
    EXPECT_FALSE(KlbiBuilder::build(doc, out, &error));
    EXPECT_NE(error.find("65535"), std::string::npos);

    KlbiDocument wrongFields;
    wrongFields.root.properties.push_back(KlbiBuilder::raw(0, "position", { KlbiField::f(1) }));
    EXPECT_FALSE(KlbiBuilder::build(wrongFields, out, &error));
}

TEST_F(KlbiTool, EveryPropertyTypeReadsBack)
{
    // One property of each of the 28 types with a name no handler takes: the reader
    // must consume exactly the bytes the writer produced, so the child after them is read.
    KlbiDocument doc;
    doc.root = node(1);
    const std::vector<KlbiField> values[28] = {
        { KlbiField::f(1), KlbiField::f(2), KlbiField::u(0) },
        { KlbiField::f(1), KlbiField::f(2), KlbiField::u(0) },
        { KlbiField::f(1), KlbiField::f(2) },
        { KlbiField::f(1), KlbiField::f(2) },
        { KlbiField::f(1), KlbiField::f(2), KlbiField::u(1) },
        { KlbiField::f(45) },
        { KlbiField::i(-7) },
        { KlbiField::f(0.25) },
        { KlbiField::f(1), KlbiField::f(2) },
        { KlbiField::b(true) },
        { KlbiField::s("sheet.plist"), KlbiField::s("") },
        { KlbiField::s("") },
        { KlbiField::y(200) },
        { KlbiField::y(1), KlbiField::y(2), KlbiField::y(3) },
        { KlbiField::f(1), KlbiField::f(1), KlbiField::f(1), KlbiField::f(1), KlbiField::f(0),
            KlbiField::f(0), KlbiField::f(0), KlbiField::f(0) },
        { KlbiField::b(true), KlbiField::b(false) },
        { KlbiField::u(1), KlbiField::u(771) },
        { KlbiField::s("font.fnt") },
        { KlbiField::s("Hello") },
        { KlbiField::s("Arial") },
        { KlbiField::i(3) },
        { KlbiField::s("onTap"), KlbiField::u(0) },
        { KlbiField::s("anim.plist"), KlbiField::s("") },
        { KlbiField::s("Missing.klb") },
        { KlbiField::s("value") },
        { KlbiField::s("onPress"), KlbiField::u(0), KlbiField::u(3) },
        { KlbiField::f(2), KlbiField::u(1) },
        { KlbiField::f(1), KlbiField::f(2) },
    };
    for (int type = 0; type < 28; ++type) {
        doc.root.properties.push_back(KlbiBuilder::raw(type, "other" + std::to_string(type), values[type]));
    }
    doc.root.children.push_back(node(2));
    writeLayout("All.klbi", doc);

    auto* reader = new KLBReader(library);
    testing::internal::CaptureStdout();
    Node* root = reader->readNodeGraphFromFile("All", nullptr, Size(100, 100));
    std::string out = testing::internal::GetCapturedStdout();
    reader->release();
    ASSERT_NE(root, nullptr) << out;
    ASSERT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren().at(0)->getTag(), 2);
    EXPECT_EQ(out.find("corrupt"), std::string::npos) << out;
}

TEST_F(KlbiTool, GeneratedFixtureReadsBack)
{
    // Written from fixtures/Basic.json by klbi-tool at build time.
    FileUtils::getInstance()->setSearchPaths({ KLBI_FIXTURE_DIR });
    auto* owner = new RecordingOwner();
    auto* reader = new KLBReader(library);
    Node* root = reader->readNodeGraphFromFile("KLB/Test/Basic", owner, Size(200, 100));
    reader->release();
    owner->release();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), Vec2(10, 80));
    EXPECT_EQ(root->getContentSize(), Size(100, 100));
    ASSERT_EQ(root->getChildrenCount(), 1);
    // The auto-play sequence started at load and shows its first keyframe.
    EXPECT_EQ(root->getChildren().at(0)->getOpacity(), 0);
    auto* manager = dynamic_cast<KLBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), 0);
    // The animated opacity keeps its file value as the base value.
    EXPECT_EQ(manager->getBaseValue(root->getChildren().at(0), "opacity").asInt(), 128);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].rfind("bind title", 0), 0u) << events()[0];
}

TEST_F(KlbiTool, JsonRoundTripIsByteExact)
{
    std::string json = brimvale::test::readFile(std::filesystem::path(KLBI_JSON_DIR) / "Basic.json");
    KlbiDocument doc;
    std::string error;
    ASSERT_TRUE(KlbiJson::parse(json, doc, &error)) << error;
    Bytes first = encode(doc);

    KlbiDocument decoded;
    ASSERT_TRUE(KlbiJson::decode(first, decoded, &error)) << error;
    std::string dumped = KlbiJson::write(decoded);
    KlbiDocument reparsed;
    ASSERT_TRUE(KlbiJson::parse(dumped, reparsed, &error)) << error << dumped;
    EXPECT_EQ(encode(reparsed), first) << dumped;
    EXPECT_NE(dumped.find("\"onPress\""), std::string::npos) << dumped;

    // Malformed input gets a message, never a crash.
    EXPECT_FALSE(KlbiJson::parse(
        "{\"root\": {\"properties\": [{\"type\": \"nope\", \"name\": \"x\"}]}}", doc, &error));
    EXPECT_NE(error.find("unknown property type"), std::string::npos);
    EXPECT_FALSE(KlbiJson::parse("{", doc, &error));
    for (size_t n = 0; n < first.size(); ++n) {
        KlbiDocument partial;
        EXPECT_FALSE(KlbiJson::decode(Bytes(first.begin(), first.begin() + long(n)), partial, &error)) << n;
    }
}

TEST_F(KlbiTool, JsonOfTheWrongShapeNamesItsPathAndExitsNonZero)
{
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        { R"({"root": {"animated": 5}})", "$.root.animated: must be an array" },
        { R"({"root": {"animated": [{"sequence": 0}]}})", "$.root.animated[0]: \"tracks\" is missing" },
        { R"({"root": {"animated": [5]}})", "$.root.animated[0]: an animated entry needs a \"sequence\"" },
        { R"({"root": {"animated": [{"sequence": 0, "tracks": [7]}]}})",
            "$.root.animated[0].tracks[0]: a track needs" },
        { R"({"root": {"animated": [{"sequence": 0, "tracks": [{"name": "x", "type": "float"}]}]}})",
            "$.root.animated[0].tracks[0]: \"keyframes\" is missing" },
        { R"({"root": {"animated": [{"sequence": 0, "tracks": [{"name": "x", "type": "float",
              "keyframes": [{"value": [1]}]}]}]}})",
            "$.root.animated[0].tracks[0].keyframes[0]: \"time\" is missing" },
        { R"({"root": {"animated": [{"sequence": 0, "tracks": [{"name": "x", "type": "float",
              "keyframes": [{"time": "soon"}]}]}]}})",
            "$.root.animated[0].tracks[0].keyframes[0].time: expected a number" },
        { R"({"root": {"children": {}}})", "$.root.children: must be an array" },
        { R"({"root": {"children": [{}, 3]}})", "$.root.children[1]: a node must be an object" },
        { R"({"root": {"properties": [{"type": "float", "name": "x", "value": "1"}]}})",
            "$.root.properties[0]: \"value\" must be an array" },
        { R"({"root": {}, "sequences": {}})", "$.sequences: must be an array" },
        { R"({"root": {}, "sequences": [{"name": "a", "id": 0, "callbacks": [1]}]})",
            "$.sequences[0].callbacks[0]: a callback needs" },
        { R"({"root": {}, "sequences": [{"name": "a", "id": 0, "sounds": [{"file": "a.ogg", "time": 0,
              "gain": "loud"}]}]})",
            "$.sequences[0].sounds[0].gain: expected a number" },
        { R"([1, 2])", "$: the document needs a \"root\" node" },
    };
    for (const Case& c : cases) {
        KlbiDocument doc;
        std::string error;
        EXPECT_FALSE(KlbiJson::parse(c.json, doc, &error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n" << error;
    }

    // Nesting deeper than the tool takes is refused, not recursed into.
    std::string deep = R"({"class": "KLNode"})";
    for (int i = 0; i < 600; ++i)
        deep = R"({"children": [)" + deep + "]}";
    KlbiDocument deepDoc;
    std::string deepError;
    EXPECT_FALSE(KlbiJson::parse(R"({"root": )" + deep + "}", deepDoc, &deepError));
    EXPECT_NE(deepError.find("nested deeper than 512 levels"), std::string::npos) << deepError.substr(0, 200);

    // The command names the file and the path and fails without writing.
    auto json = dir.path() / "shape.json";
    brimvale::test::writeFile(json, R"({"root": {"children": {}}})");
    auto out = dir.path() / "shape.klbi";
    auto err = dir.path() / "shape.err";
    std::string build
        = std::string(KLBI_TOOL) + " build " + json.string() + " -o " + out.string() + " 2> " + err.string();
    const int status = std::system(build.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(brimvale::test::readFile(err).find("$.root.children: must be an array"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(KlbiTool, CommandLineBuildsAndDumps)
{
    auto out = dir.path() / "cli.klbi";
    std::string build = std::string(KLBI_TOOL) + " build " + KLBI_JSON_DIR + "/Basic.json -o " + out.string();
    ASSERT_EQ(std::system(build.c_str()), 0);
    std::string bytes = brimvale::test::readFile(out);
    std::string generated
        = brimvale::test::readFile(std::filesystem::path(KLBI_FIXTURE_DIR) / "KLB/Test/Basic.klbi");
    EXPECT_EQ(bytes, generated);

    std::string dump
        = std::string(KLBI_TOOL) + " dump " + out.string() + " > " + (dir.path() / "dump.json").string();
    ASSERT_EQ(std::system(dump.c_str()), 0);
    EXPECT_NE(
        brimvale::test::readFile(dir.path() / "dump.json").find("\"class\": \"KLNode\""), std::string::npos);

    std::string cut = build + " --truncate 9";
    ASSERT_EQ(std::system(cut.c_str()), 0);
    EXPECT_EQ(brimvale::test::readFile(out).size(), 9u);
}

} // namespace
} // namespace kiln::kilnbuilder::test
