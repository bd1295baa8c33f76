// Decoding of the layout format's primitives against byte strings worked out by hand
// from the format's rules (bits least significant first, gamma payload most
// significant first, realignment after each code).

#include "KlbTestSupport.h"

namespace kiln::kilnbuilder::test {
namespace {

class KlbPrimitives : public KlbTest {
protected:
    KLBReader* readerOver(std::vector<uint8_t> bytes)
    {
        auto* reader = new KLBReader(library);
        reader->autorelease();
        reader->beginRead(dataOf(bytes));
        return reader;
    }
};

TEST_F(KlbPrimitives, GammaCodesDecodeAndRealign)
{
    struct Case {
        uint8_t byte;
        int unsignedValue;
        int signedValue;
    };
    // 0x01: code "1"; 0x02: bits 0,1,0 (value 2); 0x06: 0,1,1 (3); 0x04: 0,0,1,0,0 (4);
    // 0x14: 0,0,1,0,1 (5).
    const Case cases[] = { { 0x01, 0, 0 }, { 0x02, 1, -1 }, { 0x06, 2, 1 }, { 0x04, 3, -2 }, { 0x14, 4, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(readerOver({ c.byte })->readInt(false), c.unsignedValue);
        EXPECT_EQ(readerOver({ c.byte })->readInt(true), c.signedValue);
    }
    // Each code ends its byte: the second code starts at the next byte even though the
    // first used only one bit; the byte read after it is whole.
    auto* reader = readerOver({ 0x01, 0x02, 0xAB });
    EXPECT_EQ(reader->readInt(false), 0);
    EXPECT_EQ(reader->readInt(false), 1);
    EXPECT_EQ(reader->readByte(), 0xAB);
    EXPECT_FALSE(reader->hasFailed());

    // A code spanning two bytes: value 255 + 1 = 256 is 8 zeros, a one, 8 zero bits.
    // Bits 0-7 of byte 0 are zeros, bit 0 of byte 1 is the leading one.
    EXPECT_EQ(readerOver({ 0x00, 0x01, 0x00 })->readInt(false), 255);
}

TEST_F(KlbPrimitives, FloatTags)
{
    EXPECT_EQ(readerOver({ 0 })->readFloat(), 0.0f);
    EXPECT_EQ(readerOver({ 1 })->readFloat(), 1.0f);
    EXPECT_EQ(readerOver({ 2 })->readFloat(), -1.0f);
    EXPECT_EQ(readerOver({ 3 })->readFloat(), 0.5f);
    // Tag 4, then the signed code for -3: value 6 = bits 0,0,1,1,0 -> 0x0C.
    EXPECT_EQ(readerOver({ 4, 0x0C })->readFloat(), -3.0f);
    // 2.5f is 0x40200000, little-endian; tags 5 and 7 both take the raw form.
    EXPECT_EQ(readerOver({ 5, 0x00, 0x00, 0x20, 0x40 })->readFloat(), 2.5f);
    EXPECT_EQ(readerOver({ 7, 0x00, 0x00, 0x20, 0x40 })->readFloat(), 2.5f);
}

TEST_F(KlbPrimitives, ReadsPastTheEndFailInsteadOfOverrunning)
{
    auto* reader = readerOver({ 5, 0x00, 0x00 });
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader->readFloat(), 0.0f);
    EXPECT_TRUE(reader->hasFailed());
    EXPECT_EQ(reader->readByte(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unexpected end of data"), std::string::npos);

    // 40 zero bits before any one bit: refused before any shift could overflow.
    auto* longCode = readerOver({ 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0 });
    testing::internal::CaptureStdout();
    EXPECT_EQ(longCode->readInt(false), 0);
    EXPECT_TRUE(longCode->hasFailed());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("integer code too long"), std::string::npos);
}

TEST_F(KlbPrimitives, StringCacheLengthsAreBigEndianAndMayBeEmpty)
{
    // Header "iblk", version 5 (code 6 -> 0x0C), flag 0; three strings: "", "KLNode"
    // and 256 times 'a' (length bytes 0x01 0x00).
    std::vector<uint8_t> bytes = { 'i', 'b', 'l', 'k', 0x0C, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06 };
    for (char c : std::string("KLNode")) {
        bytes.push_back(uint8_t(c));
    }
    bytes.push_back(0x01);
    bytes.push_back(0x00);
    bytes.insert(bytes.end(), 256, uint8_t('a'));
    // No sequences (code 1), auto-play -1 (code 2).
    bytes.insert(bytes.end(), { 0x01, 0x02 });
    // Root: class index 1, no binding, no tracks, one regular and no extra property.
    bytes.insert(bytes.end(), { 0x02, 0x01, 0x01, 0x02, 0x01 });
    // Property type 24 (code 25 = 0b11001: four zeros, then 1,1,0,0,1), name index 2,
    // platform 0, value index 0; no children.
    bytes.insert(bytes.end(), { 0x30, 0x01, 0x06, 0x00, 0x01, 0x01 });

    library->registerNodeLoader("KLNode", RecordingNodeLoader::loader());
    auto* reader = new KLBReader(library);
    Node* root = reader->readNodeGraphFromData(dataOf(bytes), nullptr, Size(100, 100));
    reader->release();
    auto* rec = dynamic_cast<RecordingNode*>(root);
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->custom.size(), 1u);
    EXPECT_EQ(rec->custom.begin()->first, std::string(256, 'a'));
    EXPECT_EQ(rec->custom.begin()->second.asString(), "");
}

} // namespace
} // namespace kiln::kilnbuilder::test
