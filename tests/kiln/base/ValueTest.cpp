// Values: conversions, descriptions and the ownership rules of Value and Data.
#include "kiln/base/Value.h"
#include "kiln/base/Data.h"
#include "kiln/base/ResizableBuffer.h"
#include "kiln/base/Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using kiln::Value;
using kiln::ValueMap;
using kiln::ValueVector;

TEST(Value, ConversionTable)
{
    EXPECT_EQ(Value(2.9f).asInt(), 2);
    EXPECT_EQ(Value(-2.9f).asInt(), -2);
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value("12abc").asInt(), 12);
    EXPECT_EQ(Value(3000000000u).asInt(), static_cast<int>(3000000000u));
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(ValueVector {}).asInt(), 0);
    EXPECT_EQ(Value(258).asByte(), 2);
    EXPECT_EQ(Value("65").asByte(), 65);

    struct BoolCase {
        const char* text;
        bool expected;
    };
    for (const auto& c : { BoolCase { "0", false }, BoolCase { "false", false }, BoolCase { "False", true },
             BoolCase { "no", true }, BoolCase { "", true } }) {
        EXPECT_EQ(Value(c.text).asBool(), c.expected) << '"' << c.text << '"';
    }
    EXPECT_FALSE(Value().asBool());
    EXPECT_FALSE(Value(ValueMap {}).asBool());
    EXPECT_TRUE(Value(0.5f).asBool());

    EXPECT_EQ(Value("0.123456789").asFloat(), 0.1234567f);
    EXPECT_DOUBLE_EQ(Value("0.123456789").asDouble(), 0.1234567);
    EXPECT_DOUBLE_EQ(Value("  -1.5e2").asDouble(), -150.0);
    EXPECT_EQ(Value(static_cast<unsigned char>('A')).asString(), "A");
    EXPECT_EQ(Value(1.5f).asString(), "1.5000000");
    EXPECT_EQ(Value(1.5).asString(), "1.5000000000000000");
    EXPECT_EQ(Value(-7).asString(), "-7");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value(ValueVector { Value(1) }).asString(), "");
    EXPECT_EQ(Value(ValueMap { { "a", Value(1) } }).asString(), "");
}

TEST(Value, OddNumbersDoNotOverflow)
{
    EXPECT_EQ(Value(1e20).asInt(), 2147483647);
    EXPECT_EQ(Value(-1e20).asInt(), -2147483647 - 1);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("99999999999").asInt(), 2147483647);
    EXPECT_EQ(Value("-99999999999").asInt(), -2147483647 - 1);
    EXPECT_EQ(kiln::utils::atof(nullptr), 0.0);
    EXPECT_EQ(kiln::utils::atof("abc"), 0.0);
    EXPECT_EQ(kiln::utils::atof("+-5"), 0.0);
    EXPECT_EQ(kiln::utils::atof("\t+2.5x"), 2.5);
}

TEST(Value, NullCStringIsEmptyString)
{
    const Value v(static_cast<const char*>(nullptr));
    EXPECT_EQ(v.getType(), Value::Type::STRING);
    EXPECT_EQ(v.asString(), "");
}

TEST(Value, Description)
{
    EXPECT_EQ(Value(5).getDescription(), "\n5\n");
    EXPECT_EQ(Value().getDescription(), "\n\n");
    ValueMap map;
    map["a"] = Value(ValueVector { Value(true) });
    EXPECT_EQ(Value(map).getDescription(), "\n{\n\ta: \n\t[\n\t\t0: true\n\t]\n}\n");
}

TEST(Value, AssignmentCopiesDeeplyAndKeepsTheMapInPlace)
{
    Value a(ValueMap { { "x", Value(1) } });
    ValueMap* storage = &a.asValueMap();
    const Value b(ValueMap { { "y", Value("two") } });
    a = b;
    EXPECT_EQ(&a.asValueMap(), storage);
    EXPECT_EQ(a, b);
    a.asValueMap()["y"] = Value(3);
    EXPECT_EQ(b.asValueMap().at("y").asString(), "two");

    const Value& self = a;
    a = self;
    EXPECT_EQ(a.asValueMap().at("y").asInt(), 3);
}

TEST(Value, AssigningAChildToItsParentIsSafe)
{
    Value tree(ValueMap { { "child", Value(ValueVector { Value(1), Value(2) }) } });
    tree = tree.asValueMap().at("child");
    ASSERT_EQ(tree.getType(), Value::Type::VECTOR);
    EXPECT_EQ(tree.asValueVector().size(), 2u);

    Value tree2(ValueVector { Value(ValueMap { { "k", Value("v") } }) });
    tree2 = std::move(tree2.asValueVector()[0]);
    ASSERT_EQ(tree2.getType(), Value::Type::MAP);
    EXPECT_EQ(tree2.asValueMap().at("k").asString(), "v");
}

TEST(Data, TakeBufferHandsOwnershipToTheCaller)
{
    kiln::Data d;
    const unsigned char bytes[] = { 1, 2, 3 };
    d.copy(bytes, 3);
    ssize_t size = 0;
    unsigned char* taken = d.takeBuffer(&size);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(std::memcmp(taken, bytes, 3), 0);
    std::free(taken); // the only release; the leak checker sees any double free or leak

    kiln::Data moved;
    moved.copy(bytes, 3);
    kiln::Data target(std::move(moved));
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(target.getSize(), 3);
    kiln::Data copy = target;
    EXPECT_NE(copy.getBytes(), target.getBytes());
    copy.copy(bytes, 0);
    EXPECT_TRUE(copy.isNull());
}

TEST(Data, AdapterOnlyGrows)
{
    kiln::Data d;
    kiln::ResizableBufferAdapter<kiln::Data> adapter(&d);
    adapter.resize(8);
    EXPECT_EQ(d.getSize(), 8);
    std::memset(adapter.buffer(), 7, 8);
    adapter.resize(4);
    EXPECT_EQ(d.getSize(), 8);
    adapter.resize(16);
    EXPECT_EQ(d.getSize(), 16);
    EXPECT_EQ(d.getBytes()[7], 7);

    std::string s;
    kiln::ResizableBufferAdapter<std::string> stringAdapter(&s);
    EXPECT_EQ(stringAdapter.buffer(), nullptr);
    stringAdapter.resize(3);
    EXPECT_EQ(s, std::string(3, '\0'));
}

} // namespace
