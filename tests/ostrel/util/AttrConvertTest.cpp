// Conversions between value kinds, the decimal text form, equality, hashing and the
// debug text of the tree.
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace ostrel;

namespace {

struct ConversionRow {
    const char* name;
    std::function<AttrValue*()> make;
    bool toBool;
    int32_t toInt;
    int64_t toLong;
    double toDouble;
    int64_t thousandths;
    const char* text;
};

TEST(AttrConvert, Table)
{
    const double inf = std::numeric_limits<double>::infinity();
    const ConversionRow rows[] = {
        { "string TRUE", [] { return new AttrString("  TRUE "); }, true, 1, 1, 1.0, 0, "  TRUE " },
        { "string yes", [] { return new AttrString("yes"); }, false, 0, 0, 0.0, 0, "yes" },
        { "string 2", [] { return new AttrString("2"); }, true, 2, 2, 2.0, 2000, "2" },
        { "string -inf", [] { return new AttrString("-inf"); }, false, 0, 0, -inf, 0, "-inf" },
        { "string 2^32", [] { return new AttrString("4294967296"); }, false, 0, 4294967296, 4294967296.0,
            4294967296000, "4294967296" },
        { "string overflow", [] { return new AttrString("99999999999999999999"); }, true, -1, INT64_MAX, 1e20,
            INT64_MAX, "99999999999999999999" },
        { "string fraction", [] { return new AttrString(" 1.23456 "); }, true, 1, 1, 1.23456, 1234,
            " 1.23456 " },
        { "bool", [] { return new AttrBool(true); }, true, 1, 1, 1.0, 1000, "1" },
        { "int", [] { return new AttrInt(-7); }, true, -7, -7, -7.0, -7000, "-7" },
        { "long 2^32", [] { return new AttrLong(4294967296); }, false, 0, 4294967296, 4294967296.0,
            4294967296000, "4294967296" },
        { "float", [] { return new AttrFloat(2.75f); }, true, 2, 2, 2.75, 2750, "2.75" },
        { "float big", [] { return new AttrFloat(1234567.0f); }, true, 1234567, 1234567, 1234567.0, 1234,
            "1.23457e+06" },
        { "float beyond int", [] { return new AttrFloat(3e9f); }, true, INT32_MAX, INT32_MAX, 3e9, 3000,
            "3e+09" },
        { "double third", [] { return new AttrDouble(1.0 / 3); }, false, 0, 0, 1.0 / 3, 333,
            "0.3333333333333333" },
        { "double negative", [] { return new AttrDouble(-2.9); }, true, -2, -2, -2.9, -2900, "-2.9" },
        { "double NaN", [] { return new AttrDouble(std::nan("")); }, false, 0, 0, std::nan(""), 0, "nan" },
        { "decimal 2.5", [] { return new AttrDecimal(Decimal::fromThousandths(2500)); }, true, 2, 2, 2.5,
            2500, "2.5" },
        { "decimal -0.999", [] { return new AttrDecimal(Decimal::fromThousandths(-999)); }, false, 0, 0,
            -0.999, -999, "-0.999" },
        { "none", [] { return new AttrValue(); }, false, 0, 0, 0.0, 0, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AttrValue> value(row.make());
        EXPECT_EQ(value->toBool(), row.toBool);
        EXPECT_EQ(value->toInt(), row.toInt);
        EXPECT_EQ(value->toLong(), row.toLong);
        EXPECT_EQ(value->toInt64(), row.toLong);
        if (std::isnan(row.toDouble))
            EXPECT_TRUE(std::isnan(value->toDouble()));
        else
            EXPECT_EQ(value->toDouble(), row.toDouble);
        EXPECT_EQ(value->toDecimal().value, row.thousandths);
        EXPECT_EQ(value->toString(), row.text);
    }
}

TEST(AttrConvert, SettersFollowTheTargetKind)
{
    struct Row {
        const char* name;
        std::function<AttrValue*()> make;
        std::function<void(AttrValue&)> apply;
        const char* text;
    };
    const Row rows[] = {
        { "int ignores double", [] { return new AttrInt(4); }, [](AttrValue& v) { v.setDouble(2.5); }, "4" },
        { "int from long keeps low bits", [] { return new AttrInt(); },
            [](AttrValue& v) { v.setLong(4294967297); }, "1" },
        { "long truncates double", [] { return new AttrLong(); }, [](AttrValue& v) { v.setDouble(-2.7); },
            "-2" },
        { "decimal from int", [] { return new AttrDecimal(); }, [](AttrValue& v) { v.setInt(3); }, "3" },
        { "decimal ignores float", [] { return new AttrDecimal(Decimal(1)); },
            [](AttrValue& v) { v.setFloat(9.5f); }, "1" },
        { "decimal from text", [] { return new AttrDecimal(); },
            [](AttrValue& v) { v.setFromString("1.05"); }, "1.05" },
        { "float from long", [] { return new AttrFloat(); }, [](AttrValue& v) { v.setLong(5); }, "5" },
        { "double from float", [] { return new AttrDouble(); }, [](AttrValue& v) { v.setFloat(0.5f); },
            "0.5" },
        { "string from double", [] { return new AttrString(); }, [](AttrValue& v) { v.setDouble(0.1); },
            "0.1" },
        { "string from bool", [] { return new AttrString(); }, [](AttrValue& v) { v.setBool(true); }, "1" },
        { "bool from blank zero", [] { return new AttrBool(true); },
            [](AttrValue& v) { v.setFromString(" 0 "); }, "0" },
        { "bool from other word", [] { return new AttrBool(); }, [](AttrValue& v) { v.setFromString("no"); },
            "1" },
        { "bool from FALSE", [] { return new AttrBool(true); },
            [](AttrValue& v) { v.setFromString("FALSE"); }, "0" },
        { "bool from float", [] { return new AttrBool(); }, [](AttrValue& v) { v.setFloat(0.25f); }, "1" },
        { "none ignores all", [] { return new AttrValue(); },
            [](AttrValue& v) {
                v.setFromString("1");
                v.setInt(1);
                v.setDouble(1);
            },
            "" },
        { "nothing setter", [] { return new AttrInt(8); }, [](AttrValue& v) { v.setNothing(); }, "8" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<AttrValue> value(row.make());
        row.apply(*value);
        EXPECT_EQ(value->toString(), row.text);
    }
}

TEST(AttrConvert, DecimalText)
{
    const std::pair<const char*, int64_t> parsed[]
        = { { "1.5", 1500 }, { "1.05", 1050 }, { "1.23456", 1234 }, { "12", 12000 }, { "-0.5", -500 },
              { "-1.5", -1500 }, { "  -0.25", -250 }, { "abc", 0 }, { "1.", 1000 }, { "", 0 } };
    for (const auto& [text, thousandths] : parsed)
        EXPECT_EQ(Decimal(std::string(text)).value, thousandths) << text;

    const std::pair<int64_t, const char*> written[] = { { 1500, "1.5" }, { 1050, "1.05" }, { 1000, "1" },
        { -250, "-0.25" }, { -999, "-0.999" }, { 0, "0" }, { INT64_MIN, "-9223372036854775.808" } };
    for (const auto& [thousandths, text] : written)
        EXPECT_EQ(Decimal::fromThousandths(thousandths).toString(), text);
    EXPECT_EQ(Decimal(int64_t { INT64_MAX }).value, INT64_MAX) << "whole numbers saturate";
}

TEST(AttrConvert, EqualityNeedsTheSameKind)
{
    EXPECT_NE(AttrInt(1), AttrLong(1));
    EXPECT_NE(AttrInt(1), AttrDecimal(Decimal(1)));
    EXPECT_NE(AttrInt(1), AttrDouble(1.0));
    EXPECT_EQ(AttrFloat(0.1f), AttrFloat(std::strtof("0.1", nullptr)));
    EXPECT_NE(AttrDouble(0.1), AttrDouble(0.1 + 1e-15));
    EXPECT_NE(AttrDouble(std::nan("")), AttrDouble(std::nan("")));
    EXPECT_EQ(AttrString("a"), AttrString("a"));
    EXPECT_EQ(Attr::sharedEmpty(), Attr::sharedEmpty());
    EXPECT_NE(static_cast<const Attr&>(Attr::sharedEmpty()), static_cast<const Attr&>(AttrValue()));

    AttrDictionary ab;
    ab.setInt("a", 1);
    ab.setInt("b", 2);
    AttrDictionary ba;
    ba.setInt("b", 2);
    ba.setInt("a", 1);
    EXPECT_EQ(ab, ba) << "order does not matter for equality";
    EXPECT_NE(ab.hash(), ba.hash()) << "but it does for the hash";
    ba.setInt("a", 3);
    EXPECT_NE(ab, ba);

    AttrList one;
    one.push(int32_t { 1 });
    one.push(int32_t { 2 });
    AttrList two(one);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.hash(), two.hash());
    two.set(0, new AttrInt(2));
    two.set(1, new AttrInt(1));
    EXPECT_NE(one, two);
}

TEST(AttrConvert, HashFollowsFnv1a)
{
    const unsigned char typeZero[4] = { 0, 0, 0, 0 };
    EXPECT_EQ(Attr::sharedEmpty().hash(), fnv1a(typeZero, 4));
    EXPECT_EQ(fnv1a("", 0), 0x811C9DC5u);
    EXPECT_EQ(fnv1a("a", 1), 0xE40C292Cu);

    const unsigned char typeOne[4] = { 1, 0, 0, 0 };
    const unsigned char valueTypeInt[4] = { 4, 0, 0, 0 };
    const unsigned char five[4] = { 5, 0, 0, 0 };
    const uint32_t valuePart = fnv1a(valueTypeInt, 4) ^ fnv1a(typeOne, 4);
    EXPECT_EQ(AttrInt(5).hash(), fnv1a(five, 4) ^ valuePart);
    EXPECT_EQ(AttrDouble(0.0).hash(), AttrDouble(-0.0).hash());
    EXPECT_NE(AttrInt(5).hash(), AttrLong(5).hash());
}

TEST(AttrConvert, DebugText)
{
    AttrDictionary d;
    d.setInt("a", 1);
    AttrList* list = new AttrList();
    list->push("x");
    list->push(&Attr::sharedEmpty());
    d.set("b", list);
    EXPECT_EQ(d.toString(), "[a] = 1\n[b] = [x, NULL]\n\n");
}

} // namespace
