// Reading JSON into the attribute tree (number classes, merging, scalar texts, errors
// that leave the target untouched) and writing it back.
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

std::string write(const Attr& attr)
{
    Data data;
    JsonAttrSerializer serializer;
    EXPECT_TRUE(serializer.serialize(attr, data));
    return data.toString();
}

std::vector<std::string> keysOf(const AttrDictionary& dictionary)
{
    std::vector<std::string> keys;
    for (const auto& entry : dictionary)
        keys.push_back(entry.first);
    return keys;
}

TEST(JsonAttr, NumberClasses)
{
    struct Row {
        const char* text;
        int32_t valueType;
        const char* valueText; // the value's own text
    };
    const Row rows[] = {
        { "1", AttrValueType::Int, "1" },
        { "-0", AttrValueType::Int, "0" },
        { "-2147483648", AttrValueType::Int, "-2147483648" },
        { "2147483648", AttrValueType::Long, "2147483648" },
        { "4294967295", AttrValueType::Long, "4294967295" },
        { "-3000000000", AttrValueType::Long, "-3000000000" },
        { "9223372036854775807", AttrValueType::Long, "9223372036854775807" },
        { "-9223372036854775808", AttrValueType::Long, "-9223372036854775808" },
        { "9223372036854775808", AttrValueType::None, "" },
        { "18446744073709551615", AttrValueType::None, "" },
        { "18446744073709551616", AttrValueType::Float, "1.84467e+19" },
        { "-9223372036854775809", AttrValueType::Float, "-9.22337e+18" },
        { "18446744073709551617", AttrValueType::Float, "1.84467e+19" },
        { "-18446744073709551617.5", AttrValueType::Float, "-1.84467e+19" },
        { "1.5", AttrValueType::Decimal, "1.5" },
        { "0.25", AttrValueType::Decimal, "0.25" },
        { "2.0", AttrValueType::Decimal, "2" },
        { "-0.5", AttrValueType::Decimal, "-0.5" },
        { "7.125", AttrValueType::Decimal, "7.125" },
        { "0.001", AttrValueType::Decimal, "0.001" },
        { "1.50", AttrValueType::Decimal, "1.5" },
        { "1.5e0", AttrValueType::Decimal, "1.5" },
        { "1.5E-00", AttrValueType::Decimal, "1.5" },
        { "1.2345", AttrValueType::Double, "1.2345" },
        { "0.1234", AttrValueType::Double, "0.1234" },
        { "0.5e1", AttrValueType::Float, "5" },
        { "1e2", AttrValueType::Float, "100" },
        { "2e0", AttrValueType::Float, "2" },
        { "2.5E-3", AttrValueType::Double, "0.0025" },
        { "1e300", AttrValueType::Double, "1e+300" },
        { "1e-400", AttrValueType::Float, "0" },
        { "100000000000000000000", AttrValueType::Double, "1e+20" },
        { "9223372036854774.5", AttrValueType::Decimal, "9223372036854774.5" },
        { "9223372036854776.5", AttrValueType::Double, "9223372036854776" },
        { "12345678901234567890.5", AttrValueType::Double, "1.234567890123457e+19" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        AttrList list;
        JsonAttrParser parser;
        ASSERT_TRUE(parser.parse(std::string("[").append(row.text).append("]"), list)) << parser.error;
        ASSERT_EQ(list.size(), 1u);
        const AttrValue& value = list.getValue(0);
        EXPECT_EQ(value.getValueType(), row.valueType);
        EXPECT_EQ(value.toString(), row.valueText);
    }
}

TEST(JsonAttr, ObjectMembersKeepTheirKinds)
{
    AttrDictionary d;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(
        R"({"x":1,"y":1.5,"z":1.5e0,"w":1.2345,"v":3000000000,"u":-3000000000,"n":null,"s":"a\"b\u00e9","b":false,)"
        R"("l":[{},[]]})",
        d));
    EXPECT_TRUE(parser.error.empty());
    EXPECT_EQ(d.getValue("x").getValueType(), AttrValueType::Int);
    EXPECT_EQ(d.getValue("y").toDecimal().value, 1500);
    EXPECT_EQ(d.getValue("z").toDecimal().value, 1500);
    EXPECT_EQ(d.getValue("w").getValueType(), AttrValueType::Double);
    EXPECT_EQ(d.getValue("v").getValueType(), AttrValueType::Long);
    EXPECT_EQ(d.getValue("u").toLong(), -3000000000);
    EXPECT_EQ(&d.get("n"), &Attr::sharedEmpty());
    EXPECT_TRUE(d.contains("n"));
    EXPECT_EQ(d.getValue("s").getString(), "a\"b\xC3\xA9");
    EXPECT_EQ(d.getValue("b").getValueType(), AttrValueType::Bool);
    EXPECT_EQ(d.getList("l").getDictionary(0).size(), 0u);
    EXPECT_EQ(d.getList("l").get(1).getType(), AttrType::List);
}

TEST(JsonAttr, MembersMergeAndDuplicatesKeepTheLast)
{
    AttrDictionary d;
    d.setInt("a", 1);
    d.setInt("b", 1);
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(R"({"b":2,"c":3})", d));
    EXPECT_EQ(keysOf(d), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(d.getValue("b").toInt(), 2);

    AttrDictionary fresh;
    ASSERT_TRUE(parser.parse(R"({"k":1,"j":2,"k":3})", fresh));
    EXPECT_EQ(keysOf(fresh), (std::vector<std::string> { "j", "k" }));
    EXPECT_EQ(fresh.getValue("k").toInt(), 3);

    // A large object takes the hashed duplicate check.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k0\":\"last\"}";
    AttrDictionary large;
    ASSERT_TRUE(parser.parse(text, large));
    EXPECT_EQ(large.size(), 40u);
    EXPECT_EQ(keysOf(large).back(), "k0");
    EXPECT_EQ(large.getValue("k0").getString(), "last");

    AttrList list;
    list.push("first");
    ASSERT_TRUE(parser.parse("[1,2]", list));
    EXPECT_EQ(list.size(), 3u);
}

TEST(JsonAttr, ScalarTextsReadIntoValues)
{
    struct Row {
        std::function<AttrValue*()> make;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        { [] { return new AttrString(); }, "\"hello\"", "hello" },
        { [] { return new AttrString(); }, "hello", "hello" },
        { [] { return new AttrString(); }, "  'quoted'", "quoted" },
        { [] { return new AttrString(); }, "two words", "two words" },
        { [] { return new AttrInt(); }, "42", "42" },
        { [] { return new AttrBool(); }, "  true", "1" },
        { [] { return new AttrDecimal(); }, "1.5", "1.5" },
        { [] { return new AttrLong(); }, "123456", "123456" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::unique_ptr<AttrValue> value(row.make());
        JsonAttrParser parser;
        ASSERT_TRUE(parser.parse(row.text, *value)) << parser.error;
        EXPECT_EQ(value->toString(), row.expected);
    }
}

TEST(JsonAttr, ErrorsLeaveTheTargetUnchanged)
{
    struct Row {
        const char* text;
        std::function<Attr*()> make;
        const char* error;
    };
    const auto dictionary = [] {
        auto* d = new AttrDictionary();
        d->setInt("keep", 1);
        return static_cast<Attr*>(d);
    };
    const auto list = [] {
        auto* l = new AttrList();
        l->push("keep");
        return static_cast<Attr*>(l);
    };
    const auto text = [] { return static_cast<Attr*>(new AttrString("keep")); };
    const Row rows[] = {
        { "", dictionary, "Json is empty but the parameter is not" },
        { R"({"a":1})", list, "Json is a dictionary but the parameter is not" },
        { "[1]", dictionary, "Json is a list but the parameter is not" },
        { R"({"a":1})", text, "Json is a dictionary but the parameter is not" },
        { "7", dictionary, "Json is a value but the parameter is not" },
        { R"({"a":1} x)", dictionary, "The document root must not be followed by other values." },
        { R"({"a":1,"b":)", dictionary, "Invalid value." },
        { R"({"a":1,})", dictionary, "Missing a name for object member." },
        { R"({"a" 1})", dictionary, "Missing a colon after a name of object member." },
        { "[1,2", list, "Missing a comma or ']' after an array element." },
        { R"(["abc)", list, "Missing a closing quotation mark in string." },
        { R"(["\x"])", list, "Invalid escape character in string." },
        { R"(["\u12G4"])", list, "Incorrect hex digit after \\u escape in string." },
        { "[1.]", list, "Miss fraction part in number." },
        { "[1e]", list, "Miss exponent in number." },
        { "[1e400]", list, "Number too big to be stored in double." },
        { "   ", dictionary, "The document is empty." },
        { "{}", text, "Json is a dictionary but the parameter is not" },
        { "[", text, "Invalid value." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::unique_ptr<Attr> target(row.make());
        std::unique_ptr<Attr> before(Attr::clone(*target));
        JsonAttrParser parser;
        EXPECT_FALSE(parser.parse(row.text, *target));
        EXPECT_EQ(parser.error, row.error);
        EXPECT_EQ(*target, *before);
    }

    JsonAttrParser parser;
    EXPECT_TRUE(parser.parse("", Attr::sharedEmpty()));
    const std::string deep(100000, '[');
    AttrList deepTarget;
    EXPECT_FALSE(parser.parse(deep, deepTarget));
    EXPECT_EQ(parser.error, "Json is nested too deeply");
    std::string nested = std::string(500, '[') + std::string(500, ']');
    EXPECT_TRUE(parser.parse(nested, deepTarget)) << parser.error;
}

TEST(JsonAttr, StringsEndAtNul)
{
    AttrList list;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(R"(["a\u0000b"])", list));
    EXPECT_EQ(list.getValue(0).getString(), "a");
    AttrDictionary d;
    ASSERT_TRUE(parser.parse(R"({"k\u0000ey":1})", d));
    EXPECT_TRUE(d.contains("k"));
    const std::string withNul("[\"a\0b\"]", 7);
    EXPECT_FALSE(parser.parse(withNul, list));
}

TEST(JsonAttr, Writes)
{
    AttrDictionary sfd;
    sfd.setString("s", "a\"b");
    sfd.set("f", new AttrDouble(0.123456));
    sfd.set("d", new AttrDouble(std::nan("")));
    EXPECT_EQ(write(sfd), R"({"s":"a\"b","f":0.1234,"d":"nan"})");
    EXPECT_EQ(write(AttrInt(5)), "5");
    EXPECT_EQ(write(AttrString("abc")), "abc");
    EXPECT_EQ(write(AttrBool(true)), "1");
    EXPECT_EQ(write(Attr::sharedEmpty()), "");
    Data data("old");
    JsonAttrSerializer serializer;
    EXPECT_TRUE(serializer.serialize(Attr::sharedEmpty(), data));
    EXPECT_EQ(data.getSize(), 0u);

    const std::pair<double, const char*> doubles[] = { { 2.0, "2.0" }, { 0.5, "0.5" }, { 0.123456, "0.1234" },
        { 0.00001, "0.0" }, { -0.0, "-0.0" }, { -1.23456, "-1.2345" }, { 0.99999, "0.9999" },
        { 123456789.123, "123456789.123" }, { 1e20, "100000000000000000000.0" }, { 1e21, "1e21" },
        { 1.5e300, "1.5e300" }, { -2.5e-10, "-0.0" }, { 5e-324, "0.0" } };
    for (const auto& [value, text] : doubles) {
        AttrList list;
        list.push(new AttrDouble(value));
        EXPECT_EQ(write(list), std::string("[").append(text).append("]")) << value;
    }

    AttrList mixed;
    mixed.push(0.1f);
    mixed.push(new AttrDouble(std::numeric_limits<double>::infinity()));
    mixed.push(new AttrDouble(-std::numeric_limits<double>::infinity()));
    mixed.push(new AttrDecimal(Decimal::fromThousandths(1500)));
    mixed.push(new AttrDecimal(Decimal::fromThousandths(-250)));
    mixed.push(new AttrValue());
    mixed.push(std::string("\x01\t/\xC3\xA9\\", 6));
    mixed.push(int64_t { -3000000000 });
    mixed.set(9, new AttrBool(false));
    EXPECT_EQ(write(mixed),
        R"([0.1,"inf","-inf",1.5,-0.25,null,"\u0001\t/)"
        "\xC3\xA9"
        R"(\\",-3000000000,null,false])");
}

TEST(JsonAttr, RoundTripKinds)
{
    AttrDictionary original;
    original.setString("string", "text");
    original.setBool("bool", true);
    original.setInt("int", -5);
    original.setLong("long", int64_t { 5000000000 });
    original.setFloat("float", 0.1f);
    original.set("double2", new AttrDouble(2.0));
    original.set("double", new AttrDouble(0.123456));
    original.set("decimal", new AttrDecimal(Decimal::fromThousandths(1500)));
    original.set("wholeDecimal", new AttrDecimal(Decimal::fromThousandths(2000)));
    original.set("nan", new AttrDouble(std::nan("")));
    AttrList* list = new AttrList();
    list->push("x");
    list->push(new AttrDictionary());
    original.set("list", list);

    AttrDictionary read;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(write(original), read)) << parser.error;

    struct Row {
        const char* key;
        int32_t valueType;
        const char* text;
    };
    const Row rows[] = {
        { "string", AttrValueType::String, "text" },
        { "bool", AttrValueType::Bool, "1" },
        { "int", AttrValueType::Int, "-5" },
        { "long", AttrValueType::Long, "5000000000" },
        { "float", AttrValueType::Decimal, "0.1" },
        { "double2", AttrValueType::Decimal, "2" },
        { "double", AttrValueType::Double, "0.1234" },
        { "decimal", AttrValueType::Decimal, "1.5" },
        { "wholeDecimal", AttrValueType::Int, "2" },
        { "nan", AttrValueType::String, "nan" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(read.getValue(row.key).getValueType(), row.valueType);
        EXPECT_EQ(read.getValue(row.key).toString(), row.text);
    }
    EXPECT_EQ(read.getValue("float").toDecimal().value, 100);
    EXPECT_TRUE(std::isnan(read.getValue("nan").toDouble()));
    EXPECT_EQ(read.get("list"), *list);
    EXPECT_EQ(keysOf(read), keysOf(original));

    // A value written on its own reads back into a value of the same kind.
    for (AttrValue* value : std::vector<AttrValue*> { new AttrString("  x"), new AttrInt(-3), new AttrLong(7),
             new AttrBool(true), new AttrDecimal(Decimal::fromThousandths(1250)) }) {
        std::unique_ptr<AttrValue> owned(value);
        std::unique_ptr<Attr> copy(Attr::clone(*value));
        static_cast<AttrValue&>(*copy).setFromString("");
        ASSERT_TRUE(parser.parse(write(*value), *copy));
        EXPECT_EQ(copy->asValue().toString(), value->asValue().toString() == "  x" ? "x" : value->toString());
    }
}

// A text far larger than the writer's first block (nested objects, lists, escapes,
// ints, longs and decimals that are never whole, so that every kind comes back as it
// was) comes out the same into a buffer and into a string and reads back equal, keys
// in the same order.
TEST(JsonAttr, LargeTreesRoundTrip)
{
    AttrDictionary original;
    for (int i = 0; i < 3000; ++i) {
        auto* record = new AttrDictionary();
        record->setString("name", "tid_record_name_" + std::to_string(i) + "\"q\"\n");
        record->setInt("price", i * 7 - 500);
        record->set("rate", new AttrDecimal(Decimal::fromThousandths(-i * 25 - 5)));
        auto* tags = new AttrList();
        tags->push(std::string("fire"));
        tags->push(static_cast<int64_t>(5000000000 + i));
        record->set("tags", tags);
        original.set(std::to_string(100000 + i), record);
    }
    Data data;
    JsonAttrSerializer serializer;
    ASSERT_TRUE(serializer.serialize(original, data));
    std::string text;
    ASSERT_TRUE(serializer.serialize(original, text));
    ASSERT_GT(text.size(), 100000u);
    EXPECT_EQ(data.toString(), text);

    AttrDictionary read;
    JsonAttrParser parser;
    ASSERT_TRUE(parser.parse(data, read)) << parser.error;
    EXPECT_TRUE(read == original);
    EXPECT_EQ(keysOf(read), keysOf(original));
    EXPECT_EQ(read.getDictionary("102999").getValue("name").getString(), "tid_record_name_2999\"q\"\n");
}

} // namespace
