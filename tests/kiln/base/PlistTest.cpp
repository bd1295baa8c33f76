// Property lists: reading into Values, writing them back, and malformed documents.
#include "kiln/base/DictMaker.h"
#include "kiln/base/SAXParser.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kiln::FileUtils;
using kiln::Value;
using kiln::ValueMap;
using kiln::ValueVector;

const char* kHeader = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
)";

std::string plist(const std::string& body)
{
    return kHeader + body + "\n</plist>\n";
}

ValueMap readMap(const std::string& text)
{
    return FileUtils::getInstance()->getValueMapFromData(text.data(), static_cast<int>(text.size()));
}

class Plist : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        brimvale::test::writeFile(dir.path() / name, text);
        return dir.file(name);
    }
    brimvale::test::TempDir dir;
};

TEST_F(Plist, ScalarsAndKeys)
{
    const ValueMap map = readMap(plist(R"(<dict>
  <key>a</key><integer>007</integer>
  <key>b</key><real>1.5</real>
  <key>c</key><integer>12abc</integer>
  <key>d</key><integer></integer>
  <key>e</key><string></string>
  <key>f</key><string>x &amp; y</string>
  <key>g</key><true/>
  <key>h</key><false/>
  <key>blob</key><data>AAEC</data>
  <key>first</key><key>second</key><string>only the second key</string>
  <key>date</key><date>2024-01-01T00:00:00Z</date>
</dict>)"));
    EXPECT_EQ(map.at("a"), Value(7));
    EXPECT_EQ(map.at("b").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(map.at("b").asDouble(), 1.5);
    EXPECT_EQ(map.at("c"), Value(12));
    EXPECT_EQ(map.at("d"), Value(0));
    EXPECT_EQ(map.at("e"), Value(""));
    EXPECT_EQ(map.at("f"), Value("x & y"));
    EXPECT_EQ(map.at("g"), Value(true));
    EXPECT_EQ(map.at("h"), Value(false));
    EXPECT_EQ(map.count("blob"), 0u);
    EXPECT_EQ(map.count("date"), 0u);
    EXPECT_EQ(map.count("first"), 0u);
    EXPECT_EQ(map.at("second"), Value("only the second key"));
    EXPECT_EQ(map.size(), 9u);
}

TEST_F(Plist, RealsKeepFullPrecision)
{
    const ValueMap map = readMap(plist("<dict><key>r</key><real>0.123456789012</real></dict>"));
    EXPECT_DOUBLE_EQ(map.at("r").asDouble(), 0.123456789012);
}

TEST_F(Plist, NestedContainers)
{
    const ValueMap map = readMap(plist(R"(<dict>
  <key>list</key>
  <array>
    <dict><key>n</key><integer>1</integer></dict>
    <dict><key>n</key><integer>2</integer><key>inner</key><array><string>x</string><array/></array></dict>
  </array>
  <key>after</key><string>still in the root</string>
</dict>)"));
    const Value& list = map.at("list");
    ASSERT_EQ(list.getType(), Value::Type::VECTOR);
    ASSERT_EQ(list.asValueVector().size(), 2u);
    for (const auto& entry : list.asValueVector())
        EXPECT_EQ(entry.getType(), Value::Type::MAP);
    EXPECT_EQ(list.asValueVector()[1].asValueMap().at("n"), Value(2));
    const Value& inner = list.asValueVector()[1].asValueMap().at("inner");
    ASSERT_EQ(inner.asValueVector().size(), 2u);
    EXPECT_EQ(inner.asValueVector()[1].getType(), Value::Type::VECTOR);
    EXPECT_EQ(map.at("after"), Value("still in the root"));
}

TEST_F(Plist, RootKindDecidesWhatIsRead)
{
    const std::string arrayFile
        = write("array.plist", plist("<array><integer>1</integer><string>b</string></array>"));
    const std::string dictFile = write("dict.plist", plist("<dict><key>a</key><integer>1</integer></dict>"));
    FileUtils* fu = FileUtils::getInstance();

    EXPECT_EQ(fu->getValueVectorFromFile(arrayFile), (ValueVector { Value(1), Value("b") }));
    EXPECT_TRUE(fu->getValueVectorFromFile(dictFile).empty());
    EXPECT_TRUE(fu->getValueMapFromFile(arrayFile).empty());
    EXPECT_EQ(fu->getValueMapFromFile(dictFile), (ValueMap { { "a", Value(1) } }));
    EXPECT_TRUE(fu->getValueMapFromFile(dir.file("missing.plist")).empty());

    // Only the first top-level container is the root; a second one is not merged in
    // (an empty first one gives way to the next).
    EXPECT_EQ(readMap(plist("<dict><key>a</key><integer>1</integer></dict>"
                            "<dict><key>a</key><integer>2</integer><key>b</key><integer>3</integer></dict>")),
        (ValueMap { { "a", Value(1) } }));
    EXPECT_EQ(readMap(plist("<dict/><dict><key>b</key><integer>3</integer></dict>")),
        (ValueMap { { "b", Value(3) } }));
    const std::string twoArrays
        = plist("<array><integer>1</integer></array><array><integer>2</integer></array>");
    EXPECT_EQ(kiln::DictMaker().arrayWithDataOfSize(twoArrays.data(), static_cast<int>(twoArrays.size())),
        (ValueVector { Value(1) }));
}

TEST_F(Plist, MalformedDocumentsReadAsEmptyOrSkipWhatIsNotPlist)
{
    // XML is parsed whole by tinyxml2, which discards its whole tree on any fault:
    // a truncated, unclosed or otherwise broken document reads as empty.
    EXPECT_TRUE(readMap(plist("<dict><key>a</key><integer>1</integer></dict>") + "<broken").empty());
    EXPECT_TRUE(
        readMap(std::string(kHeader) + "<dict><key>a</key><integer>1</integer><key>b</key><str").empty());
    EXPECT_TRUE(readMap(std::string(kHeader) + "<dict><key>a</key><integer>1</integer>").empty());

    const ValueMap odd = readMap(plist(R"(<dict>
  loose text
  <key>a</key><unknown>ignored<integer>5</integer></unknown>
  <key>b</key><integer>not a number</integer>
  <key>c</key><string>kept</string>
</dict>)"));
    EXPECT_EQ(odd.at("b"), Value(0));
    EXPECT_EQ(odd.at("c"), Value("kept"));

    for (const std::string& junk : { std::string("bplist00\x01\x02\x03\x00\xff", 13), std::string(),
             std::string("<<<>>>"), plist("<array><dict><key>x</key></dict></array>") }) {
        EXPECT_TRUE(readMap(junk).empty());
    }
}

TEST_F(Plist, DeepNestingDoesNotExhaustTheStack)
{
    const auto nested = [](int depth) {
        std::string text = kHeader;
        for (int i = 0; i < depth; ++i)
            text += "<dict><key>k</key>";
        text += "<string>deep</string>";
        for (int i = 0; i < depth; ++i)
            text += "</dict>";
        return text + "</plist>";
    };
    // Legal depths read whole.
    const ValueMap legal = readMap(nested(90));
    const Value* v = &legal.at("k");
    for (int i = 1; i < 89; ++i)
        v = &v->asValueMap().at("k");
    EXPECT_EQ(v->asValueMap().at("k"), Value("deep"));
    // tinyxml2 refuses documents nested beyond 100 levels; nothing recurses per level.
    EXPECT_TRUE(readMap(nested(10000)).empty());
}

TEST_F(Plist, WriteThenReadBack)
{
    ValueMap map;
    map["int"] = Value(-42);
    map["real"] = Value(1.5);
    map["yes"] = Value(true);
    map["text"] = Value("a < b & c");
    map["list"]
        = Value(ValueVector { Value(1), Value(ValueMap { { "k", Value("v") } }), Value(ValueVector {}) });
    map["nested"] = Value(ValueMap { { "inner", Value(false) } });
    ValueMap written = map;
    written["unsigned"] = Value(7u);
    written["none"] = Value();

    const std::string path = dir.file("out.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeToFile(written, path));
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), map);

    const std::string text = brimvale::test::readFile(path);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::string doctype = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"/>";
    EXPECT_EQ(text.rfind(declaration, 0), 0u) << text;
    const size_t doctypeAt = text.find(doctype);
    ASSERT_NE(doctypeAt, std::string::npos) << text;
    EXPECT_EQ(text.find_first_not_of(" \t\n", declaration.size()), doctypeAt);
    EXPECT_EQ(
        text.find_first_not_of(" \t\n", doctypeAt + doctype.size()), text.find("<plist version=\"1.0\">"));
    EXPECT_NE(text.find("<real>1.5000000000000000</real>"), std::string::npos);
    // A value with no property-list form leaves its key with nothing after it.
    const size_t key = text.find("<key>unsigned</key>");
    ASSERT_NE(key, std::string::npos);
    const size_t next = text.find_first_not_of(" \t\n", key + std::strlen("<key>unsigned</key>"));
    EXPECT_TRUE(text.compare(next, 5, "<key>") == 0 || text.compare(next, 7, "</dict>") == 0)
        << text.substr(next, 20);
}

TEST_F(Plist, WriteVectorAndFailures)
{
    const ValueVector vec { Value("a"), Value(2.5f), Value(), Value(ValueMap {}) };
    const std::string path = dir.file("vec.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueVectorToFile(vec, path));
    const ValueVector back = FileUtils::getInstance()->getValueVectorFromFile(path);
    ASSERT_EQ(back.size(), 3u); // the NONE value has no element
    EXPECT_EQ(back[1].asString(), "2.5000000000000000");
    EXPECT_FALSE(FileUtils::getInstance()->writeValueVectorToFile(vec, dir.file("no/such/dir/vec.plist")));
}

// Records SAX events as text, for the in-place (rapidxml) walk.
class Recorder : public kiln::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        log += "<" + std::string(name);
        for (const char** a = atts; *a; a += 2)
            log += " " + std::string(a[0]) + "=" + a[1];
        log += ">";
    }
    void endElement(void*, const char* name) override { log += "</" + std::string(name) + ">"; }
    void textHandler(void*, const char* s, size_t len) override { log += "[" + std::string(s, len) + "]"; }
    std::string log;
};

TEST(SAXParser, InPlaceWalkEmitsEventsInDocumentOrder)
{
    char text[] = "<font color='#ff0000' size=\"12\">red <b>bold</b> tail</font><br/>";
    Recorder recorder;
    kiln::SAXParser parser;
    parser.setDelegator(&recorder);
    ASSERT_TRUE(parser.parseIntrusive(text, sizeof text - 1));
    EXPECT_EQ(recorder.log, "<font color=#ff0000 size=12>[red ]<b>[bold]</b>[ tail]</font><br></br>");

    char broken[] = "<font color='x'>unterminated";
    Recorder second;
    parser.setDelegator(&second);
    EXPECT_FALSE(parser.parseIntrusive(broken, sizeof broken - 1));
}

} // namespace
