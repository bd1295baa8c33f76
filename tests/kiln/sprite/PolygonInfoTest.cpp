// Triangle records: borrowed quads with the shared index table, deep copies that own
// their arrays, and validation of triangles read from outside.
#include "kiln/2d/PolygonInfo.h"

#include <gtest/gtest.h>

#include <utility>

namespace kiln {
namespace {

V3F_C4B_T2F vertexAt(float x, float y)
{
    V3F_C4B_T2F v;
    v.vertices = Vec3(x, y, 0);
    return v;
}

TEST(PolygonInfoTest, FreshRecordIsEmptyOwner)
{
    PolygonInfo info;
    EXPECT_EQ(info.triangles.verts, nullptr);
    EXPECT_EQ(info.triangles.indices, nullptr);
    EXPECT_EQ(info.getVertCount(), 0);
    EXPECT_TRUE(info.isVertsOwner());
    EXPECT_TRUE(info.rect.equals(Rect::ZERO));
    EXPECT_TRUE(info.filename.empty());
}

TEST(PolygonInfoTest, QuadsBorrowVerticesAndShareOneIndexTable)
{
    V3F_C4B_T2F_Quad quads[9] {};
    PolygonInfo info;
    info.setQuads(quads, 9);
    EXPECT_FALSE(info.isVertsOwner());
    EXPECT_EQ(info.triangles.verts, &quads[0].tl);
    EXPECT_EQ(info.getVertCount(), 36);
    ASSERT_EQ(info.triangles.indexCount, 54);
    const unsigned short lastQuad[6] = { 32, 33, 34, 35, 34, 33 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(info.triangles.indices[48 + i], lastQuad[i]);

    PolygonInfo single;
    single.setQuad(&quads[3]);
    EXPECT_EQ(single.triangles.indices, info.triangles.indices);
    EXPECT_EQ(single.getVertCount(), 4);
    EXPECT_EQ(single.triangles.indexCount, 6);
}

TEST(PolygonInfoTest, CopiesOwnFreshArraysThatOutliveTheSource)
{
    V3F_C4B_T2F_Quad quad {};
    quad.br.vertices = Vec3(7, 8, 0);
    PolygonInfo borrowed;
    borrowed.setQuad(&quad);
    borrowed.filename = "a.png";
    borrowed.rect = Rect(1, 2, 3, 4);

    PolygonInfo copy(borrowed);
    EXPECT_TRUE(copy.isVertsOwner());
    EXPECT_NE(copy.triangles.verts, borrowed.triangles.verts);
    EXPECT_NE(copy.triangles.indices, borrowed.triangles.indices);
    EXPECT_EQ(copy.triangles.verts[3].vertices, Vec3(7, 8, 0));
    EXPECT_EQ(copy.filename, "a.png");
    EXPECT_TRUE(copy.rect.equals(Rect(1, 2, 3, 4)));

    // Assigning over an owner frees its arrays (the sanitizer sees any double free).
    PolygonInfo other;
    other.setTriangles({ vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1) }, { 0, 1, 2 });
    other = copy;
    other = *&other;
    EXPECT_EQ(other.getVertCount(), 4);
    EXPECT_NE(other.triangles.verts, copy.triangles.verts);

    PolygonInfo moved(std::move(other));
    EXPECT_EQ(moved.getVertCount(), 4);
    EXPECT_EQ(moved.triangles.verts[3].vertices, Vec3(7, 8, 0));
    EXPECT_EQ(other.getVertCount(), 0);

    // Borrowing again drops the owned arrays.
    moved.setQuad(&quad);
    EXPECT_FALSE(moved.isVertsOwner());
    EXPECT_EQ(moved.triangles.verts, &quad.tl);
}

TEST(PolygonInfoTest, ValidatesIndicesAgainstTheVertexCount)
{
    struct Case {
        std::vector<unsigned short> indices;
        bool valid;
    };
    const Case cases[] = {
        { {}, true },
        { { 0, 1, 2 }, true },
        { { 0, 1 }, false },
        { { 0, 1, 3 }, false },
        { { 0, 1, 2, 2, 1, 65535 }, false },
    };
    for (const Case& c : cases) {
        PolygonInfo info;
        info.setTriangles({ vertexAt(0, 0), vertexAt(1, 0), vertexAt(0, 1) }, c.indices);
        EXPECT_EQ(info.isValid(), c.valid) << "indices: " << c.indices.size();
    }
}

} // namespace
} // namespace kiln
