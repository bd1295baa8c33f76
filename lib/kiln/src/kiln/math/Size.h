#pragma once

namespace kiln {

class Vec2;

// Width and height in points. A plain value type.
class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h)
        : width(w)
        , height(h)
    {
    }
    explicit Size(const Vec2& point);

    static const Size ZERO;

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    // Both dimensions differ by less than FLT_EPSILON.
    bool equals(const Size& other) const;

    constexpr Size operator+(const Size& o) const { return { width + o.width, height + o.height }; }
    constexpr Size operator-(const Size& o) const { return { width - o.width, height - o.height }; }
    constexpr Size operator*(float s) const { return { width * s, height * s }; }
    constexpr Size operator/(float s) const { return { width / s, height / s }; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

} // namespace kiln
