#include "kiln/2d/PolygonInfo.h"

#include <algorithm>
#include <array>

namespace kiln {

namespace {

std::array<unsigned short, PolygonInfo::kMaxSharedQuads * 6> makeQuadIndices()
{
    std::array<unsigned short, PolygonInfo::kMaxSharedQuads * 6> indices {};
    for (int i = 0; i < PolygonInfo::kMaxSharedQuads; ++i) {
        const auto base = static_cast<unsigned short>(4 * i);
        const unsigned short quad[6] = { base, static_cast<unsigned short>(base + 1),
            static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 3),
            static_cast<unsigned short>(base + 2), static_cast<unsigned short>(base + 1) };
        std::copy(std::begin(quad), std::end(quad), indices.begin() + 6 * i);
    }
    return indices;
}

// Shared by every borrowing record; never written after start-up.
std::array<unsigned short, PolygonInfo::kMaxSharedQuads* 6> gQuadIndices = makeQuadIndices();

} // namespace

PolygonInfo::PolygonInfo(const PolygonInfo& other)
{
    copyFrom(other);
}

PolygonInfo& PolygonInfo::operator=(const PolygonInfo& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

PolygonInfo::PolygonInfo(PolygonInfo&& other) noexcept
{
    *this = std::move(other);
}

PolygonInfo& PolygonInfo::operator=(PolygonInfo&& other) noexcept
{
    if (this == &other)
        return *this;
    // Vector moves keep the element addresses, so the moved pointers stay valid.
    triangles = other.triangles;
    rect = other.rect;
    filename = std::move(other.filename);
    _owner = other._owner;
    _ownedVerts = std::move(other._ownedVerts);
    _ownedIndices = std::move(other._ownedIndices);
    other.triangles = {};
    other._owner = true;
    other._ownedVerts.clear();
    other._ownedIndices.clear();
    return *this;
}

void PolygonInfo::copyFrom(const PolygonInfo& other)
{
    filename = other.filename;
    rect = other.rect;
    const int vertCount = std::max(other.triangles.vertCount, 0);
    const int indexCount = std::max(other.triangles.indexCount, 0);
    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
    if (other.triangles.verts)
        verts.assign(other.triangles.verts, other.triangles.verts + vertCount);
    if (other.triangles.indices)
        indices.assign(other.triangles.indices, other.triangles.indices + indexCount);
    setTriangles(std::move(verts), std::move(indices));
}

void PolygonInfo::setQuad(V3F_C4B_T2F_Quad* quad)
{
    setQuads(quad, 1);
}

void PolygonInfo::setQuads(V3F_C4B_T2F_Quad* quads, int count)
{
    releaseVertsAndIndices();
    count = std::clamp(count, 0, kMaxSharedQuads);
    _owner = false;
    triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    triangles.indices = gQuadIndices.data();
    triangles.vertCount = 4 * count;
    triangles.indexCount = 6 * count;
}

void PolygonInfo::setTriangles(std::vector<V3F_C4B_T2F> verts, std::vector<unsigned short> indices)
{
    releaseVertsAndIndices();
    _ownedVerts = std::move(verts);
    _ownedIndices = std::move(indices);
    _owner = true;
    triangles.verts = _ownedVerts.empty() ? nullptr : _ownedVerts.data();
    triangles.indices = _ownedIndices.empty() ? nullptr : _ownedIndices.data();
    triangles.vertCount = static_cast<int>(_ownedVerts.size());
    triangles.indexCount = static_cast<int>(_ownedIndices.size());
}

void PolygonInfo::releaseVertsAndIndices()
{
    _ownedVerts.clear();
    _ownedVerts.shrink_to_fit();
    _ownedIndices.clear();
    _ownedIndices.shrink_to_fit();
    triangles = {};
    _owner = true;
}

bool PolygonInfo::isValid() const
{
    if (triangles.vertCount < 0 || triangles.indexCount < 0 || triangles.indexCount % 3 != 0)
        return false;
    if (triangles.indexCount > 0 && (!triangles.indices || !triangles.verts))
        return false;
    for (int i = 0; i < triangles.indexCount; ++i) {
        if (triangles.indices[i] >= triangles.vertCount)
            return false;
    }
    return true;
}

} // namespace kiln
