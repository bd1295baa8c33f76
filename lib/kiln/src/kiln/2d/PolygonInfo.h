#pragma once

#include "kiln/math/Rect.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/TrianglesCommand.h"

#include <string>
#include <vector>

namespace kiln {

// The triangles a sprite draws: vertices and 16-bit indices, the rectangle they cover
// and the image they came from. A record either borrows its vertices (a sprite's own
// quads, with indices from a shared table) or owns copies of them; copying a record
// always gives an owner of fresh copies, so no two records ever free the same arrays.
// A plain value; main thread only, like the sprites that hold it.
class PolygonInfo {
public:
    // Indices of up to nine consecutive quads: 4i, 4i+1, 4i+2, 4i+3, 4i+2, 4i+1.
    static constexpr int kMaxSharedQuads = 9;

    PolygonInfo() = default;
    PolygonInfo(const PolygonInfo& other);
    PolygonInfo& operator=(const PolygonInfo& other);
    PolygonInfo(PolygonInfo&& other) noexcept;
    PolygonInfo& operator=(PolygonInfo&& other) noexcept;
    ~PolygonInfo() = default;

    // Points at one quad (4 vertices, 6 indices) without owning it.
    void setQuad(V3F_C4B_T2F_Quad* quad);
    // Points at `count` consecutive quads (at most kMaxSharedQuads) without owning them.
    void setQuads(V3F_C4B_T2F_Quad* quads, int count);
    // Takes the given vertices and indices as its own. Indices are not checked here:
    // callers that read them from outside validate them first (see isValid).
    void setTriangles(std::vector<V3F_C4B_T2F> verts, std::vector<unsigned short> indices);
    // Drops the triangles (owned arrays are freed).
    void releaseVertsAndIndices();

    // Whole triangles only, and every index names an existing vertex.
    bool isValid() const;

    int getVertCount() const { return triangles.vertCount; }
    int getTrianglesCount() const { return triangles.indexCount / 3; }
    // True when the arrays belong to this record (also for an empty record).
    bool isVertsOwner() const { return _owner; }

    TrianglesCommand::Triangles triangles;
    Rect rect;
    std::string filename;

private:
    void copyFrom(const PolygonInfo& other);

    bool _owner = true;
    std::vector<V3F_C4B_T2F> _ownedVerts;
    std::vector<unsigned short> _ownedIndices;
};

} // namespace kiln
